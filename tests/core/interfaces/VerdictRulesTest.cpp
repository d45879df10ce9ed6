#include "core/interfaces/VerdictRules.h"

#include <gtest/gtest.h>

using namespace regsniper;

namespace {

VerdictRule Marker(std::string text) {
    return {RuleKind::Marker, std::move(text)};
}
VerdictRule Regex(std::string text) {
    return {RuleKind::Regex, std::move(text)};
}
VerdictRule Pointer(std::string text) {
    return {RuleKind::JsonPointer, std::move(text)};
}
VerdictRule Status(std::string text) {
    return {RuleKind::HttpStatus, std::move(text)};
}

TEST(VerdictRules, EachKindMatchesWhatItShould) {
    const struct {
        VerdictRule Rule;
        long Status;
        const char* Body;
        bool Matches;
    } cases[] = {
        {Marker("<SuccessCode>0</SuccessCode>"), 200, "<a><SuccessCode>0</SuccessCode></a>", true},
        {Marker("ok"), 200, "OK", false},
        {Marker(""), 200, "anything", false},
        {Regex(R"("code"\s*:\s*(200|201))"), 200, R"({"code" : 201})", true},
        {Regex("^ok$"), 200, "not ok", false},
        {Regex("(unclosed"), 200, "(unclosed", false},
        {Pointer("/status=SUCCESS"), 200, R"({"status":"SUCCESS"})", true},
        {Pointer("/status=SUCCESS"), 200, R"({"status":"SUCCESSFUL"})", false},
        {Pointer("/data/0/state=done"), 200, R"({"data":[{"state":"done"}]})", true},
        {Pointer("/code=0"), 200, R"({"code":0})", true},
        {Pointer("/code=0"), 200, R"({"code":"0"})", true},
        {Pointer("/ok=true"), 200, R"({"ok":true})", true},
        {Pointer("/msg="), 200, R"({"msg":""})", true},
        {Pointer("/order"), 200, R"({"order":123})", true},
        {Pointer("/order"), 200, R"({"orders":123})", false},
        {Pointer("/status=SUCCESS"), 200, "status=SUCCESS", false}, // not JSON
        {Pointer("/a~1b=x"), 200, R"({"a/b":"x"})", true},          // escaped slash
        {Pointer("status=SUCCESS"), 200, R"({"status":"SUCCESS"})", false},
        // An index no array can reach is a value that is not there, whatever the reply holds.
        {Pointer("/99999999999999999999999"), 200, "[1]", false},
        {Pointer("/0/99999999999999999999999=1"), 200, "[[1]]", false},
        {Status("201,200"), 200, "", true},
        {Status("201, 200"), 202, "", false},
        {Status("400-499,503"), 429, "", true},
        {Status("400-499,503"), 0, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RuleMatches(c.Rule, c.Status, c.Body), c.Matches)
            << c.Rule.Text << " on " << c.Status << " " << c.Body;
    }
}

TEST(VerdictRules, JudgingTakesSuccessThenFailureThenPending) {
    const VerdictRules rules{Pointer("/status=SUCCESS"), Pointer("/status=ERROR"),
                             Pointer("/status=QUEUED")};
    const struct {
        long Status;
        const char* Body;
        AttemptVerdict Verdict;
    } cases[] = {
        {200, R"({"status":"SUCCESS"})", AttemptVerdict::Success},
        {200, R"({"status":"ERROR"})", AttemptVerdict::Failure},
        {202, R"({"status":"QUEUED"})", AttemptVerdict::Pending},
        {200, R"({"status":"WHAT"})", AttemptVerdict::Unknown},
        {200, "<html>gateway</html>", AttemptVerdict::Unknown},
        // Only a 2xx reply is a success, whatever its body says.
        {500, R"({"status":"SUCCESS"})", AttemptVerdict::Unknown},
        {0, R"({"status":"SUCCESS"})", AttemptVerdict::Unknown},
        // A kept error reply is still judged by the failure rule.
        {400, R"({"status":"ERROR"})", AttemptVerdict::Failure},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JudgeResponse(c.Status, c.Body, rules), c.Verdict) << c.Status << c.Body;
    }
}

// Empty texts never match, so an interface with no pending rule never calls a reply pending,
// and one with empty markers never judges an empty reply a success.
TEST(VerdictRules, EmptyRulesNeverMatch) {
    const VerdictRules none{};
    EXPECT_EQ(JudgeResponse(200, "", none), AttemptVerdict::Unknown);
    EXPECT_EQ(JudgeResponse(200, "{}", {Status(""), Regex(""), Pointer("")}),
              AttemptVerdict::Unknown);
}

// Only the first part of a long reply is searched by a regular expression: the matcher recurses
// per character and a huge page must not exhaust the stack.
TEST(VerdictRules, RegexSeesOnlyTheHeadOfAHugeReply) {
    const std::string head(kRegexReplyLimit - 2, 'a');
    EXPECT_TRUE(RuleMatches(Regex("ok"), 200, head + "ok" + std::string(1 << 20, 'b')));
    EXPECT_FALSE(RuleMatches(Regex("ok"), 200, head + "xxok"));
    EXPECT_TRUE(RuleMatches(Regex("a+$"), 200, std::string(1 << 20, 'a')));
}

TEST(VerdictRules, MalformedRulesAreNamedAtSave) {
    const struct {
        VerdictRule Rule;
        const char* Message; // nullptr: sound
    } cases[] = {
        {Marker("(anything"), nullptr},
        {Regex("(unclosed"), "正则表达式无法解析：(unclosed"},
        {Regex(R"(^\{"ok":true)"), nullptr},
        {Pointer("status=SUCCESS"), "JSON 指针应以 / 开头，形如 /status=SUCCESS：status=SUCCESS"},
        {Pointer("/a~2=x"), "JSON 指针应以 / 开头，形如 /status=SUCCESS：/a~2=x"},
        {Pointer("/status"), nullptr},
        {Status("200,2x1"),
         "状态码应为三位数字或范围，以逗号分隔，形如 201,200 或 200-299：200,2x1"},
        {Status("299-200"),
         "状态码应为三位数字或范围，以逗号分隔，形如 201,200 或 200-299：299-200"},
        {Status("200,"), "状态码应为三位数字或范围，以逗号分隔，形如 201,200 或 200-299：200,"},
        {Status(" 200 - 299 , 302"), nullptr},
    };
    for (const auto& c : cases) {
        const auto message = CheckVerdictRule(c.Rule);
        if (c.Message == nullptr) {
            EXPECT_EQ(message, std::nullopt) << c.Rule.Text;
        } else {
            EXPECT_EQ(message, std::string(c.Message)) << c.Rule.Text;
        }
    }
}

} // namespace
