#include "gui/shell/CMainDlg.h"

#include "core/app/CMainApp.h"
#include "core/settings/Settings.h"
#include "core/shell/ConnectionType.h"
#include "core/shell/DialEntries.h"
#include "core/shell/Skin.h"
#include "core/shell/UpdateCheck.h"
#include "gui/batch/CRegAllDomain.h"
#include "gui/interfaces/CInterFaceSet.h"
#include "gui/shell/CAboutDlg.h"
#include "gui/shell/CDIALOG_UPDATE.h"
#include "gui/shell/CDialig_news.h"
#include "gui/shell/CDialog_Soft_Set.h"
#include "gui/shell/CStatusBar.h"
#include "gui/shell/CTeachVideo.h"
#include "gui/shell/DialogUnits.h"
#include "gui/shell/Fonts.h"
#include "gui/shell/GuiSkin.h"
#include "gui/shell/Resources.h"
#include "gui/shell/WidgetTargets.h"
#include "gui/snipe/CRegOneDomain.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>

namespace regsniper {

namespace {
constexpr int kTabStripHeight = 20; // the pages start this far below the tab area's top
constexpr int kStatusBarHeight = 22;
constexpr Qt::WindowFlags kMainWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowCloseButtonHint;

QString Setting(const char* key) {
    return QString::fromStdString(App().State.Settings.Get(key));
}

// A dialog's push buttons take Enter when they have the focus ("auto default"); here a stray
// Enter would start a task again or disarm the scheduled start, so no button of the window
// takes it (buttons of separate dialogs, such as the about box, keep their OK on Enter).
void KeepEnterFromButtons(QWidget& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->window() == &window) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
    }
}

// What an exit would end without a word: a snipe task, the batch or the armed scheduled start.
bool WorkActive(const AppState& state) {
    return state.Task1Running.load() != 0 || state.Task2Running.load() != 0 ||
           state.BatchRunning.load() != 0 || state.ScheduleToggle.load() % 2 != 0;
}
} // namespace

CMainDlg::CMainDlg(QWidget* parent, std::chrono::milliseconds updateDelay)
    : QDialog(parent, kMainWindowFlags), banner_(new QLabel(this)), tabArea_(new QWidget(this)) {
    InitResources();
    AppState& state = App().State;
    setObjectName("MainWindow");
    setFixedSize(DuSize(535, 365));
    setWindowIcon(QIcon(":/icons/app.png"));
    background_ = QPixmap(":/images/background.png");

    LoadSettings(state);
    UseNetworkSettings(state);
    setWindowTitle(Setting("caption"));
    EnumerateDialEntries(state);
    CreateStatusBar();

    banner_->setObjectName("Banner");
    banner_->setGeometry(DuRect(0, 0, 534, 43));
    banner_->setPixmap(QPixmap(":/images/banner.png"));
    banner_->setScaledContents(true);
    // Linux window managers have no system menu to extend: the about box and the dial-up page
    // are on the banner's context menu.
    banner_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(banner_, &QLabel::customContextMenuRequested, this, &CMainDlg::OnBannerMenu);

    tabArea_->setObjectName("TabArea");
    tabArea_->setGeometry(DuRect(0, 43, 535, 308));
    CreateTabs();
    CreatePages();
    KeepEnterFromButtons(*this);
    statusBar_->raise();

    ApplySkin(state, AttachStyleSheet);

    state.UpdateDialog.Set(std::make_shared<GuiUpdatePrompt>(this));
    StartUpdateCheckThread(state, updateDelay, [self = QPointer<CMainDlg>(this)] {
        // The updater runs: end the program as OK would, so it can replace our files.
        PostToWidget<CMainDlg>(self, [](CMainDlg& dialog) { dialog.done(QDialog::Accepted); });
    });
}

CMainDlg::~CMainDlg() {
    AppState& state = App().State;
    state.StatusBar.Clear();
    state.UpdateDialog.Clear();
    state.SnipePage.Clear();
    // Pages go in the reverse of their creation.
    delete interfacePage_;
    delete tutorialPage_;
    delete dialUpPage_;
    delete batchPage_;
    delete snipePage_;
}

