#include "core/batch/DomainTable.h"

#include <gtest/gtest.h>

using namespace regsniper;

TEST(DomainTable, RecordsComeBackFieldForFieldWhateverTheirLengths) {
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
    table.erase(1);
    table.erase(0);
    EXPECT_TRUE(table.empty());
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
