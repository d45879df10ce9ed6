#include "core/text/Digests.h"
#include "core/text/CharsetOut.h"

#include <gtest/gtest.h>

using namespace regsniper;

namespace {

// RFC 4231 (HMAC-SHA256) and RFC 2202 (HMAC-SHA1) share the inputs of their first cases: the
// short, "Jefe" and filled keys. Their case 6, the longer-than-a-block key that is hashed first,
// differs in the key's length; there each RFC gives only its own digest.
TEST(Digests, HmacMatchesTheRfcVectors) {
    const std::string lorem = "Test Using Larger Than Block-Size Key - Hash Key First";
    const struct {
        const char* Name;
        std::string Key;
        std::string Data;
        const char* Sha256; // nullptr: no vector for this key
        const char* Sha1;
    } cases[] = {
        {"case 1", std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
         "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"case 2", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
         "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {"case 3", std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe",
         "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {"4231 case 6", std::string(131, '\xaa'), lorem,
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54", nullptr},
        {"2202 case 6", std::string(80, '\xaa'), lorem, nullptr,
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
    };
    for (const auto& c : cases) {
        if (c.Sha256 != nullptr) {
            EXPECT_EQ(HexOf(Hmac(DigestKind::Sha256, c.Key, c.Data)), c.Sha256) << c.Name;
        }
        if (c.Sha1 != nullptr) {
            EXPECT_EQ(HexOf(Hmac(DigestKind::Sha1, c.Key, c.Data)), c.Sha1) << c.Name;
        }
    }
}

TEST(Digests, DigestsOfKnownStrings) {
    const struct {
        DigestKind Kind;
        std::string Data;
        const char* Hex;
    } cases[] = {
        {DigestKind::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {DigestKind::Md5, "The quick brown fox jumps over the lazy dog",
         "9e107d9d372bb6826bd81d3542a419d6"},
        {DigestKind::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {DigestKind::Sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {DigestKind::Sha256, "abc",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {DigestKind::Sha256, "",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexOf(Digest(c.Kind, c.Data)), c.Hex) << c.Data;
    }
}

TEST(Digests, Base64PadsEveryRemainder) {
    EXPECT_EQ(Base64Of(""), "");
    EXPECT_EQ(Base64Of("f"), "Zg==");
    EXPECT_EQ(Base64Of("fo"), "Zm8=");
    EXPECT_EQ(Base64Of("foo"), "Zm9v");
    EXPECT_EQ(Base64Of(std::string("\xff\x00\xfe", 3)), "/wD+");
}

TEST(CharsetOut, PercentEncodesAllButTheUnreservedBytes) {
    EXPECT_EQ(PercentEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(PercentEncode("a b&c=d/e+f%"), "a%20b%26c%3Dd%2Fe%2Bf%25");
    EXPECT_EQ(PercentEncode("北"), "%E5%8C%97");
}

TEST(CharsetOut, GbkOfAChineseAddress) {
    EXPECT_EQ(PercentEncode(Utf8ToGbk("北京市海淀区 1号")),
              "%B1%B1%BE%A9%CA%D0%BA%A3%B5%ED%C7%F8%201%BA%C5");
    EXPECT_EQ(Utf8ToGbk("abc-123"), "abc-123");
}

// GBK cannot hold every character: each one lost shows as one '?', as does a broken byte.
TEST(CharsetOut, WhatGbkCannotHoldBecomesAQuestionMark) {
    EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80"
                        "b"),
              "a?b"); // an emoji
    EXPECT_EQ(Utf8ToGbk("a\xFF"
                        "b"),
              "a?b");
    EXPECT_EQ(Utf8ToGbk("北\xE5\x8C"), "\xB1\xB1?"); // cut off at the end
}

} // namespace
