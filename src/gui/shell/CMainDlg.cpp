#include "gui/shell/CMainDlg.h"

#include "app/CMainApp.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/settings/Settings.h"
#include "core/shell/ConnectionType.h"
#include "core/shell/DialEntries.h"
#include "core/shell/Skin.h"
#include "core/shell/UpdateCheck.h"
#include "core/snipe/ScheduledStart.h"
#include "gui/batch/CRegAllDomain.h"
#include "gui/history/HistoryPage.h"
#include "gui/interfaces/CInterFaceSet.h"
#include "gui/shell/CAboutDlg.h"
#include "gui/shell/CDIALOG_UPDATE.h"
#include "gui/shell/CDialig_news.h"
#include "gui/shell/CDialog_Soft_Set.h"
#include "gui/shell/CStatusBar.h"
#include "gui/shell/CTeachVideo.h"
#include "gui/shell/DesktopState.h"
#include "gui/shell/DialogUnits.h"
#include "gui/shell/Fonts.h"
#include "gui/shell/GuiSkin.h"
#include "gui/shell/GuiThread.h"
#include "gui/shell/LanguageMenu.h"
#include "gui/shell/PageScroller.h"
#include "gui/shell/Resources.h"
#include "gui/shell/SpacedLayout.h"
#include "gui/shell/TrayIcon.h"
#include "gui/shell/UiLanguage.h"
#include "gui/shell/WidgetTargets.h"
#include "gui/shell/YesNoQuestion.h"
#include "gui/snipe/CRegOneDomain.h"
#include "gui/watch/WatchPage.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace regsniper {

namespace {
constexpr int kStatusBarHeight = 22;
constexpr Qt::WindowFlags kMainWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
constexpr const char* kGeometryKey = "MainWindow/geometry";

// A dialog's push buttons take Enter when they have the focus ("auto default"); here a stray
// Enter would start a task again or disarm the scheduled start, so no button of the window
// takes it (buttons of separate dialogs, such as the about box, keep their OK on Enter). `part`:
// the window or a page made later.
void KeepEnterFromButtons(QWidget& window, QWidget& part) {
    for (QPushButton* button : part.findChildren<QPushButton*>()) {
        if (button->window() == &window) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
    }
}

// What an exit would end without a word: a snipe task, the batch or a scheduled start still
// waiting for its moment (once it has fired, its button reads armed until pressed, but nothing
// waits any more).
bool WorkActive(const AppState& state) {
    return state.Task1Running.load() != 0 || state.Task2Running.load() != 0 ||
           state.BatchRunning.load() != 0 || ArmedSchedule(state).has_value();
}
} // namespace

CMainDlg::CMainDlg(AppState& state, QWidget* parent, std::chrono::milliseconds updateDelay,
                   std::function<bool()> trayPresent)
    : QDialog(parent, kMainWindowFlags), state_(state), banner_(new QLabel(this)) {
    InitResources();
    setObjectName("MainWindow");
    setWindowIcon(QIcon(":/icons/app.png"));
    background_ = QPixmap(":/images/background.png");

    LoadSettings(state);
    UseNetworkSettings(state);
    // Before the first text is made: every caption below comes through the translation.
    english_ = InstallUiLanguage(StartUiLanguage(state.WorkDir, state.Settings.Get("ui_language")));
    setWindowTitle(Setting("caption"));
    EnumerateDialEntries(state);
    CreateStatusBar();

    auto* layout = SpacedLayout<QVBoxLayout>(this, {}, 0);
    layout->addWidget(CreateBannerRow());
    layout->addWidget(CreateTabArea(), 1);
    layout->addWidget(statusBar_);
    KeepEnterFromButtons(*this, *this);
    setSizeGripEnabled(true);
    resize(DefaultSize());
    RestoreGeometry();
    FitIntoScreen();
    CreateTray(std::move(trayPresent));

    ApplySkin(state, AttachStyleSheet);

    state.UpdateDialog.Set(std::make_shared<GuiUpdatePrompt>(this));
    StartUpdateCheckThread(state, updateDelay, [self = QPointer<CMainDlg>(this)] {
        // The updater runs: end the program as OK would, so it can replace our files.
        PostToWidget<CMainDlg>(self, [](CMainDlg& dialog) { dialog.done(QDialog::Accepted); });
    });
}

