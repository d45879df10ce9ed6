#include "core/interfaces/ComputedPlaceholders.h"
#include "support/TextCase.h"

#include <gtest/gtest.h>

#include <regex>

using namespace regsniper;
using regsniper::test::TextCase;

namespace {

AttemptContext FixedAttempt() {
    return {1700000000123, "0123456789abcdef", "123e4567-e89b-42d3-a456-426614174000"};
}

std::string Expand(std::string_view text, ParameterEncoding encoding = ParameterEncoding::Utf8) {
    return ExpandComputed(text, FixedAttempt(), encoding);
}

TEST(ComputedPlaceholders, FunctionsAndValues) {
    const TextCase cases[] = {
        {"t=$TIMESTAMP$&ms=$TIMESTAMP_MS$", "t=1700000000&ms=1700000000123"},
        {"$NONCE$/$UUID$", "0123456789abcdef/123e4567-e89b-42d3-a456-426614174000"},
        {"${md5:abc}", "900150983cd24fb0d6963f7d28e17f72"},
        {"${sha1:abc}", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"${sha256:abc}", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"${hmac_sha256:Jefe:what do ya want for nothing?}",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"${hmac_sha1:Jefe:what do ya want for nothing?}",
         "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {"${hmac_sha256_base64:Jefe:what do ya want for nothing?}",
         "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM="},
        // The key ends at the first colon; the text may hold more of them.
        {"${hmac_sha256:Jefe:a:b}",
         "54db36ddbdfac1da3841fbbfaa850e43901ef7c39a3a38b82f023fe636c8d2da"},
        {"${base64:user:tok}", "dXNlcjp0b2s="},
        {"${url:a b&c=d}", "a%20b%26c%3Dd"},
        {"${upper:abc-Ä}", "ABC-Ä"},
        {"${lower:ABC}", "abc"},
        // An empty text is still a text.
        {"${md5:}", "d41d8cd98f00b204e9800998ecf8427e"},
        // A West.cn-style token: MD5 of user, password and the millisecond timestamp.
        {"token=${md5:userpass$TIMESTAMP_MS$}&time=$TIMESTAMP_MS$",
         "token=0827b454959ef897e57043bb0671a9ac&time=1700000000123"},
        // Nesting, inside out, in the text and in the key.
        {"${md5:${md5:abc}}", "ec0405c5aef93e771cd80e0db180b88b"},
        {"${hmac_sha256:${md5:k}:$TIMESTAMP$:abc}",
         "4abefa3dc816e1e74a44df402c6d99a3d916374246aa567218527e2dda824215"},
        {"${upper:${md5:abc}}", "900150983CD24FB0D6963F7D28E17F72"},
        // Braces inside a text pair up, so a JSON body can be signed whole.
        {"${md5:{\"a\":1}}", "bb6cb5c68df4652941caf652a366f2d8"},
        {"${hmac_sha256:k:{\"domain\":\"example.com\",\"ts\":$TIMESTAMP$}}",
         "369e2d186b12f4cbb3f72351718a27e2a50188ebd32e3dc5432e8dddc69b9a7f"},
        // Nothing to expand: left as it is, a lone brace included.
        {"{\"a\":\"$b$\"} }", "{\"a\":\"$b$\"} }"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Expand(c.Given), c.Expected) << c.Given;
        EXPECT_EQ(FindTemplateError(c.Given), std::nullopt) << c.Given;
    }
    EXPECT_EQ(Expand("${hmac_sha256:Jefe:a:b}"), Expand("${hmac_sha256:Jefe:${lower:A}:b}"));
}

// Every use of the attempt's values in one request agrees, however many templates it expands;
// separate attempts differ.
TEST(ComputedPlaceholders, OneAttemptSharesItsValues) {
    const AttemptContext attempt = NewAttemptContext();
    const std::string expanded =
        ExpandComputed("$NONCE$ $NONCE$ $UUID$ $UUID$", attempt, ParameterEncoding::Utf8);
    EXPECT_EQ(expanded,
              attempt.Nonce + " " + attempt.Nonce + " " + attempt.Uuid + " " + attempt.Uuid);
    EXPECT_TRUE(std::regex_match(attempt.Nonce, std::regex("[0-9a-f]{16}")));
    EXPECT_TRUE(std::regex_match(
        attempt.Uuid,
        std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    // The URL and the body of one request are expanded apart: the second agrees with the first.
    EXPECT_EQ(ExpandComputed("$UUID$$NONCE$", attempt, ParameterEncoding::Utf8),
              attempt.Uuid + attempt.Nonce);
    EXPECT_NE(ExpandComputed("$NONCE$", NewAttemptContext(), ParameterEncoding::Utf8),
              attempt.Nonce);
}

// A GBK interface signs and encodes the bytes the registrar receives.
TEST(ComputedPlaceholders, GbkParametersAreHashedAndEncodedAsGbk) {
    EXPECT_EQ(Expand("${url:北京市海淀区 1号}", ParameterEncoding::Gbk),
              "%B1%B1%BE%A9%CA%D0%BA%A3%B5%ED%C7%F8%201%BA%C5");
    EXPECT_EQ(Expand("${url:北京市海淀区 1号}"),
              "%E5%8C%97%E4%BA%AC%E5%B8%82%E6%B5%B7%E6%B7%80%E5%8C%BA%201%E5%8F%B7");
    EXPECT_EQ(Expand("${md5:北京市海淀区 1号}", ParameterEncoding::Gbk),
              "6bce413e60021e2b5877097d580443c1");
    // upper/lower keep the text's own characters for the request to convert later.
    EXPECT_EQ(Expand("${upper:北a}", ParameterEncoding::Gbk), "北A");
}

// A malformed function is named at save time and sent as written at the drop, while the rest
// of the template still expands.
TEST(ComputedPlaceholders, MalformedFunctions) {
    const struct {
        const char* Template;
        const char* Message;
        const char* Expanded;
    } cases[] = {
        {"a=${md4:x}&t=$TIMESTAMP$", "未知的函数：${md4:x}&t=$TIMESTAMP$",
         "a=${md4:x}&t=1700000000"},
        {"${md5}", "函数名后缺少冒号：${md5}", "${md5}"},
        {"${md5:abc", "函数缺少右括号 }：${md5:abc", "${md5:abc"},
        {"${md5:{abc}", "函数缺少右括号 }：${md5:{abc}", "${md5:{abc}"},
        {"${hmac_sha1:key}", "密钥与文本之间缺少冒号：${hmac_sha1:key}", "${hmac_sha1:key}"},
        {"${MD5:x}", "未知的函数：${MD5:x}", "${MD5:x}"},
        {"${}", "未知的函数：${}", "${}"},
        // The inner fault is the one reported; the outer function still closes.
        {"${md5:${nope:x}}", "未知的函数：${nope:x}}", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindTemplateError(c.Template), c.Message) << c.Template;
        if (c.Expanded != nullptr) {
            EXPECT_EQ(Expand(c.Template), c.Expanded) << c.Template;
        }
    }
}

std::string Repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// Sixteen functions may nest; a seventeenth is refused. Malformed functions inside malformed
// functions are walked once: a walk that went back over each one's text for every function
// around it never finished these.
TEST(ComputedPlaceholders, NestingIsBoundedAndMalformedNestsAreWalkedOnce) {
    const std::string sixteen = Repeated("${lower:", 16) + "A" + Repeated("}", 16);
    EXPECT_EQ(FindTemplateError(sixteen), std::nullopt);
    EXPECT_EQ(Expand(sixteen), "a");
    const std::string seventeen = Repeated("${lower:", 17) + "A" + Repeated("}", 17);
    EXPECT_EQ(FindTemplateError(seventeen), "函数嵌套过深：${lower:A" + Repeated("}", 17));

    for (const std::string_view piece : {"${md5:", "${hmac_sha1:", "${hmac_sha1:k:"}) {
        const std::string unclosed = Repeated(Repeated(piece, 15) + "x", 200);
        EXPECT_NE(FindTemplateError(unclosed), std::nullopt) << piece;
        EXPECT_EQ(Expand(unclosed), unclosed) << piece;
        const std::string deep = Repeated(piece, 5000);
        EXPECT_EQ(FindTemplateError(deep).value().rfind("函数嵌套过深：", 0), 0u) << piece;
        EXPECT_EQ(Expand(deep, ParameterEncoding::Gbk), deep) << piece;
    }
}

} // namespace
