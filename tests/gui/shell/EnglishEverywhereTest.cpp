// English mode leaves no Chinese on screen: every text of every page, sub-page, menu, list
// header, chart and dialog of the window comes through the translation. Data the user typed or
// loaded is the user's own; here every interface name and value is plain ASCII, so any Chinese
// character found is a text of the program that missed its translation.
#include "ShellFixture.h"

#include "gui/history/HistoryChart.h"
#include "gui/interfaces/RequestPreviewDialog.h"
#include "gui/shell/CAboutDlg.h"
#include "gui/shell/CDIALOG_UPDATE.h"
#include "gui/shell/CDialig_news.h"
#include "gui/shell/CStatusBar.h"
#include "gui/shell/UiLanguage.h"
#include "gui/snipe/CDialogRegInfoShow.h"
#include "gui/snipe/CRegOneDomain.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <set>

namespace regsniper::test {
namespace {

// Han characters and the CJK punctuation and full-width forms that come with Chinese texts.
const QRegularExpression kChinese("[\\p{Han}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]");

// The texts a widget shows, each with where it is.
class TextWalk {
public:
    std::vector<std::string> Chinese;

    void Widget(QWidget* widget) {
        const std::string where = widget->metaObject()->className() + std::string(" ") +
                                  widget->objectName().toStdString();
        Check(where + " tip", widget->toolTip());
        if (widget->isWindow()) {
            Check(where + " title", widget->windowTitle());
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            Check(where, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            Check(where, button->text());
            if (auto* tool = qobject_cast<QToolButton*>(widget); tool && tool->menu()) {
                Menu(where, tool->menu());
            }
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < box->count(); ++i) {
                Check(where + " item", box->itemText(i));
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            Check(where, edit->text());
            Check(where + " placeholder", edit->placeholderText());
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
            Check(where, text->toPlainText());
            Check(where + " placeholder", text->placeholderText());
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
            Check(where, rich->toPlainText());
            Check(where + " placeholder", rich->placeholderText());
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                Check(where + " tab", tabs->tabText(i));
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            Check(where, group->title());
        } else if (auto* status = qobject_cast<CStatusBar*>(widget)) {
            for (int part = 0; part < CStatusBar::kParts; ++part) {
                Check(where + " part", status->PartText(part));
            }
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            Check(where, spin->prefix() + spin->suffix() + spin->specialValueText());
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            Model(where, *view->model());
        }
        if (auto* chart = qobject_cast<HistoryChart*>(widget)) {
            for (const QString& text : chart->Texts()) {
                Check(where + " chart", text);
            }
        }
    }

    // A window and everything in it.
    void Window(QWidget* window) {
        Widget(window);
        for (QWidget* child : window->findChildren<QWidget*>()) {
            Widget(child);
        }
    }

private:
    void Check(const std::string& where, const QString& text) {
        if (text.contains(kChinese)) {
            Chinese.push_back(where + ": " + text.toStdString());
        }
    }

    void Menu(const std::string& where, QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->property("nativeLanguageName").toBool()) {
                continue; // a language named in its own words, so its speakers find it
            }
            Check(where + " menu", action->text());
            if (action->menu() != nullptr) {
                Menu(where, action->menu());
            }
        }
    }

    void Model(const std::string& where, const QAbstractItemModel& model) {
        for (int column = 0; column < model.columnCount(); ++column) {
            Check(where + " header", model.headerData(column, Qt::Horizontal).toString());
        }
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                Check(where + " cell", model.index(row, column).data().toString());
            }
        }
    }
};

ApiInfo AsciiInterface(const std::string& name) {
    ApiInfo api;
    api.InterFaceName = name;
    api.CommonUrl = "https://127.0.0.1/reg?d=$DOMAIN$";
    api.SuccessValue = "ok";
    api.FailureValue = "taken";
    return api;
}

TEST_F(ShellTest, EnglishModeShowsNoChineseOnAnyPageOrDialog) {
    {
        std::lock_guard lock(state.InterfacesLock);
        state.InterfaceList = {AsciiInterface("alpha"), AsciiInterface("beta")};
        state.Task1Interfaces = state.InterfaceList;
        state.Task2Interfaces = state.InterfaceList;
        state.Task2Interfaces[1].Enabled = false;
    }
    state.Settings.Set("ui_language", "en");
    MakeWindow();
    TextWalk walk;
    // Each page is shown in turn, so that it fills itself from the state as it does on screen.
    for (int tab = 0; tab < CMainDlg::SkinTab; ++tab) {
        window->Tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        walk.Window(window.get());
    }
    window->ShowDialUpPage();
    walk.Window(window.get());
    for (QWidget* dialog : std::initializer_list<QWidget*>{
             new CAboutDlg("RegSniper", window.get()), new CDIALOG_UPDATE(window.get()),
             new CDialig_news(window.get()),
             new RequestPreviewDialog(window.get(), "a.com", "GET / HTTP/1.1")}) {
        walk.Window(dialog);
        delete dialog;
    }
    walk.Window(window->SnipePage()->LogWindow());
    HistoryChart chart;
    chart.Show("1", {});
    walk.Window(&chart);
    InstallUiLanguage("zh_CN");
    std::string found;
    for (const std::string& text :
         std::set<std::string>(walk.Chinese.begin(), walk.Chinese.end())) {
        found += "\n  " + text;
    }
    EXPECT_TRUE(walk.Chinese.empty()) << walk.Chinese.size() << " Chinese texts:" << found;
}

} // namespace
} // namespace regsniper::test
