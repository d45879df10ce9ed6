// Editors of system.xml at the same time: commands in parallel and a desktop-style program that
// loads once and saves after each edit lose none of each other's interfaces, and a desktop that
// ends without edits never writes back the list it loaded over a newer file.
#include "app/CMainApp.h"
#include "core/interfaces/ConfigFile.h"
#include "core/interfaces/ConfigText.h"
#include "support/CliRunner.h"
#include "support/ProgramDir.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <future>
#include <set>

using namespace regsniper;
using namespace regsniper::test;

namespace {

// An instrumented build starts each command about fifty times slower: fewer rounds there, so the
// test still ends within its time limit.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kAdds = 40;
#else
constexpr int kAdds = 200;
#endif

// A shell loop of `count` `interfaces add PREFIX<i>` runs; the first failure ends it.
std::future<ProgramResult> AddInLoop(const std::string& prefix, int count) {
    const std::string script =
        "i=0; while [ $i -lt " + std::to_string(count) + " ]; do " + REGSNIPER_CLI_PATH +
        " interfaces add " + prefix +
        "$i --url http://127.0.0.1:1/ --success OK || exit 1; i=$((i+1)); done";
    return std::async(std::launch::async, [script] {
        return RunProgram("/bin/sh", {"-c", script}, std::chrono::minutes(3));
    });
}

std::set<std::string> StoredNames() {
    AppState stored;
    LoadInterfaces(stored);
    std::set<std::string> names;
    for (const ApiInfo& api : stored.InterfaceList) {
        names.insert(api.InterFaceName);
    }
    EXPECT_EQ(names.size(), stored.InterfaceList.size()) << "an interface stored twice";
    return names;
}

std::set<std::string> Numbered(const std::string& prefix, int count) {
    std::set<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.insert(prefix + std::to_string(i));
    }
    return names;
}

} // namespace

TEST(ConcurrentEditors, TwoCommandLoopsOf200AddsEachLoseNone) {
    ProgramDir dir;
    dir.Write("system.xml", WriteConfigText({}, 0));
    auto first = AddInLoop("a", kAdds);
    auto second = AddInLoop("b", kAdds);
    const ProgramResult a = first.get();
    const ProgramResult b = second.get();
    ASSERT_EQ(a.ExitCode, 0) << a.Err;
    ASSERT_EQ(b.ExitCode, 0) << b.Err;
    std::set<std::string> expected = Numbered("a", kAdds);
    expected.merge(Numbered("b", kAdds));
    EXPECT_EQ(StoredNames(), expected);
}

TEST(ConcurrentEditors, ADesktopThatSavesEachEditBesideCommandAddsLosesNone) {
    ProgramDir dir;
    dir.Write("system.xml", WriteConfigText({}, 0));
    ScopedMessageRecorder messages;
    AppState desktop;
    LoadInterfaces(desktop); // once, as at the desktop's start
    auto commands = AddInLoop("cli", kAdds / 2);
    int added = 0;
    while (commands.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ApiInfo api;
        api.InterFaceName = "desk" + std::to_string(added++);
        {
            std::lock_guard lock(desktop.InterfacesLock);
            desktop.InterfaceList.push_back(api);
        }
        ASSERT_EQ(SaveInterfaces(desktop), 1);
    }
    ASSERT_EQ(commands.get().ExitCode, 0);
    ASSERT_EQ(SaveInterfaces(desktop), 1) << "the exit's save";
    std::set<std::string> expected = Numbered("cli", kAdds / 2);
    expected.merge(Numbered("desk", added));
    EXPECT_EQ(StoredNames(), expected);
    EXPECT_EQ(desktop.InterfaceList.size(), expected.size())
        << "the desktop's list took in what the commands added";
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(ConcurrentEditors, ADesktopEndingWithoutEditsKeepsWhatACommandAdded) {
    ProgramDir dir;
    dir.Write("system.xml", WriteConfigText({}, 0));
    {
        CMainApp desktop({}, SaveAtExit::Yes);
        ASSERT_EQ(RunCli({"interfaces", "add", "added meanwhile", "--url", "http://127.0.0.1:1/",
                          "--success", "OK"})
                      .ExitCode,
                  0);
    } // Esc or the close box: the exit's save
    EXPECT_EQ(StoredNames(), std::set<std::string>{"added meanwhile"});
}
