/*
 * Runs the real CLI binary from a copied install tree and checks where it keeps its data when the
 * user starts it from an unrelated folder. The fixture builds the prefix, points HOME into it and
 * makes the empty folder "elsewhere" the current one; the tests then start the program as a
 * separate process and look at the files it leaves behind. The working directory comes from
 * --workdir if given, else from XDG_DATA_HOME, else from the home folder, and a fresh one is
 * filled on the first start.
 */
#include "core/platform/ProgramFolders.h"
#include "support/CliRunner.h"
#include "support/FileModes.h"
#include "support/ScopedEnv.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using regsniper::test::RunProgram;
using regsniper::test::ScopedEnv;
using regsniper::test::TestWorkDir;

namespace {

// The CLI laid out as `cmake --install` lays it out, in a throw-away prefix, with a home folder
// of its own; the test runs it from a folder that holds nothing of the program.
class InstalledCli : public ::testing::Test {
protected:
    InstalledCli() {
        fs::create_directories(root.File("usr/bin"));
        fs::create_directories(root.File("usr/share/regsniper/skin"));
        fs::create_directories(root.File("home"));
        fs::create_directories(root.File("elsewhere"));
        fs::copy_file(REGSNIPER_CLI_PATH, cli);
        fs::copy_file(REGSNIPER_SETTINGS_DB, root.File("usr/share/regsniper/system.mdb"));
        root.Write("usr/share/regsniper/skin/积木.she", "QWidget {}");
        // The members below are initialised before this body runs, so root and cli are ready here.
        fs::current_path(root.File("elsewhere"));
    }

    // The skip stands here because GTEST_SKIP returns from the function it is in, which a
    // constructor does not allow; skipped in SetUp, the test body does not run.
    void SetUp() override {
        if (regsniper::SharedFolderCandidate(cli) != root.File("usr/share/regsniper")) {
            GTEST_SKIP() << "this system's installs keep their shared files in the program's "
                            "folder, not in ../share";
        }
    }

    // The order of these members matters: the paths and the HOME value are built from root, so it
    // must be declared first.
    TestWorkDir root;
    const std::string cli = root.File("usr/bin/regsniper-cli").string();
    const fs::path userDir = root.File("home/.local/share/regsniper");
    ScopedEnv home{"HOME", root.File("home").string().c_str()};
    // Cleared because it outranks HOME: a value from the developer's own environment would lead
    // the program out of the throw-away prefix.
    ScopedEnv xdg{"XDG_DATA_HOME", nullptr};
};

TEST_F(InstalledCli, WorksInAnyFolderFromTheUsersOwnWorkingDirectory) {
    const auto settings = RunProgram(cli, {"settings"});
    ASSERT_EQ(settings.ExitCode, 0) << settings.Err;
    EXPECT_EQ(settings.Err, "");
    EXPECT_NE(settings.Out.find("LoadSettings: 1\n"), std::string::npos) << settings.Out;
    EXPECT_TRUE(fs::is_regular_file(userDir / "system.mdb"));

    // Open to the owner alone.
    EXPECT_EQ(regsniper::test::PermissionBits(userDir), 0700u);
    EXPECT_TRUE(fs::is_regular_file(userDir / "skin" / "积木.she"));
    // A second start, now on the working directory the first one made.
    const auto interfaces = RunProgram(cli, {"interfaces"});
    EXPECT_EQ(interfaces.ExitCode, 0) << interfaces.Err;
    EXPECT_EQ(interfaces.Out, "SkinIndex: 0\n");
    EXPECT_EQ(interfaces.Err, "");
    // Nothing of the program was left in the folder the user ran it from.
    EXPECT_TRUE(fs::is_empty(root.File("elsewhere")));
}

TEST_F(InstalledCli, FileNamesStayRelativeToTheFolderTheUserIsIn) {
    // The list lies in the current folder and not in the working directory, so it is found only if
    // the name is resolved against the folder the user is in.
    root.Write("elsewhere/list.txt", "abc.com\r\nxyz.cn\r\n");
    const auto result = RunProgram(cli, {"import", "list.txt"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Out.find("abc.com"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("xyz.cn"), std::string::npos) << result.Out;
}

TEST_F(InstalledCli, XdgDataHomeAndAnExplicitWorkdirWin) {
    // Overrides the fixture's cleared value for this test. The program adds its own "regsniper"
    // folder below it, and the default place under HOME must stay unmade.
    ScopedEnv data{"XDG_DATA_HOME", root.File("data").string().c_str()};
    const auto result = RunProgram(cli, {"settings"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_TRUE(fs::is_regular_file(root.File("data/regsniper/system.mdb")));
    EXPECT_FALSE(fs::exists(userDir));

    // A folder the user names that the program has not used yet is set up like a first start's.
    fs::create_directories(root.File("chosen"));
    // XDG_DATA_HOME is still set here, so this shows that --workdir outranks it. The named folder
    // is used directly, with no "regsniper" folder below it.
    const auto chosen = RunProgram(cli, {"--workdir", root.File("chosen").string(), "settings"});
    EXPECT_EQ(chosen.ExitCode, 0) << chosen.Err;
    EXPECT_EQ(chosen.Err, "");
    EXPECT_TRUE(fs::is_regular_file(root.File("chosen/system.mdb")));
    EXPECT_TRUE(fs::is_regular_file(root.File("chosen/system.xml")));
}

TEST_F(InstalledCli, AWorkingDirectoryThatCannotBeMadeIsAnError) {
    // A plain file in place of the data folder: nothing can be created below it, whatever rights
    // the tests run with.
    root.Write("blocked", "");
    ScopedEnv data{"XDG_DATA_HOME", root.File("blocked").string().c_str()};
    const auto result = RunProgram(cli, {"settings"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find(root.File("blocked/regsniper").string()), std::string::npos)
        << result.Err;
}

} // namespace
