#include "core/zones/ZoneRecords.h"

namespace regsniper {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The next field of `line` at `pos` (blanks skipped); empty at the end or at a comment.
std::string_view NextField(std::string_view line, size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos])) {
        ++pos;
    }
    if (pos >= line.size() || line[pos] == ';') {
        return {};
    }
    const size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos])) {
        ++pos;
    }
    return line.substr(start, pos - start);
}

// ASCII only: zone files hold IDNs as punycode, and the C library's tolower is a call a byte.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameWord(std::string_view field, std::string_view word) {
    if (field.size() != word.size()) {
        return false;
    }
    for (size_t i = 0; i < field.size(); ++i) {
        if (Lower(field[i]) != word[i]) {
            return false;
        }
    }
    return true;
}

bool IsClass(std::string_view field) {
    return SameWord(field, "in") || SameWord(field, "ch") || SameWord(field, "hs");
}

bool IsTtl(std::string_view field) {
    // "172800", or BIND's "2d" / "1h30m".
    return !field.empty() && std::isdigit(static_cast<unsigned char>(field.front()));
}

void LowerInto(std::string_view text, std::string& out) {
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out[i] = Lower(text[i]);
    }
}

} // namespace

ZoneRecords::ZoneRecords(std::string_view zone) {
    LowerInto(zone, zone_);
    origin_ = zone_;
}

void ZoneRecords::Line(std::string_view line, const std::function<void(std::string_view)>& name) {
    size_t pos = 0;
    const bool inherits = !line.empty() && IsBlank(line.front());
    if (!line.empty() && line.front() == '$') {
        const std::string_view directive = NextField(line, pos);
        if (SameWord(directive, "$origin")) {
            std::string_view origin = NextField(line, pos);
            while (origin.ends_with('.')) {
                origin.remove_suffix(1);
            }
            LowerInto(origin, origin_);
        }
        return;
    }
    if (!inherits) {
        const std::string_view owner = NextField(line, pos);
        if (owner.empty()) {
            return;
        }
        if (owner == "@") {
            owner_ = origin_;
        } else if (owner.ends_with('.')) {
            LowerInto(owner.substr(0, owner.size() - 1), owner_);
        } else {
            LowerInto(owner, owner_);
            if (!origin_.empty()) {
                owner_ += '.';
                owner_ += origin_;
            }
        }
    }
    // [TTL] [class] type, in either order of TTL and class.
    std::string_view field = NextField(line, pos);
    for (int i = 0; i < 2 && (IsTtl(field) || IsClass(field)); ++i) {
        field = NextField(line, pos);
    }
    if (!SameWord(field, "ns")) {
        return;
    }
    // One label below the apex: "label." + zone, the label not empty and without dots.
    if (owner_.size() <= zone_.size() + 1 || !owner_.ends_with(zone_) ||
        owner_[owner_.size() - zone_.size() - 1] != '.') {
        return;
    }
    const std::string_view label(owner_.data(), owner_.size() - zone_.size() - 1);
    if (label.find('.') != std::string_view::npos || owner_ == lastName_) {
        return;
    }
    lastName_ = owner_;
    name(owner_);
}

} // namespace regsniper
