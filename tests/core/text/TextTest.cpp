#include "core/text/Encoding.h"
#include "core/text/Numbers.h"
#include "core/text/Strings.h"

#include <gtest/gtest.h>

using namespace regsniper;

TEST(Text, ReadNumberTakesTheLeadingDecimalNumber) {
    const std::pair<std::string, int32_t> cases[] = {
        {"42", 42},
        {"  42abc", 42},
        {"\t-7", -7},
        {"+3", 3},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"0012", 12},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"3.9", 3},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(ReadNumber(text), number) << "'" << text << "'";
    }
}

TEST(Text, Utf8PrefixNeverSplitsACharacter) {
    const std::string mixed = "ab域名"; // 2 + 3 + 3 bytes
    const std::pair<size_t, std::string> cases[] = {
        {100, mixed}, {8, mixed}, {7, "ab域"}, {5, "ab域"}, {4, "ab"}, {2, "ab"}, {0, ""},
    };
    for (const auto& [limit, prefix] : cases) {
        EXPECT_EQ(Utf8Prefix(mixed, limit), prefix) << limit;
    }
}

TEST(Text, LegacyGbkIsRecognisedAndConverted) {
    const std::pair<std::string, bool> validity[] = {
        {"plain", true},
        {"域名", true},
        {"\xB2\xE2\xCA\xD4", false},
        {"\xE5\x9F", false},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
    };
    for (const auto& [text, valid] : validity) {
        EXPECT_EQ(IsValidUtf8(text), valid) << text;
    }
    EXPECT_EQ(LegacyTextToUtf8("<a>\xB2\xE2\xCA\xD4</a>"), "<a>测试</a>");
    EXPECT_EQ(LegacyTextToUtf8("<a>测试</a>"), "<a>测试</a>");
    EXPECT_EQ(GbkToUtf8(std::string(5000, 'x') + "\xB1\xB1\xBE\xA9"),
              std::string(5000, 'x') + "北京");
}

TEST(Text, ReplaceAllWorksLeftToRightWithoutRescanning) {
    EXPECT_EQ(ReplaceAll("a\r\nb\r\n", "\r\n", "\n"), "a\nb\n");
    EXPECT_EQ(ReplaceAll("$D$$D$", "$D$", "$D$x"), "$D$x$D$x");
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_TRUE(Contains("abc", "bc"));
    EXPECT_FALSE(Contains("abc", "BC"));
}