QString CMainDlg::Setting(const char* key) const {
    return QString::fromStdString(state_.Settings.Get(key));
}

QSize CMainDlg::DefaultSize() {
    return DuSize(535, 365);
}

void CMainDlg::RestoreGeometry() {
    restoreGeometry(OpenDesktopState(state_.WorkDir)->value(kGeometryKey).toByteArray());
}

void CMainDlg::FitIntoScreen() {
    const QRect available = screen()->availableGeometry();
    // Before the window is first shown its frame is not known: the title bar is the style's.
    const int frame = std::max(frameGeometry().height() - height(),
                               style()->pixelMetric(QStyle::PM_TitleBarHeight));
    if (height() + frame > available.height()) {
        resize(width(), available.height() - frame);
    }
    if (y() < available.top() || y() + height() + frame > available.bottom() + 1) {
        move(x(), available.top());
    }
}

void CMainDlg::SaveGeometry() const {
    OpenDesktopState(state_.WorkDir)->setValue(kGeometryKey, saveGeometry());
}

CMainDlg::~CMainDlg() {
    state_.StatusBar.Clear();
    state_.UpdateDialog.Clear();
    state_.SnipePage.Clear();
    // Pages go in the reverse of their creation.
    delete historyPage_;
    delete interfacePage_;
    delete tutorialPage_;
    delete dialUpPage_;
    delete batchPage_;
    delete snipePage_;
}

void CMainDlg::CreateStatusBar() {
    statusBar_ = new CStatusBar(this);
    statusBar_->setFixedHeight(kStatusBarHeight);
    statusBar_->SetPartText(0, tr("程序就绪"));
    statusBar_->SetPartText(1, tr("官网") + Setting("vendor_site"));
    statusBar_->SetPartText(2, tr("联系QQ ") + Setting("vendor_contact"));
    statusBar_->SetPartText(3, tr("网卡就绪"));
    state_.StatusBar.Set(statusBar_->MakePort());
    statusBar_->SetPartText(3, CoreText(ConnectionText(DecideConnection(ReadConnectionFacts()))));
}

// The menu sits on the banner, at its right end: the pages keep the height they always had.
QWidget* CMainDlg::CreateBannerRow() {
    auto* row = new QWidget(this);
    row->setObjectName("BannerRow");
    row->setFixedHeight(DuY(43));
    // A wider window continues the banner's blue to its right edge.
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet("#BannerRow { background-color: rgb(96, 166, 226); }");
    banner_->setParent(row);
    banner_->setObjectName("Banner");
    banner_->setPixmap(QPixmap(":/images/banner.png"));
    banner_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Artwork wider than the window is cut at the right, never widening the window.
    banner_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The about box and the dial-up page stay on the banner's context menu, where the program
    // always had them; the menu button has them too.
    banner_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(banner_, &QLabel::customContextMenuRequested, this, &CMainDlg::OnBannerMenu);

    menuButton_ = new QToolButton(row);
    menuButton_->setObjectName("MenuButton");
    menuButton_->setText(tr("菜单"));
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(menuButton_);
    menu->setObjectName("MainMenu");
    menu->addAction(tr("关于 %1(&A)...").arg(Setting("caption")), this, &CMainDlg::ShowAboutBox);
    menu->addAction(tr("拨号设置(&D)..."), this, &CMainDlg::ShowDialUpPage);
    menu->addAction(tr("打开工作目录(&W)"), this, &CMainDlg::OpenWorkDir);
    QAction* update = menu->addAction(tr("检查更新(&U)"), this, &CMainDlg::CheckForUpdateNow);
    // Without a manifest address there is nothing to ask.
    update->setEnabled(!ManifestAddress(state_).empty());
    menu->addAction(tr("帮助(&H)"), this, &CMainDlg::OpenHelp);
    menu->addMenu(new LanguageMenu(state_.WorkDir, english_, menu));
    menuButton_->setMenu(menu);

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->addWidget(banner_, 1);
    layout->addWidget(menuButton_, 0, Qt::AlignVCenter);
    return row;
}

