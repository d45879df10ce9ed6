#include "core/interfaces/ConfigText.h"

#include "core/interfaces/ApiInfoFields.h"
#include "core/interfaces/RequestOptionTags.h"
#include "core/runtime/FindBy.h"
#include "core/text/Numbers.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace regsniper {

namespace {

// The block's lines in the order the writer puts them: every field but Enabled, the two method
// flags after PostData.
constexpr std::array<std::string_view, 22> kBlockOrder{
    "InterFaceName", "CommonUrl", "SuccessValue",    "FailureValue", "PostData", "IsPost",
    "IsGet",         "FirstName", "LastName",        "Address",      "Provice",  "PostCode",
    "Country",       "PhoneNum",  "Email",           "Organization", "City",     "ApiKey",
    "ApiName",       "ClientIP",  "AccountUserName", "RegYear"};

const std::array<ApiInfoField, 22>& BlockLines() {
    static const auto lines = [] {
        std::array<ApiInfoField, 22> found{};
        for (size_t i = 0; i < kBlockOrder.size(); ++i) {
            found[i] = *FindBy(kApiInfoFields, &ApiInfoField::Name, kBlockOrder[i]);
        }
        return found;
    }();
    return lines;
}

constexpr std::string_view kBlockStart = "<InterFaceApi(";
constexpr std::string_view kBlockEnd = "</InterFaceApi(";

std::string StartTag(std::string_view name) {
    return "<" + std::string(name) + ">";
}

std::string EndTag(std::string_view name) {
    return "</" + std::string(name) + ">";
}

void AppendLine(std::string& out, std::string_view name, std::string_view value) {
    out += StartTag(name);
    out += value;
    out += EndTag(name);
    out += "\r\n";
}

// The text between the first `open` and the first `close` after it; empty when either is
// missing.
std::string_view Between(std::string_view text, std::string_view open, std::string_view close) {
    const size_t start = text.find(open);
    if (start == std::string_view::npos) {
        return {};
    }
    const size_t from = start + open.size();
    const size_t end = text.find(close, from);
    if (end == std::string_view::npos) {
        return {};
    }
    return text.substr(from, end - from);
}

using Positions = std::vector<size_t>;

// The first position in `at` that is >= from, or npos.
size_t FirstFrom(const Positions& at, size_t from) {
    const auto it = std::lower_bound(at.begin(), at.end(), from);
    return it == at.end() ? std::string_view::npos : *it;
}

// Every tag the reader looks for, found in one pass over the text. Each search afterwards is a
// binary search, so reading stays linear in the file size however the blocks overlap or repeat.
class TagIndex {
public:
    explicit TagIndex(std::string_view text) {
        for (size_t i = 0; i < BlockLines().size(); ++i) {
            names_.emplace(BlockLines()[i].Name, i);
        }
        for (size_t at = text.find('<'); at != std::string_view::npos;
             at = text.find('<', at + 1)) {
            Record(text, at);
        }
    }

    const Positions& FieldStarts(size_t field) const { return fieldStarts_[field]; }
    const Positions& FieldEnds(size_t field) const { return fieldEnds_[field]; }
    // Where the flag's exact "<Name>True</Name>" stands.
    const Positions& FlagTrue(size_t field) const { return flagTrue_[field]; }

    // Block tags by their digits as written, so "(1)" never matches "(10)" or "(01)".
    const Positions* BlockStarts(std::string_view number) const {
        return Get(blockStarts_, number);
    }
    const Positions* BlockEnds(std::string_view number) const { return Get(blockEnds_, number); }
    const std::unordered_map<std::string_view, Positions>& AllBlockStarts() const {
        return blockStarts_;
    }

private:
    using ByNumber = std::unordered_map<std::string_view, Positions>;

    static const Positions* Get(const ByNumber& map, std::string_view number) {
        const auto it = map.find(number);
        return it == map.end() ? nullptr : &it->second;
    }

