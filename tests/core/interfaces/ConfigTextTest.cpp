#include "core/interfaces/ConfigText.h"
#include "core/text/Strings.h"

#include <gtest/gtest.h>

using namespace regsniper;

namespace {

// A record whose every field holds a different text, so a field written to or read from the
// wrong tag shows.
ApiInfo DistinctRecord(const std::string& tag) {
    ApiInfo r;
    r.InterFaceName = "名称" + tag;
    r.CommonUrl = "https://api.example/reg?d=$DOMAIN$&k=$APIKEY$" + tag;
    // Two flags cannot hold distinct texts, so they get opposite values, both the reverse of a new
    // ApiInfo. Swapped flags, or flags left at their defaults, then fail the comparison.
    r.IsPost = true;
    r.IsGet = false;
    r.SuccessValue = "成功" + tag;
    r.FailureValue = "失败" + tag;
    r.PostData = "domain=$DOMAIN$&year=$REGYEAR$" + tag;
    r.FirstName = "三" + tag;
    r.LastName = "张" + tag;
    r.Address = "长安街1号" + tag;
    r.Provice = "北京" + tag;
    r.PostCode = "100000" + tag;
    r.Country = "CN" + tag;
    r.PhoneNum = "+86.1012345678" + tag;
    r.Email = "a@b.cn" + tag;
    r.Organization = "某公司" + tag;
    r.City = "北京市" + tag;
    r.ApiKey = "key" + tag;
    r.ApiName = "apiname" + tag;
    r.ClientIP = "127.0.0.1" + tag;
    r.AccountUserName = "user" + tag;
    r.RegYear = "1" + tag;
    return r;
}

// What the file gives the reader: the Windows program read it in text mode.
ConfigContents ReadBack(const std::string& written) {
    // Only the pair CR LF is changed, and that includes pairs inside values, so a value written
    // with CR LF is read back with LF.
    return ReadConfigText(ReplaceAll(written, "\r\n", "\n"));
}

// The body has to bring its own line ends. The line break after the start marker keeps the first
// tag away from the block's very first character, where a flag is not recognised.
std::string Block(int k, const std::string& body) {
    const std::string n = std::to_string(k);
    return "<InterFaceApi(" + n + ")>\n" + body + "</InterFaceApi(" + n + ")>\n";
}

} // namespace

TEST(ConfigText, WritesTheProgramsLayoutByteForByte) {
    ApiInfo r;
    r.InterFaceName = "N";
    r.CommonUrl = "U";
    r.IsPost = false;
    r.IsGet = true;
    r.SuccessValue = "S";
    r.FailureValue = "F";
    r.PostData = "P";
    r.FirstName = "a";
    r.LastName = "b";
    r.Address = "c";
    r.Provice = "d";
    r.PostCode = "e";
    r.Country = "f";
    r.PhoneNum = "g";
    r.Email = "h";
    r.Organization = "i";
    r.City = "j";
    r.ApiKey = "k";
    r.ApiName = "l";
    r.ClientIP = "m";
    r.AccountUserName = "n";
    r.RegYear = "o";
    // The numbered markers are left out here so that the same text can serve for blocks 0 and 1.
    const std::string block =
        "<InterFaceName>N</InterFaceName>\r\n<CommonUrl>U</CommonUrl>\r\n"
        "<SuccessValue>S</SuccessValue>\r\n<FailureValue>F</FailureValue>\r\n"
        "<PostData>P</PostData>\r\n<IsPost>False</IsPost>\r\n<IsGet>True</IsGet>\r\n"
        "<FirstName>a</FirstName>\r\n<LastName>b</LastName>\r\n<Address>c</Address>\r\n"
        "<Provice>d</Provice>\r\n<PostCode>e</PostCode>\r\n<Country>f</Country>\r\n"
        "<PhoneNum>g</PhoneNum>\r\n<Email>h</Email>\r\n<Organization>i</Organization>\r\n"
        "<City>j</City>\r\n<ApiKey>k</ApiKey>\r\n<ApiName>l</ApiName>\r\n"
        "<ClientIP>m</ClientIP>\r\n<AccountUserName>n</AccountUserName>\r\n"
        "<RegYear>o</RegYear>\r\n";
    ApiInfo second = r;
    second.IsPost = true;
    second.IsGet = false;
    // Whole tag pairs are replaced, not just the words. Otherwise the second call would also turn
    // the True that the first one had just set back into False.
    std::string secondBlock = ReplaceAll(block, "<IsPost>False</IsPost>", "<IsPost>True</IsPost>");
    secondBlock = ReplaceAll(secondBlock, "<IsGet>True</IsGet>", "<IsGet>False</IsGet>");

    // Fixes the order that other readers of the file depend on: blocks by number, then SkinIndex,
    // then the count, each line ending in CR LF.
    EXPECT_EQ(WriteConfigText({r, second}, 7),
              "<InterFaceApi(0)>\r\n" + block + "</InterFaceApi(0)>\r\n" + "<InterFaceApi(1)>\r\n" +
                  secondBlock + "</InterFaceApi(1)>\r\n" +
                  "<SkinIndex>7</SkinIndex>\r\n<InterFaceApiNum>2</InterFaceApiNum>\r\n");
    // Tags and markers: 559 bytes per block with a one-digit number, plus the two flag words.
    EXPECT_EQ(WriteConfigText({ApiInfo{}}, 0).size() - WriteConfigText({}, 0).size(), 559u + 4 + 5);
}

