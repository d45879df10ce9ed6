/*
 * Runs the update check against a local file server, with a scripted prompt in place of the dialog
 * and a recorder for the messages. The check fetches new_vision.txt below the manifest_url
 * setting, parses a version from it and then stays silent, makes an offer or reports an error. An
 * accepted offer starts Update.exe from the working directory, and the result is 1 when that
 * worked and 0 otherwise. The threaded form does the same after a delay, which the end of the
 * application cuts short.
 */
#include "core/shell/UpdateCheck.h"
#include "app/CMainApp.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/FakeFileServer.h"
#include "support/TestWorkDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// Answers the update question as scripted and counts how often it was asked.
struct ScriptedPrompt : UpdatePrompt {
    explicit ScriptedPrompt(bool answer) : Answer(answer) {}
    bool AskToUpdate() override {
        ++Asked;
        return Answer;
    }
    bool Answer;
    // Atomic because the threaded check may ask from its own thread while the test looks on.
    std::atomic<int> Asked{0};
};

// An Update.exe that notes its argument count in a file when it runs.
void WriteUpdater(const TestWorkDir& dir) {
    // The script writes the count under a temporary name and then renames it, so a test that sees
    // updater-ran can read the complete content at once.
    dir.Write("Update.exe",
              "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/updater-ran.tmp\"\n"
              "mv \"$(dirname \"$0\")/updater-ran.tmp\" \"$(dirname \"$0\")/updater-ran\"\n");
    // Without the execute right the script could not be started; UpdaterThatCannotStartIsReported
    // relies on just that.
    std::filesystem::permissions(dir.File("Update.exe"), std::filesystem::perms::owner_all);
}

// The updater is a process of its own, so its file can appear some time after CheckForUpdate has
// returned.
bool WaitForFile(const std::filesystem::path& file) {
    return WaitUntil([&] { return std::filesystem::exists(file); });
}

// A working directory with an empty system.xml, so that start-up has nothing to report.
struct ShellWorkDir : TestWorkDir {
    ShellWorkDir() { Write("system.xml", ""); }
};

class UpdateCheck : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the application goes before the server, the
    // recorder and the directory it works with. Keep `app` declared after them.
    ShellWorkDir dir;
    ScopedMessageRecorder messages;
    FakeFileServer server;
    CMainApp app;
    AppState& state = app.State;
    std::shared_ptr<ScriptedPrompt> prompt = std::make_shared<ScriptedPrompt>(false);

    void SetUp() override {
        state.Settings.Set("manifest_url", server.Url("/update"));
        // The test keeps its own pointer to the prompt, so it can still change the answer after
        // the state has been given it.
        state.UpdateDialog.Set(prompt);
    }
    void Serve(const std::string& manifest) { server.Serve("/update/new_vision.txt", manifest); }
};

} // namespace

// The number is read up to its first non-digit, but a line end has to follow it: "vision:
// 305abc\n" gives 305, while "vision:301" without a line end gives 0. Zero also stands for a
// manifest with no version in it.
TEST(ManifestVersion, ReadsTheVisionLine) {
    struct Case {
        const char* Manifest;
        int32_t Version;
    } cases[] = {
        {"name:x\r\nvision:301\r\nother\r\n", 301},
        {"vision: 305abc\n", 305},
        {"vision:-5\n", -5},
        {"no version here\n", 0},
        {"vision:301", 0}, // no line end after the number
        {"vision:\n", 0},
        {"vision:302\nvision:303\n", 302}, // the first line counts
        {"xvision:304\r\n", 304},          // found anywhere, not only at a line start
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseManifestVersion(c.Manifest), c.Version) << c.Manifest;
    }
}

// The cases sit on the edges of the ranges: 300 is silent, 301 and 3000 lead to an offer, 3001 and
// -5 to an error. Version 0 is silent too, so a page without a version line disturbs nobody.
TEST_F(UpdateCheck, VersionsDecideBetweenNothingAnOfferAndAnError) {
    struct Case {
        const char* Manifest;
        int32_t Remote;
        int Asked;
        const char* Message; // nullptr: none
    } cases[] = {
        {"hello\n", 0, 0, nullptr},
        {"vision:301", 0, 0, nullptr},
        {"vision:300\n", 300, 0, nullptr},
        {"vision:301\n", 301, 1, nullptr},
        {"vision: 305 beta\r\n", 305, 1, nullptr},
        {"vision:3000\n", 3000, 1, nullptr},
        {"vision:3001\n", 3001, 0, "版本错误"},
        {"vision:-5\n", -5, 0, "版本错误"},
    };
    // The recorder keeps its messages from case to case, so each case is judged by the growth of
    // the list. The case 3001 takes it from 0 to 1, and -5 from 1 to 2.
    size_t shown = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Manifest);
        prompt->Asked = 0;
        Serve(c.Manifest);
        EXPECT_EQ(CheckForUpdate(state), 0) << "the user declines every offer here";
        EXPECT_EQ(state.RemoteVersion, c.Remote);
        EXPECT_EQ(prompt->Asked, c.Asked);
        const auto texts = messages.Texts();
        if (c.Message != nullptr) {
            ASSERT_EQ(texts.size(), shown + 1);
            EXPECT_EQ(texts.back(), c.Message);
        }
        EXPECT_EQ(texts.size(), shown + (c.Message != nullptr ? 1 : 0));
        shown = texts.size();
    }
    EXPECT_EQ(state.ManifestUrl, server.Url("/update/new_vision.txt"));
}

