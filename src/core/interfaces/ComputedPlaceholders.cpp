#include "core/interfaces/ComputedPlaceholders.h"

#include "core/runtime/FindBy.h"
#include "core/text/CharsetOut.h"
#include "core/text/Digests.h"
#include "core/text/Encoding.h"

#include <array>
#include <cctype>
#include <chrono>
#include <functional>

namespace regsniper {

namespace {

using Bytes = std::function<std::string(std::string_view)>;
using KeyedBytes = std::function<std::string(std::string_view, std::string_view)>;

struct Function {
    std::string_view Name;
    bool Keyed;   // takes KEY:TEXT
    bool OnBytes; // works on the wire bytes (GBK when the interface says so)
    Bytes One;
    KeyedBytes Two;
};

std::string ChangeCase(std::string_view text, bool upper) {
    std::string out(text);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (!upper && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

const std::array<Function, 10>& Functions() {
    static const std::array<Function, 10> functions{{
        {"md5", false, true, [](auto t) { return HexOf(Digest(DigestKind::Md5, t)); }, {}},
        {"sha1", false, true, [](auto t) { return HexOf(Digest(DigestKind::Sha1, t)); }, {}},
        {"sha256", false, true, [](auto t) { return HexOf(Digest(DigestKind::Sha256, t)); }, {}},
        {"hmac_sha256",
         true,
         true,
         {},
         [](auto k, auto t) { return HexOf(Hmac(DigestKind::Sha256, k, t)); }},
        {"hmac_sha1",
         true,
         true,
         {},
         [](auto k, auto t) { return HexOf(Hmac(DigestKind::Sha1, k, t)); }},
        {"hmac_sha256_base64",
         true,
         true,
         {},
         [](auto k, auto t) { return Base64Of(Hmac(DigestKind::Sha256, k, t)); }},
        {"base64", false, true, [](auto t) { return Base64Of(t); }, {}},
        {"url", false, true, [](auto t) { return PercentEncode(t); }, {}},
        {"upper", false, false, [](auto t) { return ChangeCase(t, true); }, {}},
        {"lower", false, false, [](auto t) { return ChangeCase(t, false); }, {}},
    }};
    return functions;
}

const Function* FindFunction(std::string_view name) {
    return FindBy(Functions(), &Function::Name, name);
}

std::string Timestamp(const AttemptContext& a) {
    return std::to_string(a.UnixMillis / 1000);
}

void DrawRandomValues(const AttemptContext& attempt) {
    if (attempt.Drawn) {
        return;
    }
    attempt.Nonce = HexOf(RandomBytes(8));
    std::string uuid = RandomBytes(16);
    uuid[6] = static_cast<char>((uuid[6] & 0x0F) | 0x40); // version 4
    uuid[8] = static_cast<char>((uuid[8] & 0x3F) | 0x80); // RFC 4122 variant
    const std::string hex = HexOf(uuid);
    attempt.Uuid = hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
                   hex.substr(16, 4) + "-" + hex.substr(20);
    attempt.Drawn = true;
}

// Real templates nest a few functions deep (a MAC of a digest of a text); deeper nesting is a
// mistake, and the walk recurses once per level.
constexpr int kDeepestNesting = 16;

// One pass over a template. The same walk expands and validates, so what the save check
// accepts is exactly what the attempt expands.
class Expander {
public:
    Expander(std::string_view text, const AttemptContext* attempt, ParameterEncoding encoding)
        : text_(text), attempt_(attempt), encoding_(encoding) {}

    std::string All() { return Sequence(Stop::End); }
    const std::optional<std::string>& Error() const { return error_; }

private:
    enum class Stop { End, Brace, ColonOrBrace };

    bool At(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }

    // Inside a function, plain braces pair up and stay text, so a JSON text can be signed whole;
    // the first unpaired "}" closes the function.
    std::string Sequence(Stop stop) {
        std::string out;
        int braces = 0;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (stop != Stop::End && braces == 0 &&
                (c == '}' || (stop == Stop::ColonOrBrace && c == ':'))) {
                return out;
            }
            if (At("${")) {
                out += Call();
                continue;
            }
            if (Simple(out)) {
                continue;
            }
            braces += c == '{' ? 1 : (c == '}' && braces > 0 ? -1 : 0);
            out += c;
            ++pos_;
        }
        return out;
    }

    // The fixed placeholders; false when none starts here.
    bool Simple(std::string& out) {
        static constexpr std::array<std::string_view, 4> kNames{"$TIMESTAMP$", "$TIMESTAMP_MS$",
                                                                "$UUID$", "$NONCE$"};
        for (size_t i = 0; i < kNames.size(); ++i) {
            if (At(kNames[i])) {
                pos_ += kNames[i].size();
                if (attempt_ != nullptr) {
                    out += Value(i);
                }
                return true;
            }
        }
        return false;
    }

    // What fixed placeholder `index` of kNames stands for in this attempt.
    std::string Value(size_t index) const {
        switch (index) {
        case 0:
            return Timestamp(*attempt_);
        case 1:
            return std::to_string(attempt_->UnixMillis);
        case 2:
            DrawRandomValues(*attempt_);
            return attempt_->Uuid;
        default:
            DrawRandomValues(*attempt_);
            return attempt_->Nonce;
        }
    }

    // At "${": the function's result, or the text as written when it is malformed.
    std::string Call() {
        const size_t start = pos_;
        if (depth_ == kDeepestNesting) {
            return Malformed(start, "函数嵌套过深", start + 2);
        }
        pos_ += 2;
        size_t nameEnd = pos_;
        while (
            nameEnd < text_.size() &&
            (std::isalnum(static_cast<unsigned char>(text_[nameEnd])) || text_[nameEnd] == '_')) {
            ++nameEnd;
        }
        const std::string_view name = text_.substr(pos_, nameEnd - pos_);
        const Function* function = FindFunction(name);
        if (function == nullptr) {
            return Malformed(start, "未知的函数", start + 2);
        }
        if (nameEnd >= text_.size() || text_[nameEnd] != ':') {
            return Malformed(start, "函数名后缺少冒号", start + 2);
        }
        pos_ = nameEnd + 1;
        const Nested nested(depth_);
        std::string key;
        if (function->Keyed) {
            key = Sequence(Stop::ColonOrBrace);
            if (pos_ >= text_.size() || text_[pos_] != ':') {
                return Malformed(start, "密钥与文本之间缺少冒号", pos_);
            }
            ++pos_;
        }
        std::string argument = Sequence(Stop::Brace);
        if (pos_ >= text_.size()) {
            return Malformed(start, "函数缺少右括号 }", pos_);
        }
        ++pos_; // the closing brace
        if (function->OnBytes && encoding_ == ParameterEncoding::Gbk) {
            key = Utf8ToGbk(key);
            argument = Utf8ToGbk(argument);
        }
        return function->Keyed ? function->Two(key, argument) : function->One(argument);
    }

    // Records the first fault and gives back the text from `start` to `resume` as written; the
    // walk goes on from `resume`, so the rest of the template still expands. It never walks
    // back over what a function's text has already walked: a malformed function inside a
    // malformed function would otherwise be walked again for each one around it, and a short
    // template of unclosed functions would take years.
    std::string Malformed(size_t start, std::string_view what, size_t resume) {
        if (!error_) {
            error_ = std::string(what) + "：" + std::string(Utf8Prefix(text_.substr(start), 40));
        }
        pos_ = resume;
        return std::string(text_.substr(start, resume - start));
    }

    // Counts the functions open around the walk while it is inside one's text.
    struct Nested {
        explicit Nested(int& depth) : Depth(depth) { ++Depth; }
        ~Nested() { --Depth; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        int& Depth;
    };

    std::string_view text_;
    const AttemptContext* attempt_;
    ParameterEncoding encoding_;
    size_t pos_ = 0;
    int depth_ = 0;
    std::optional<std::string> error_;
};

} // namespace

AttemptContext NewAttemptContext() {
    AttemptContext attempt;
    attempt.UnixMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    attempt.Drawn = false;
    return attempt;
}

std::string ExpandComputed(std::string_view text, const AttemptContext& attempt,
                           ParameterEncoding encoding) {
    return Expander(text, &attempt, encoding).All();
}

std::optional<std::string> FindTemplateError(std::string_view text) {
    Expander check(text, nullptr, ParameterEncoding::Utf8);
    check.All();
    return check.Error();
}

} // namespace regsniper