    void Record(std::string_view text, size_t at) {
        const bool closing = text.substr(at + 1, 1) == "/";
        const size_t nameAt = at + (closing ? 2 : 1);
        const size_t close = text.find_first_of("<>(", nameAt);
        if (close == std::string_view::npos) {
            return;
        }
        const std::string_view name = text.substr(nameAt, close - nameAt);
        if (text[close] == '(') {
            if (name == "InterFaceApi") {
                RecordBlock(text, at, close + 1, closing);
            }
            return;
        }
        if (text[close] != '>') {
            return;
        }
        const auto it = names_.find(name);
        if (it == names_.end()) {
            return;
        }
        const size_t field = it->second;
        if (closing) {
            fieldEnds_[field].push_back(at);
            return;
        }
        fieldStarts_[field].push_back(at);
        if (BlockLines()[field].Flag != nullptr &&
            text.substr(close + 1, 4 + name.size() + 3) == "True</" + std::string(name) + ">") {
            flagTrue_[field].push_back(at);
        }
    }

    void RecordBlock(std::string_view text, size_t at, size_t digits, bool closing) {
        size_t end = digits;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
        if (end > digits && text.substr(end, 2) == ")>") {
            (closing ? blockEnds_ : blockStarts_)[text.substr(digits, end - digits)].push_back(at);
        }
    }

    std::unordered_map<std::string_view, size_t> names_;
    std::array<Positions, 22> fieldStarts_;
    std::array<Positions, 22> fieldEnds_;
    std::array<Positions, 22> flagTrue_;
    ByNumber blockStarts_;
    ByNumber blockEnds_;
};

struct Span {
    size_t Begin; // just after the block's start tag
    size_t End;   // the block's end tag
};

// Block k runs from its first start tag to the last end tag of the same number before block
// k+1 starts: a value holding "</InterFaceApi(k)>" (an XML template, say) stays inside.
std::optional<Span> FindBlock(const TagIndex& index, std::string_view number,
                              std::string_view nextNumber, size_t textSize) {
    const Positions* starts = index.BlockStarts(number);
    const Positions* ends = index.BlockEnds(number);
    if (starts == nullptr || ends == nullptr) {
        return std::nullopt;
    }
    const size_t begin =
        starts->front() + std::string_view("<InterFaceApi(").size() + number.size() + 2;
    size_t limit = textSize;
    if (const Positions* next = index.BlockStarts(nextNumber)) {
        limit = std::min(limit, FirstFrom(*next, begin));
    }
    const auto it = std::lower_bound(ends->begin(), ends->end(), limit);
    if (it == ends->begin() || *std::prev(it) <= begin) {
        return std::nullopt;
    }
    return Span{begin, *std::prev(it)};
}

struct FoundField {
    size_t Open; // the start tag's first byte
    std::string_view Value;
    size_t Next; // just past the end tag
};

// The first field whose start tag stands at or after `from` and whose value's end tag closes
// inside the block.
std::optional<FoundField> FieldFrom(std::string_view text, const TagIndex& index, size_t field,
                                    Span block, size_t from) {
    const size_t nameSize = BlockLines()[field].Name.size();
    const size_t open = FirstFrom(index.FieldStarts(field), from);
    if (open == std::string_view::npos || open + nameSize + 2 > block.End) {
        return std::nullopt;
    }
    const size_t valueAt = open + nameSize + 2;
    const size_t close = FirstFrom(index.FieldEnds(field), valueAt);
    if (close == std::string_view::npos || close + nameSize + 3 > block.End) {
        return std::nullopt;
    }
    return FoundField{open, text.substr(valueAt, close - valueAt), close + nameSize + 3};
}

// Fields are read in the writer's order, each after the end tag of the field before it, so a
// template holding <ApiKey> or <Email> gives none of its text to those fields. A field not found
// that way (a hand-edited file in another order) is searched from the top of the block. The
// options are read after the last field found in order (RegYear in a file the writer made).
ApiInfo ReadBlock(std::string_view text, const TagIndex& index, Span block) {
    ApiInfo record;
    size_t cursor = block.Begin;
    for (size_t field = 0; field < BlockLines().size(); ++field) {
        const ApiInfoField& line = BlockLines()[field];
        const auto inOrder = FieldFrom(text, index, field, block, cursor);
        if (line.Flag != nullptr) {
            // Only the exact word the writer writes counts, and never at the block's very start.
            if (inOrder) {
                record.*line.Flag = inOrder->Value == "True" && inOrder->Open > block.Begin;
            } else {
                const size_t at = FirstFrom(index.FlagTrue(field), block.Begin + 1);
                record.*line.Flag =
                    at != std::string_view::npos && at + 2 * line.Name.size() + 9 <= block.End;
            }
        } else {
            const auto found =
                inOrder ? inOrder : FieldFrom(text, index, field, block, block.Begin);
            record.*line.Text = found ? std::string(found->Value) : std::string();
        }
        if (inOrder) {
            cursor = inOrder->Next;
        }
    }
    // The options follow the fixed lines: read from where the in-order fields ended, never from
    // a </RegYear> some template value holds.
    record.Options = ReadRequestOptionTags(text.substr(cursor, block.End - cursor));
    record.Enabled = true;
    return record;
}

bool IsCanonicalNumber(std::string_view digits) {
    return digits.size() <= 9 && (digits == "0" || digits.front() != '0');
}

} // namespace

