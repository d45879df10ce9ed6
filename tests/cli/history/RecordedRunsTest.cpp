// What regsniper-cli's engines do is kept: a snipe, a batch and a register against the fake
// registrar leave their runs and attempts in history.db, `history` shows them, and each success
// reaches every enabled chat target before the command ends. A store that cannot be opened is
// said once and the run goes on; commands that run no engine leave the history alone.
#include "core/history/HistoryQuery.h"
#include "core/history/HistoryRecorder.h"
#include "core/text/Strings.h"
#include "support/ChatAlertSettings.h"
#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

using namespace regsniper;
using namespace regsniper::test;

namespace {

constexpr const char* kDingTalkSecret = "SEC-cli";
constexpr const char* kFeishuSecret = "fs-cli";

// The registrar gives away every name with "win" in it and refuses the others; system.xml
// holds interfaces a and b.
struct RecordedRuns : testing::Test {
    FakeRegistrar Registrar;
    FakeChatServices Chat{kDingTalkSecret, kFeishuSecret};
    ProgramDir Dir{{RegistrarInterface(Registrar, "a", "registered", "taken"),
                    RegistrarInterface(Registrar, "b", "registered", "taken")}};

    void SetUp() override {
        Registrar.SetScript([](const RecordedRequest& request, size_t) {
            return FakeReply::Text(Contains(request.Target, "win") ? "registered" : "taken");
        });
    }

    // regsniper-cli with every chat target on.
    ProgramResult Cli(const std::vector<std::string>& command) {
        std::vector<std::string> args;
        for (const auto& [key, value] : ChatAlertSettings(Chat, kDingTalkSecret, kFeishuSecret)) {
            args.insert(args.end(), {"--set", key + "=" + value});
        }
        args.insert(args.end(), command.begin(), command.end());
        return RunCli(args);
    }

    // How many messages each chat service took, and how many came with `domain` in them.
    size_t Accepted(const std::string& domain) const {
        size_t count = 0;
        for (const auto& message : Chat.Messages()) {
            count += message.Accepted && Contains(message.Text, domain) ? 1 : 0;
        }
        return count;
    }
};

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

} // namespace

TEST_F(RecordedRuns, SnipeBatchAndRegisterLandInTheHistoryAndTheirSuccessesAreSent) {
    const auto snipe = Cli({"snipe", "--domain", "win.com", "--interface", "a"});
    ASSERT_EQ(snipe.ExitCode, 0) << snipe.Err;
    EXPECT_EQ(snipe.Err, "抢注成功\n任务1退出\n");
    // The command ends only once the alert is out.
    EXPECT_EQ(Accepted("win.com"), 5u);

    const auto batch = Cli({"batch", "lose.com\nwin.net", "--interval", "0"});
    ASSERT_EQ(batch.ExitCode, 0) << batch.Err;
    EXPECT_EQ(Accepted("win.net"), 5u);

    const auto registered = Cli({"register", "--interface", "b", "lose.org"});
    ASSERT_EQ(registered.ExitCode, 0) << registered.Err;
    EXPECT_EQ(registered.Out, "taken\r\n*失败*\n");
    EXPECT_EQ(Chat.Messages().size(), 10u) << "a failed attempt is no news";

    const auto listed = RunCli({"history", "--json", "--limit", "0"});
    ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
    std::map<std::string, std::string> verdicts; // "domain interface" -> verdicts, oldest first
    std::map<std::string, int64_t> runs;         // domain -> run id
    for (const auto& row : JsonLines(listed.Out)) {
        const std::string key =
            row["domain"].get<std::string>() + " " + row["interface"].get<std::string>();
        verdicts[key] = row["verdict"].get<std::string>() + " " + verdicts[key];
        runs[row["domain"]] = row["run"];
        EXPECT_GT(row["total_ms"].get<double>(), 0.0);
    }
    const std::map<std::string, std::string> expected = {
        {"win.com a", "success "},  {"win.net a", "success "},  {"lose.com a", "failure "},
        {"lose.com b", "failure "}, {"lose.org b", "failure "},
    };
    EXPECT_EQ(verdicts, expected) << listed.Out;

    HistoryOpenResult opened;
    auto db = HistoryDb::Open(kHistoryFileName, HistoryDb::Mode::ReadOnly, opened);
    ASSERT_NE(db, nullptr) << opened.Error;
    struct RunCase {
        std::string Domain;
        const char* Engine;
        const char* EndReason;
    } const runCases[] = {
        {"win.com", "snipe", "success"},
        {"lose.com", "batch", "passes_done"},
        {"lose.org", "register", "limit"},
    };
    for (const auto& c : runCases) {
        SCOPED_TRACE(c.Domain);
        std::optional<RunRecord> run;
        std::string error;
        ASSERT_TRUE(HistoryQuery(*db).Run(runs[c.Domain], run, error)) << error;
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->Engine, c.Engine);
        EXPECT_EQ(run->EndReason, c.EndReason);
        ASSERT_TRUE(run->StartMs && run->EndMs);
        EXPECT_LE(*run->StartMs, *run->EndMs);
    }
    EXPECT_EQ(runs["win.net"], runs["lose.com"]) << "one batch run";
}

