#include "core/batch/DomainImport.h"
#include "core/batch/ExportLine.h"

#include "core/app/AppState.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

using namespace regsniper;
using regsniper::test::ScopedMessageRecorder;
using regsniper::test::TestWorkDir;

namespace {

using Names = std::vector<std::string>;

Names DomainsOf(const DomainTable& table) {
    Names names;
    for (size_t i = 0; i < table.size(); ++i) {
        names.emplace_back(table.Domain(i));
    }
    return names;
}

// Each call overwrites the same list.txt. The check on Error keeps a failed read from passing as
// an empty list.
Names ReadPlain(const TestWorkDir& dir, const std::string& bytes) {
    dir.Write("list.txt", bytes);
    FileImport read = ReadListFile(dir.File("list.txt").string(), ListFormat::PlainText);
    EXPECT_EQ(read.Error, "");
    return DomainsOf(read.Domains);
}

} // namespace

TEST(DomainImport, LineRuleOverTextAndFilesAlike) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string text;
        Names records;
    };
    // Only a line feed ends a line. Carriage returns are dropped wherever they stand, which is why
    // three names parted by them alone become one record. Nothing checks that a line is a domain:
    // "Not A Domain!" is kept, in lower case. The wide blanks are U+3000 and U+00A0 in UTF-8.
    const Case cases[] = {
        {"LF lines, duplicates kept", "a.com\nb.net\na.com\n", {"a.com", "b.net", "a.com"}},
        {"CR LF lines, last line unterminated", "a.com\r\nb.net", {"a.com", "b.net"}},
        {"blank and CR-only lines give nothing", "\n\r\n\r\r\n\na.com\n\n", {"a.com"}},
        {"CR-only line ends run together", "a.com\rb.net\rc.org\r", {"a.comb.netc.org"}},
        {"a CR inside a line is dropped", "a.c\rom\n", {"a.com"}},
        {"blanks around a line go, the rest stays", "  Not A Domain! \t\n \n", {"not a domain!"}},
        {"wide blanks go too",
         "\xE3\x80\x80"
         "a.com\xC2\xA0\n",
         {"a.com"}},
        {"empty text", "", {}},
    };
    TestWorkDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(DomainsOf(ParseListText(c.text, ListFormat::PlainText)), c.records) << c.what;
        EXPECT_EQ(ReadPlain(dir, c.text), c.records) << c.what << " (file)";
    }
    // In text a zero byte ends the text; a file with one this early is no text list.
    EXPECT_EQ(DomainsOf(ParseListText("a.com\nb.n\0et\nc.org\n"s, ListFormat::PlainText)),
              (Names{"a.com", "b.n"}));
}

TEST(DomainImport, PiecesOfAFileGiveTheRecordsOfTheWholeFile) {
    TestWorkDir dir;
    // Lines of 12 bytes with LF: the file is exactly ChunkSize long.
    std::string exact;
    // Seven digits, ".com" and LF make 12 bytes. The ASSERT below guards the sum: if ChunkSize
    // were no multiple of 12, the text would overshoot and the test would miss its edge case.
    for (size_t i = 0; exact.size() < ChunkSize; ++i) {
        std::string line = std::to_string(1000000 + i) + ".com\n";
        exact += line;
    }
    ASSERT_EQ(exact.size(), ChunkSize);
    const Names whole = DomainsOf(ParseListText(exact, ListFormat::PlainText));
    EXPECT_EQ(ReadPlain(dir, exact), whole) << "file exactly ChunkSize long";

    // A line across the boundary between the first and the second piece stays one record.
    std::string across = std::string(ChunkSize - 4, 'x') + "\nstraddle.com\nlast.net";
    const Names records = ReadPlain(dir, across);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1], "straddle.com");
    EXPECT_EQ(records[2], "last.net");

    // Past the first 4 KiB a zero byte skips only the rest of its own piece.
    std::string zero = "a.com\n" + std::string(5000, '\n') + "b.co";
    zero += '\0';
    zero += "skipped.com\n";
    // Filling up to exactly ChunkSize makes the next LF the first byte of the second piece, where
    // reading takes up again.
    zero.resize(ChunkSize, 'y');
    zero += "\nc.org\n";
    EXPECT_EQ(ReadPlain(dir, zero), (Names{"a.com", "b.co", "c.org"}));
}