void CMainDlg::CreateTray(std::function<bool()> present) {
    tray_ = present ? new TrayIcon(state_, this, std::move(present)) : new TrayIcon(state_, this);
    connect(tray_, &TrayIcon::ShowRequested, this, &CMainDlg::ShowFromTray);
    connect(tray_, &TrayIcon::QuitRequested, this, &CMainDlg::QuitFromTray);
}

QWidget* CMainDlg::CreateTabArea() {
    tabArea_ = new QWidget(this);
    tabArea_->setObjectName("TabArea");
    auto* layout = SpacedLayout<QVBoxLayout>(tabArea_, {}, 0);
    CreateTabs();
    layout->addWidget(tabs_);
    layout->addWidget(CreatePages(), 1);
    return tabArea_;
}

void CMainDlg::CreateTabs() {
    tabs_ = new QTabBar(tabArea_);
    tabs_->setObjectName("Tabs");
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setFont(SongTiFont(12, true, true));
    for (const QString& caption : {tr("单个抢注"), tr("批量注册"), tr("接口设置"), tr("历史记录"),
                                   tr("监视列表"), tr("视频教程"), tr("更换皮肤")}) {
        tabs_->addTab(caption);
    }
    connect(tabs_, &QTabBar::currentChanged, this, &CMainDlg::OnTabChanged);
}

QWidget* CMainDlg::CreatePages() {
    // The pages share one cell of the pane: the one shown fills it.
    auto* pane = new QFrame;
    pane->setObjectName("TabPane");
    pane->setFrameShape(QFrame::StyledPanel);
    pageCell_ = new QGridLayout(pane);
    pageCell_->setContentsMargins(0, 0, 0, 0);

    snipePage_ = new CRegOneDomain(state_, pane);
    batchPage_ = new CRegAllDomain(state_, pane);
    dialUpPage_ = new CDialog_Soft_Set(state_, pane);
    tutorialPage_ = new CTeachVideo(state_, pane);
    interfacePage_ = new CInterFaceSet(state_, pane);
    watchPage_ = new WatchPage(state_, pane);
    state_.SnipePage.Set(
        MakeRefreshTarget<CRegOneDomain>(snipePage_, [](CRegOneDomain& page) { page.update(); }));
    for (QWidget* page : Pages()) {
        if (page != nullptr) {
            pageCell_->addWidget(page, 0, 0);
            page->hide();
        }
    }
    // "注册接口设置" of the batch page's menu opens the interface page as its tab would.
    connect(batchPage_, &CRegAllDomain::InterfaceSettingsRequested, this,
            [this] { tabs_->setCurrentIndex(InterfaceTab); });
    connect(dialUpPage_, &CDialog_Soft_Set::Closed, this, [this] {
        if (tabPage_ != nullptr) {
            ShowOnly(tabPage_);
        }
    });
    ShowOnly(snipePage_);
    return new PageScroller(pane, tabArea_);
}

std::array<QWidget*, 7> CMainDlg::Pages() const {
    return {snipePage_,     batchPage_,   dialUpPage_, tutorialPage_,
            interfacePage_, historyPage_, watchPage_};
}

HistoryPage* CMainDlg::HistoryTabPage() {
    if (historyPage_ == nullptr) {
        historyPage_ = new HistoryPage(state_, pageCell_->parentWidget());
        pageCell_->addWidget(historyPage_, 0, 0);
        historyPage_->hide();
        KeepEnterFromButtons(*this, *historyPage_);
    }
    return historyPage_;
}

QWidget* CMainDlg::VisiblePage() const {
    for (QWidget* page : Pages()) {
        if (page != nullptr && !page->isHidden()) {
            return page;
        }
    }
    return nullptr;
}

void CMainDlg::ShowOnly(QWidget* page) {
    for (QWidget* other : Pages()) {
        if (other != nullptr && other != page) {
            other->hide();
        }
    }
    page->show();
    if (page != dialUpPage_) {
        tabPage_ = page;
    }
}

