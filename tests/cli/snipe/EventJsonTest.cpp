// snipe --json and batch --json: one JSON object per engine event per line, the exit code from
// how the run ended.
#include "core/interfaces/ConfigText.h"
#include "core/interfaces/VerdictRules.h"
#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

using namespace regsniper;
using namespace regsniper::test;
using nlohmann::json;

namespace {

// The interface reads "registered" in a reply as success and "taken" as failure, which is why the
// scripts below answer with these words.
ApiInfo Api(const FakeRegistrar& registrar, const std::string& name) {
    return RegistrarInterface(registrar, name, "registered", "taken");
}

// Every stdout line parsed; a line that is not JSON fails the test.
std::vector<json> Lines(const std::string& out) {
    // json::parse throws on a malformed or empty line, and the exception fails the test that
    // called this.
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(json::parse(line));
    }
    return lines;
}

// Gives the event names in output order, so a test can compare the whole sequence before it picks
// lines by index. A line must have an "event" key, since a const json cannot add a missing one.
std::vector<std::string> Names(const std::vector<json>& lines) {
    std::vector<std::string> names;
    for (const json& line : lines) {
        names.push_back(line["event"]);
    }
    return names;
}

TEST(EventJson, ASnipeRunAsJsonLines) {
    FakeRegistrar registrar;
    registrar.SetScript([](const RecordedRequest&, size_t n) {
        return FakeReply::Text(n >= 1 ? "registered" : "taken");
    });
    ProgramDir dir({Api(registrar, "a")});
    const auto result = RunCli({"snipe", "--domain", "catch.com", "--interval", "1000", "--json"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "抢注成功\n任务1退出\n") << "messages stay on stderr";
    const auto lines = Lines(result.Out);
    ASSERT_EQ(Names(lines),
              (std::vector<std::string>{"run_started", "attempt_launched", "attempt_finished",
                                        "attempt_launched", "attempt_finished", "run_ended"}));
    const json& started = lines[0];
    EXPECT_EQ(started["engine"], "snipe");
    EXPECT_EQ(started["task"], 1);
    EXPECT_EQ(started["domain"], "catch.com");
    EXPECT_EQ(started["domain_count"], 1);
    EXPECT_EQ(started["interfaces"], json::array({"a"}));
    EXPECT_EQ(lines[1]["attempt"], 1);
    EXPECT_EQ(lines[1]["interface"], "a");
    EXPECT_GT(lines[1]["monotonic_ns"].get<int64_t>(), 0);
    const json& caught = lines[4];
    EXPECT_EQ(caught["attempt"], 2);
    EXPECT_EQ(caught["verdict"], "success");
    EXPECT_EQ(caught["outcome"], "success");
    EXPECT_EQ(caught["http_status"], 200);
    EXPECT_EQ(caught["error"], "");
    EXPECT_EQ(caught["reply_head"], "registered\r\n");
    EXPECT_EQ(lines[2]["verdict"], "failure");
    const json& ended = lines[5];
    EXPECT_EQ(ended["reason"], "success");
    EXPECT_EQ(ended["message"], "抢注成功");
    for (const json& line : lines) {
        EXPECT_EQ(line["run"], started["run"]);
        EXPECT_GT(line["wall_ms"].get<int64_t>(), 0);
    }
}

TEST(EventJson, TheRunEndDecidesTheExitCode) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("taken"));
    ProgramDir dir({Api(registrar, "a")});
    struct Case {
        std::vector<std::string> Args;
        int ExitCode;
        std::string Reason;
    };
    // No domain is ever caught here, yet the exit codes differ: a snipe that uses up its attempts
    // has failed (1), while a batch that has gone through its list has done its work (0).
    const Case cases[] = {
        {{"snipe", "--domain", "x.com", "--max-attempts", "1", "--json"}, 1, "limit"},
        {{"snipe", "--domain", "x.com", "--interface", "a", "--task", "2", "--max-attempts", "2",
          "--interval", "1000", "--json"},
         1,
         "limit"},
        {{"batch", "a.com\nb.com", "--interval", "0", "--json"}, 0, "passes_done"},
    };
    for (const Case& c : cases) {
        const auto result = RunCli(c.Args);
        EXPECT_EQ(result.ExitCode, c.ExitCode) << result.Err;
        const auto lines = Lines(result.Out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back()["event"], "run_ended");
        EXPECT_EQ(lines.back()["reason"], c.Reason);
    }
}

