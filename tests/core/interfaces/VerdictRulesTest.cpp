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
        // Bytes are matched as bytes: a GBK reply is searched like any other.
        {Regex(R"("msg":"[^"]+",)"), 200, "{\"msg\":\"\xb3\xc9\xb9\xa6\",\"code\":0}", true},
        {Regex(R"(msg.*"code")"), 200, "{\"msg\":\"\xb3\xc9\xb9\xa6\",\"code\":0}", true},
        {Regex("注册(成功|完成)"), 200, "域名注册成功", true},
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

// Expressions that make a backtracking matcher recurse per character or run for minutes, on
// replies of 16 KiB: each is judged right, at once, on the whole reply.
TEST(VerdictRules, HostileExpressionsOnLongRepliesAreJudgedRight) {
    const std::string page(16 * 1024, 'a');
    const std::string lines = std::string(16 * 1024 / 8, '\n').insert(0, page.substr(0, 14336));
    const struct {
        const char* Pattern;
        std::string Body;
        bool Matches;
    } cases[] = {
        {R"((.|\n)*"status":"ok")", lines + R"({"status":"ok"})", true},
        {R"((.|\n)*"status":"ok")", lines + R"({"status":"no"})", false},
        {"(a|a)*b", page, false},
        {"(a|a)*b", page + "b", true},
        {".*x", page, false},
        {".*x", page + "x", true},
        // The whole reply is searched, however long.
        {"ok$", std::string(1 << 20, 'b') + "ok", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RuleMatches(Regex(c.Pattern), 200, c.Body), c.Matches)
            << c.Pattern << " on " << c.Body.size() << " bytes";
    }
}

std::string Nested(const std::string& key, size_t levels, const std::string& inner) {
    return "{\"" + key + "\":" + std::string(levels, '[') + inner + std::string(levels, ']') +
           ",\"status\":\"ok\"}";
}

// A reply nested deeper than any registrar answers is no match for a pointer rule, and says why;
// up to the cap it reads as ever, and brackets inside strings are no nesting.
TEST(VerdictRules, DeeplyNestedJsonIsNoMatchAndSaysWhy) {
    const std::string deep = Nested("a", 100 * 1024, "1"); // 200 KB
    const struct {
        const char* Rule;
        std::string Body;
        bool Matches;
        bool TooDeep;
    } cases[] = {
        {"/status=ok", deep, false, true},
        {"/a", deep, false, true},
        // The reply's object is the first level, so 511 arrays inside it are 512 levels.
        {"/status=ok", Nested("a", kDeepestReplyJson - 1, "1"), true, false},
        {"/status=ok", Nested("a", kDeepestReplyJson, "1"), false, true},
        {"/a/0/0=[[1]]", Nested("a", 4, "1"), true, false},
        {"/a/0=[ [ [1] ] ]", Nested("a", 4, "1"), true, false},
        {"/a/0=[[2]]", Nested("a", 4, "1"), false, false},
        {"/status=ok", "{\"s\":\"" + std::string(100 * 1024, '[') + "\",\"status\":\"ok\"}", true,
         false},
        {"/n=1.5", R"({"n":1.50})", true, false},
        {"/n=1", R"({"n":1.0})", true, false},
        {"/n=null", R"({"n":null})", true, false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(RuleMatches(Pointer(c.Rule), 200, c.Body, &why), c.Matches)
            << c.Rule << " on " << c.Body.size() << " bytes";
        EXPECT_EQ(why, c.TooDeep ? "回复的 JSON 嵌套超过 512 层，不按 JSON 指针判断" : "")
            << c.Rule << " on " << c.Body.size() << " bytes";
    }
    // The reason reaches the caller of the whole judgement, whichever rule read the reply.
    std::string why;
    EXPECT_EQ(
        JudgeResponse(200, deep, {Marker("nothing"), Pointer("/status=error"), Marker("")}, &why),
        AttemptVerdict::Unknown);
    EXPECT_FALSE(why.empty());
}

TEST(VerdictRules, MalformedRulesAreNamedAtSave) {
    const struct {
        VerdictRule Rule;
        const char* Message; // nullptr: sound
    } cases[] = {
        {Marker("(anything"), nullptr},
        {Regex("(unclosed"), "正则表达式无法解析（missing ): (unclosed）：(unclosed"},
        {Regex(R"((a)\1)"), R"(正则表达式无法解析（invalid escape sequence: \1）：(a)\1)"},
        {Regex("(?<=a)b"), "正则表达式无法解析（invalid perl operator: (?<）：(?<=a)b"},
        {Regex(R"(^\{"ok":true)"), nullptr},
        {Regex("(a|b)*a(a|b){100}c"),
         "正则表达式过于复杂（规模 309，上限 300），请简化：(a|b)*a(a|b){100}c"},
        {Regex("(a|b)*a(a|b){90}c"), nullptr},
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
