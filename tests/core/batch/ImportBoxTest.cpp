#include "core/batch/ImportBox.h"

#include "core/app/AppState.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

using namespace regsniper;
using regsniper::test::ScopedMessageRecorder;
using regsniper::test::TestWorkDir;

namespace {

struct CountingView : RefreshTarget {
    std::atomic<int> refreshes{0};
    void Refresh() override { ++refreshes; }
};

class ImportCommandTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(state.AllDomains.At(0), (DomainInfo{.Domain = "x.cn", .PageRank = "4"}));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ImportCommandTest, BothImportsRunInOrderAndTheExportWins) {
    dir.Write("both.txt.xml", "<qiv_domain=y.com>\n");
    EXPECT_EQ(ImportCommand(state, dir.File("both.txt.xml").string()),
              ImportCommandResult::Imported);
    ASSERT_EQ(state.AllDomains.size(), 1u);
    EXPECT_EQ(state.AllDomains.Domain(0), "y.com");
}

TEST_F(ImportCommandTest, PastedListWithAPathLikeLineFailsAsOneMissingFile) {
    ASSERT_EQ(ImportCommand(state, "old.com"), ImportCommandResult::Imported);
    const std::string pasted = "a.com\nnotes.txt\nb.com.xml\n";
    EXPECT_EQ(ImportCommand(state, pasted), ImportCommandResult::FileFailed);
    EXPECT_TRUE(state.AllDomains.empty());
    EXPECT_TRUE(state.FilteredIndex.empty());
    ASSERT_EQ(messages.Texts().size(), 1u) << "the command stops at the first failure";
    EXPECT_EQ(messages.Texts()[0], pasted + ": No such file or directory");
}