std::string WriteConfigText(const ApiList& interfaces, int32_t skinIndex) {
    std::string out;
    for (size_t k = 0; k < interfaces.size(); ++k) {
        const ApiInfo& record = interfaces[k];
        const std::string number = std::to_string(k);
        out += std::string(kBlockStart) + number + ")>\r\n";
        for (const ApiInfoField& line : BlockLines()) {
            if (line.Flag != nullptr) {
                AppendLine(out, line.Name, record.*line.Flag ? "True" : "False");
            } else {
                AppendLine(out, line.Name, record.*line.Text);
            }
        }
        out += WriteRequestOptionTags(record.Options);
        out += std::string(kBlockEnd) + number + ")>\r\n";
    }
    AppendLine(out, "SkinIndex", std::to_string(skinIndex));
    AppendLine(out, "InterFaceApiNum", std::to_string(interfaces.size()));
    return out;
}

ConfigContents ReadConfigText(std::string_view text) {
    ConfigContents contents;
    contents.SkinIndex = ReadNumber(Between(text, "<SkinIndex>", "</SkinIndex>"));
    const TagIndex index(text);

    // The complete blocks, by number: what a missing or damaged count is checked against.
    std::vector<int32_t> present;
    for (const auto& [digits, starts] : index.AllBlockStarts()) {
        if (!IsCanonicalNumber(digits)) {
            continue;
        }
        const int32_t k = ReadNumber(digits);
        if (FindBlock(index, digits, std::to_string(int64_t{k} + 1), text.size())) {
            present.push_back(k);
        }
    }
    std::sort(present.begin(), present.end());
    const auto BlockOf = [&](int32_t k) {
        return FindBlock(index, std::to_string(k), std::to_string(int64_t{k} + 1), text.size());
    };

    const size_t header = text.find("<InterFaceApiNum>");
    const bool hasCount = header != std::string_view::npos &&
                          text.find("</InterFaceApiNum>", header) != std::string_view::npos;
    if (!hasCount) {
        // A file cut short before its header: every block that is there, in number order.
        contents.Clean = text.empty();
        for (int32_t k : present) {
            contents.Interfaces.push_back(ReadBlock(text, index, *BlockOf(k)));
        }
        return contents;
    }

    const int32_t count =
        std::max(ReadNumber(Between(text, "<InterFaceApiNum>", "</InterFaceApiNum>")), 0);
    for (int32_t k : present) {
        if (k >= count) {
            break; // blocks at or above the count are not the file's
        }
        contents.Interfaces.push_back(ReadBlock(text, index, *BlockOf(k)));
    }
    contents.MissingBlocks = count - static_cast<int32_t>(contents.Interfaces.size());
    contents.Clean = contents.MissingBlocks == 0 && contents.Interfaces.size() == present.size();
    return contents;
}

} // namespace regsniper
