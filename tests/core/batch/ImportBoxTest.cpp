/*
 * Runs ImportCommand on text as it would stand in the import box and checks its result, the
 * domains left in AppState, and the messages recorded. The fixture gives each test a fresh state
 * with a counting view attached, plus a directory for the files that tests name by path. The last
 * test instead sends a table of boxes through one state, so each case starts from the list the
 * case before it left.
 */
#include "core/batch/ImportBox.h"

#include "core/app/AppState.h"
#include "support/FileModes.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace regsniper;
using regsniper::test::ScopedMessageRecorder;
using regsniper::test::TestWorkDir;

namespace {

// The counter is atomic, so Refresh may be called from another thread while a test reads it.
struct CountingView : RefreshTarget {
    std::atomic<int> refreshes{0};
    void Refresh() override { ++refreshes; }
};

class ImportCommandTest : public ::testing::Test {
protected:
    // The body runs after the member initialisers, so view already exists here although it is
    // declared last.
    ImportCommandTest() { state.AllDomainsView.Set(view); }

    std::vector<std::string> Domains() const {
        std::vector<std::string> names;
        for (size_t i = 0; i < state.AllDomains.size(); ++i) {
            names.emplace_back(state.AllDomains.Domain(i));
        }
        return names;
    }

    TestWorkDir dir;
    ScopedMessageRecorder messages;
    AppState state;
    std::shared_ptr<CountingView> view = std::make_shared<CountingView>();
};

} // namespace

TEST_F(ImportCommandTest, PromptTextIsRefusedAndTheListsStay) {
    ASSERT_EQ(ImportCommand(state, "keep.com"), ImportCommandResult::Imported);
    const std::string prompt = "输入域名：\r\n1、拖入Varnolt软件导出结果\r\n文件“.xml”地址\r\n"
                               "2、复制粘贴域名列表\r\n3、拖入txt文件";
    EXPECT_EQ(ImportCommand(state, prompt), ImportCommandResult::PromptText);
    // A typed domain ahead of the prompt does not save the text: the whole box is refused, so
    // typed.com must not show up in the list.
    EXPECT_EQ(ImportCommand(state, "typed.com\n" + prompt), ImportCommandResult::PromptText);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"需要清空默认说明文字", "需要清空默认说明文字"}));
    EXPECT_EQ(Domains(), (std::vector<std::string>{"keep.com"}));
}

TEST_F(ImportCommandTest, PastedTextIsImportedWhole) {
    std::string pasted;
    for (int i = 0; i < 20000; ++i) {
        pasted += "name" + std::to_string(i) + ".com\r\n";
    }
    // Each line has 10 fixed bytes plus its digits, 288890 bytes in all, so the text is well past
    // this bound. Finding name19999.com below shows that the end was not cut off and that the CR
    // was stripped.
    ASSERT_GT(pasted.size(), 102299u);
    EXPECT_EQ(ImportCommand(state, pasted), ImportCommandResult::Imported);
    ASSERT_EQ(state.AllDomains.size(), 20000u);
    EXPECT_EQ(state.AllDomains.Domain(19999), "name19999.com");
    EXPECT_EQ(state.FilteredIndex.size(), 20000u);
    EXPECT_GE(view->refreshes, 2) << "emptied view first, then the new list";
}

TEST_F(ImportCommandTest, TextNamingTxtOrXmlIsAFilePath) {
    dir.Write("list.txt", "a.com\nb.net\n");
    dir.Write("export.xml", "<qiv_domain=x.cn><qiv_PR=4>\n");
    EXPECT_EQ(ImportCommand(state, dir.File("list.txt").string()), ImportCommandResult::Imported);
    EXPECT_EQ(Domains(), (std::vector<std::string>{"a.com", "b.net"}));
    EXPECT_EQ(ImportCommand(state, dir.File("export.xml").string()), ImportCommandResult::Imported);
    ASSERT_EQ(state.AllDomains.size(), 1u);
    // The comparison covers the whole record, so fields the export line does not give must stay
    // empty.
    EXPECT_EQ(state.AllDomains.At(0), (DomainInfo{.Domain = "x.cn", .PageRank = "4"}));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ImportCommandTest, AnXmlFileIsTheQueryExport) {
    // The name holds both extensions. Getting y.com out of the tag shows that the file was parsed
    // as an export, not as a plain list.
    dir.Write("both.txt.xml", "<qiv_domain=y.com>\n");
    EXPECT_EQ(ImportCommand(state, dir.File("both.txt.xml").string()),
              ImportCommandResult::Imported);
    ASSERT_EQ(state.AllDomains.size(), 1u);
    EXPECT_EQ(state.AllDomains.Domain(0), "y.com");
}

