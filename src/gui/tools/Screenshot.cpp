// regsniper-screenshot: builds the desktop program's main window in the current directory as
// the program does, selects each tab in turn and saves one PNG per tab (plus the about box and
// the dial-up page) into the folder given as the argument, with three sample interfaces; then
// the batch page with a filtered list and with a running batch, the snipe page with a running
// task and its log window, and the history chart of those runs. A window size ("1280x800") and
// a language ("en", "zh_CN") may follow the folder. Used by scripts/screenshot.sh.
#include "app/CMainApp.h"
#include "core/batch/AllDomainsList.h"
#include "core/batch/PendingCommands.h"
#include "core/interfaces/HttpClient.h"
#include "core/runtime/Messages.h"
#include "gui/batch/CRegAllDomain.h"
#include "gui/history/HistoryPage.h"
#include "gui/shell/CAboutDlg.h"
#include "gui/shell/CMainDlg.h"
#include "gui/shell/GuiMessageSink.h"
#include "gui/shell/GuiThread.h"
#include "gui/snipe/CDialogRegInfoShow.h"
#include "gui/snipe/CRegOneDomain.h"
#include "gui/snipe/HorizontalUpDown.h"
#include "gui/snipe/SnipeTaskGroup.h"
#include "gui/tools/LoopbackRegistrar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

using namespace regsniper;

namespace {
bool Save(QWidget& widget, const QString& folder, const QString& name) {
    QTest::qWait(300); // let the window settle and paint
    const QString file = QDir(folder).filePath(name + ".png");
    const bool saved = widget.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(file));
    return saved;
}

// The interface page with "高级设置" on: the request options in place of the contact fields.
bool SaveAdvancedInterfaceSettings(CMainDlg& dialog, const QString& folder) {
    dialog.Tabs()->setCurrentIndex(CMainDlg::InterfaceTab);
    auto* advanced = dialog.VisiblePage()->findChild<QAbstractButton*>("AdvancedButton");
    if (advanced == nullptr) {
        return false;
    }
    advanced->click();
    const bool saved = Save(dialog, folder, "12-interfaces-advanced");
    advanced->click();
    return saved;
}

// Three interfaces aimed at a closed port of this machine, so a run shows its verdicts without
// reaching anyone.
void AddSampleInterfaces(AppState& state) {
    std::lock_guard lock(state.InterfacesLock);
    for (const char* name : {"registrar-a", "registrar-b", "registrar-c"}) {
        ApiInfo api;
        api.InterFaceName = name;
        api.CommonUrl = std::string("http://127.0.0.1:9/") + name + "?key=$APIKEY$&domain=$DOMAIN$";
        api.SuccessValue = "success";
        api.FailureValue = "failed";
        api.ApiKey = "K-1234";
        api.Email = "owner@example.com";
        state.InterfaceList.push_back(api);
    }
}

// A query-tool list with metrics, some of it kept by "收录大于" 100.
void LoadSampleDomains(AppState& state) {
    DomainTable table;
    const char* suffixes[] = {".com", ".net", ".cn", ".org", ".cc", ".info"};
    for (int i = 0; i < 60; ++i) {
        const std::string indexed = std::to_string((i * 37) % 400);
        const std::string backlinks = std::to_string((i * 53) % 900);
        table.AppendFields({"site" + std::to_string(i) + suffixes[i % 6], indexed, backlinks,
                            std::to_string(i % 5), std::to_string(i % 4),
                            i % 3 ? "none" : "京ICP备1200" + std::to_string(i) + "号",
                            "2008-0" + std::to_string(1 + i % 9) + "-15", i % 4 ? "" : "已注册", "",
                            "", "", ""});
    }
    InstallDomains(state, std::move(table));
}

bool BatchShots(AppState& state, CMainDlg& dialog, const QString& folder) {
    CRegAllDomain& page = *dialog.BatchPage();
    dialog.Tabs()->setCurrentIndex(1);
    LoadSampleDomains(state);
    page.findChild<QComboBox*>("ConditionList")->setCurrentText(QString::fromUtf8("收录大于"));
    page.findChild<QLineEdit*>("ThresholdEdit")->setText("100");
    page.FilterClicked();
    bool ok = Save(dialog, folder, "8-batch-filtered");

    for (int row = 0; row < 6; ++row) {
        AddPendingDomain(state, state.AllDomains.At(state.FilteredIndex[row]));
    }
    page.RefreshPendingView();
    state.BatchInterval = 100;
    page.StartBatch();
    QTest::qWait(1500);
    // The run is left going: the program's exit below stops it (a stop here would show "退出"
    // in a box that nobody closes).
    return Save(dialog, folder, "9-batch-running") && ok;
}