TEST(ConfigText, EmptyListIsTheHeaderAlone) {
    EXPECT_EQ(WriteConfigText({}, 0), "<SkinIndex>0</SkinIndex>\r\n"
                                      "<InterFaceApiNum>0</InterFaceApiNum>\r\n");
    // The skin index has to survive even when there is no block in front of it.
    const ConfigContents read = ReadBack(WriteConfigText({}, 12));
    EXPECT_TRUE(read.Interfaces.empty());
    EXPECT_EQ(read.SkinIndex, 12);
}

TEST(ConfigText, EveryFieldRoundTrips) {
    ApiInfo odd = DistinctRecord("-2");
    odd.IsPost = false;
    odd.IsGet = true;
    odd.PostData = "";                           // an empty value
    odd.Address = "第一行\n第二行";              // a line break
    odd.Organization = "<b>粗体</b> & <i>x</i>"; // tags that are not its own
    odd.Enabled = false;                         // never stored: every loaded record is enabled
    // The awkward record stands last, which is why index 2 is the one whose Enabled is corrected
    // below.
    const ApiList written{DistinctRecord("-0"), DistinctRecord("-1"), odd};

    const ConfigContents read = ReadBack(WriteConfigText(written, 5));
    ApiList expected = written;
    expected[2].Enabled = true;
    EXPECT_EQ(read.Interfaces, expected);
    EXPECT_EQ(read.SkinIndex, 5);
}

TEST(ConfigText, LineBreakInsideAValueComesBackAsLf) {
    ApiInfo r = DistinctRecord("");
    r.PostData = "a=1\r\nb=2";
    const ConfigContents read = ReadBack(WriteConfigText({r}, 0));
    ASSERT_EQ(read.Interfaces.size(), 1u);
    // Such a value changes once, on its first trip through the file. From then on it holds only LF
    // and stays the same.
    EXPECT_EQ(read.Interfaces[0].PostData, "a=1\nb=2");
}

TEST(ConfigText, TwoHundredInterfacesRoundTrip) {
    ApiList written;
    for (int i = 0; i < 200; ++i) {
        // The running number is part of each text field, so a record that took a value from its
        // neighbour would differ. The block numbers cover one, two and three digits.
        written.push_back(DistinctRecord(std::to_string(i)));
    }
    const std::string text = WriteConfigText(written, 3);
    ASSERT_GT(text.size(), 10000u);
    const ConfigContents read = ReadBack(text);
    EXPECT_EQ(read.Interfaces, written);
    EXPECT_EQ(read.SkinIndex, 3);
}

