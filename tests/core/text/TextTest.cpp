/*
 * Checks the text helpers against tables of inputs and expected results: which names count as
 * registrable and how they are written for a look-up, trimming and cutting, lenient number
 * reading, UTF-8 boundaries, GBK conversion and literal replacement. The tests share no state, so
 * their order does not matter. Many expectations count bytes rather than characters, which holds
 * only while the source is kept as UTF-8.
 */
#include "core/text/DomainName.h"
#include "core/text/Encoding.h"
#include "core/text/Numbers.h"
#include "core/text/Strings.h"
#include "core/text/TextLimits.h"

#include <gtest/gtest.h>

using namespace regsniper;

TEST(Text, ARegistrableNameIsLabelsOfLettersDigitsHyphensAndNonAscii) {
    struct Case {
        std::string Name;
        bool Registrable;
    };
    // The two long names mark the length limit: 249 + 4 = 253 bytes pass, 254 do not. The last row
    // gives its length, 7, because a plain literal would end at the NUL and be refused merely for
    // having no dot.
    const Case cases[] = {
        {"abc.com", true},
        {"a", false},
        {"domain", false},
        {"a.b", true},
        {"x-1.co.uk", true},
        {"ABC.COM", true},
        {"中文.com", true},
        {"xn--fiq228c.com", true},
        {std::string(249, 'a') + ".com", true},
        {std::string(250, 'a') + ".com", false},
        {"", false},
        {" abc.com", false},
        {"abc.com\r", false},
        {"a b.com", false},
        {"x.com&years=10", false},
        {"$EMAIL$", false},
        {"a.com?x", false},
        {"a.com#x", false},
        {"a.com/x", false},
        {"a=b.com", false},
        {".abc.com", false},
        {"abc.com.", false},
        {"abc..com", false},
        {"a%20.com", false},
        {std::string("a\0b.com", 7), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRegistrableName(c.Name), c.Registrable) << c.Name;
    }
    EXPECT_EQ(NotADomainMessage("a b"), "域名a b格式不正确");
    EXPECT_EQ(LookupFormOf("中文.com"), "xn--fiq228c.com");
    // A name with non-ASCII letters is lower-cased on the way to its xn-- form, unlike the pure
    // ASCII name below, which keeps its capitals.
    EXPECT_EQ(LookupFormOf("Bücher.DE"), "xn--bcher-kva.de");
    EXPECT_EQ(LookupFormOf("ABC.com"), "ABC.com") << "an ASCII name as it is";
    // The two bytes begin a three-byte character that never ends, so there is nothing to encode.
    EXPECT_EQ(LookupFormOf("\xE4\xB8.com"), std::nullopt) << "no valid name";
    // The fixed wording is seven characters of 3 bytes, hence 21; the 300-byte name is cut to 200.
    EXPECT_EQ(NotADomainMessage(std::string(300, 'x')).size(), 200u + 21u) << "200 bytes quoted";
}

TEST(Text, TrimBlanksAndKeepAtMost) {
    EXPECT_EQ(TrimBlanks(" \t\r\n\v\fa b\r\n "), "a b");
    EXPECT_EQ(TrimBlanks(" \r\n"), "");
    EXPECT_EQ(KeepAtMost("abc", 3), "abc");
    // The mark comes on top of the limit, so the result is longer than 3 bytes.
    EXPECT_EQ(KeepAtMost("abcd", 3), "abc" + std::string(kCutMark));
    // The text has 5 bytes; a cut at 4 would fall inside the last character, so it moves back to
    // 2.
    EXPECT_EQ(KeepAtMost("ab中", 4), "ab" + std::string(kCutMark)) << "never inside a character";
}

TEST(Text, ReadNumberTakesTheLeadingDecimalNumber) {
    // Reading stops at the first character that does not fit, a sign must touch its digits, and
    // values out of range stop at the int32_t limits instead of wrapping.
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
    // At limit 7 the first three characters take 2 + 3 = 5 bytes and the next would need 8, so 5
    // are kept.
    const std::pair<size_t, std::string> cases[] = {
        {100, mixed}, {8, mixed}, {7, "ab域"}, {5, "ab域"}, {4, "ab"}, {2, "ab"}, {0, ""},
    };
    for (const auto& [limit, prefix] : cases) {
        EXPECT_EQ(Utf8Prefix(mixed, limit), prefix) << limit;
    }
}

TEST(Text, LegacyGbkIsRecognisedAndConverted) {
    // The false rows are, in order, GBK bytes, a character cut short, an overlong form, a
    // surrogate and a code point above U+10FFFF.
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
    // Text that is already valid UTF-8 must pass unchanged; converting it a second time would
    // garble it.
    EXPECT_EQ(LegacyTextToUtf8("<a>测试</a>"), "<a>测试</a>");
    EXPECT_EQ(GbkToUtf8(std::string(5000, 'x') + "\xB1\xB1\xBE\xA9"),
              std::string(5000, 'x') + "北京");
}

TEST(Text, ReplaceAllWorksLeftToRightWithoutRescanning) {
    EXPECT_EQ(ReplaceAll("a\r\nb\r\n", "\r\n", "\n"), "a\nb\n");
    // The replacement contains the text searched for, so scanning it again would never end.
    EXPECT_EQ(ReplaceAll("$D$$D$", "$D$", "$D$x"), "$D$x$D$x");
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_TRUE(Contains("abc", "bc"));
    EXPECT_FALSE(Contains("abc", "BC"));
}