TEST(DomainImport, LegacyGbkFilesAreConvertedWhole) {
    TestWorkDir dir;
    // "中文.com" and "网络.cn" in GBK, behind an ASCII line that is valid UTF-8 on its own.
    const std::string gbk = "plain.net\n\xD6\xD0\xCE\xC4.com\r\n\xCD\xF8\xC2\xE7.cn\n";
    EXPECT_EQ(ReadPlain(dir, gbk), (Names{"plain.net", "中文.com", "网络.cn"}));
    EXPECT_EQ(ReadPlain(dir, "中文.com\n"), (Names{"中文.com"})) << "UTF-8 stays as it is";

    // Legacy text found in the first piece: every piece is read again as legacy text.
    std::string big = "\xD6\xD0\xCE\xC4.com\n";
    // The ASCII lines push the last GBK name past the first piece, so it comes out right only if
    // the decision made there covers the later piece too.
    while (big.size() < ChunkSize + 100) {
        big += "ascii-name.net\n";
    }
    big += "\xCD\xF8\xC2\xE7.cn\n";
    const Names records = ReadPlain(dir, big);
    EXPECT_EQ(records.front(), "中文.com");
    EXPECT_EQ(records.back(), "网络.cn");
    // Each line ends with LF and none is blank, so the LF count is the record count. Rows left
    // over from the first reading would make it larger.
    EXPECT_EQ(records.size(), static_cast<size_t>(std::count(big.begin(), big.end(), '\n')));
    EXPECT_EQ(DomainsOf(ParseListText(gbk, ListFormat::PlainText)),
              (Names{"plain.net", "中文.com", "网络.cn"}));
}

TEST(DomainImport, ExportLinesCutTheirTagsOut) {
    struct Case {
        const char* what;
        const char* line;
        DomainInfo record;
    };
    // Each tag is searched for in the whole line on its own, so order and text between tags do not
    // matter. In the nested case the PR value runs up to the first ">" and swallows the domain
    // tag, yet the domain is still found. A missing or unclosed tag leaves its field empty, and
    // values keep their blanks.
    const Case cases[] = {
        {"all eight in order",
         "<qiv_domain=abc.com><qiv_baidu_shoulu=12><qiv_baidu_fanlian=34><qiv_baidu_power=5>"
         "<qiv_PR=6><qiv_beianhao=京ICP备1号><qiv_domain_create_date=2001-02-03><qiv_register="
         "已注册>",
         {"abc.com", "12", "34", "5", "6", "京ICP备1号", "2001-02-03", "已注册"}},
        {"any order, text between, values as they stand",
         "x<qiv_register=><qiv_PR= 7 > y <qiv_domain_create_date=2010><qiv_domain=d.cn>z",
         {.Domain = "d.cn", .PageRank = " 7 ", .CreateDate = "2010"}},
        {"first occurrence counts", "<qiv_domain=one.com><qiv_domain=two.com>", {"one.com"}},
        {"unclosed PR tag is empty", "<qiv_domain=a.net><qiv_PR=9", {.Domain = "a.net"}},
        {"a value runs to the next >, over other tags",
         "<qiv_PR=<qiv_domain=a.cc>",
         {.Domain = "a.cc", .PageRank = "<qiv_domain=a.cc"}},
        {"no tags: a record of empty fields", "domain,shoulu,pr", {}},
        {"tags are case-sensitive", "<QIV_DOMAIN=a.com><qiv_pr=3>", {}},
    };
    for (const auto& c : cases) {
        DomainTable table;
        table.AppendFields(ParseExportLine(c.line));
        EXPECT_EQ(table.At(0), c.record) << c.what;
    }
}

