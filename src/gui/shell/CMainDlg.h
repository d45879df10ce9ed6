// The main window: banner with the menu button, the tab area with the pages, the four-part status
// bar, and the tray icon. It loads the settings (and with them the language), lists the dial-up
// entries, applies the skin, starts the update check and opens the notice window. It opens at the
// size and place the user left it (else the program's own size) and grows with the pages' layouts.
// Enter does nothing; Esc or the close box end the program, after asking when a task, the batch or
// the scheduled start is active (with a tray: whether to keep running there instead).
#pragma once
#include <QDialog>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <chrono>
#include <functional>

class QGridLayout;
class QLabel;
class QToolButton;
class QTabBar;

namespace regsniper {

struct AppState;
class CDialig_news;
class CDialog_Soft_Set;
class CInterFaceSet;
class CRegAllDomain;
class CRegOneDomain;
class CStatusBar;
class CTeachVideo;
class HistoryPage;
class TrayIcon;
class WatchPage;

class CMainDlg : public QDialog {
    Q_OBJECT
public:
    // The tabs, in order.
    enum Tab { SnipeTab, BatchTab, InterfaceTab, HistoryTab, WatchTab, TutorialTab, SkinTab };

    // `updateDelay`: how long after initialisation the update check runs; `trayPresent` asks
    // whether the desktop has a tray to keep running in (by default the desktop's own answer).
    // `state`: the program's, which outlives the window.
    explicit CMainDlg(AppState& state, QWidget* parent = nullptr,
                      std::chrono::milliseconds updateDelay = std::chrono::seconds(5),
                      std::function<bool()> trayPresent = {});
    ~CMainDlg() override;

    QTabBar* Tabs() const { return tabs_; }
    CStatusBar* StatusBar() const { return statusBar_; }
    QLabel* Banner() const { return banner_; }
    QToolButton* MenuButton() const { return menuButton_; }
    TrayIcon* Tray() const { return tray_; }
    // The program's own window size, the one it opens at the first time.
    static QSize DefaultSize();
    // The page on screen in the tab area (nullptr when none).
    QWidget* VisiblePage() const;
    CRegOneDomain* SnipePage() const { return snipePage_; }
    CRegAllDomain* BatchPage() const { return batchPage_; }
    CDialog_Soft_Set* DialUpPage() const { return dialUpPage_; }
    CTeachVideo* TutorialPage() const { return tutorialPage_; }
    CInterFaceSet* InterfacePage() const { return interfacePage_; }
    // Made when first wanted (its tab chosen): the history store, its table and its chart cost
    // the start-up nothing.
    HistoryPage* HistoryTabPage();
    WatchPage* WatchTabPage() const { return watchPage_; }
    CDialig_news* NoticeWindow() const;

    // The entries of the menu button (the first two also on the banner's context menu).
    void ShowAboutBox();
    void ShowDialUpPage();
    void OpenWorkDir();
    void CheckForUpdateNow();
    void OpenHelp();
    // The tray's entries.
    void ShowFromTray();
    void QuitFromTray();

    // Esc and the close box: asks first while work is running.
    void reject() override;
    void done(int result) override;

signals:
    // The window is about to end (once), still on screen: the program's exit runs here, so that
    // what it reports is shown over the window.
    void Ending();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString Setting(const char* key) const;
    // The pages in their order of creation (the history page nullptr until it is made).
    std::array<QWidget*, 7> Pages() const;
    QWidget* CreateBannerRow();
    void CreateStatusBar();
    QWidget* CreateTabArea();
    void CreateTray(std::function<bool()> present);
    void RestoreGeometry();
    // Never taller than the screen's free area, the title bar on it.
    void FitIntoScreen();
    void SaveGeometry() const;
    void CreateTabs();
    // The pages in their scroll area.
    QWidget* CreatePages();
    void OnTabChanged(int index);
    void ShowOnly(QWidget* page);
    void OpenNoticeWindow();
    void OnBannerMenu(const QPoint& position);
    bool ConfirmExit();
    // Close with work running and a tray to go to: keep running there (true, window hidden),
    // end the program (false with `end` set) or stay (false).
    bool HideToTray(bool& end);

    AppState& state_;
    QToolButton* menuButton_ = nullptr;
    QLabel* banner_;
    QWidget* tabArea_ = nullptr;
    TrayIcon* tray_ = nullptr;
    QTabBar* tabs_ = nullptr;
    CStatusBar* statusBar_ = nullptr;
    CRegOneDomain* snipePage_ = nullptr;
    CRegAllDomain* batchPage_ = nullptr;
    CDialog_Soft_Set* dialUpPage_ = nullptr;
    CTeachVideo* tutorialPage_ = nullptr;
    CInterFaceSet* interfacePage_ = nullptr;
    HistoryPage* historyPage_ = nullptr;
    WatchPage* watchPage_ = nullptr;
    QGridLayout* pageCell_ = nullptr; // the one cell of the pages
    QPointer<CDialig_news> noticeWindow_;
    // The page of the last page tab, shown again when the dial-up page closes.
    QWidget* tabPage_ = nullptr;
    QPixmap background_;
    bool english_ = false;
    bool shownOnce_ = false;
    bool ending_ = false;
};

} // namespace regsniper