TEST_F(RecordedRuns, ShortSnipesOfProgramsRunningAtOnceEachLandWhole) {
    constexpr int kPrograms = 3;
    constexpr int kRunsEach = 8;
    std::vector<std::thread> programs;
    std::mutex mutex;
    std::vector<std::string> faults;
    for (int p = 0; p < kPrograms; ++p) {
        programs.emplace_back([&, p] {
            for (int r = 0; r < kRunsEach; ++r) {
                // Every other run is caught at once, the others end at their attempt limit.
                const std::string domain =
                    (r % 2 == 0 ? "win" : "lose") + std::to_string(p * kRunsEach + r) + ".com";
                const auto result = RunCli({"snipe", "--domain", domain, "--max-attempts", "1"});
                if (result.ExitCode != (r % 2 == 0 ? 0 : 1) || Contains(result.Err, "历史记录")) {
                    std::lock_guard lock(mutex);
                    faults.push_back(domain + ": " + std::to_string(result.ExitCode) + " " +
                                     result.Err);
                }
            }
        });
    }
    for (auto& program : programs) {
        program.join();
    }
    EXPECT_EQ(faults, std::vector<std::string>{});

    HistoryOpenResult opened;
    auto db = HistoryDb::Open(kHistoryFileName, HistoryDb::Mode::ReadOnly, opened);
    ASSERT_NE(db, nullptr) << opened.Error;
    std::vector<AttemptRecord> attempts;
    std::string error;
    ASSERT_TRUE(HistoryQuery(*db).Attempts({}, 1000, std::nullopt, attempts, error)) << error;
    std::map<std::string, int> perDomain;
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.Domain);
        ++perDomain[attempt.Domain];
        EXPECT_EQ(attempt.Verdict, Contains(attempt.Domain, "win") ? "success" : "failure");
        std::optional<RunRecord> run;
        ASSERT_TRUE(HistoryQuery(*db).Run(attempt.RunId, run, error)) << error;
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->Domain, attempt.Domain) << "the run is the attempt's own";
        EXPECT_EQ(run->EndReason, Contains(attempt.Domain, "win") ? "success" : "limit");
    }
    EXPECT_EQ(perDomain.size(), size_t{kPrograms * kRunsEach}) << "every run is there";
    for (const auto& [domain, count] : perDomain) {
        EXPECT_EQ(count, 1) << domain;
    }
}

TEST_F(RecordedRuns, AStoreThatCannotBeOpenedIsSaidOnceAndTheRunGoesOn) {
    std::filesystem::create_directory(Dir.File(kHistoryFileName));
    const auto snipe = Cli({"snipe", "--domain", "win.com"});
    EXPECT_EQ(snipe.ExitCode, 0) << snipe.Err;
    const std::string said = HistoryUnavailableText("");
    EXPECT_EQ(snipe.Err.rfind(said, 0), 0u) << snipe.Err;
    EXPECT_EQ(snipe.Err.find(said, 1), std::string::npos) << snipe.Err;
    EXPECT_TRUE(snipe.Err.ends_with("\n抢注成功\n任务1退出\n")) << snipe.Err;
    EXPECT_EQ(Accepted("win.com"), 5u) << "the alerts do not need the history";
}

TEST_F(RecordedRuns, CommandsThatRunNoEngineLeaveTheHistoryAlone) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"settings"},
          {"interfaces"},
          {"history"},
          {"register", "--interface", "a", "--dry-run", "win.com"}}) {
        SCOPED_TRACE(command[0]);
        EXPECT_EQ(RunCli(command).ExitCode, 0);
        EXPECT_FALSE(std::filesystem::exists(Dir.File(kHistoryFileName)));
    }
}