TEST(DomainImport, ExportFileKeepsHeaderLinesAndSkipsBlankOnes) {
    TestWorkDir dir;
    dir.Write("out.xml", "header line\r\n\r\n<qiv_domain=a.com><qiv_PR=3>\r\n");
    FileImport read = ReadListFile(dir.File("out.xml").string(), ListFormat::QueryExport);
    // Three lines give two records: the blank one is skipped, but the header, having no tags,
    // stays as a record of empty fields.
    ASSERT_EQ(read.Domains.size(), 2u);
    EXPECT_EQ(read.Domains.At(0), DomainInfo{});
    EXPECT_EQ(read.Domains.At(1), (DomainInfo{.Domain = "a.com", .PageRank = "3"}));
}

TEST(DomainImport, UnreadableFileShowsItsMessageAndLeavesTheListEmpty) {
    TestWorkDir dir;
    ScopedMessageRecorder messages;
    AppState state;
    // An earlier row is needed to show that a failed import still empties the list and its index.
    ImportPastedText(state, "old.com\n");
    ASSERT_EQ(state.AllDomains.size(), 1u);

    const std::string missing = dir.File("missing.txt").string();
    EXPECT_FALSE(ImportTextFile(state, missing));
    EXPECT_TRUE(state.AllDomains.empty());
    EXPECT_TRUE(state.FilteredIndex.empty());
    EXPECT_FALSE(ImportQueryExport(state, dir.Path().string())) << "a folder cannot be read";
    // ASSERT stops the test here, so the two subscripts below are never out of range. The text
    // after the colon is the system's wording for the error.
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_EQ(messages.Texts()[0], missing + ": No such file or directory");
    EXPECT_EQ(messages.Texts()[1], dir.Path().string() + ": Is a directory");
}

TEST(DomainImport, ImportFiltersTheNewListWithKindAllUnderTheCurrentSettings) {
    AppState state;
    // The other suffix boxes stay ticked. "a.com" falls with COM off, "longer.net" has 10 bytes
    // against a maximum of 8, and ".net" has its suffix at the first byte. Only row 1 is left,
    // while the table keeps all four.
    state.SuffixAll = 0;
    state.SuffixCOM = 0;
    state.MaxLength = 8;
    ImportPastedText(state, "a.com\nb.net\nlonger.net\n.net\n");
    EXPECT_EQ(state.AllDomains.size(), 4u);
    EXPECT_EQ(state.FilteredIndex, (std::vector<int32_t>{1}));
}

// The line rule as it reads: CRs out, the blanks around the line off (again while any are
// left), nothing kept of an empty line, A-Z in lower case.
std::optional<std::string> ReferenceLineRule(std::string line) {
    std::erase(line, '\r');
    static const std::string blanks[] = {" ", "\t", "\v", "\f", "\xC2\xA0", "\xE3\x80\x80"};
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string& blank : blanks) {
            for (; line.starts_with(blank); trimmed = true) {
                line.erase(0, blank.size());
            }
            for (; line.ends_with(blank); trimmed = true) {
                line.erase(line.size() - blank.size());
            }
        }
    }
    if (line.empty()) {
        return std::nullopt;
    }
    for (char& c : line) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return line;
}

// Random lines of the pieces that decide the rule (upper case, CRs and blanks inside and around,
// two-byte and three-byte characters and wide blanks, lengths about the eight bytes a word
// holds) import as the rule reads.
TEST(DomainImport, PlainLinesImportAsTheRuleReads) {
    static const std::string pieces[] = {"a", "Z",  "Q",  ".",        "7",
                                         "-", "@",  "[",  "`",        "{",
                                         " ", "\t", "\r", "\xC2\xA0", "\xE3\x80\x80",
                                         "é"};
    std::mt19937 rng(28);
    std::uniform_int_distribution<size_t> length(0, 19), piece(0, std::size(pieces) - 1);
    std::string text;
    Names expected;
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        for (size_t n = length(rng); n > 0; --n) {
            line += pieces[piece(rng)];
        }
        text += line + "\n";
        if (auto record = ReferenceLineRule(line)) {
            expected.push_back(*record);
        }
    }
    EXPECT_EQ(DomainsOf(ParseListText(text, ListFormat::PlainText)), expected);
    TestWorkDir dir;
    EXPECT_EQ(ReadPlain(dir, text), expected) << "from a file";
}