TEST(ConfigText, CountComesFromTheHeaderNotFromTheBlocks) {
    const std::string body = "<InterFaceName>x</InterFaceName>\n<IsGet>True</IsGet>\n";
    // Blocks 0 and 2 of a count of 3: the two records present, none made up for block 1.
    const ConfigContents gap =
        ReadConfigText(Block(0, body) + Block(2, body) + "<InterFaceApiNum>3</InterFaceApiNum>\n");
    ASSERT_EQ(gap.Interfaces.size(), 2u);
    EXPECT_EQ(gap.Interfaces[0].InterFaceName, "x");
    EXPECT_EQ(gap.Interfaces[1].InterFaceName, "x");
    EXPECT_EQ(gap.MissingBlocks, 1);
    EXPECT_FALSE(gap.Clean);

    // Blocks at or above the count are ignored.
    const ConfigContents extra =
        ReadConfigText(Block(0, body) + Block(1, body) + "<InterFaceApiNum>1</InterFaceApiNum>");
    EXPECT_EQ(extra.Interfaces.size(), 1u);
    EXPECT_FALSE(extra.Clean);
    // The header may stand anywhere, and the count is read like any number.
    const ConfigContents reordered = ReadConfigText("<InterFaceApiNum>  2abc</InterFaceApiNum>\n" +
                                                    Block(1, body) + Block(0, body));
    EXPECT_EQ(reordered.Interfaces.size(), 2u);
    EXPECT_TRUE(reordered.Clean);
}

TEST(ConfigText, WithoutTheHeaderEveryCompleteBlockLoads) {
    // What a save cut short before its header leaves: blocks 2 and 0, and a block cut in half.
    const std::string text =
        Block(2, "<InterFaceName>two</InterFaceName>\n") +
        Block(0, "<InterFaceName>zero</InterFaceName>\n<ApiKey>k</ApiKey>\n") +
        "<InterFaceApi(3)>\n<InterFaceName>cut</InterFaceName>\n<SkinIndex>4</SkinIndex>";
    const ConfigContents read = ReadConfigText(text);
    ASSERT_EQ(read.Interfaces.size(), 2u);
    // Without a count the records follow their block numbers, not their place in the text, and
    // gaps close up. Block 0 becomes index 0 and block 2 becomes index 1. Block 3 has no end
    // marker and is left out.
    EXPECT_EQ(read.Interfaces[0].InterFaceName, "zero");
    EXPECT_EQ(read.Interfaces[0].ApiKey, "k");
    EXPECT_EQ(read.Interfaces[1].InterFaceName, "two");
    EXPECT_EQ(read.SkinIndex, 4);
    EXPECT_FALSE(read.Clean);
    EXPECT_TRUE(ReadConfigText("").Clean) << "an empty file holds nothing to lose";
}

TEST(ConfigText, WriterOutputIsClean) {
    // The three sizes stand for the header alone, a single block, and block numbers that reach two
    // digits.
    for (size_t n : {0u, 1u, 12u}) {
        EXPECT_TRUE(ReadBack(WriteConfigText(ApiList(n, DistinctRecord("")), 0)).Clean) << n;
    }
}

TEST(ConfigText, XmlTemplateInPostDataKeepsTheFieldsItNames) {
    ApiInfo r = DistinctRecord("-0");
    // PostData is written before Email, ApiKey, ApiName, IsGet and RegYear, so these copies come
    // ahead of the real tags. A reader that took the first match in the block would load $EMAIL$
    // as the address.
    r.PostData = "<Create><Email>$EMAIL$</Email><Phone>$PHONENUM$</Phone>"
                 "<Auth><ApiKey>$APIKEY$</ApiKey><ApiName>$APINAME$</ApiName></Auth>"
                 "<IsGet>True</IsGet></InterFaceApi(0)><RegYear>$REGYEAR$</RegYear></Create>";
    ApiInfo second = DistinctRecord("-1");
    // This value holds the end marker of its own block and the start marker of block 0. Neither
    // may end the block early or be taken for another record.
    second.PostData = "<x></InterFaceApi(1)><InterFaceApi(0)></x>";
    const ApiList written{r, second};
    EXPECT_EQ(ReadBack(WriteConfigText(written, 1)).Interfaces, written);
    // Read twice over: what was read back writes the same bytes again.
    const std::string text = WriteConfigText(written, 1);
    EXPECT_EQ(WriteConfigText(ReadBack(text).Interfaces, 1), text);
}

