#include "core/app/AppState.h"
#include "app/CMainApp.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/FreshThreads.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace regsniper;
using namespace std::chrono_literals;
using regsniper::test::ScopedMessageRecorder;
using regsniper::test::TestWorkDir;

namespace {

// Creates nested folders below `base` so that the deepest one's path has exactly `length` bytes.
std::filesystem::path FolderOfPathLength(const std::filesystem::path& base, size_t length) {
    // The base path must be at least two bytes shorter than the wanted length, as each added
    // folder needs a slash and a name. A longer base would be returned as it is.
    std::string path = base.string();
    while (path.size() < length) {
        const size_t room = length - path.size() - 1;
        // Names stop at 200 bytes because common file systems limit a single name to 255, so long
        // paths need several levels.
        size_t part = std::min<size_t>(room, 200);
        // Example: from 298 to 500 bytes room is 201 and part 200, which would leave one byte.
        // With part 199 the path grows to 498, and the next round adds "/d" to reach exactly 500.
        if (room - part == 1) {
            --part; // never leave a remainder too short for "/" and a name
        }
        path += "/" + std::string(part, 'd');
    }
    std::filesystem::create_directories(path);
    return path;
}

} // namespace

TEST(AppState, WorkDirKeepsDirectoriesShorterThan500Bytes) {
    // Paths that start at "/" are Linux's; a Windows path needs its drive.
    if (!std::filesystem::path("/x").is_absolute()) {
        GTEST_SKIP() << "a current directory this long is past Windows' MAX_PATH (260)";
    }
    TestWorkDir dir;
    for (const auto& [length, kept] : {std::pair{499u, true}, {500u, false}, {900u, false}}) {
        const auto folder = FolderOfPathLength(dir.Path(), length);
        ASSERT_EQ(folder.string().size(), length);
        std::filesystem::current_path(folder);
        AppState state;
        // Compared as paths: Windows gives its own separators back.
        EXPECT_EQ(std::filesystem::path(state.WorkDir), kept ? folder : "") << length;
        EXPECT_EQ(std::filesystem::path(state.PathInWorkDir("system.xml")),
                  kept ? folder / "system.xml" : "/system.xml")
            << "an empty WorkDir addresses the root folder";
    }
}

TEST(AppState, WorkDirIsCapturedOnceAndDefaultsHold) {
    TestWorkDir dir;
    AppState state;
    std::filesystem::create_directory(dir.File("later"));
    // Moving away after construction shows that WorkDir is a stored copy and not looked up again.
    std::filesystem::current_path(dir.File("later"));
    EXPECT_EQ(state.WorkDir, dir.Path().string());
    EXPECT_EQ(state.SkinFiles[0], "skinh.she");
    EXPECT_EQ(state.SkinFiles[20], "积木.she");
    for (size_t i = 21; i < state.SkinFiles.size(); ++i) {
        EXPECT_EQ(state.SkinFiles[i], "") << i;
    }
    EXPECT_EQ(state.MaxLength, 35);
    EXPECT_EQ(state.OwnVersion, 300);
    EXPECT_EQ(state.Task1Interval, 6000);
    EXPECT_EQ(state.BatchInterval, 6000);
    EXPECT_EQ(state.SuffixAll, 1);
    EXPECT_FALSE(state.StatusBar);
    EXPECT_FALSE(state.Task1CountLabel);
}

// The program's exit stops every thread: the test starts and ends on a fresh run of the registry.
class CMainAppTest : public regsniper::test::FreshThreadsTest {};

TEST_F(CMainAppTest, LoadsAtConstructionStopsThreadsThenSavesAtExit) {
    TestWorkDir dir;
    dir.Write("system.xml", "<InterFaceApi(0)>\n<InterFaceName>one</InterFaceName>\n"
                            "</InterFaceApi(0)>\n<SkinIndex>2</SkinIndex>"
                            "<InterFaceApiNum>1</InterFaceApiNum>");
    ScopedMessageRecorder messages;
    auto app = std::make_unique<CMainApp>();
    ASSERT_TRUE(HasApp());
    EXPECT_EQ(&App(), app.get());
    ASSERT_EQ(App().State.InterfaceList.size(), 1u);
    EXPECT_EQ(App().State.Task2Interfaces.at(0).InterFaceName, "one");
    EXPECT_EQ(App().State.SkinIndex, 2);

    // A worker that is still asleep at exit changes the list when woken: the save must see it.
    ASSERT_TRUE(Threads().Start([] {
        Threads().SleepFor(60s);
        std::lock_guard lock(App().State.InterfacesLock);
        App().State.InterfaceList.push_back(ApiInfo{});
    }));
    const auto start = std::chrono::steady_clock::now();
    app.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(HasApp());
    EXPECT_NE(dir.Read("system.xml").find("<InterFaceApiNum>2</InterFaceApiNum>"),
              std::string::npos);
    EXPECT_TRUE(messages.Texts().empty());
}