TEST_F(ImportCommandTest, BoxTextAndFilesAsATable) {
    using namespace std::string_literals;
    std::filesystem::create_directory(dir.File("Lists"));
    dir.Write("Lists/MyList.TXT", "UPPER.com\n");
    // The s suffix keeps the zero bytes, where a plain literal would end at the first one. After
    // the byte order mark FF FE each unit has its low byte first, so 2D 4E is U+4E2D, the 中 of the
    // expected list.
    dir.Write("le.txt", "\xFF\xFE"s + "A\0.\0c\0o\0m\0\r\0\n\0\x2D\x4E.\0c\0n\0"s);
    dir.Write("be.txt", "\xFE\xFF"s + "\0b\0.\0n\0e\0t\0\n"s);
    // The literal is split because a hex escape takes in any hex digits that follow, and the a of
    // a.com is one.
    dir.Write("bom8.txt", "\xEF\xBB\xBF"
                          "a.com\nb.net\n");
    dir.Write("binary.txt", "ab\0\x01\x02 c.com\n"s);
    dir.Write("sheet.csv", "Domain,Price\n\"Ab.com\",12\n  c.net , 3\n");
    dir.Write("noext", "x.org\n");
    const bool fifo = test::MakeFifo(dir.File("pipe.txt"));
    // The name is 244 characters, below the usual limit of 255 for one name, so the open fails as
    // a missing file. The message is expected to keep the first 200 bytes of the path and add
    // three dots.
    const std::string longMissing = dir.File(std::string(240, 'm') + ".txt").string();
    const std::string root = dir.Path().string() + "/";
    struct Case {
        std::string Box;
        ImportCommandResult Result;
        std::vector<std::string> Domains;
        std::string Message; // empty: none
    };
    // Names ending in .txt or .xml count as domains when the box has several lines, while a single
    // line with a path is opened even without an extension. The CSV case keeps the first column,
    // its heading included. Failed files expect an empty list: binary.txt comes right after
    // Single.COM, so single.com must be gone by then.
    const Case cases[] = {
        {"  spaced.com  \n\tB.net\t\n", ImportCommandResult::Imported, {"spaced.com", "b.net"}, ""},
        {"a.com\nnotes.txt\nb.com.xml\n",
         ImportCommandResult::Imported,
         {"a.com", "notes.txt", "b.com.xml"},
         ""},
        {"  " + root + "Lists/MyList.TXT \r\n", ImportCommandResult::Imported, {"upper.com"}, ""},
        {root + "le.txt", ImportCommandResult::Imported, {"a.com", "中.cn"}, ""},
        {root + "be.txt", ImportCommandResult::Imported, {"b.net"}, ""},
        {root + "bom8.txt", ImportCommandResult::Imported, {"a.com", "b.net"}, ""},
        {root + "sheet.csv", ImportCommandResult::Imported, {"domain", "ab.com", "c.net"}, ""},
        {root + "noext", ImportCommandResult::Imported, {"x.org"}, ""},
        {"Single.COM", ImportCommandResult::Imported, {"single.com"}, ""},
        {root + "binary.txt",
         ImportCommandResult::FileFailed,
         {},
         root + "binary.txt: 不是文本列表"},
        {root + "pipe.txt", ImportCommandResult::FileFailed, {}, root + "pipe.txt: 不是普通文件"},
        {root + "Lists", ImportCommandResult::FileFailed, {}, root + "Lists: Is a directory"},
        {longMissing,
         ImportCommandResult::FileFailed,
         {},
         longMissing.substr(0, 200) + "...: No such file or directory"},
    };
    for (const Case& c : cases) {
        if (!fifo && c.Box.ends_with("pipe.txt")) {
            continue; // a system without FIFOs
        }
        // A new recorder for each case keeps one case's message from counting in the next.
        ScopedMessageRecorder caseMessages;
        EXPECT_EQ(ImportCommand(state, c.Box), c.Result) << c.Box;
        EXPECT_EQ(Domains(), c.Domains) << c.Box;
        EXPECT_EQ(caseMessages.Texts(),
                  c.Message.empty() ? std::vector<std::string>{} : std::vector{c.Message})
            << c.Box;
    }
}
