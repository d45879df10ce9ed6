// A save of a group of settings killed at any moment leaves system.mdb readable at the next
// start, with the group whole: all of it as before the save or all of it as after.
#include "core/settings/Settings.h"
#include "core/settings/SettingsWriter.h"
#include "support/SettingsDb.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace regsniper;
using namespace regsniper::test;

namespace {

// What the desktop's alert settings save together: switches, addresses, a token, the retention.
const std::vector<std::string> kGroup{"alert_webhook", "alert_webhook_url", "alert_telegram_token",
                                      "alert_telegram_chat_id", "history_keep_days"};

// Each key gets the same number, so a whole group reads back as one distinct value and a mixed one
// as two or more.
std::vector<SettingChange> Generation(long n) {
    std::vector<SettingChange> group;
    for (const std::string& key : kGroup) {
        group.emplace_back(key, std::to_string(n));
    }
    return group;
}

// A child process that saves generation after generation until it is killed.
pid_t StartSavingChild(AppState& state, long first) {
    const pid_t child = fork();
    if (child == 0) {
        // The child never returns into the test. A failed save leaves through _exit, which skips
        // the exit handlers inherited from the parent, and shows up there as a normal exit instead
        // of a signal.
        for (long n = first;; ++n) {
            std::string error;
            if (!SaveSettings(state, Generation(n), error)) {
                _exit(3);
            }
        }
    }
    return child;
}

// Keeps only the permission bits, without the file type.
mode_t Mode(const std::filesystem::path& file) {
    struct stat info {};
    stat(file.c_str(), &info);
    return info.st_mode & 0777;
}

} // namespace

TEST(SettingsCrash, AGroupSaveKilledAtRandomLeavesTheGroupWholeOldOrNew) {
    TestWorkDir dir;
    ScopedMessageRecorder messages;
    WriteSettingsDb(dir.File("system.mdb"), SettingsSql());
    chmod(dir.File("system.mdb").c_str(), 0644);
    AppState writer;
    std::string error;
    // Gives the first round a whole group to fall back on if its child dies before any save is
    // done.
    ASSERT_TRUE(SaveSettings(writer, Generation(0), error)) << error;

    std::random_device seed;
    const unsigned seedValue = seed();
    std::mt19937 random(seedValue);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    int killedInsideASave = 0;
    long read = 0;
    for (int round = 1; round <= 200; ++round) {
        // Rounds lie a million apart (1000000, 2000000, ...), far more saves than fit into 15 ms,
        // so a later round's numbers are always the higher ones.
        const long first = static_cast<long>(round) * 1000000;
        const pid_t child = StartSavingChild(writer, first);
        ASSERT_GT(child, 0);
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed on its own: " << status;
        // A journal left behind marks a transaction cut short. It has to be looked for before
        // LoadSettings, since opening the database can roll it back and remove the file.
        killedInsideASave += std::filesystem::exists(dir.File("system.mdb-journal")) ? 1 : 0;

        AppState reader;
        ASSERT_EQ(LoadSettings(reader), 1) << "round " << round << ", seed " << seedValue;
        std::set<std::string> values;
        for (const std::string& key : kGroup) {
            values.insert(reader.Settings.Get(key));
        }
        ASSERT_EQ(values.size(), 1u)
            << "a mixed group in round " << round << ", seed " << seedValue;
        const long now = std::stol(*values.begin());
        // Equal is allowed: a child killed before its first commit leaves the previous round's
        // value.
        ASSERT_GE(now, read) << "a save that was reported done went back, round " << round;
        read = now;
    }
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_GT(killedInsideASave, 0) << "no kill landed inside a save: the test proved nothing";
    // The file was set to 0644 above, so the saves have narrowed it.
    EXPECT_EQ(Mode(dir.File("system.mdb")), 0600u);
    std::printf("kills inside a save: %d of 200\n", killedInsideASave);
}
