// The log window while a task runs: each entry under the time it was written, new entries while
// the window is open, opened at the newest entry, and a reader scrolled back left where he reads.
#include "SnipePageFixture.h"

#include "gui/snipe/CDialogRegInfoShow.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>

namespace regsniper::test {
namespace {

class LogWindowTest : public SnipePageTest {
protected:
    CDialogRegInfoShow& Window() { return *Page().LogWindow(); }
    QString Shown() { return Window().Edit()->toPlainText(); }
    QScrollBar& Scroll() { return *Window().Edit()->verticalScrollBar(); }
    // An entry as the engine appends it to a task's log.
    void Append(int task, const std::string& entry) {
        State().Task(task).LogFeed.Get()->SetText(entry);
    }
    int Entries() { return static_cast<int>(Shown().count(QString::fromUtf8("次抢注"))); }
};

TEST_F(LogWindowTest, ARunningTasksEntriesShowLiveEachUnderItsTime) {
    FakeRegistrar registrar;
    PrepareBusyTask(registrar, 1, 20);
    Click(Group(1).StartStop());
    ASSERT_TRUE(WaitFor([&] { return registrar.RequestCount() >= 1; }));
    Click(Group(1).Info());
    ASSERT_TRUE(WaitFor([&] { return Entries() >= 1; }));
    const int first = Entries();
    EXPECT_TRUE(WaitFor([&] { return Entries() >= first + 2; })) << "the window follows the task";
    Click(Group(1).StartStop());

    const QRegularExpression timed(
        QString::fromUtf8("^\\d{4}-\\d\\d-\\d\\d "
                          "\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\n——————————————————\\n第\\d+次抢注\\n"));
    EXPECT_TRUE(timed.match(Shown()).hasMatch()) << Shown().left(80).toStdString();
    EXPECT_EQ(Shown().count(QRegularExpression("(?m)^\\d{4}-\\d\\d-\\d\\d ")), Entries());
}

TEST_F(LogWindowTest, OpensAtTheNewestAndFollowsOnlyAReaderAtTheEnd) {
    Page();
    for (int i = 0; i < 200; ++i) {
        Append(1, "第" + std::to_string(i) + "次抢注\r\n");
    }
    Append(2, "第0次抢注\r\n");
    QCoreApplication::processEvents();
    EXPECT_FALSE(Window().isVisible());

    Window().ShowLog(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(Entries(), 200);
    ASSERT_GT(Scroll().maximum(), 0);
    EXPECT_EQ(Scroll().value(), Scroll().maximum()) << "opens at the newest entry";

    // The other task's entries stay out of this task's view.
    Append(2, "第1次抢注\r\n");
    Append(1, "第200次抢注\r\n");
    ASSERT_TRUE(WaitFor([&] { return Entries() == 201; }));
    EXPECT_TRUE(Shown().endsWith(QString::fromUtf8("第200次抢注\n")));
    EXPECT_EQ(Scroll().value(), Scroll().maximum());

    Scroll().setValue(10);
    Append(1, "第201次抢注\r\n");
    ASSERT_TRUE(WaitFor([&] { return Entries() == 202; }));
    EXPECT_EQ(Scroll().value(), 10) << "a reader scrolled back stays where he reads";

    Window().ShowLog(2);
    EXPECT_EQ(Entries(), 2);
}

} // namespace
} // namespace regsniper::test
