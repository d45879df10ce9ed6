#include "core/interfaces/RequestOptions.h"

#include "core/text/Decimal.h"

namespace regsniper {

namespace {

// A CR or LF inside a value would end the header line early and start another one.
bool SpansLines(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// A header line needs a name of visible characters before its colon.
bool IsHeaderLine(const std::string& line) {
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos || SpansLines(line)) {
        return false;
    }
    // The space counts as invisible here: "X Y: 1" fails at index 1, while "X:" passes, because
    // the value may be empty.
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c <= ' ' || c >= 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

VerdictRules VerdictRulesOf(const RequestOptions& options, const std::string& successValue,
                            const std::string& failureValue) {
    // The marker texts come from the arguments, but the pending rule brings its own text from the
    // options.
    return {
        {options.SuccessKind, successValue}, {options.FailureKind, failureValue}, options.Pending};
}

std::string ContentTypeLine(const RequestOptions& options) {
    const std::string charset =
        options.Encoding == ParameterEncoding::Gbk ? ";charset=GBK" : ";charset=UTF-8";
    switch (options.Body) {
    case BodyType::Form:
        return "Content-Type: application/x-www-form-urlencoded" + charset;
    case BodyType::Json:
        return "Content-Type: application/json" + charset;
    case BodyType::Xml:
        return "Content-Type: application/xml" + charset;
    // The own type is used as written; the charset chosen by Encoding is not appended.
    case BodyType::Own:
        return "Content-Type: " + options.OwnContentType;
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<std::string> CheckRequestOptions(const RequestOptions& options,
                                               const std::string& successValue,
                                               const std::string& failureValue) {
    if (!options.Price.empty() && !ParseDecimal(options.Price)) {
        return "价格应为一个小数，如 8.99：" + options.Price;
    }
    for (const std::string& line : options.Headers) {
        if (!IsHeaderLine(line)) {
            return "请求头应为一行“名称: 值”：" + line;
        }
    }
    if (options.Body == BodyType::Own &&
        (options.OwnContentType.empty() || SpansLines(options.OwnContentType))) {
        return "请填写一行自定义的 Content-Type";
    }
    const VerdictRules rules = VerdictRulesOf(options, successValue, failureValue);
    // Named as the advanced settings label them, so the message says which rule is at fault.
    const struct {
        const char* Label;
        const VerdictRule& Rule;
    } named[] = {{"返回成功值规则", rules.Success},
                 {"返回失败值规则", rules.Failure},
                 {"处理中规则", rules.Pending}};
    for (const auto& [label, rule] : named) {
        if (auto message = CheckVerdictRule(rule)) {
            return std::string(label) + "：" + *message;
        }
    }
    if (options.MaxPerSecond < 0 || options.MaxPerMinute < 0) {
        return "频率限制不能为负数";
    }
    return std::nullopt;
}

} // namespace regsniper
