// The interface page driven through its controls: Refill, Select, Get/Post, Save, Add, Delete,
// the token buttons, and system.xml written after each change.
#include "InterfacePageFixture.h"
#include "app/CMainApp.h"
#include "core/interfaces/ConfigFile.h"
#include "core/interfaces/ConfigText.h"
#include "core/text/Strings.h"

#include <utility>

namespace regsniper::test {
namespace {

// These tests work the page through its own controls and then compare three places that have to
// agree: the widgets, the records in State().InterfaceList and the text of system.xml. Add and
// Save carry the edits into a record, bring the combo up to date and write the file, while the Get
// and Post radios change a shown record without waiting for Save. The combo's last item stands for
// no record, so commands that need one are refused there. Later tests cover where tokens are
// inserted and how records stored by another editor are merged in.
TEST_F(InterfacePageTest, ShowsEveryInterfaceThenTheAddNewItemAndTheFirstRecord) {
    EXPECT_EQ(ComboItems(),
              (QStringList{"alpha", "beta", "gamma", QString::fromUtf8("增加新接口")}));
    EXPECT_EQ(Combo()->currentIndex(), 0);
    EXPECT_EQ(Edit("NameEdit")->text(), "alpha");
    EXPECT_EQ(Edit("Field_Email")->text(), "alpha@example.com");
    EXPECT_TRUE(Find<QRadioButton>("GetRadio")->isChecked());
    EXPECT_FALSE(Text("PostDataEdit")->isEnabled());

    Choose("beta");
    EXPECT_EQ(page_->CurrentInterface(), 1);
    EXPECT_EQ(Text("UrlEdit")->toPlainText(), "http://127.0.0.1/beta?d=$DOMAIN$");
    EXPECT_TRUE(Find<QRadioButton>("PostRadio")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("GetRadio")->isChecked());
    EXPECT_TRUE(Text("PostDataEdit")->isEnabled());
    EXPECT_TRUE(messages_.Texts().empty());
}

// The edits come out empty because nothing was typed after beta was chosen; typed text would be
// carried over to the new item instead.
TEST_F(InterfacePageTest, AddNewItemEmptiesTheEditsAndResetsTheMethodToGet) {
    Choose("beta");
    ChooseAddNew();
    EXPECT_TRUE(Edit("NameEdit")->text().isEmpty());
    EXPECT_TRUE(Text("UrlEdit")->toPlainText().isEmpty());
    EXPECT_TRUE(Text("PostDataEdit")->toPlainText().isEmpty());
    EXPECT_TRUE(Edit("Field_Email")->text().isEmpty());
    EXPECT_TRUE(Find<QRadioButton>("GetRadio")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("PostRadio")->isChecked());
    EXPECT_FALSE(Text("PostDataEdit")->isEnabled());
    EXPECT_EQ(page_->CurrentInterface(), 1); // stays until another interface is chosen
}

TEST_F(InterfacePageTest, AddAppendsEveryByteShowsTheNewInterfaceAndSavesTheFile) {
    ChooseAddNew();
    // A POST template far beyond a kilobyte, with multi-byte text across the old cut.
    const std::string postData =
        "domain=$DOMAIN$&note=" + std::string(1015, 'x') + "中文模板" + std::string(3000, 'y');
    Edit("NameEdit")->setText(QString::fromUtf8("新接口"));
    Text("UrlEdit")->setPlainText("https://127.0.0.1/reg");
    // The add-new item has no record, so this click only sets the radio, and Add reads the method
    // from it.
    Click("PostRadio");
    Text("PostDataEdit")->setPlainText(QString::fromStdString(postData));
    Edit("SuccessEdit")->setText("OK");
    Edit("Field_City")->setText(QString::fromUtf8("杭州"));
    Click("AddButton");

    // This has to be an ASSERT: the lines below take the last record and would describe gamma if
    // nothing had been added.
    ASSERT_EQ(Names(), (std::vector<std::string>{"alpha", "beta", "gamma", "新接口"}));
    const ApiInfo& added = State().InterfaceList.back();
    // The length is 21 + 1015 + 12 + 3000 = 4048 bytes, the four Chinese characters taking three
    // UTF-8 bytes each. A shortened copy or a split character would fail here.
    EXPECT_EQ(added.PostData, postData);
    EXPECT_TRUE(added.IsPost);
    EXPECT_FALSE(added.IsGet);
    EXPECT_EQ(added.City, "杭州");
    EXPECT_EQ(page_->CurrentInterface(), 3);
    EXPECT_EQ(Combo()->currentText(), QString::fromUtf8("新接口"));
    EXPECT_EQ(Text("PostDataEdit")->toPlainText().toStdString(), postData);
    EXPECT_FALSE(page_->HasUnsavedEdits());
    // The template is looked for exactly as typed, so escaping its ampersand in the file would
    // fail this check.
    EXPECT_NE(SavedFile().find(postData), std::string::npos);
    EXPECT_TRUE(messages_.Texts().empty());
}

// Each row breaks one rule: Add needs the add-new item and an unused name, while Save and Delete
// need a real interface.
TEST_F(InterfacePageTest, RefusedCommandsChangeNothing) {
    struct Case {
        const char* name;
        const char* select; // nullptr: the add-new item
        const char* typedName;
        const char* button;
        const char* message;
    };
    const Case cases[] = {
        {"add while an interface is shown", "beta", "delta", "AddButton", "选择错误接口"},
        {"add with a name in use", nullptr, "gamma", "AddButton", "接口已经存在"},
        {"save while the add-new item is shown", nullptr, "delta", "SaveButton", "选择错误接口"},
        {"delete the add-new item", nullptr, "", "DeleteButton", "选择错误接口"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each row starts empty, so one message is compared with one expected
        // text and earlier rows cannot mix in.
        ScopedMessageRecorder messages;
        const ApiList before = State().InterfaceList;
        c.select != nullptr ? Choose(c.select) : ChooseAddNew();
        // The name is typed after the choice, because showing beta fills this edit with beta's own
        // name.
        Edit("NameEdit")->setText(c.typedName);
        Click(c.button);
        EXPECT_EQ(messages.Texts(), Messages{c.message});
        EXPECT_EQ(State().InterfaceList, before);
    }
    // The fixture starts with an empty file, so one check after the loop proves that none of the
    // four refusals wrote it.
    EXPECT_EQ(SavedFile(), "");
}

TEST_F(InterfacePageTest, EmptySuccessMarkerWarnsButTheCommandCompletes) {
    ChooseAddNew();
    Edit("NameEdit")->setText(""); // no interface has an empty name yet
    Click("AddButton");
    EXPECT_EQ(messages_.Texts(), Messages{"返回值为空"});
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_EQ(Names().back(), "");

    // Gamma is still at index 2, since the unnamed interface was appended after it.
    Choose("gamma");
    Edit("SuccessEdit")->clear();
    Click("SaveButton");
    // The recorder keeps adding to its list, so the second entry is the warning from this Save and
    // the first is the one from Add.
    EXPECT_EQ(messages_.Texts(), (Messages{"返回值为空", "返回值为空"}));
    EXPECT_EQ(State().InterfaceList[2].SuccessValue, "");
}

TEST_F(InterfacePageTest, SaveCopiesTheEditsRefillsTheComboAfterARenameAndWritesTheFile) {
    Choose("beta");
    Edit("NameEdit")->setText("beta2");
    Edit("Field_ApiKey")->setText("K-123");
    // Beta is a POST interface, and this click already switches its record to GET; the Save that
    // follows must keep that.
    Click("GetRadio");
    Click("SaveButton");

    const ApiInfo& saved = State().InterfaceList[1];
    EXPECT_EQ(saved.InterFaceName, "beta2");
    EXPECT_EQ(saved.ApiKey, "K-123");
    EXPECT_TRUE(saved.IsGet);
    EXPECT_FALSE(saved.IsPost);
    EXPECT_EQ(ComboItems()[1], "beta2");
    EXPECT_EQ(Combo()->currentText(), "beta2");
    // Only the name can supply this text: the URL, success value and e-mail of the record still
    // contain plain "beta".
    EXPECT_NE(SavedFile().find("beta2"), std::string::npos);
    EXPECT_NE(SavedFile().find("K-123"), std::string::npos);

    // Saving again right away works: the combo and the record agree.
    Click("SaveButton");
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(InterfacePageTest, DeleteRemovesTheChosenInterfaceKeepsTheOthersAndShowsTheFirst) {
    // The answerer has to exist before the click, because the question is asked while the click is
    // being handled.
    QuestionAnswerer yes(QMessageBox::Yes);
    Choose("beta");
    Click("DeleteButton");
    EXPECT_EQ(yes.Asked, std::vector<std::string>{"确定删除接口“beta”吗？"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "gamma"}));
    EXPECT_EQ(page_->CurrentInterface(), 0);
    EXPECT_EQ(Edit("NameEdit")->text(), "alpha");
    // The name, URL, success value and e-mail of the record all contained "beta", so finding none
    // of it shows that the whole block has gone.
    EXPECT_EQ(SavedFile().find("beta"), std::string::npos);
    EXPECT_NE(SavedFile().find("gamma"), std::string::npos);

    // No choice is needed between these clicks: the page shows the first remaining interface after
    // a delete, so alpha goes first and then gamma.
    Click("DeleteButton");
    Click("DeleteButton");
    EXPECT_TRUE(State().InterfaceList.empty());
    EXPECT_EQ(Combo()->count(), 1);
    EXPECT_EQ(Combo()->currentIndex(), -1); // only the add-new item, none selected
    // With no item selected both commands do nothing and stay silent, unlike on the selected
    // add-new item, where they report an error.
    Click("SaveButton");
    Click("DeleteButton");
    EXPECT_TRUE(messages_.Texts().empty());
    // Three deletions asked three questions; the fourth click found nothing to delete and did not
    // ask.
    EXPECT_EQ(yes.Asked.size(), 3u);
}

TEST_F(InterfacePageTest, MethodRadiosChangeTheShownInterfaceAtOnceWithoutSave) {
    Choose("gamma");
    Click("PostRadio");
    EXPECT_TRUE(State().InterfaceList[2].IsPost);
    EXPECT_FALSE(State().InterfaceList[2].IsGet);
    EXPECT_TRUE(Text("PostDataEdit")->isEnabled());
    // Gamma began as GET, so going to POST and back proves both directions, with the two flags
    // staying opposite.
    Click("GetRadio");
    EXPECT_TRUE(State().InterfaceList[2].IsGet);
    EXPECT_FALSE(Text("PostDataEdit")->isEnabled());

    // On the add-new item the radios only prepare the method of the next Add.
    const ApiList before = State().InterfaceList;
    ChooseAddNew();
    Click("PostRadio");
    EXPECT_EQ(State().InterfaceList, before);
    EXPECT_TRUE(Text("PostDataEdit")->isEnabled());
}

TEST_F(InterfacePageTest, MethodChoiceOnAnInterfaceIsSavedAtOnce) {
    // What the file says about gamma's method, as the program reads it back.
    const auto savedGamma = [this] {
        // The file is written with CRLF line ends, which are turned into LF before the text is
        // parsed. It is read again on each call, so the result is what the last click stored.
        const ApiList saved = ReadConfigText(ReplaceAll(SavedFile(), "\r\n", "\n")).Interfaces;
        // ASSERT cannot be used here, because it returns no value and this lambda must return a
        // pair.
        EXPECT_EQ(saved.size(), 3u);
        // With a wrong count the result is {false, false}, which equals neither expected pair, so
        // the test fails without indexing past the end.
        return saved.size() == 3 ? std::pair{saved[2].IsGet, saved[2].IsPost}
                                 : std::pair{false, false};
    };
    Choose("gamma");
    Click("PostRadio");
    EXPECT_EQ(savedGamma(), std::pair(false, true));
    Click("GetRadio");
    EXPECT_EQ(savedGamma(), std::pair(true, false));

    // The add-new item has no record to save; the file keeps what it had.
    const std::string before = SavedFile();
    ChooseAddNew();
    Click("PostRadio");
    EXPECT_EQ(SavedFile(), before);
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(InterfacePageTest, TokensGoToTheUrlEditUntilThePostDataEditIsFocused) {
    // Qt gives keyboard focus only within an active window, and the insert target follows focus,
    // so the test stops if activation fails.
    page_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page_.get()));
    Choose("beta");
    Text("UrlEdit")->setPlainText("u=");
    // setPlainText leaves the cursor at the start, and the tokens would then land in front of
    // "u=".
    Text("UrlEdit")->moveCursor(QTextCursor::End);
    Text("PostDataEdit")->setPlainText("");
    Edit("Field_ApiKey")->setFocus(); // another edit has the focus: the URL edit still receives
    Click("Token_Domain");
    Click("Token_ApiKey");
    EXPECT_EQ(Text("UrlEdit")->toPlainText(), "u=$DOMAIN$$APIKEY$");

    Text("PostDataEdit")->setFocus();
    EXPECT_EQ(page_->InsertTarget(), Text("PostDataEdit"));
    Click("Token_FirstName");
    Click("Token_Province");
    Click("Token_RegYear");
    EXPECT_EQ(Text("PostDataEdit")->toPlainText(), "$FIRSRNAME$$PROVINCE$$REGYEAR$");

    // Nothing expands a city, so its button inserts nothing and says why.
    auto* city = Find<QPushButton>("Token_City");
    EXPECT_FALSE(city->isEnabled());
    EXPECT_FALSE(city->toolTip().isEmpty());
}

TEST_F(InterfacePageTest, WhatAnotherEditorSavedShowsOnTheNextVisitAndSurvivesTheNextSave) {
    {
        // A command adds an interface while the page is open.
        AppState command;
        LoadInterfaces(command);
        command.InterfaceList.push_back(Interface("from a command"));
        ASSERT_EQ(SaveInterfaces(command), 1);
    }
    Choose("beta");
    page_->hide();
    page_->show();
    // The file was empty when the command loaded it, so it stored just its own record. Showing the
    // page again puts the file's records first and then the three known only in memory.
    EXPECT_EQ(ComboItems(), (QStringList{"from a command", "alpha", "beta", "gamma",
                                         QString::fromUtf8("增加新接口")}));
    // Beta has moved from index 1 to 2, so the selection has to follow the interface and not the
    // number.
    EXPECT_EQ(Combo()->currentText(), "beta") << "the page stays on what it showed";

    ChooseAddNew();
    Edit("NameEdit")->setText("delta");
    Edit("SuccessEdit")->setText("OK");
    Click("AddButton");
    // A fresh state loaded from disk shows what was stored, independent of the page's memory.
    AppState stored;
    LoadInterfaces(stored);
    std::vector<std::string> names;
    for (const ApiInfo& api : stored.InterfaceList) {
        names.push_back(api.InterFaceName);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"from a command", "alpha", "beta", "gamma", "delta"}));
    EXPECT_TRUE(messages_.Texts().empty());
}

} // namespace
} // namespace regsniper::test
