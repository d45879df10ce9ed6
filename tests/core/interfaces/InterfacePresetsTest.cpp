/*
 * Checks the built-in registrar presets in three ways: each is well formed and carries no account
 * data, documented replies get the right verdict, and the expanded requests have the documented
 * shape. Presets are looked up by id, and a copy is filled with made-up credentials before its
 * URL, body or headers are expanded. Verdicts come from rules built out of the preset's options
 * and two marker fields, applied to literal replies. A new preset is covered by the first test
 * without further work, while the other two need cases of their own.
 */
#include "core/interfaces/InterfacePresets.h"
#include "core/interfaces/ComputedPlaceholders.h"
#include "core/interfaces/HeaderLines.h"
#include "core/interfaces/Registration.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

using namespace regsniper;

namespace {

// A preset with the account filled in, as the user would after creating it.
ApiInfo Filled(const InterfacePreset& preset) {
    // Fills a copy, so the shared preset keeps its empty account fields. ApiName holds a second
    // credential, which porkbun-v3 sends as secretapikey.
    ApiInfo record = preset.Record;
    record.InterFaceName = preset.Id;
    record.ApiKey = "key1";
    record.ApiName = "secret1";
    record.AccountUserName = "user";
    return record;
}

// Placeholders are replaced before the computed functions run, so a function works on the
// account's real values. In the other order the Basic credentials below would be encoded from the
// placeholder names.
std::string Expand(const std::string& text, const ApiInfo& record) {
    return ExpandComputed(ExpandPlaceholders(text, record, "example.com"), AttemptContext{},
                          ParameterEncoding::Utf8);
}

const InterfacePreset& Preset(std::string_view id) {
    const InterfacePreset* preset = FindInterfacePreset(id);
    EXPECT_NE(preset, nullptr) << id;
    return *preset;
}

TEST(InterfacePresets, EveryPresetIsSoundAndLeavesTheAccountEmpty) {
    std::set<std::string> ids;
    for (const InterfacePreset& p : InterfacePresets()) {
        // The insert reports false for an id already seen, which would make a lookup by id
        // ambiguous.
        EXPECT_TRUE(ids.insert(p.Id).second) << p.Id;
        EXPECT_EQ(p.Source.rfind("https://", 0), 0u) << p.Id;
        EXPECT_FALSE(p.Note.empty()) << p.Id;
        // An account value left in a preset would end up in the records users create from it.
        EXPECT_TRUE(p.Record.InterFaceName.empty() && p.Record.ApiKey.empty() &&
                    p.Record.ApiName.empty() && p.Record.AccountUserName.empty())
            << p.Id;
        for (const std::string* text : {&p.Record.CommonUrl, &p.Record.PostData}) {
            EXPECT_EQ(FindTemplateError(*text), std::nullopt) << p.Id;
        }
        for (const std::string& header : p.Record.Options.Headers) {
            EXPECT_EQ(FindTemplateError(header), std::nullopt) << p.Id;
        }
        // No value means no fault was found; the markers are passed along because the options
        // decide how they are read.
        EXPECT_EQ(
            CheckRequestOptions(p.Record.Options, p.Record.SuccessValue, p.Record.FailureValue),
            std::nullopt)
            << p.Id;
    }
    EXPECT_EQ(FindInterfacePreset("no-such-preset"), nullptr);
}

// The replies each registrar documents for a register request, judged by the preset's rules.
TEST(InterfacePresets, DocumentedRepliesGetTheirVerdicts) {
    const struct {
        const char* Id;
        long Status;
        const char* Body;
        AttemptVerdict Verdict;
    } cases[] = {
        {"dynadot-api3", 200,
         "<RegisterResponse><RegisterHeader><SuccessCode>0</SuccessCode><Status>success</Status>"
         "</RegisterHeader><RegisterContent><Expiration>1458379145266</Expiration>"
         "</RegisterContent></RegisterResponse>",
         AttemptVerdict::Success},
        {"dynadot-api3", 200,
         "<RegisterResponse><RegisterHeader><SuccessCode>-1</SuccessCode><Status>error</Status>"
         "<Error>not_available</Error></RegisterHeader></RegisterResponse>",
         AttemptVerdict::Failure},
        {"porkbun-v3", 200, R"({"status":"SUCCESS","domain":"example.com"})",
         AttemptVerdict::Success},
        {"porkbun-v3", 400, R"({"status":"ERROR","message":"The cost does not match."})",
         AttemptVerdict::Failure},
        {"namecom-core-v1", 200,
         R"({"domain":{"domainName":"example.com"},"order":123,"totalPaid":12.99})",
         AttemptVerdict::Success},
        {"namecom-core-v1", 400, R"({"message":"Purchase price does not match"})",
         AttemptVerdict::Failure},
    };
    for (const auto& c : cases) {
        const InterfacePreset& p = Preset(c.Id);
        // The rules come straight from the preset, so a change to its markers or rule kinds is
        // tested here without any edit to the cases.
        const VerdictRules rules =
            VerdictRulesOf(p.Record.Options, p.Record.SuccessValue, p.Record.FailureValue);
        // Both dynadot-api3 replies have status 200, so there the verdict has to come from the
        // body.
        EXPECT_EQ(JudgeResponse(c.Status, c.Body, rules), c.Verdict) << c.Id << " " << c.Body;
    }
}

TEST(InterfacePresets, RequestsTakeTheDocumentedShape) {
    {
        const InterfacePreset& p = Preset("dynadot-api3");
        EXPECT_FALSE(p.Record.IsPost);
        EXPECT_EQ(Expand(p.Record.CommonUrl, Filled(p)),
                  "https://api.dynadot.com/api3.xml?key=key1&command=register&domain=example.com"
                  "&duration=1");
    }
    {
        const InterfacePreset& p = Preset("porkbun-v3");
        EXPECT_TRUE(p.Record.IsPost);
        EXPECT_EQ(Expand(p.Record.CommonUrl, Filled(p)),
                  "https://api.porkbun.com/api/json/v3/domain/create/example.com");
        // Both sides are parsed, so key order and spacing in the preset's body do not matter,
        // while a number written as a string would still fail.
        const auto body = nlohmann::json::parse(Expand(p.Record.PostData, Filled(p)));
        EXPECT_EQ(body, nlohmann::json::parse(R"({"apikey":"key1","secretapikey":"secret1",
                                                   "cost":0,"agreeToTerms":"yes"})"));
        EXPECT_EQ(ContentTypeLine(p.Record.Options),
                  "Content-Type: application/json;charset=UTF-8");
    }
    {
        const InterfacePreset& p = Preset("namecom-core-v1");
        std::vector<std::string> headers;
        for (const std::string& line : p.Record.Options.Headers) {
            // Each header line is expanded by itself before the lines are merged into one block.
            headers.push_back(Expand(line, Filled(p)));
        }
        // base64("user:key1")
        EXPECT_EQ(MergeHeaderLines("", headers), "Authorization: Basic dXNlcjprZXkx\r\n");
        EXPECT_EQ(nlohmann::json::parse(Expand(p.Record.PostData, Filled(p))),
                  nlohmann::json::parse(R"({"domain":{"domainName":"example.com"}})"));
    }
}

} // namespace
