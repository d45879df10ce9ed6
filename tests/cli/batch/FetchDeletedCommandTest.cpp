/*
 * Runs the fetch-deleted command against a local file server that holds one day's list of 100
 * names. The first test asks for that day twice and counts requests, so the second answer has to
 * come from the file kept under the domain folder. The second test separates failed fetches from
 * command line errors.
 */
#include "core/batch/DeletedList.h"
#include "support/CliRunner.h"
#include "support/FakeFileServer.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using regsniper::test::FakeFileServer;
using regsniper::test::ProgramDir;
using regsniper::test::RunCli;

TEST(FetchDeletedCommand, FetchesOnceThenReadsTheCache) {
    ProgramDir dir;
    FakeFileServer files;
    const std::string date = *regsniper::DeletedListDateFor("昨天", std::time(nullptr));
    std::string list, expected;
    for (int i = 0; i < 100; ++i) {
        // Served lines end in CRLF but the command must print LF: "gone0.cn\r\n" comes out as
        // "gone0.cn\n".
        list += "gone" + std::to_string(i) + ".cn\r\n";
        expected += "gone" + std::to_string(i) + ".cn\n";
    }
    files.Serve("/daily/beian_" + date + ".txt", list);
    const std::string server = "deleted_list_server=" + files.Url("/daily/");
    for (int run = 0; run < 2; ++run) {
        const auto result = RunCli({"--set", server, "fetch-deleted", "--day", "昨天"});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, expected);
    }
    EXPECT_EQ(files.TotalRequests(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir.File("domain/beian_" + date + ".txt")));
}

TEST(FetchDeletedCommand, FailuresAndUsageErrors) {
    ProgramDir dir;
    const auto result = RunCli({"fetch-deleted", "--day", "今天"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Err.ends_with("获取失败\n")) << "no server set: " << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(RunCli({"fetch-deleted"}).ExitCode, 2);
    // 今天 above is a valid day whose fetch fails (1); 前天 is refused as an argument (2).
    EXPECT_EQ(RunCli({"fetch-deleted", "--day", "前天"}).ExitCode, 2);
}