void CMainDlg::CreateStatusBar() {
    statusBar_ = new CStatusBar(this);
    statusBar_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
    statusBar_->SetPartText(0, QString::fromUtf8("程序就绪"));
    statusBar_->SetPartText(1, QString::fromUtf8("官网") + Setting("vendor_site"));
    statusBar_->SetPartText(2, QString::fromUtf8("联系QQ ") + Setting("vendor_contact"));
    statusBar_->SetPartText(3, QString::fromUtf8("网卡就绪"));
    App().State.StatusBar.Set(statusBar_->MakePort());
    statusBar_->SetPartText(
        3, QString::fromStdString(ConnectionText(DecideConnection(ReadConnectionFacts()))));
}

void CMainDlg::CreateTabs() {
    tabs_ = new QTabBar(tabArea_);
    tabs_->setObjectName("Tabs");
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setFont(SongTiFont(12, true, true));
    for (const char* caption : {"单个抢注", "批量注册", "接口设置", "视频教程", "更换皮肤"}) {
        tabs_->addTab(QString::fromUtf8(caption));
    }
    tabs_->setGeometry(0, 0, tabArea_->width(), kTabStripHeight);
    connect(tabs_, &QTabBar::currentChanged, this, &CMainDlg::OnTabChanged);
}

void CMainDlg::CreatePages() {
    const QRect pageRect = tabArea_->rect().adjusted(0, kTabStripHeight, 0, 0);
    auto* pane = new QFrame(tabArea_);
    pane->setObjectName("TabPane");
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setGeometry(pageRect);

    snipePage_ = new CRegOneDomain(tabArea_);
    batchPage_ = new CRegAllDomain(tabArea_);
    dialUpPage_ = new CDialog_Soft_Set(tabArea_);
    tutorialPage_ = new CTeachVideo(tabArea_);
    interfacePage_ = new CInterFaceSet(tabArea_);
    App().State.SnipePage.Set(
        MakeRefreshTarget<CRegOneDomain>(snipePage_, [](CRegOneDomain& page) { page.update(); }));
    for (QWidget* page : Pages()) {
        page->setGeometry(pageRect);
        page->hide();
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
}

std::array<QWidget*, 5> CMainDlg::Pages() const {
    return {snipePage_, batchPage_, dialUpPage_, tutorialPage_, interfacePage_};
}

QWidget* CMainDlg::VisiblePage() const {
    for (QWidget* page : Pages()) {
        if (!page->isHidden()) {
            return page;
        }
    }
    return nullptr;
}

void CMainDlg::ShowOnly(QWidget* page) {
    for (QWidget* other : Pages()) {
        if (other != page) {
            other->hide();
        }
    }
    page->show();
    if (page != dialUpPage_) {
        tabPage_ = page;
    }
}

void CMainDlg::OnTabChanged(int index) {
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
    case TutorialTab:
        ShowOnly(tutorialPage_);
        break;
    case SkinTab:
        // The page on screen stays as it was.
        ApplySkin(App().State, AttachStyleSheet);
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

void CMainDlg::OnBannerMenu(const QPoint& position) {
    QMenu menu(this);
    menu.addAction(QString::fromUtf8("关于 %1(&A)...").arg(Setting("caption")), this,
                   &CMainDlg::ShowAboutBox);
    menu.addAction(QString::fromUtf8("拨号设置(&D)..."), this, &CMainDlg::ShowDialUpPage);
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
    if (!WorkActive(App().State)) {
        return true;
    }
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QString::fromUtf8("任务正在运行，确定退出吗？"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.button(QMessageBox::Yes)->setText(QString::fromUtf8("是"));
    box.button(QMessageBox::No)->setText(QString::fromUtf8("否"));
    // A key pressed by mistake keeps the program running.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void CMainDlg::reject() {
    if (!ending_ && ConfirmExit()) {
        QDialog::reject();
    }
}

void CMainDlg::done(int result) {
    if (ending_) {
        return;
    }
    ending_ = true;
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