TEST(EventJson, ABatchRunAndARefusal) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("taken"));
    {
        // The block ends this folder's life before the empty one is made, so two ProgramDir
        // objects never exist at once.
        ProgramDir dir({Api(registrar, "a"), Api(registrar, "b")});
        const auto result = RunCli({"batch", "one.com", "--interval", "0", "--json"});
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        const auto lines = Lines(result.Out);
        ASSERT_EQ(Names(lines),
                  (std::vector<std::string>{"run_started", "attempt_launched", "attempt_finished",
                                            "attempt_launched", "attempt_finished", "run_ended"}));
        EXPECT_EQ(lines[0]["engine"], "batch");
        EXPECT_EQ(lines[0]["task"], 0);
        EXPECT_EQ(lines[0]["domain_count"], 1);
        EXPECT_EQ(lines[0]["interfaces"], json::array({"a", "b"}));
        EXPECT_EQ(lines[3]["interface"], "b");
        EXPECT_EQ(lines[4]["domain"], "one.com");
        EXPECT_EQ(lines[5]["reason"], "passes_done");
    }
    // Without an interface the batch is refused before it starts: the output is a lone run_ended
    // with no run_started before it, and the exit code is 1.
    ProgramDir empty(kNoInterfaces);
    const auto refused = RunCli({"batch", "one.com", "--json"});
    EXPECT_EQ(refused.ExitCode, 1);
    // Compared as text, so the order of the keys counts too: nlohmann::json keeps object keys
    // sorted, from engine to wall_ms. The time differs from run to run and is taken from the
    // output itself.
    EXPECT_EQ(refused.Out, R"({"engine":"batch","event":"run_ended","message":"没有接口",)"
                           R"("reason":"refused","run":1,"task":0,"wall_ms":)" +
                               std::to_string(Lines(refused.Out).at(0)["wall_ms"].get<int64_t>()) +
                               "}\n");
}

TEST(EventJson, PendingRepliesAndAnInterfaceTakenOutOfTheRun) {
    FakeRegistrar registrar;
    registrar.SetScript([](const RecordedRequest& request, size_t) {
        return request.Target.starts_with("/a?") ? FakeReply::Text("no").WithStatus(401)
                                                 : FakeReply::Text("queued");
    });
    ApiInfo refused = Api(registrar, "a");
    refused.Options.AuthFailLimit = 1;
    ApiInfo queued = Api(registrar, "b");
    queued.Options.Pending = {RuleKind::Marker, "queued"};
    ProgramDir dir({refused, queued});

    const auto batch = RunCli({"batch", "one.com\ntwo.com", "--interval", "200", "--json"});
    EXPECT_EQ(batch.ExitCode, 0) << batch.Err;
    EXPECT_EQ(batch.Err, "接口a的账号被注册商拒绝（HTTP 401），本次运行不再使用\n");
    const auto lines = Lines(batch.Out);
    ASSERT_EQ(Names(lines),
              (std::vector<std::string>{"run_started", "attempt_launched", "interface_held",
                                        "attempt_finished", "attempt_launched", "attempt_finished",
                                        "attempt_launched", "attempt_finished", "run_ended"}));
    const json& held = lines[2];
    EXPECT_EQ(held["interface"], "a");
    EXPECT_EQ(held["domain"], "one.com");
    EXPECT_EQ(held["attempt"], 1);
    EXPECT_EQ(held["kind"], "removed");
    EXPECT_EQ(held["wait_ms"], 0);
    EXPECT_EQ(held["http_status"], 401);
    EXPECT_EQ(held["refusals"], 1);
    EXPECT_EQ(held["run"], lines[0]["run"]);
    EXPECT_GT(held["wall_ms"].get<int64_t>(), 0);
    EXPECT_EQ(lines[6]["domain"], "two.com") << "the refused interface is not tried again";
    EXPECT_EQ(lines[6]["interface"], "b");
    EXPECT_EQ(lines[5]["verdict"], "pending");
    EXPECT_EQ(lines[5]["outcome"], "queued") << "the order journal's word beside the verdict";
    EXPECT_EQ(lines[7]["verdict"], "pending");
    EXPECT_EQ(lines[8]["reason"], "passes_done");

    const auto snipe =
        RunCli({"snipe", "--domain", "x.com", "--interface", "b", "--max-attempts", "1", "--json"});
    EXPECT_EQ(snipe.ExitCode, 1) << "a queued order is no success";
    EXPECT_EQ(Lines(snipe.Out).at(2)["verdict"], "pending");
}

} // namespace
