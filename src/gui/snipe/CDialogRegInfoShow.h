// The log window "信息" of the two snipe tasks: one scrolling text box that shows a task's log,
// each entry under the time it was written. It follows the task live while open and opens
// scrolled to the newest entry. Closing only hides it; the snipe page reuses the one window.
#pragma once
#include <QDialog>

#include <array>
#include <cstddef>
#include <deque>
#include <string>

class QPlainTextEdit;

namespace regsniper {

struct AppState;

class CDialogRegInfoShow : public QDialog {
    Q_OBJECT
public:
    // Created hidden; from now on it keeps both tasks' entries as the engine appends them (what
    // the logs held before comes first, without times). Its text box becomes the state's
    // LogEditHandle.
    CDialogRegInfoShow(AppState& state, QWidget* parent);
    ~CDialogRegInfoShow() override;

    QPlainTextEdit* Edit() const { return edit_; }
    // Shows the log of task 1 or 2, scrolled to its newest entry.
    void ShowLog(int task);
    // The task whose log the window shows (0 before the first ShowLog).
    int ShownTask() const { return shownTask_; }

    // An entry the engine has appended to the log of `task`, written at `time` (local time).
    void AddEntry(int task, const QString& time, const std::string& entry);

private:
    struct TimedLog {
        std::string Text;
        std::deque<size_t> Sizes;
    };
    TimedLog& Log(int task) { return logs_[task == 2 ? 1 : 0]; }

    AppState& state_;
    QPlainTextEdit* edit_;
    std::array<TimedLog, 2> logs_;
    int shownTask_ = 0;
};

// How a log reads in the text box: the CR LF line ends of the log as plain line breaks.
QString LogForDisplay(QString text);

} // namespace regsniper
