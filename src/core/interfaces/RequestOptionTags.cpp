#include "core/interfaces/RequestOptionTags.h"

#include "core/text/Decimal.h"
#include "core/text/Numbers.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace regsniper {

namespace {

// Form has no entry: WordOf gives an empty word for it, which is never written because Form is the
// default. SetRequestOption therefore has to recognise "Form" itself.
constexpr std::array<std::pair<BodyType, std::string_view>, 3> kBodyWords{
    {{BodyType::Json, "Json"}, {BodyType::Xml, "Xml"}, {BodyType::Own, "Own"}}};

// Marker is left out for the same reason as Form above, and a file holding the word "Marker" still
// reads as Marker through the fallback.
constexpr std::array<std::pair<RuleKind, std::string_view>, 3> kRuleWords{
    {{RuleKind::Regex, "Regex"},
     {RuleKind::JsonPointer, "JsonPointer"},
     {RuleKind::HttpStatus, "HttpStatus"}}};

constexpr std::string_view kTrue = "True";
constexpr std::string_view kGbk = "GBK";

// The returned view points at the table's literal, so it stays valid for the whole run. A value
// without an entry gives an empty view.
template <typename Enum, size_t N>
std::string_view WordOf(const std::array<std::pair<Enum, std::string_view>, N>& words, Enum value) {
    for (const auto& [v, word] : words) {
        if (v == value) {
            return word;
        }
    }
    return {};
}

// The match is exact and case-sensitive: "Json" is found, "json" gives nothing.
template <typename Enum, size_t N>
std::optional<Enum> FindValue(const std::array<std::pair<Enum, std::string_view>, N>& words,
                              std::string_view word) {
    for (const auto& [v, w] : words) {
        if (w == word) {
            return v;
        }
    }
    return std::nullopt;
}

// For the reader, which has nobody to report an unknown word to; the setter calls FindValue
// directly because it must tell unknown from known.
template <typename Enum, size_t N>
Enum ValueOf(const std::array<std::pair<Enum, std::string_view>, N>& words, std::string_view word,
             Enum fallback) {
    return FindValue(words, word).value_or(fallback);
}

// The three texts a value is written with in place of what could read as tag text; "&amp;"
// first, so that reading turns "&amp;lt;" back into "&lt;" and not into "<".
constexpr std::array<std::pair<std::string_view, char>, 3> kEscapes{
    {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}}};

std::optional<char> EscapeAt(std::string_view text, size_t at) {
    for (const auto& [escape, c] : kEscapes) {
        if (text.substr(at, escape.size()) == escape) {
            return c;
        }
    }
    return std::nullopt;
}

std::string EscapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&' && EscapeAt(value, i)) {
            out += "&amp;";
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (const auto c = value[i] == '&' ? EscapeAt(value, i) : std::nullopt) {
            out += *c;
            i += c == '&' ? 4 : 3;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The searches of the reader: like the fixed fields, a value runs from its start tag to the
// first end tag after it; it comes back with its escapes read.
class TagReader {
public:
    // Keeps only a view, so the text must outlive the reader and the values First returns.
    explicit TagReader(std::string_view text) : text_(text) {}

    std::optional<std::string> First(std::string_view tag) const {
        size_t from = 0;
        return Next(tag, from);
    }

    std::vector<std::string> All(std::string_view tag) const {
        std::vector<std::string> values;
        size_t from = 0;
        while (auto value = Next(tag, from)) {
            values.push_back(std::move(*value));
        }
        return values;
    }

private:
    std::optional<std::string> Next(std::string_view tag, size_t& from) const {
        const std::string open = "<" + std::string(tag) + ">";
        const std::string close = "</" + std::string(tag) + ">";
        const size_t start = text_.find(open, from);
        if (start == std::string_view::npos) {
            return std::nullopt;
        }
        const size_t valueAt = start + open.size();
        const size_t end = text_.find(close, valueAt);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        from = end + close.size();
        return UnescapeValue(text_.substr(valueAt, end - valueAt));
    }

    std::string_view text_;
};

int32_t ReadLimit(const std::optional<std::string>& text) {
    return text ? std::max(ReadNumber(*text), 0) : 0;
}

} // namespace

std::vector<std::pair<std::string_view, std::string>>
RequestOptionValues(const RequestOptions& options) {
    const RequestOptions defaults;
    std::vector<std::pair<std::string_view, std::string>> values;
    const auto add = [&](bool differs, std::string_view tag, std::string_view value) {
        if (differs) {
            values.emplace_back(tag, value);
        }
    };
    for (const std::string& line : options.Headers) {
        add(true, "RequestHeader", line);
    }
    add(options.Body != defaults.Body, "BodyType", WordOf(kBodyWords, options.Body));
    add(!options.OwnContentType.empty(), "OwnContentType", options.OwnContentType);
    add(options.Encoding == ParameterEncoding::Gbk, "ParamEncoding", kGbk);
    add(options.EncodeFieldValues, "UrlEncodeFields", kTrue);
    add(options.SuccessKind != defaults.SuccessKind, "SuccessRule",
        WordOf(kRuleWords, options.SuccessKind));
    add(options.FailureKind != defaults.FailureKind, "FailureRule",
        WordOf(kRuleWords, options.FailureKind));
    add(options.Pending.Kind != defaults.Pending.Kind, "PendingRule",
        WordOf(kRuleWords, options.Pending.Kind));
    add(!options.Pending.Text.empty(), "PendingValue", options.Pending.Text);
    add(options.KeepErrorReply, "KeepErrorReply", kTrue);
    add(options.MaxPerSecond > 0, "MaxPerSecond", std::to_string(options.MaxPerSecond));
    add(options.MaxPerMinute > 0, "MaxPerMinute", std::to_string(options.MaxPerMinute));
    add(options.AuthFailLimit > 0, "AuthFailLimit", std::to_string(options.AuthFailLimit));
    add(options.WarmConnection, "WarmConnection", kTrue);
    add(!options.Price.empty(), "Price", options.Price);
    add(!options.RegistrarName.empty(), "RegistrarName", options.RegistrarName);
    return values;
}

