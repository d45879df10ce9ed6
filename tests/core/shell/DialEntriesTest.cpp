/*
 * Checks how dial-up entries are read from a folder of peer files into AppState, and how the dial
 * page's fields are stored there. The listing takes all or nothing: past fifteen entries it
 * reports failure and leaves the state empty. The page's waiting times arrive as text and are
 * turned into numbers on storing.
 */
#include "core/shell/DialEntries.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace regsniper;
using namespace regsniper::test;

namespace {
// Numbers count down from 100, so the files are not created in name order.
void MakePeers(const TestWorkDir& dir, int count) {
    std::filesystem::create_directories(dir.File("peers"));
    for (int i = 0; i < count; ++i) {
        dir.Write("peers/adsl" + std::to_string(100 - i), "user x\n"); // adsl100, adsl99, ...
    }
}
} // namespace

TEST(DialEntries, UpToFifteenPeersAreListedInNameOrder) {
    if (!DialUpEntriesAreFiles()) {
        GTEST_SKIP() << "this system's dial-up entries are its phone book, not PPP peer files";
    }
    TestWorkDir dir;
    MakePeers(dir, 15);
    // None of these three is an entry. If even one were counted, the total would pass fifteen and
    // the call would return -1.
    dir.Write("peers/.hidden", "");
    dir.Write("peers/adsl100~", "");
    std::filesystem::create_directories(dir.File("peers/chatscripts"));
    AppState state;
    EXPECT_EQ(EnumerateDialEntries(state, dir.File("peers")), 1);
    EXPECT_EQ(state.DialEntryCount, 15);
    EXPECT_EQ(state.DialEntryNames[0], "adsl100");
    EXPECT_EQ(state.DialEntryNames[1], "adsl86") << "name order, not number order";
    EXPECT_EQ(state.DialEntryNames[14], "adsl99");
}

TEST(DialEntries, SixteenPeersOrNoneOrNoFolderGiveNothing) {
    if (!DialUpEntriesAreFiles()) {
        GTEST_SKIP() << "this system's dial-up entries are its phone book, not PPP peer files";
    }
    // One too many, an empty folder, and (for -1) no folder at all.
    for (int count : {16, 0, -1}) {
        SCOPED_TRACE(count);
        TestWorkDir dir;
        if (count >= 0) {
            MakePeers(dir, count);
        }
        AppState state;
        EXPECT_EQ(EnumerateDialEntries(state, dir.File("peers")), -1);
        EXPECT_EQ(state.DialEntryCount, 0);
        EXPECT_TRUE(state.DialEntryNames[0].empty()) << "not the first 15";
    }
}

TEST(DialEntries, OkStoresThePage) {
    AppState state;
    // Waiting times are read as far as their digits go: " 7x" gives 7 and "abc" gives 0.
    StoreDialPage(state, {2, "adsl", "me", "secret", "15", " 7x", "abc"});
    EXPECT_EQ(state.DialConnName, "adsl");
    EXPECT_EQ(state.DialSelIndex, 2);
    EXPECT_EQ(state.DialHasName, 1);
    EXPECT_EQ(state.DialUser, "me");
    EXPECT_EQ(state.DialPassword, "secret");
    EXPECT_EQ(state.DialWaitBeforeHangup, 15);
    EXPECT_EQ(state.DialHangupWait, 7);
    EXPECT_EQ(state.DialWaitAfterConnect, 0);

    // With no selection the name passed along is not stored.
    StoreDialPage(state, {-1, "ignored", "", "", "", "", ""});
    EXPECT_EQ(state.DialConnName, "");
    EXPECT_EQ(state.DialSelIndex, -1);
    EXPECT_EQ(state.DialHasName, 0);
    EXPECT_EQ(state.DialWaitBeforeHangup, 0) << "an empty waiting time stores 0";

    // The connection name is read into 1000 bytes: longer text is cut, never inside a character.
    std::string name = "a";
    // One byte plus 400 characters of three bytes each makes 1201. The leading "a" shifts the
    // characters so that the limit falls inside one: 332 of them end at byte 997, and the next
    // would need byte 1000.
    for (int i = 0; i < 400; ++i) {
        name += "拨";
    }
    StoreDialPage(state, {0, name, "", "", "", "", ""});
    EXPECT_EQ(state.DialConnName, name.substr(0, 1 + 3 * 332));
}
