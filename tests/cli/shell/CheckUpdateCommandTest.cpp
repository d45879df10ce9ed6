#include "support/CliRunner.h"
#include "support/FakeFileServer.h"
#include "support/ProgramDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

struct UpdateWorkDir : ProgramDir {
    UpdateWorkDir() : ProgramDir(kNoInterfaces) {
        // An updater that leaves a mark when it runs.
        Write("Update.exe", "#!/bin/sh\ntouch \"$(dirname \"$0\")/updater-ran\"\n");
        std::filesystem::permissions(File("Update.exe"), std::filesystem::perms::owner_all);
    }
    // Waits for the mark instead of looking once, because the updater is a process of its own and
    // may still be running when the command has returned.
    bool UpdaterRan() const {
        return WaitUntil([&] { return std::filesystem::exists(File("updater-ran")); });
    }
};

} // namespace

TEST(CheckUpdateCommand, ReportsWhatTheCheckLeadsTo) {
    FakeFileServer server;
    struct Case {
        const char* Manifest;
        int ExitCode;
        const char* Out;
        const char* Err;
    } cases[] = {
        {"vision:300\r\n", 0, "remote version: 300\nown version: 300\nup to date", ""},
        {"vision:301\r\n", 0, "remote version: 301\nown version: 300\nnewer version: would start",
         ""},
        {"vision:3001\r\n", 1, "remote version: 3001", "版本错误\n"},
    };
    // A new folder for each case keeps a mark left by one case from being seen in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Manifest);
        UpdateWorkDir dir;
        server.Serve("/u/new_vision.txt", c.Manifest);
        const auto result = RunCli({"--set", "manifest_url=" + server.Url("/u"), "check-update"});
        EXPECT_EQ(result.ExitCode, c.ExitCode);
        EXPECT_NE(result.Out.find("manifest: " + server.Url("/u/new_vision.txt")),
                  std::string::npos)
            << result.Out;
        EXPECT_NE(result.Out.find(c.Out), std::string::npos) << result.Out;
        EXPECT_EQ(result.Err, c.Err);
        // Absence cannot be waited for, so a wrongly started updater gets 50 ms to leave its mark
        // before the check.
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(std::filesystem::exists(dir.File("updater-ran"))) << "only --yes starts it";
    }
}

TEST(CheckUpdateCommand, YesStartsTheUpdater) {
    FakeFileServer server;
    server.Serve("/u/new_vision.txt", "vision:301\n");
    UpdateWorkDir dir;
    // The address ends in a slash here and has none in the test above; both must lead to
    // /u/new_vision.txt.
    const auto result =
        RunCli({"--set", "manifest_url=" + server.Url("/u/"), "check-update", "--yes"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Out.find("newer version: started " + dir.Path().string() + "/Update.exe"),
              std::string::npos)
        << result.Out;
    EXPECT_TRUE(dir.UpdaterRan());
}

TEST(CheckUpdateCommand, UnreachableServerFailsWithBothMessages) {
    std::string deadUrl;
    {
        // The server lives only inside this block, so its address is well formed but has nobody
        // behind it when the command runs.
        FakeFileServer gone;
        deadUrl = gone.Url("/u");
    }
    UpdateWorkDir dir;
    const auto result = RunCli({"--set", "manifest_url=" + deadUrl, "check-update", "--yes"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("读取版本信息失败"), std::string::npos) << result.Err;
    // The first line break must come before the program's own message, so at least one whole line
    // precedes it. Without any line break find gives npos, the largest value, and the check fails.
    EXPECT_LT(result.Err.find('\n'), result.Err.find("读取版本信息失败"))
        << "the network library's own text comes first";
}

TEST(CheckUpdateCommand, NoManifestAddressChecksNothing) {
    UpdateWorkDir dir;
    const auto result = RunCli({"check-update", "--yes"});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Out, "no update check: the manifest_url setting is empty\n");
    EXPECT_EQ(result.Err, "");
}