std::string WriteRequestOptionTags(const RequestOptions& options) {
    std::string out;
    for (const auto& [tag, value] : RequestOptionValues(options)) {
        out += "<" + std::string(tag) + ">";
        out += EscapeValue(value);
        out += "</" + std::string(tag) + ">\r\n";
    }
    return out;
}

bool SetRequestOption(RequestOptions& options, std::string_view tag, std::string_view value) {
    // The words of the defaults are never written, but a user may set an option back.
    const auto rule = [&](RuleKind& kind) {
        const auto read = value == "Marker" ? RuleKind::Marker : FindValue(kRuleWords, value);
        kind = read.value_or(kind);
        return read.has_value();
    };
    const auto flag = [&](bool& on) {
        const bool known = value == kTrue || value == "False";
        on = known ? value == kTrue : on;
        return known;
    };
    const auto limit = [&](int32_t& max) {
        const bool digits = !value.empty() && value.size() <= 9 &&
                            value.find_first_not_of("0123456789") == std::string_view::npos;
        if (digits) {
            max = ReadNumber(value);
        }
        return digits;
    };
    if (tag == "RequestHeader") {
        if (!value.empty()) {
            options.Headers.emplace_back(value);
        }
        return true;
    }
    if (tag == "BodyType") {
        const auto read = value == "Form" ? BodyType::Form : FindValue(kBodyWords, value);
        options.Body = read.value_or(options.Body);
        return read.has_value();
    }
    if (tag == "OwnContentType") {
        options.OwnContentType = value;
        return true;
    }
    if (tag == "ParamEncoding") {
        if (value != kGbk && value != "UTF-8") {
            return false;
        }
        options.Encoding = value == kGbk ? ParameterEncoding::Gbk : ParameterEncoding::Utf8;
        return true;
    }
    if (tag == "PendingValue") {
        options.Pending.Text = value;
        return true;
    }
    if (tag == "UrlEncodeFields") {
        return flag(options.EncodeFieldValues);
    }
    if (tag == "KeepErrorReply") {
        return flag(options.KeepErrorReply);
    }
    if (tag == "WarmConnection") {
        return flag(options.WarmConnection);
    }
    if (tag == "SuccessRule") {
        return rule(options.SuccessKind);
    }
    if (tag == "FailureRule") {
        return rule(options.FailureKind);
    }
    if (tag == "PendingRule") {
        return rule(options.Pending.Kind);
    }
    if (tag == "Price") {
        if (!value.empty() && !ParseDecimal(value, kDecimalScale)) {
            return false;
        }
        options.Price = value;
        return true;
    }
    if (tag == "RegistrarName") {
        options.RegistrarName = value;
        return true;
    }
    if (tag == "MaxPerSecond") {
        return limit(options.MaxPerSecond);
    }
    if (tag == "MaxPerMinute") {
        return limit(options.MaxPerMinute);
    }
    if (tag == "AuthFailLimit") {
        return limit(options.AuthFailLimit);
    }
    return false;
}

RequestOptions ReadRequestOptionTags(std::string_view afterFields) {
    const TagReader in(afterFields);
    RequestOptions options;
    options.Headers = in.All("RequestHeader");
    options.Body = ValueOf(kBodyWords, in.First("BodyType").value_or(""), options.Body);
    options.OwnContentType = in.First("OwnContentType").value_or("");
    if (in.First("ParamEncoding") == kGbk) {
        options.Encoding = ParameterEncoding::Gbk;
    }
    options.EncodeFieldValues = in.First("UrlEncodeFields") == kTrue;
    options.SuccessKind =
        ValueOf(kRuleWords, in.First("SuccessRule").value_or(""), options.SuccessKind);
    options.FailureKind =
        ValueOf(kRuleWords, in.First("FailureRule").value_or(""), options.FailureKind);
    options.Pending.Kind =
        ValueOf(kRuleWords, in.First("PendingRule").value_or(""), options.Pending.Kind);
    options.Pending.Text = in.First("PendingValue").value_or("");
    options.KeepErrorReply = in.First("KeepErrorReply") == kTrue;
    options.MaxPerSecond = ReadLimit(in.First("MaxPerSecond"));
    options.MaxPerMinute = ReadLimit(in.First("MaxPerMinute"));
    options.AuthFailLimit = ReadLimit(in.First("AuthFailLimit"));
    options.WarmConnection = in.First("WarmConnection") == kTrue;
    options.Price = std::string(in.First("Price").value_or(""));
    options.RegistrarName = std::string(in.First("RegistrarName").value_or(""));
    return options;
}

} // namespace regsniper
