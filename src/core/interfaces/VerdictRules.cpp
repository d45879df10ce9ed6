#include "core/interfaces/VerdictRules.h"

#include "core/text/Strings.h"

#include <nlohmann/json.hpp>
#include <re2/re2.h>

namespace regsniper {

namespace {

// Both views borrow the rule's text, which must outlive them.
struct PointerRule {
    std::string_view Pointer;
    std::optional<std::string_view> Expected;
};

// Splits at the first '=', so the expected text may hold more of them: "/a=b=c" gives "/a" and
// "b=c". "/a=" expects an empty string, while "/a" expects nothing and only asks that the value
// exists.
PointerRule SplitPointerRule(std::string_view text) {
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        return {text, std::nullopt};
    }
    return {text.substr(0, eq), text.substr(eq + 1)};
}

// The test for a leading '/' also refuses an empty pointer, which the JSON library would take as
// the whole document. The constructor still throws on a bad '~' escape.
std::optional<nlohmann::json::json_pointer> ParsePointer(std::string_view pointer) {
    if (pointer.empty() || pointer.front() != '/') {
        return std::nullopt;
    }
    try {
        return nlohmann::json::json_pointer(std::string(pointer));
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

struct NestedTooDeep {};

enum class JsonRead { Parsed, NotJson, TooDeep };

// The reply as JSON, refused past kDeepestReplyJson levels before anything deeper is built.
JsonRead ParseCapped(std::string_view text, nlohmann::json& out) {
    const auto deepest = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        // `depth` counts the containers around the one that opens, so the top level is 0.
        if (opens && depth >= kDeepestReplyJson) {
            throw NestedTooDeep{};
        }
        return true;
    };
    try {
        out = nlohmann::json::parse(text, deepest, false);
    } catch (const NestedTooDeep&) {
        return JsonRead::TooDeep;
    }
    return out.is_discarded() ? JsonRead::NotJson : JsonRead::Parsed;
}

// A string value compares by its text, any other value as the JSON the expected text reads as
// (0, true, null, 1.50 for 1.5), so "/code=0" and "/status=SUCCESS" both read as a user would
// write them, and nothing is printed to compare.
bool ValueEquals(const nlohmann::json& value, std::string_view expected) {
    if (value.is_string()) {
        return value.get_ref<const std::string&>() == expected;
    }
    nlohmann::json wanted;
    return ParseCapped(expected, wanted) == JsonRead::Parsed && value == wanted;
}

bool PointerMatches(std::string_view text, std::string_view body, std::string* why) {
    const PointerRule rule = SplitPointerRule(text);
    const auto pointer = ParsePointer(rule.Pointer);
    if (!pointer) {
        return false;
    }
    nlohmann::json reply;
    const JsonRead read = ParseCapped(body, reply);
    if (read == JsonRead::TooDeep && why != nullptr) {
        *why =
            "回复的 JSON 嵌套超过 " + std::to_string(kDeepestReplyJson) + " 层，不按 JSON 指针判断";
    }
    if (read != JsonRead::Parsed) {
        return false;
    }
    // An array index too large for any array throws even from contains(): the reply does not
    // hold that value.
    try {
        if (!reply.contains(*pointer)) {
            return false;
        }
        return !rule.Expected || ValueEquals(reply.at(*pointer), *rule.Expected);
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

struct StatusRange {
    long Low;
    long High;
};

// One item of a status list: a code or "low-high"; nothing when it is neither.
std::optional<StatusRange> ParseStatusItem(std::string_view item) {
    const auto trim = [](std::string_view s) {
        while (!s.empty() && s.front() == ' ') {
            s.remove_prefix(1);
        }
        while (!s.empty() && s.back() == ' ') {
            s.remove_suffix(1);
        }
        return s;
    };
    // Three digits are required before std::stol runs, so it can neither throw nor overflow. The
    // range test then refuses "099" and "600".
    const auto code = [](std::string_view s) -> std::optional<long> {
        if (s.size() != 3 || s.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        const long value = std::stol(std::string(s));
        return value >= 100 && value <= 599 ? std::optional<long>(value) : std::nullopt;
    };
    item = trim(item);
    const size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
        const auto single = code(item);
        return single ? std::optional<StatusRange>({*single, *single}) : std::nullopt;
    }
    // Each side is trimmed again, so "200 - 299" is accepted. The split is at the first dash, so
    // "200-250-299" fails on its second half, and the order test refuses "299-200".
    const auto low = code(trim(item.substr(0, dash)));
    const auto high = code(trim(item.substr(dash + 1)));
    if (!low || !high || *low > *high) {
        return std::nullopt;
    }
    return StatusRange{*low, *high};
}

// Calls `each` for every item of a comma-separated status list; false at the first bad item.
template <typename Each> bool ForEachStatusItem(std::string_view text, Each each) {
    if (text.empty()) {
        return false;
    }
    size_t from = 0;
    while (true) {
        const size_t comma = text.find(',', from);
        // After the last comma, `comma` is npos and the length is still at least what remains, so
        // substr takes the whole tail.
        const auto range = ParseStatusItem(text.substr(from, comma - from));
        if (!range) {
            return false;
        }
        each(*range);
        if (comma == std::string_view::npos) {
            return true;
        }
        from = comma + 1;
    }
}

bool StatusMatches(std::string_view text, long status) {
    bool found = false;
    ForEachStatusItem(text, [&](const StatusRange& range) {
        found = found || (status >= range.Low && status <= range.High);
    });
    return found;
}

// Expressions and replies are matched as bytes, as the program always matched them: a GBK
// reply, or one with a stray byte, is searched like any other, and a Chinese literal in the
// expression matches the same bytes in the reply.
RE2::Options RegexOptions() {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    return options;
}

std::string TooLargeText(const RE2& expression, const std::string& pattern) {
    return "正则表达式过于复杂（规模 " + std::to_string(expression.ProgramSize()) + "，上限 " +
           std::to_string(kLargestRegexProgram) + "），请简化：" + pattern;
}

// RE2 runs in time linear in the reply and never recurses per character, so the whole reply is
// searched; an expression too large to search it in time (a file edited by hand) matches nothing.
bool RegexMatches(const std::string& pattern, std::string_view body, std::string* why) {
    const RE2 expression(pattern, RegexOptions());
    if (!expression.ok()) {
        return false;
    }
    if (expression.ProgramSize() > kLargestRegexProgram) {
        if (why != nullptr) {
            *why = TooLargeText(expression, pattern);
        }
        return false;
    }
    return RE2::PartialMatch(body, expression);
}

} // namespace

bool RuleMatches(const VerdictRule& rule, long status, std::string_view body, std::string* why) {
    if (rule.Text.empty()) {
        return false;
    }
    switch (rule.Kind) {
    case RuleKind::Marker:
        return Contains(body, rule.Text);
    case RuleKind::Regex:
        return RegexMatches(rule.Text, body, why);
    case RuleKind::JsonPointer:
        return PointerMatches(rule.Text, body, why);
    case RuleKind::HttpStatus:
        return StatusMatches(rule.Text, status);
    }
    return false;
}

AttemptVerdict JudgeResponse(long status, std::string_view body, const VerdictRules& rules,
                             std::string* why) {
    const bool completed = status >= 200 && status <= 299;
    if (completed && RuleMatches(rules.Success, status, body, why)) {
        return AttemptVerdict::Success;
    }
    if (RuleMatches(rules.Failure, status, body, why)) {
        return AttemptVerdict::Failure;
    }
    if (RuleMatches(rules.Pending, status, body, why)) {
        return AttemptVerdict::Pending;
    }
    return AttemptVerdict::Unknown;
}

std::optional<std::string> CheckVerdictRule(const VerdictRule& rule) {
    switch (rule.Kind) {
    case RuleKind::Marker:
        return std::nullopt;
    case RuleKind::Regex: {
        const RE2 expression(rule.Text, RegexOptions());
        if (!expression.ok()) {
            // RE2's own words say what is wrong and quote the part of the expression at fault.
            return "正则表达式无法解析（" + expression.error() + "）：" + rule.Text;
        }
        if (expression.ProgramSize() > kLargestRegexProgram) {
            return TooLargeText(expression, rule.Text);
        }
        return std::nullopt;
    }
    case RuleKind::JsonPointer:
        if (!ParsePointer(SplitPointerRule(rule.Text).Pointer)) {
            return "JSON 指针应以 / 开头，形如 /status=SUCCESS：" + rule.Text;
        }
        return std::nullopt;
    case RuleKind::HttpStatus:
        if (!ForEachStatusItem(rule.Text, [](const StatusRange&) {})) {
            return "状态码应为三位数字或范围，以逗号分隔，形如 201,200 或 200-299：" + rule.Text;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace regsniper
