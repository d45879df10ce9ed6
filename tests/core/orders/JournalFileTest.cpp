// The local journal file: made owner-only, never replaced when it cannot be read, and never
// stood in for a shared journal the settings name.
#include "core/orders/OrderJournal.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace regsniper;
using namespace regsniper::test;

TEST(JournalFile, IsMadeOwnerOnlyAndKeepsItsRowsAcrossOpenings) {
    TestWorkDir dir;
    JournalResult result;
    {
        // The inner scope closes the store before the file modes are read and the journal is
        // opened again, so the later check reads rows from disk and not from a live connection.
        auto store = OpenOrderJournal({dir.Path().string()}, result);
        ASSERT_TRUE(store) << result.Error;
        int64_t id = 0;
        ASSERT_TRUE(store->WriteOpen({.Domain = "kept.com", .Interface = "reg"}, id).Ok());
        ASSERT_TRUE(store->SetOutcome(id, {OrderState::Success}).Ok());
    }
    for (const char* name : {"orders.db", "orders.db-wal"}) {
        struct stat info {};
        // A name that does not exist is passed over, because SQLite normally removes the -wal file
        // when the last connection closes.
        if (stat(dir.File(name).c_str(), &info) == 0) {
            // The mask drops the file type bits: a regular file with mode 0100600 compares as
            // 0600.
            EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
        }
    }
    auto again = OpenOrderJournal({dir.Path().string()}, result);
    ASSERT_TRUE(again);
    DomainStanding standing;
    ASSERT_TRUE(again->Standing("kept.com", standing).Ok());
    EXPECT_TRUE(standing.Success);
}

TEST(JournalFile, AJournalThatCannotBeReadIsLeftAsItIsAndNothingOpens) {
    TestWorkDir dir;
    // A page of 'x' has no SQLite header, so opening must fail. The byte comparison below would
    // catch a journal that was recreated or repaired in place.
    const std::string garbage(4096, 'x');
    dir.Write("orders.db", garbage);
    JournalResult result;
    EXPECT_FALSE(OpenOrderJournal({dir.Path().string()}, result));
    EXPECT_EQ(result.Status, JournalStatus::Failed);
    EXPECT_NE(result.Error.find("orders.db"), std::string::npos) << result.Error;
    EXPECT_EQ(dir.Read("orders.db"), garbage);

    EXPECT_FALSE(OpenOrderJournal({(dir.Path() / "missing-folder").string()}, result));
    EXPECT_EQ(result.Status, JournalStatus::Failed);
}

TEST(JournalFile, ASharedJournalThisBuildCannotReachIsNoReasonToUseTheLocalFile) {
    TestWorkDir dir;
    JournalResult result;
    EXPECT_FALSE(OpenOrderJournal({dir.Path().string(), "postgresql://u@h/db"}, result));
    EXPECT_EQ(result.Status, JournalStatus::Failed);
    // Both a folder and a URL were given, so a fallback to the folder would have left orders.db
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("orders.db")));
}