TEST_F(UpdateCheck, SendsTheOldAgentLineAndIgnoresTheStatus) {
    // The version is taken from the body despite the 404, and from the middle of a line, since
    // "<html>" comes before it.
    server.Serve("/update/new_vision.txt", "<html>vision:310\n</html>", 404);
    EXPECT_EQ(CheckForUpdate(state), 0);
    EXPECT_EQ(state.RemoteVersion, 310);
    EXPECT_EQ(prompt->Asked, 1);
    ASSERT_FALSE(server.UserAgents().empty());
    EXPECT_EQ(server.UserAgents().back(), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
}

TEST_F(UpdateCheck, NetworkFailureShowsTheLibraryTextThenTheReadFailure) {
    // A port nobody listens on: the server of this test is stopped by a second instance going.
    std::string deadUrl;
    {
        // Binding a real server first yields a port that was free a moment ago; once the block
        // ends nothing answers there.
        FakeFileServer gone;
        deadUrl = gone.Url("/update");
    }
    state.Settings.Set("manifest_url", deadUrl);
    EXPECT_EQ(CheckForUpdate(state), 0);
    const auto texts = messages.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // The wording belongs to the network library, so it is only required to exist and to differ
    // from the program's own text.
    EXPECT_FALSE(texts[0].empty());
    EXPECT_NE(texts[0], "读取版本信息失败");
    EXPECT_EQ(texts[1], "读取版本信息失败");
}

TEST_F(UpdateCheck, AddressThatIsNotHttpFailsWithoutALibraryMessage) {
    // The failure comes without the library's text, so the single message left is the program's
    // own.
    state.Settings.Set("manifest_url", "ftp://127.0.0.1/update");
    EXPECT_EQ(CheckForUpdate(state), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"读取版本信息失败"});
}

TEST_F(UpdateCheck, EmptyManifestSettingChecksNothingAndShowsNothing) {
    state.Settings.Set("manifest_url", "");
    // A valid offer is waiting on the server, so the silence can come from nothing but the empty
    // setting.
    Serve("vision:301\n");
    EXPECT_EQ(CheckForUpdate(state), 0);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_TRUE(server.UserAgents().empty());
    EXPECT_EQ(state.ManifestUrl, "");
}

TEST_F(UpdateCheck, AcceptedOfferStartsTheUpdaterWithoutArguments) {
    WriteUpdater(dir);
    Serve("vision:301\n");
    prompt->Answer = true;
    EXPECT_EQ(CheckForUpdate(state), 1);
    ASSERT_TRUE(WaitForFile(dir.File("updater-ran")));
    // "0" is the argument count the script saw; the newline comes from its echo.
    EXPECT_EQ(dir.Read("updater-ran"), "0\n");
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(UpdateCheck, UpdaterThatCannotStartIsReported) {
    Serve("vision:301\n");
    prompt->Answer = true;
    EXPECT_EQ(CheckForUpdate(state), 0) << "no Update.exe in the working directory";
    // Second way to fail: the file is there but may be read and written, not run. Both attempts
    // return 0 and give the same text, hence two equal messages below.
    dir.Write("Update.exe", "not a program");
    std::filesystem::permissions(dir.File("Update.exe"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write);
    EXPECT_EQ(CheckForUpdate(state), 0) << "Update.exe without the right to run it";
    const std::string text = "自动更新程序启动失败，请切换到安装目录下点击Update.exe手动更新";
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{text, text}));
}

TEST_F(UpdateCheck, ThreadChecksAfterItsDelayAndReportsTheStartedUpdater) {
    WriteUpdater(dir);
    Serve("vision:301\n");
    prompt->Answer = true;
    std::atomic<bool> started{false};
    ASSERT_TRUE(StartUpdateCheckThread(state, 20ms, [&] { started = true; }));
    // The callback writes to a local variable by reference, so the test must not return before it
    // has run.
    EXPECT_TRUE(WaitUntil([&] { return started.load(); }));
    EXPECT_TRUE(WaitForFile(dir.File("updater-ran")));
}

// Built without the fixture, because the application has to be destroyed in the middle of the
// test. Its end must break off the 60 s wait: the 1 s limit would fail if the destructor sat the
// delay out.
TEST(UpdateCheckThread, ExitDuringTheWaitEndsItAtOnce) {
    ShellWorkDir dir;
    ScopedMessageRecorder messages;
    FakeFileServer server;
    server.Serve("/update/new_vision.txt", "vision:301\n");
    std::atomic<bool> checked{false};
    auto start = std::chrono::steady_clock::now();
    {
        CMainApp app;
        app.State.Settings.Set("manifest_url", server.Url("/update"));
        ASSERT_TRUE(StartUpdateCheckThread(app.State, 60s, [&] { checked = true; }));
        // Taken again just before the block ends, so that the measured time covers the shutdown
        // and not the set-up.
        start = std::chrono::steady_clock::now();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(checked);
    EXPECT_TRUE(server.UserAgents().empty()) << "the manifest was never asked for";
}