void CMainDlg::OnTabChanged(int index) {
    // Leaving the interface page with unsaved edits: offered for saving, or the user stays.
    if (index != InterfaceTab && index != SkinTab && tabPage_ == interfacePage_ &&
        !interfacePage_->OfferSave()) {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(InterfaceTab);
        return;
    }
    switch (index) {
    case SnipeTab:
        ShowOnly(snipePage_);
        break;
    case BatchTab:
        ShowOnly(batchPage_);
        break;
    case InterfaceTab:
        ShowOnly(interfacePage_);
        break;
    case HistoryTab:
        ShowOnly(HistoryTabPage());
        break;
    case WatchTab:
        ShowOnly(watchPage_);
        break;
    case TutorialTab:
        ShowOnly(tutorialPage_);
        break;
    case SkinTab:
        // The page on screen stays as it was.
        ApplySkin(state_, AttachStyleSheet);
        break;
    default:
        break;
    }
}

CDialig_news* CMainDlg::NoticeWindow() const {
    return noticeWindow_;
}

void CMainDlg::ShowAboutBox() {
    CAboutDlg about(Setting("caption"), this);
    about.exec();
}

void CMainDlg::ShowDialUpPage() {
    ShowOnly(dialUpPage_);
}

void CMainDlg::OpenWorkDir() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(state_.WorkDir)));
}

void CMainDlg::OpenHelp() {
    QDesktopServices::openUrl(QUrl(Setting("help_url")));
}

void CMainDlg::CheckForUpdateNow() {
    Threads().Start([self = QPointer<CMainDlg>(this), &state = state_] {
        const UpdateOutcome outcome = RunUpdateCheck(state);
        PostToWidget<CMainDlg>(self, [outcome](CMainDlg& dialog) {
            if (outcome == UpdateOutcome::UpdaterStarted) {
                dialog.done(QDialog::Accepted);
            } else if (outcome == UpdateOutcome::UpToDate) {
                // Asked on demand, the check answers also when there is nothing new.
                QMessageBox::information(&dialog, dialog.windowTitle(), tr("已是最新版本"));
            }
        });
    });
}

void CMainDlg::ShowFromTray() {
    showNormal();
    raise();
    activateWindow();
}

void CMainDlg::QuitFromTray() {
    if (ConfirmExit()) {
        done(QDialog::Rejected);
    }
}

void CMainDlg::OnBannerMenu(const QPoint& position) {
    QMenu menu(this);
    menu.addAction(tr("关于 %1(&A)...").arg(Setting("caption")), this, &CMainDlg::ShowAboutBox);
    menu.addAction(tr("拨号设置(&D)..."), this, &CMainDlg::ShowDialUpPage);
    menu.exec(banner_->mapToGlobal(position));
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter does nothing here: the main window only ends by Esc or the close box.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CMainDlg::ConfirmExit() {
    return !WorkActive(state_) || AskYesNo(this, tr("任务正在运行，确定退出吗？"));
}

bool CMainDlg::HideToTray(bool& end) {
    end = false;
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    tr("任务正在运行。要在托盘中继续运行，还是退出程序？"), QMessageBox::NoButton,
                    this);
    QPushButton* keep = box.addButton(tr("在托盘中继续运行"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(tr("退出"), QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(tr("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(stay);
    box.exec();
    if (box.clickedButton() == keep) {
        hide();
        tray_->Notify(windowTitle(), tr("程序在托盘中继续运行"));
        return true;
    }
    end = box.clickedButton() == quit;
    return false;
}

void CMainDlg::reject() {
    if (ending_) {
        return;
    }
    if (WorkActive(state_) && tray_->Available()) {
        bool end = false;
        if (!HideToTray(end) && end) {
            QDialog::reject();
        }
        return;
    }
    if (ConfirmExit()) {
        QDialog::reject();
    }
}

void CMainDlg::done(int result) {
    if (ending_) {
        return;
    }
    ending_ = true;
    SaveGeometry();
    emit Ending();
    QDialog::done(result);
}

void CMainDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawTiledPixmap(rect(), background_);
}

void CMainDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        OpenNoticeWindow();
    }
}

void CMainDlg::OpenNoticeWindow() {
    const QString address = Setting("notice_url");
    if (address.isEmpty() || noticeWindow_) {
        return;
    }
    noticeWindow_ = new CDialig_news(this);
    noticeWindow_->move(frameGeometry().right() + 8, frameGeometry().top());
    noticeWindow_->show();
    noticeWindow_->Browser()->Navigate(QUrl(address));
}

} // namespace regsniper
