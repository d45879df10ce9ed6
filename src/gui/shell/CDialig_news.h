// The notice window ("公告栏"): the vendor's notice page shown in a text browser fed by our own
// HTTP GET. Links obey the "javascript:" rule; Enter and Esc belong to the page; closing only
// hides the window for the rest of the run.
#pragma once
#include <QDialog>
#include <QTextBrowser>
#include <QUrl>

namespace regsniper {

// The page view: loads addresses on a worker thread and shows what came back.
class CHtmlCtrl2 : public QTextBrowser {
    Q_OBJECT
public:
    explicit CHtmlCtrl2(QWidget* parent);
    void Navigate(const QUrl& address);
    // The address being shown (or loading).
    QUrl Address() const { return address_; }

signals:
    // The window's OK command, sent by the vote-closed alert link.
    void OkCommand();
    // A page (or the error page of a failed load) is on screen.
    void PageShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BeforeNavigate(const QUrl& link);
    void ShowPage(const QUrl& address, int status, const std::string& body,
                  const std::string& error);

    QUrl address_;
    quint64 loads_ = 0; // only the newest load is shown
};

class CDialig_news : public QDialog {
    Q_OBJECT
public:
    explicit CDialig_news(QWidget* owner);
    CHtmlCtrl2* Browser() const { return browser_; }

private:
    void OnOK() {} // the notice window has nothing to confirm

    CHtmlCtrl2* browser_;
};

} // namespace regsniper