// Option values and template values that hold tag text come back as themselves, and no option
// is taken from inside a value; a value without escape-like text is written as it is.
TEST(ConfigText, TagTextInsideValuesNeverReadsAsOptions) {
    struct Case {
        const char* Name;
        void (*Set)(ApiInfo&);
        const char* Written; // a line the file must hold, nullptr for none
    };
    const Case cases[] = {
        {"header holding a tag",
         [](ApiInfo& r) { r.Options.Headers = {"X-Note: <BodyType>Json</BodyType>"}; },
         "<RequestHeader>X-Note: &lt;BodyType&gt;Json&lt;/BodyType&gt;</RequestHeader>\r\n"},
        {"pending value holding a rule tag",
         [](ApiInfo& r) { r.Options.Pending.Text = "<SuccessRule>HttpStatus</SuccessRule>"; },
         nullptr},
        {"XML post data holding RegYear, then a limit",
         [](ApiInfo& r) { r.PostData = "<RegYear>1</RegYear><MaxPerMinute>1</MaxPerMinute>"; },
         nullptr},
        {"year holding a limit", [](ApiInfo& r) { r.RegYear = "1<MaxPerMinute>1</MaxPerMinute>"; },
         nullptr},
        {"block end inside an option",
         [](ApiInfo& r) { r.Options.Pending.Text = "</InterFaceApi(0)><InterFaceApi(1)>"; },
         nullptr},
        {"escape-like texts", [](ApiInfo& r) { r.Options.Pending.Text = "&lt; &amp;gt; &amp"; },
         "<PendingValue>&amp;lt; &amp;amp;gt; &amp</PendingValue>\r\n"},
        {"a plain ampersand", [](ApiInfo& r) { r.Options.Headers = {"Cookie: a=1&b=2"}; },
         "<RequestHeader>Cookie: a=1&b=2</RequestHeader>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ApiInfo r = DistinctRecord("");
        c.Set(r);
        const ApiList written{r, DistinctRecord("-1")};
        const std::string text = WriteConfigText(written, 0);
        if (c.Written != nullptr) {
            EXPECT_NE(text.find(c.Written), std::string::npos) << text;
        }
        const ConfigContents back = ReadBack(text);
        EXPECT_EQ(back.Interfaces, written);
        EXPECT_TRUE(back.Clean);
        EXPECT_EQ(WriteConfigText(back.Interfaces, 0), text);
    }
}

TEST(ConfigText, BlockNumbersMatchWhole) {
    // Block 10 stands first; block 1 is missing and must not borrow block 10's text.
    std::string text;
    for (int k : {10, 0, 2, 3, 4, 5, 6, 7, 8, 9}) {
        text += Block(k, "<InterFaceName>b" + std::to_string(k) + "</InterFaceName>\n");
    }
    text += "<InterFaceApi(01)>\n<InterFaceName>zero-one</InterFaceName>\n</InterFaceApi(01)>\n";
    text += "<InterFaceApiNum>11</InterFaceApiNum>\n";
    const ConfigContents read = ReadConfigText(text);
    ASSERT_EQ(read.Interfaces.size(), 10u);
    EXPECT_EQ(read.Interfaces[0].InterFaceName, "b0");
    EXPECT_EQ(read.Interfaces[1].InterFaceName, "b2");
    EXPECT_EQ(read.Interfaces[8].InterFaceName, "b9");
    EXPECT_EQ(read.Interfaces[9].InterFaceName, "b10");
    EXPECT_EQ(read.MissingBlocks, 1);
}

TEST(ConfigText, OnlyTheExactWordTrueSetsAFlag) {
    struct Case {
        std::string Line;
        bool IsPost;
    };
    const Case cases[] = {
        {"<IsPost>True</IsPost>", true},  {"<IsPost>true</IsPost>", false},
        {"<IsPost>TRUE</IsPost>", false}, {"<IsPost> True</IsPost>", false},
        {"<IsPost>1</IsPost>", false},    {"<IsPost>False</IsPost>", false},
        {"<ISPOST>True</ISPOST>", false},
    };
    // The tag always follows the line break that Block adds, so only its spelling decides the
    // result. No case has an IsGet tag, and a missing flag reads as false.
    for (const Case& c : cases) {
        const ConfigContents read =
            ReadConfigText(Block(0, c.Line + "\n") + "<InterFaceApiNum>1</InterFaceApiNum>");
        ASSERT_EQ(read.Interfaces.size(), 1u);
        EXPECT_EQ(read.Interfaces[0].IsPost, c.IsPost) << c.Line;
        EXPECT_FALSE(read.Interfaces[0].IsGet) << c.Line;
    }
    // At the block's very first character the flag does not count.
    const ConfigContents atStart =
        ReadConfigText("<InterFaceApi(0)><IsGet>True</IsGet></InterFaceApi(0)><InterFaceApiNum>1</"
                       "InterFaceApiNum>");
    EXPECT_FALSE(atStart.Interfaces.at(0).IsGet);
}

TEST(ConfigText, FieldsAreReadInOrderThenFromTheTopOfTheirBlock) {
    const std::string text =
        Block(0, "<ApiKey>hand-edited first</ApiKey>\n<InterFaceName>n</InterFaceName>\n"
                 "<Address>Main <City>Fake</City> St</Address>\n<Email>x</Email>y</Email>\n"
                 "<City>Real</City>\n") +
        "<InterFaceApiNum>1</InterFaceApiNum>";
    // The search for each field goes on from the end of the one before. City is looked for after
    // Address has ended, which skips Fake and finds Real. ApiKey comes after City in the written
    // order, is not found from there on, and is then searched for from the top of the block.
    const ApiInfo r = ReadConfigText(text).Interfaces.at(0);
    EXPECT_EQ(r.InterFaceName, "n");
    EXPECT_EQ(r.Address, "Main <City>Fake</City> St");
    EXPECT_EQ(r.City, "Real") << "a tag inside an earlier field's value is not the field";
    EXPECT_EQ(r.ApiKey, "hand-edited first") << "a field out of order is found from the top";
    EXPECT_EQ(r.Email, "x") << "a value holding its own end tag is cut there";
    EXPECT_EQ(r.Country, "") << "missing tags give empty text";
}

TEST(ConfigText, NulByteDoesNotHideTheRestOfTheFile) {
    // The explicit length is needed because a string built from the bare literal would end at the
    // NUL, and the test would never see what follows it.
    std::string text = Block(0, std::string("<InterFaceName>a\0b</InterFaceName>\n", 36)) +
                       "<SkinIndex>2</SkinIndex><InterFaceApiNum>1</InterFaceApiNum>";
    const ConfigContents read = ReadConfigText(text);
    ASSERT_EQ(read.Interfaces.size(), 1u);
    EXPECT_EQ(read.Interfaces[0].InterFaceName, std::string("a\0b", 3));
    EXPECT_EQ(read.SkinIndex, 2);
}

TEST(ConfigText, DamagedCountMakesNoBlankInterfaces) {
    const ConfigContents read = ReadConfigText("<InterFaceApiNum>2000000000</InterFaceApiNum>");
    EXPECT_TRUE(read.Interfaces.empty());
    EXPECT_EQ(read.MissingBlocks, 2000000000);
    EXPECT_FALSE(read.Clean);
    const ConfigContents negative = ReadConfigText("<InterFaceApiNum>-5</InterFaceApiNum>");
    EXPECT_TRUE(negative.Interfaces.empty());
    EXPECT_EQ(negative.MissingBlocks, 0);
}

TEST(ConfigText, TenThousandInterfacesLoadWhole) {
    ApiList written(10002, ApiInfo{});
    written.back().InterFaceName = "last";
    const ConfigContents read = ReadBack(WriteConfigText(written, 0));
    EXPECT_EQ(read.Interfaces, written);
    EXPECT_TRUE(read.Clean);
    EXPECT_EQ(read.MissingBlocks, 0);
}

TEST(ConfigText, OverlappingBlocksLoadWithoutBorrowingText) {
    // Every start tag first, then every end tag: each block's span holds all the others.
    std::string text;
    for (int k = 0; k < 50; ++k) {
        text += "<InterFaceApi(" + std::to_string(k) + ")><InterFaceName>n" + std::to_string(k) +
                "</InterFaceName>";
    }
    for (int k = 0; k < 50; ++k) {
        text += "</InterFaceApi(" + std::to_string(k) + ")>";
    }
    const ConfigContents read = ReadConfigText(text + "<InterFaceApiNum>50</InterFaceApiNum>");
    // Block k ends where block k+1 starts, so only the last is whole.
    ASSERT_EQ(read.Interfaces.size(), 1u);
    EXPECT_EQ(read.Interfaces[0].InterFaceName, "n49");
    EXPECT_EQ(read.MissingBlocks, 49);
}
