#include "core/batch/DomainTable.h"

#include <gtest/gtest.h>

using namespace regsniper;

TEST(DomainTable, RecordsComeBackFieldForFieldWhateverTheirLengths) {
    // Empty fields stand between filled ones, and lengths run from 1 to 20000 bytes, so a field
    // that took bytes from its neighbour would show.
    DomainInfo full{"例子.com",
                    "0",
                    std::string(200, 'b'),
                    "",
                    "3",
                    "京ICP备12345678号",
                    "2001-02-03",
                    "",
                    "7",
                    "开始",
                    std::string(20000, 'x'),
                    std::string(1, 'z')};
    DomainTable table;
    // An append returns the row number of the new record, whether it brings all fields or just a
    // domain.
    EXPECT_EQ(table.push_back(full), 0u);
    EXPECT_EQ(table.push_back(DomainInfo{}), 1u);
    EXPECT_EQ(table.AppendDomain("plain.net"), 2u);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.At(0), full);
    EXPECT_EQ(table.At(1), DomainInfo{});
    EXPECT_EQ(table.Domain(2), "plain.net");
    EXPECT_EQ(table.Field(0, DomainField::ExpiryDate).size(), 20000u);
    EXPECT_EQ(table.Field(0, DomainField::BaiduWeight), "");
    EXPECT_EQ(table.Field(2, DomainField::RegStatus), "");
}

TEST(DomainTable, EraseMovesTheRecordsBehindUpAndClearEmpties) {
    DomainTable table;
    for (const char* d : {"a.com", "b.com", "c.com"}) {
        table.AppendDomain(d);
    }
    table.erase(1);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.Domain(0), "a.com");
    EXPECT_EQ(table.Domain(1), "c.com");
    // "c.com" has moved up to row 1, so the same index now removes a different record.
    table.erase(1);
    table.erase(0);
    EXPECT_TRUE(table.empty());
    // The table must take new rows again after its last one was erased.
    table.AppendDomain("d.com");
    table.clear();
    EXPECT_TRUE(table.empty());
}

// Blocks start small and grow: records placed across every change of block size, records longer
// than a block, and a table grown past the full-size blocks all read back in place.
TEST(DomainTable, RecordsReadBackAcrossEveryBlockBoundary) {
    DomainTable table;
    const size_t count = 2'000'000; // past the growing blocks and into the full-size ones
    const std::string longOne(5u << 20, 'L');
    for (size_t i = 0; i < count; ++i) {
        if (i == 100'000) {
            table.AppendDomain(longOne);
        } else {
            table.AppendDomain(std::to_string(i) + ".com");
        }
    }
    ASSERT_EQ(table.size(), count);
    for (size_t i = 0; i < count; ++i) {
        if (i == 100'000) {
            ASSERT_EQ(table.Domain(i), longOne);
        } else {
            ASSERT_EQ(table.Domain(i), std::to_string(i) + ".com") << i;
        }
    }
}

// Appends after an erase or a replace take the next place, across the end of the first start
// block too; the walk of ForEachDomain reads what Domain() reads; a table moved from is empty and
// takes new records.
TEST(DomainTable, AppendsWalksAndMovesKeepEveryRecordInItsPlace) {
    DomainTable table;
    std::vector<std::string> names;
    const auto append = [&](const std::string& name) {
        EXPECT_EQ(table.AppendDomain(name), names.size());
        names.push_back(name);
    };
    for (size_t i = 0; i < 8192; ++i) { // the first start block holds 8192 records
        append(std::to_string(i) + ".com");
    }
    table.erase(8191);
    names.pop_back();
    append("after-erase.net");
    append("next-block.net");
    table.Replace(8192, DomainInfo{.Domain = std::string(300, 'r')});
    names[8192] = std::string(300, 'r');
    append(""); // no domain at all
    append("last.org");

    std::vector<std::string> walked;
    table.ForEachDomain([&](size_t position, std::string_view domain) {
        EXPECT_EQ(position, walked.size());
        walked.emplace_back(domain);
    });
    EXPECT_EQ(walked, names);
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(table.Domain(i), names[i]) << i;
    }

    DomainTable moved(std::move(table));
    EXPECT_EQ(moved.size(), names.size());
    EXPECT_TRUE(table.empty()); // NOLINT(bugprone-use-after-move): a moved-from table is empty
    EXPECT_EQ(table.AppendDomain("fresh.com"), 0u);
    EXPECT_EQ(table.Domain(0), "fresh.com");
    EXPECT_EQ(moved.Domain(names.size() - 1), "last.org");
    moved = std::move(table);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.Domain(0), "fresh.com");
}