// The snipe page with task 1 running at 60 a minute against a loopback registrar, and the log
// window over it. The task is left running: the exit stops it.
bool SaveSnipeRun(AppState& state, CMainDlg& dialog, const QString& folder) {
    LoopbackRegistrar registrar("result=busy, the name is not released yet");
    ApiInfo api;
    api.InterFaceName = "本机演示接口";
    api.CommonUrl = registrar.Url() + "/reg?domain=$DOMAIN$";
    api.SuccessValue = "result=ok";
    {
        std::lock_guard lock(state.InterfacesLock);
        state.Task1Interfaces = {api};
    }
    dialog.Tabs()->setCurrentIndex(0);
    CRegOneDomain& page = *dialog.SnipePage();
    page.TaskRadio(1)->click();
    page.Input()->setText("example.com");
    page.Submit()->click();
    for (int faster = 0; faster < 5; ++faster) {
        page.Group(1)->Speed()->RightArrow()->click();
    }
    page.Group(1)->StartStop()->click();
    QTest::qWait(3500);
    bool ok = Save(dialog, folder, "10-snipe-running");
    page.Group(1)->Info()->click();
    ok = Save(*page.LogWindow(), folder, "11-snipe-log") && ok;
    return ok;
}

// The history tab's chart of the day, after the snipe and batch runs above were recorded.
bool SaveHistoryChart(CMainDlg& dialog, const QString& folder) {
    dialog.Tabs()->setCurrentIndex(CMainDlg::HistoryTab);
    HistoryPage& page = *dialog.HistoryTabPage();
    page.Reload();
    page.Sections()->setCurrentIndex(1);
    page.ChartScopeBox()->setCurrentIndex(HistoryPage::SelectedDay);
    page.Table()->selectRow(0);
    return Save(dialog, folder, "14-history-chart");
}
} // namespace

int main(int argc, char** argv) {
    HttpGlobalInit(); // before Qt or the program start any thread
    QApplication application(argc, argv);
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: regsniper-screenshot OUTPUT_FOLDER [WxH] [LANGUAGE]\n");
        return 2;
    }
    const QStringList size = argc > 2 ? QString(argv[2]).split('x') : QStringList();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const auto messages = std::make_shared<GuiMessageSink>();
    SetMessageSink(messages);
    bool ok = true;
    {
        CMainApp app;
        messages->SetCaption([&settings = app.State.Settings] { return settings.Get("caption"); });
        AddSampleInterfaces(app.State);
        if (argc > 3) {
            app.State.Settings.Set("ui_language", argv[3]);
        }
        {
            CMainDlg dialog(app.State);
            dialog.resize(size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt())
                                           : CMainDlg::DefaultSize());
            dialog.show();
            app.RecordRunsAndAlert();
            // As the program does: a snipe without its order journal stops at a box.
            if (const JournalResult journal = app.OpenJournal(); !journal.Ok()) {
                std::fprintf(stderr, "no order journal: %s\n", journal.Error.c_str());
                return 1;
            }
            // One name per tab, in the order of CMainDlg::Tab; the history and watch tabs came
            // last, so their numbers do too and the older pictures keep their names.
            const std::array<const char*, CMainDlg::SkinTab + 1> names{
                "1-snipe",  "2-batch",    "3-interfaces", "13-history",
                "14-watch", "4-tutorial", "5-skin"};
            for (int tab = 0; tab < std::min<int>(dialog.Tabs()->count(), names.size()); ++tab) {
                dialog.Tabs()->setCurrentIndex(tab);
                ok = Save(dialog, folder, names[tab]) && ok;
            }
            ok = SaveAdvancedInterfaceSettings(dialog, folder) && ok;
            dialog.ShowDialUpPage();
            ok = Save(dialog, folder, "6-dialup") && ok;
            CAboutDlg about(QString::fromStdString(app.State.Settings.Get("caption")), &dialog);
            about.show();
            ok = Save(about, folder, "7-about") && ok;
            about.hide();
            ok = SaveSnipeRun(app.State, dialog, folder) && ok;
            ok = BatchShots(app.State, dialog, folder) && ok;
            ok = SaveHistoryChart(dialog, folder) && ok;
        }
        StopWorkersServingEvents();
    }
    messages->SetCaption({});
    SetMessageSink(nullptr);
    return ok ? 0 : 1;
}
