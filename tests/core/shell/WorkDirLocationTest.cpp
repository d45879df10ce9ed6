/*
 * Checks how the program picks its working folder, fills it and moves into it. UserWorkDir and
 * InstalledSharedDir work out the paths, PrepareUserWorkDir copies shipped files from one to the
 * other, and ResolveWorkDir chooses between a folder the user named and the default. EnterWorkDir
 * then makes the result the current directory. TestWorkDir gives each test a current directory of
 * its own, which the relative paths below depend on.
 */
#include "core/shell/WorkDirLocation.h"
#include "core/interfaces/ConfigFile.h"
#include "core/interfaces/ConfigText.h"
#include "support/FileModes.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using regsniper::test::TestWorkDir;

namespace regsniper {
namespace {

TEST(WorkDirLocation, UserWorkDirFollowsTheXdgRules) {
    if (!fs::path("/data").is_absolute()) {
        GTEST_SKIP() << "XDG folders are for systems whose absolute paths start at /";
    }
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The order is XDG_DATA_HOME, HOME, expected. Null means unset and gives the same result as an
    // empty string. With neither usable the result is an empty path, while an absolute
    // XDG_DATA_HOME needs no HOME.
    const Case cases[] = {
        {"/data", "/home/u", "/data/regsniper"},
        {nullptr, "/home/u", "/home/u/.local/share/regsniper"},
        {"", "/home/u", "/home/u/.local/share/regsniper"},
        // A relative XDG_DATA_HOME is invalid and must be ignored, not joined to the cwd.
        {"relative/data", "/home/u", "/home/u/.local/share/regsniper"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {"/data", nullptr, "/data/regsniper"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserWorkDir(c.xdg, c.home), fs::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

TEST(WorkDirLocation, SharedDirIsFoundOnlyBesideAnInstalledBinary) {
    TestWorkDir dir;
    // Asks the code itself which layout this system uses, so no platform check is needed here.
    if (SharedFolderCandidate(dir.File("usr/bin/regsniper-cli")) !=
        dir.File("usr/share/regsniper")) {
        GTEST_SKIP() << "this system's installs keep their shared files in the program's folder";
    }
    fs::create_directories(dir.File("usr/bin"));
    fs::create_directories(dir.File("usr/share/regsniper"));
    // The build tree has no share/regsniper beside the binary: the current directory stays.
    EXPECT_EQ(InstalledSharedDir(dir.File("usr/bin/regsniper-cli")), fs::path());
    // The shared folder already existed for the call above but was empty: it counts only once it
    // holds system.mdb.
    dir.Write("usr/share/regsniper/system.mdb", "db");
    EXPECT_EQ(InstalledSharedDir(dir.File("usr/bin/regsniper-cli")),
              dir.File("usr/share/regsniper"));
    // The folder is found by going one up from the program's own folder, whatever that one is
    // called: usr/lib leads to usr/share/regsniper just as usr/bin does.
    EXPECT_EQ(InstalledSharedDir(dir.File("usr/lib/regsniper-cli")),
              dir.File("usr/share/regsniper"));
    EXPECT_EQ(InstalledSharedDir(dir.File("regsniper-cli")), fs::path());
}

// Lays out a shared folder with shipped files beside things that must not be copied. The user's
// folder is only named, so each test starts without it.
class PreparedWorkDir : public ::testing::Test {
protected:
    PreparedWorkDir() {
        for (const char* folder : {"skin", "rdap", "platforms"}) {
            fs::create_directories(shared / folder);
        }
        dir.Write("share/system.mdb", "shipped database");
        dir.Write("share/skin/积木.she", "QWidget {}");
        dir.Write("share/rdap/dns.json", "{}");
        // A Windows install's shared folder is the program's own.
        dir.Write("share/regsniper-cli.exe", "a program");
        dir.Write("share/platforms/qwindows.dll", "a library");
    }
    // Has to stay ahead of the two paths: members are initialised in the order declared, and both
    // are built from it.
    TestWorkDir dir;
    const fs::path shared = dir.File("share");
    const fs::path user = dir.File("home/.local/share/regsniper");
};

TEST_F(PreparedWorkDir, FirstStartMakesAPrivateFolderWithTheShippedFilesAndNoInterfaces) {
    std::string error;
    ASSERT_TRUE(PrepareUserWorkDir(user, shared, error)) << error;
    // Checked only where the system gives permission bits.
    if (const auto mode = test::PermissionBits(user)) {
        EXPECT_EQ(*mode, 0700u);
    }
    EXPECT_EQ(dir.Read("home/.local/share/regsniper/system.mdb"), "shipped database");
    EXPECT_EQ(dir.Read("home/.local/share/regsniper/skin/积木.she"), "QWidget {}");
    EXPECT_EQ(dir.Read("home/.local/share/regsniper/rdap/dns.json"), "{}");
    EXPECT_FALSE(fs::exists(user / "regsniper-cli.exe"));
    EXPECT_FALSE(fs::exists(user / "platforms"));

    // The system.xml written is one the program itself reads back as an empty list.
    AppState state;
    state.WorkDir = user.string();
    test::ScopedMessageRecorder messages;
    LoadInterfaces(state);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_TRUE(state.InterfaceList.empty());
    const std::string written = dir.Read("home/.local/share/regsniper/system.xml");
    // Saving the list just loaded must give back the same bytes, so the file of a first start has
    // exactly the form the program writes itself.
    EXPECT_EQ(SaveInterfaces(state), 1);
    EXPECT_EQ(dir.Read("home/.local/share/regsniper/system.xml"), written);
}

TEST_F(PreparedWorkDir, LaterStartsKeepTheUsersFilesAndRestoreMissingOnes) {
    std::string error;
    ASSERT_TRUE(PrepareUserWorkDir(user, shared, error)) << error;
    // Both now differ from what a first start wrote, so a second copy over them would show.
    dir.Write("home/.local/share/regsniper/system.xml", "the user's interfaces");
    dir.Write("home/.local/share/regsniper/system.mdb", "the user's settings");
    fs::permissions(user, fs::perms::owner_all | fs::perms::group_read);
    // A shipped file that has gone missing is the one thing the second call has to put back.
    fs::remove(user / "skin" / "积木.she");

    ASSERT_TRUE(PrepareUserWorkDir(user, shared, error)) << error;
    EXPECT_EQ(dir.Read("home/.local/share/regsniper/system.xml"), "the user's interfaces");
    EXPECT_EQ(dir.Read("home/.local/share/regsniper/system.mdb"), "the user's settings");
    EXPECT_EQ(dir.Read("home/.local/share/regsniper/skin/积木.she"), "QWidget {}");
    // A mode the user chose for an existing folder is theirs.
    if (const auto mode = test::PermissionBits(user)) {
        // 0700 for the owner plus 0040 for group read, as set above; a reset to the 0700 of a
        // first start would fail here.
        EXPECT_EQ(*mode, 0740u);
    }
}

TEST_F(PreparedWorkDir, AFolderThatCannotBeMadeIsReportedWithItsName) {
    // A plain file takes the place of the topmost missing folder, so nothing below it can be
    // created.
    dir.Write("home", "a file where the home folder should be");
    std::string error;
    EXPECT_FALSE(PrepareUserWorkDir(user, shared, error));
    EXPECT_NE(error.find(user.string()), std::string::npos) << error;
}

TEST(WorkDirLocation, AFolderTheUserNamedWinsAndTheBuildTreeKeepsTheCurrentDirectory) {
    TestWorkDir dir;
    fs::create_directories(dir.File("ready"));
    dir.Write("ready/system.mdb", "the user's settings");
    EXPECT_EQ(ResolveWorkDir(dir.File("ready").string()), dir.File("ready").string());
    // Resolved against the current directory, which is the test's folder. A later change of
    // directory therefore cannot move the result.
    EXPECT_EQ(ResolveWorkDir("ready"), dir.File("ready").string()) << "made absolute";
    EXPECT_EQ(dir.Read("ready/system.mdb"), "the user's settings") << "a used folder is left alone";
    // This test program runs from the build tree, which has no shared folder beside it.
    EXPECT_EQ(ResolveWorkDir({}), "");
}

// A folder named by the user that holds no settings database yet is set up as a first start
// sets one up; run from the build tree, the settings database and skins come from the current
// directory, the user's own files there do not.
TEST(WorkDirLocation, AFreshFolderTheUserNamedIsSetUp) {
    TestWorkDir dir;
    dir.Write("system.mdb", "shipped settings");
    dir.Write("system.xml", "the user's interfaces");
    fs::create_directories(dir.File("skin"));
    dir.Write("skin/a.she", "style");
    // Neither "new" nor "new/dir" exists yet, so the parent has to be made as well.
    const std::string fresh = ResolveWorkDir("new/dir");
    EXPECT_EQ(fs::path(fresh), dir.File("new/dir"));
    EXPECT_EQ(dir.Read("new/dir/system.mdb"), "shipped settings");
    EXPECT_EQ(dir.Read("new/dir/skin/a.she"), "style");
    // The text of an empty list, not the system.xml lying in the current directory.
    EXPECT_EQ(dir.Read("new/dir/system.xml"), WriteConfigText({}, 0)) << "no interfaces";
    if (const auto mode = test::PermissionBits(dir.File("new/dir"))) {
        EXPECT_EQ(*mode, 0700u);
    }
}

TEST(WorkDirLocation, EnteringAFolderMovesThereOrSaysWhyNot) {
    TestWorkDir dir;
    fs::create_directories(dir.File("chosen"));
    test::ScopedMessageRecorder messages;
    ASSERT_TRUE(EnterWorkDir(dir.File("chosen").string()));
    EXPECT_EQ(fs::current_path(), dir.File("chosen"));
    dir.Write("blocked", "a file where the folder should be");
    // The parent is a file, so the folder can be neither made nor entered; the current directory
    // must stay where the first call put it.
    EXPECT_FALSE(EnterWorkDir(dir.File("blocked/dir").string()));
    EXPECT_EQ(fs::current_path(), dir.File("chosen"));
    // One message in all: the successful call gave none, and the failed one starts with the
    // folder's path.
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].rfind(dir.File("blocked/dir").string() + ": ", 0), 0u)
        << messages.Texts()[0];
}

} // namespace
} // namespace regsniper
