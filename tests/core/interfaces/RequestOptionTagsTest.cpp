#include "core/interfaces/RequestOptionTags.h"
#include "core/interfaces/ConfigText.h"
#include "core/text/Strings.h"
#include "support/EveryRequestOption.h"

#include <gtest/gtest.h>

using namespace regsniper;
using regsniper::test::EveryRequestOption;

namespace {

// The block body as the config reader hands it over: fixed lines, then the option tags, with
// CR LF already turned into LF.
std::string BlockWith(const std::string& tags) {
    return ReplaceAll("<InterFaceName>x</InterFaceName>\r\n<RegYear>1</RegYear>\r\n" + tags, "\r\n",
                      "\n");
}

TEST(RequestOptionTags, DefaultOptionsWriteNothing) {
    EXPECT_EQ(WriteRequestOptionTags(RequestOptions{}), "");
    EXPECT_EQ(ReadRequestOptionTags(BlockWith("")), RequestOptions{});
}

TEST(RequestOptionTags, EveryOptionReadsBackAsWritten) {
    const std::string tags = WriteRequestOptionTags(EveryRequestOption());
    EXPECT_EQ(tags, "<RequestHeader>Authorization: Bearer $APIKEY$</RequestHeader>\r\n"
                    "<RequestHeader>X-Sign: ${hmac_sha256:$APINAME$:$DOMAIN$}</RequestHeader>\r\n"
                    "<RequestHeader>Accept: application/json</RequestHeader>\r\n"
                    "<BodyType>Own</BodyType>\r\n"
                    "<OwnContentType>text/plain; charset=GBK</OwnContentType>\r\n"
                    "<ParamEncoding>GBK</ParamEncoding>\r\n"
                    "<UrlEncodeFields>True</UrlEncodeFields>\r\n"
                    "<SuccessRule>JsonPointer</SuccessRule>\r\n"
                    "<FailureRule>HttpStatus</FailureRule>\r\n"
                    "<PendingRule>Regex</PendingRule>\r\n"
                    "<PendingValue>queued|排队</PendingValue>\r\n"
                    "<KeepErrorReply>True</KeepErrorReply>\r\n"
                    "<MaxPerSecond>2</MaxPerSecond>\r\n"
                    "<MaxPerMinute>60</MaxPerMinute>\r\n"
                    "<AuthFailLimit>3</AuthFailLimit>\r\n"
                    "<WarmConnection>True</WarmConnection>\r\n"
                    "<Price>8.99</Price>\r\n"
                    "<RegistrarName>Example Registrar, Inc.</RegistrarName>\r\n");
    EXPECT_EQ(ReadRequestOptionTags(BlockWith(tags)), EveryRequestOption());
    // Each option on its own comes back alone.
    RequestOptions one;
    one.MaxPerMinute = 30;
    EXPECT_EQ(ReadRequestOptionTags(BlockWith(WriteRequestOptionTags(one))), one);
}

// The tags go after the fixed lines, which an older reader (and ours) finds by search, so the
// record's fixed fields read the same with or without them; a file with them reads and writes
// back byte for byte, and one without them is written exactly as before.
TEST(RequestOptionTags, FilesWithAndWithoutTheTagsRoundTripByteForByte) {
    ApiInfo record;
    record.InterFaceName = "signed";
    record.CommonUrl = "https://api.example/reg?d=$DOMAIN$";
    record.RegYear = "2";
    const std::string plain = WriteConfigText({record}, 3);
    std::string extended = plain;
    const std::string lastField = "</RegYear>\r\n";
    extended.insert(extended.find(lastField) + lastField.size(),
                    WriteRequestOptionTags(EveryRequestOption()));
    const std::string twoBlocks = WriteConfigText({record, record}, 3);

    for (const std::string& file : {plain, extended, twoBlocks}) {
        const ConfigContents read = ReadConfigText(ReplaceAll(file, "\r\n", "\n"));
        EXPECT_EQ(WriteConfigText(read.Interfaces, read.SkinIndex), file);
    }
    const ConfigContents read = ReadConfigText(ReplaceAll(extended, "\r\n", "\n"));
    ASSERT_EQ(read.Interfaces.size(), 1u);
    ApiInfo fixedOnly = read.Interfaces[0];
    EXPECT_EQ(fixedOnly.Options, EveryRequestOption());
    fixedOnly.Options = {};
    EXPECT_EQ(fixedOnly, record);
    // Tags of one block never leak into the next.
    ApiList mixed{record, record};
    mixed[0].Options = EveryRequestOption();
    EXPECT_EQ(ReadConfigText(ReplaceAll(WriteConfigText(mixed, 0), "\r\n", "\n")).Interfaces,
              mixed);
}

TEST(RequestOptionTags, UnknownTagsAndWordsReadAsDefaults) {
    const std::string block =
        BlockWith("<KeepAlive>True</KeepAlive>\r\n"
                  "<BodyType>Yaml</BodyType>\r\n<ParamEncoding>Big5</ParamEncoding>\r\n"
                  "<SuccessRule>regex</SuccessRule>\r\n<KeepErrorReply>true</KeepErrorReply>\r\n"
                  "<MaxPerSecond>-5</MaxPerSecond>\r\n<MaxPerMinute>abc</MaxPerMinute>\r\n"
                  "<PendingValue>unclosed\r\n");
    EXPECT_EQ(ReadRequestOptionTags(block), RequestOptions{});
}

// A template value that holds one of these tags (a JSON or XML body, say) sits above the
// block's </RegYear> and is not taken for an option.
TEST(RequestOptions, ContentTypeFollowsBodyAndCharset) {
    RequestOptions o;
    // The default is exactly the line every request has always carried.
    EXPECT_EQ(ContentTypeLine(o), "Content-Type: application/x-www-form-urlencoded;charset=UTF-8");
    o.Encoding = ParameterEncoding::Gbk;
    EXPECT_EQ(ContentTypeLine(o), "Content-Type: application/x-www-form-urlencoded;charset=GBK");
    o.Body = BodyType::Json;
    EXPECT_EQ(ContentTypeLine(o), "Content-Type: application/json;charset=GBK");
    o.Encoding = ParameterEncoding::Utf8;
    o.Body = BodyType::Xml;
    EXPECT_EQ(ContentTypeLine(o), "Content-Type: application/xml;charset=UTF-8");
    o.Body = BodyType::Own;
    o.OwnContentType = "text/plain";
    EXPECT_EQ(ContentTypeLine(o), "Content-Type: text/plain");
}

TEST(RequestOptions, SaveCheckNamesTheFirstFault) {
    EXPECT_EQ(CheckRequestOptions(EveryRequestOption(), "/status=SUCCESS", "400-599"),
              std::nullopt);
    RequestOptions o;
    o.Headers = {"X-Ok: 1", "no colon here"};
    EXPECT_EQ(CheckRequestOptions(o, "", ""), "请求头应为一行“名称: 值”：no colon here");
    o.Headers = {"Bad Name: 1"};
    EXPECT_EQ(CheckRequestOptions(o, "", ""), "请求头应为一行“名称: 值”：Bad Name: 1");
    o.Headers = {};
    o.Body = BodyType::Own;
    EXPECT_EQ(CheckRequestOptions(o, "", ""), "请填写一行自定义的 Content-Type");
    o.Body = BodyType::Form;
    o.SuccessKind = RuleKind::Regex;
    EXPECT_EQ(CheckRequestOptions(o, "(", ""),
              "返回成功值规则：正则表达式无法解析（missing ): (）：(");
    o.SuccessKind = RuleKind::Marker;
    o.FailureKind = RuleKind::HttpStatus;
    EXPECT_EQ(CheckRequestOptions(o, "", "OK"),
              "返回失败值规则：状态码应为三位数字或范围，以逗号分隔，形如 201,200 或 200-299：OK");
    o.FailureKind = RuleKind::Marker;
    // What the old matcher took but RE2 does not (a look-ahead), refused with RE2's words.
    o.Pending = {RuleKind::Regex, "ok(?=!)"};
    EXPECT_EQ(CheckRequestOptions(o, "", ""),
              "处理中规则：正则表达式无法解析（invalid perl operator: (?=）：ok(?=!)");
}

} // namespace
