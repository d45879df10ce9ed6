// The interface page as a new user meets it: typed work is never lost (Add with nothing chosen,
// "增加新接口" after typing, leaving with unsaved edits), deleting asks first, the snipe tasks'
// lists follow every edit, and "测试" sends one attempt and shows its verdict and reply.
#include "InterfacePageFixture.h"
#include "support/EventRecorder.h"
#include "support/FakeRegistrar.h"

#include <QApplication>

namespace regsniper::test {
namespace {

// A new user has no interfaces yet, so Add must work with nothing selected: it takes the fields as
// a new entry, selects it and shows no message.
TEST_F(InterfacePageTest, AddWithNothingChosenAddsTheTypedInterfaceAndShowsIt) {
    State().InterfaceList.clear();
    // Refilling from the emptied list leaves the combo box without a selection, index -1. The
    // assert stops the test if the page selects something by itself, because the case would then
    // be a different one.
    page_->Refill();
    ASSERT_EQ(Combo()->currentIndex(), -1);
    Edit("NameEdit")->setText("first");
    Edit("SuccessEdit")->setText("ok");
    Click("AddButton");
    EXPECT_EQ(Names(), std::vector<std::string>{"first"});
    EXPECT_EQ(Combo()->currentText(), "first");
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(InterfacePageTest, ChoosingAddNewKeepsWhatWasTyped) {
    Choose("beta");
    Edit("NameEdit")->setText("delta");
    Edit("Field_Email")->setText("d@example.com");
    ChooseAddNew();
    EXPECT_EQ(Edit("NameEdit")->text(), "delta");
    EXPECT_EQ(Edit("Field_Email")->text(), "d@example.com");
    // The typed name went in over beta's fields, so this Add has to append a fourth entry after
    // gamma and not write into index 1, where beta sits.
    Click("AddButton");
    EXPECT_EQ(Names().back(), "delta");
    EXPECT_EQ(State().InterfaceList[1].InterFaceName, "beta"); // beta itself untouched
}

TEST_F(InterfacePageTest, LeavingWithUnsavedEditsOffersToSave) {
    // No answerer is in place here: with nothing edited OfferSave returns true at once, which
    // means the caller may leave.
    EXPECT_TRUE(page_->OfferSave()) << "nothing typed: nothing asked";
    struct Case {
        QMessageBox::StandardButton answer;
        bool leaves;
        const char* nameAfter;
    };
    // Cancel stays and stores nothing, Discard leaves and stores nothing, Save leaves and renames
    // the entry. Save has to come last, since after it the list holds "alpha2" and choosing
    // "alpha" would find no such entry.
    for (const Case& c :
         {Case{QMessageBox::Cancel, false, "alpha"}, Case{QMessageBox::Discard, true, "alpha"},
          Case{QMessageBox::Save, true, "alpha2"}}) {
        Choose("alpha");
        Edit("NameEdit")->setText("alpha2");
        // One answerer for each round, so Asked holds just this round's question and the
        // comparison also proves that it was asked once.
        QuestionAnswerer answer(c.answer);
        EXPECT_EQ(page_->OfferSave(), c.leaves);
        EXPECT_EQ(answer.Asked, std::vector<std::string>{"接口设置已修改，是否保存？"});
        EXPECT_EQ(State().InterfaceList[0].InterFaceName, c.nameAfter);
        // Discard must also put the stored name back in the field, otherwise the dropped edit
        // would still be on the page.
        if (c.answer == QMessageBox::Discard) {
            EXPECT_EQ(Edit("NameEdit")->text(), "alpha");
        }
    }
}

TEST_F(InterfacePageTest, DeleteAnsweredNoKeepsTheInterface) {
    QuestionAnswerer no(QMessageBox::No);
    Choose("gamma");
    Click("DeleteButton");
    EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    // The list in memory and the file are checked apart: an empty file shows that a refused delete
    // does not even trigger a save.
    EXPECT_EQ(SavedFile(), "");
}

// The snipe tasks keep their own copies: adding, renaming and deleting on this page change
// neither task, running or idle, until its "接口重载".
TEST_F(InterfacePageTest, EditsReachNoSnipeTaskByThemselves) {
    QuestionAnswerer yes(QMessageBox::Yes);
    State().Task1Interfaces = {Interface("alpha"), Interface("beta")};
    State().Task1Interfaces[1].Enabled = false;
    State().Task2Interfaces = {Interface("beta")};
    State().Task2Running = 1;
    const ApiList task1 = State().Task1Interfaces;
    const ApiList task2 = State().Task2Interfaces;

    ChooseAddNew();
    Edit("NameEdit")->setText("delta");
    Click("AddButton");
    Choose("beta");
    Edit("NameEdit")->setText("beta2");
    Click("SaveButton");
    Choose("alpha");
    Click("DeleteButton");

    ASSERT_EQ(Names(), (std::vector<std::string>{"beta2", "gamma", "delta"}));
    EXPECT_EQ(State().Task1Interfaces, task1);
    EXPECT_EQ(State().Task2Interfaces, task2);
    State().Task2Running = 0;
}

// "测试" is a real order: each one is a run of its own on the event bus (which the history and
// the alerts read), as the command line's register is.
TEST_F(InterfacePageTest, TestButtonShowsVerdictReasonAndReply) {
    FakeRegistrar registrar(FakeRegistrar::Tls::None);
    const auto events = std::make_shared<EventRecorder>();
    State().Events.AddSink(events);
    struct Case {
        const char* reply;
        const char* verdict;
    };
    for (const Case& c : {Case{"status=ok-alpha", "结果：成功（回复中有返回成功值）"},
                          Case{"status=fail", "结果：失败（回复中有返回失败值“fail”）"},
                          Case{"busy", "结果：未知（回复中既没有返回成功值，也没有返回失败值）"},
                          Case{"", "结果：未知（没有得到回复：HTTP 503）"}}) {
        SCOPED_TRACE(c.reply);
        registrar.SetReply(*c.reply != '\0' ? FakeReply::Text(c.reply)
                                            : FakeReply::Text("down").WithStatus(503));
        Choose("alpha");
        Text("UrlEdit")->setPlainText(QString::fromStdString(registrar.Url("/reg?d=$DOMAIN$")));
        std::string verdict;
        std::string reply;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->objectName() == "TestResult") {
                verdict = box->text().toStdString();
                reply = box->detailedText().toStdString();
                box->accept();
            }
        });
        poll.start(5);
        page_->TestInterfaceWith("try.com");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !verdict.empty(); }, 5000));
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_EQ(reply.rfind(c.reply, 0), 0u) << reply; // the reply as the core reads it
        EXPECT_EQ(registrar.Requests().back().Target, "/reg?d=try.com");
    }
    EXPECT_EQ(State().InterfaceList[0].CommonUrl, Interface("alpha").CommonUrl)
        << "a test does not save the edits";
    ASSERT_TRUE(QTest::qWaitFor([&] { return events->Lines().size() >= 16; }, 5000));
    State().Events.RemoveSink(events);
    std::vector<std::string> expected;
    for (const char* verdict : {"success", "failure", "unknown", "unknown"}) {
        const bool won = std::string(verdict) == "success";
        for (std::string line : {std::string("started"), std::string("launched 1"),
                                 "finished 1 " + std::string(verdict),
                                 std::string(won ? "ended success" : "ended limit")}) {
            expected.push_back(line);
        }
    }
    EXPECT_EQ(events->Lines(), expected);
    for (const EngineEvent& event : events->Events()) {
        if (const auto* started = std::get_if<RunStarted>(&event)) {
            EXPECT_EQ(started->Engine, EngineKind::Register);
            EXPECT_EQ(started->Domain, "try.com");
        }
    }
}

} // namespace
} // namespace regsniper::test
