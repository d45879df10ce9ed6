// The log window "最近信息": one scrolling text box that shows a copy of a task's log as it was
// when the user asked. Closing only hides it; the snipe page reuses the one window.
#pragma once
#include <QDialog>

#include <string>

class QPlainTextEdit;

namespace regsniper {

class CDialogRegInfoShow : public QDialog {
    Q_OBJECT
public:
    // Created hidden; its text box becomes the state's LogEditHandle.
    explicit CDialogRegInfoShow(QWidget* parent);
    ~CDialogRegInfoShow() override;

    QPlainTextEdit* Edit() const { return edit_; }
    // Replaces the text with `log` (CR LF line ends) and shows the window.
    void ShowLog(const std::string& log);

private:
    QPlainTextEdit* edit_;
};

// How a log reads in the text box: the CR LF line ends of the log as plain line breaks.
QString LogForDisplay(QString text);

} // namespace regsniper
