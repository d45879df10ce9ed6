#include "gui/snipe/CDialogRegInfoShow.h"

#include "core/app/AppState.h"
#include "core/snipe/TaskInterfaces.h"
#include "core/snipe/TaskLog.h"
#include "gui/shell/WidgetTargets.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace regsniper {

namespace {
// The engine's log feed of one task: called under the tasks' lock on the attempt's thread, so it
// only takes the time and posts the entry to the window.
class TimedLogFeed final : public TextTarget {
public:
    TimedLogFeed(CDialogRegInfoShow* window, int task) : window_(window), task_(task) {}
    void SetText(const std::string& entry) override {
        // Taken here and not in the posted call, so a busy GUI thread does not shift an entry's
        // time.
        const QString time =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        PostToWidget<CDialogRegInfoShow>(window_, [task = task_, time, entry](auto& window) {
            window.AddEntry(task, time, entry);
        });
    }

private:
    QPointer<CDialogRegInfoShow> window_;
    const int task_;
};

// Ask before changing the text: added lines can raise the maximum, and a view that was at the end
// would no longer count as such.
bool ScrolledToEnd(const QPlainTextEdit& edit) {
    return edit.verticalScrollBar()->value() == edit.verticalScrollBar()->maximum();
}

void ScrollToEnd(QPlainTextEdit& edit) {
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
}
} // namespace

QString LogForDisplay(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

CDialogRegInfoShow::CDialogRegInfoShow(AppState& state, QWidget* parent)
    : QDialog(parent), state_(state), edit_(new QPlainTextEdit(this)) {
    setObjectName("CDialogRegInfoShow");
    setWindowTitle(tr("最近信息"));
    resize(480, 390);
    edit_->setObjectName("LogEdit");
    edit_->setReadOnly(true);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(edit_);
    state_.LogEditHandle.Set(
        MakeTextTarget<QPlainTextEdit>(edit_, [](QPlainTextEdit& edit, const QString& text) {
            edit.setPlainText(LogForDisplay(text));
        }));
    for (int task : {1, 2}) {
        TimedLog& log = Log(task);
        log.Text = TaskLogCopy(state_, task);
        if (!log.Text.empty()) {
            log.Sizes.push_back(log.Text.size()); // dropped as one when the bound needs room
        }
        state_.Task(task).LogFeed.Set(std::make_shared<TimedLogFeed>(this, task));
    }
}

CDialogRegInfoShow::~CDialogRegInfoShow() {
    // The state outlives neither port's use of this window: both kinds are cleared here, and calls
    // already posted are dropped once the QPointer reads null.
    state_.LogEditHandle.Clear();
    for (int task : {1, 2}) {
        state_.Task(task).LogFeed.Clear();
    }
}

void CDialogRegInfoShow::ShowLog(int task) {
    shownTask_ = task;
    edit_->setPlainText(LogForDisplay(QString::fromStdString(Log(task).Text)));
    show();
    raise();
    activateWindow();
    // Comes last because the scroll range depends on the new text and on the size of the shown
    // box.
    ScrollToEnd(*edit_);
}

void CDialogRegInfoShow::AddEntry(int task, const QString& time, const std::string& entry) {
    TimedLog& log = Log(task);
    const std::string timed = time.toStdString() + "\r\n" + entry;
    const size_t before = log.Text.size();
    AppendBounded(log.Text, log.Sizes, timed, state_.Snipe.LogLimit);
    // The entry is already stored, so nothing is lost by leaving the box alone; the next ShowLog
    // rebuilds it.
    if (task != shownTask_ || !isVisible()) {
        return;
    }
    // A reader scrolled back stays where he reads; one at the end follows the newest entry.
    const bool follow = ScrolledToEnd(*edit_);
    // Growth by exactly the new entry means nothing was dropped: from 1000 bytes, a 50-byte entry
    // must give 1050. Any other size means the front of the text changed, and the box is filled
    // anew.
    if (log.Text.size() == before + timed.size()) {
        // A cursor separate from the box's own adds the text without making the view scroll to it.
        QTextCursor end(edit_->document());
        end.movePosition(QTextCursor::End);
        end.insertText(LogForDisplay(QString::fromStdString(timed)));
    } else { // old entries were dropped to keep the log bounded
        edit_->setPlainText(LogForDisplay(QString::fromStdString(log.Text)));
    }
    if (follow) {
        ScrollToEnd(*edit_);
    }
}

} // namespace regsniper
