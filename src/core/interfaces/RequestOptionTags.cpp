#include "core/interfaces/RequestOptionTags.h"

#include "core/text/Numbers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace regsniper {

namespace {

constexpr std::array<std::pair<BodyType, std::string_view>, 3> kBodyWords{
    {{BodyType::Json, "Json"}, {BodyType::Xml, "Xml"}, {BodyType::Own, "Own"}}};

constexpr std::array<std::pair<RuleKind, std::string_view>, 3> kRuleWords{
    {{RuleKind::Regex, "Regex"},
     {RuleKind::JsonPointer, "JsonPointer"},
     {RuleKind::HttpStatus, "HttpStatus"}}};

constexpr std::string_view kTrue = "True";
constexpr std::string_view kGbk = "GBK";

template <typename Enum, size_t N>
std::string_view WordOf(const std::array<std::pair<Enum, std::string_view>, N>& words, Enum value) {
    for (const auto& [v, word] : words) {
        if (v == value) {
            return word;
        }
    }
    return {};
}

template <typename Enum, size_t N>
Enum ValueOf(const std::array<std::pair<Enum, std::string_view>, N>& words, std::string_view word,
             Enum fallback) {
    for (const auto& [v, w] : words) {
        if (w == word) {
            return v;
        }
    }
    return fallback;
}

class TagWriter {
public:
    void Line(std::string_view tag, std::string_view value) {
        out_ += "<" + std::string(tag) + ">";
        out_ += value;
        out_ += "</" + std::string(tag) + ">\r\n";
    }
    void LineIf(bool write, std::string_view tag, std::string_view value) {
        if (write) {
            Line(tag, value);
        }
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

// The searches of the reader: like the fixed fields, a value runs from its start tag to the
// first end tag after it.
class TagReader {
public:
    explicit TagReader(std::string_view text) : text_(text) {}

    std::optional<std::string_view> First(std::string_view tag) const {
        size_t from = 0;
        return Next(tag, from);
    }

    std::vector<std::string> All(std::string_view tag) const {
        std::vector<std::string> values;
        size_t from = 0;
        while (const auto value = Next(tag, from)) {
            values.emplace_back(*value);
        }
        return values;
    }

private:
    std::optional<std::string_view> Next(std::string_view tag, size_t& from) const {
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
        return text_.substr(valueAt, end - valueAt);
    }

    std::string_view text_;
};

int32_t ReadLimit(const std::optional<std::string_view>& text) {
    return text ? std::max(ReadNumber(*text), 0) : 0;
}

} // namespace

std::string WriteRequestOptionTags(const RequestOptions& options) {
    const RequestOptions defaults;
    TagWriter out;
    for (const std::string& line : options.Headers) {
        out.Line("RequestHeader", line);
    }
    out.LineIf(options.Body != defaults.Body, "BodyType", WordOf(kBodyWords, options.Body));
    out.LineIf(!options.OwnContentType.empty(), "OwnContentType", options.OwnContentType);
    out.LineIf(options.Encoding == ParameterEncoding::Gbk, "ParamEncoding", kGbk);
    out.LineIf(options.EncodeFieldValues, "UrlEncodeFields", kTrue);
    out.LineIf(options.SuccessKind != defaults.SuccessKind, "SuccessRule",
               WordOf(kRuleWords, options.SuccessKind));
    out.LineIf(options.FailureKind != defaults.FailureKind, "FailureRule",
               WordOf(kRuleWords, options.FailureKind));
    out.LineIf(options.Pending.Kind != defaults.Pending.Kind, "PendingRule",
               WordOf(kRuleWords, options.Pending.Kind));
    out.LineIf(!options.Pending.Text.empty(), "PendingValue", options.Pending.Text);
    out.LineIf(options.KeepErrorReply, "KeepErrorReply", kTrue);
    out.LineIf(options.MaxPerSecond > 0, "MaxPerSecond", std::to_string(options.MaxPerSecond));
    out.LineIf(options.MaxPerMinute > 0, "MaxPerMinute", std::to_string(options.MaxPerMinute));
    return out.Take();
}

RequestOptions ReadRequestOptionTags(std::string_view block) {
    constexpr std::string_view kLastField = "</RegYear>";
    const size_t tail = block.find(kLastField);
    const TagReader in(tail == std::string_view::npos ? block
                                                      : block.substr(tail + kLastField.size()));
    RequestOptions options;
    options.Headers = in.All("RequestHeader");
    options.Body = ValueOf(kBodyWords, in.First("BodyType").value_or(""), options.Body);
    options.OwnContentType = std::string(in.First("OwnContentType").value_or(""));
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
    options.Pending.Text = std::string(in.First("PendingValue").value_or(""));
    options.KeepErrorReply = in.First("KeepErrorReply") == kTrue;
    options.MaxPerSecond = ReadLimit(in.First("MaxPerSecond"));
    options.MaxPerMinute = ReadLimit(in.First("MaxPerMinute"));
    return options;
}

} // namespace regsniper
