// The tray icon's menu (show, the tasks' state, quit) and the two languages: Chinese as the
// program always was, English complete (the translation tools find nothing untranslated) and
// applied to the window and to the core's texts the window shows.
#include "ShellFixture.h"
#include "core/text/DomainName.h"
#include "gui/shell/CStatusBar.h"
#include "gui/shell/CoreTexts.h"
#include "gui/shell/LanguageMenu.h"
#include "gui/shell/TrayIcon.h"
#include "gui/shell/UiLanguage.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

namespace regsniper::test {
namespace {

TEST_F(ShellTest, TrayMenuShowsTheWindowTellsTheTasksAndQuits) {
    MakeWindow();
    TrayIcon* tray = window->Tray();
    ASSERT_NE(tray, nullptr);
    state.Task2Running = 1;
    emit tray->Menu()->aboutToShow();
    EXPECT_EQ(tray->TaskAction(1)->text(), QString::fromUtf8("任务1：空闲"));
    EXPECT_EQ(tray->TaskAction(2)->text(), QString::fromUtf8("任务2：运行中"));
    state.Task2Running = 0;

    window->hide();
    tray->ShowAction()->trigger();
    EXPECT_TRUE(window->isVisible());

    bool ended = false;
    QObject::connect(window.get(), &CMainDlg::Ending, [&ended] { ended = true; });
    tray->QuitAction()->trigger();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(messages.Texts().empty());
}

// The icon is put up even while the desktop has no tray (the offscreen platform has none): it
// goes into a tray that appears later, so a window kept there can be brought back.
TEST_F(ShellTest, TheTrayIconIsUpAlsoBeforeATrayExists) {
    MakeWindow();
    ASSERT_FALSE(TrayIcon::SystemTrayPresent());
    auto* icon = window->Tray()->findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
}

// Every text the sources pass through tr() has its English translation in the repository: the
// translation tools, run over the sources into a copy of the file, report nothing unfinished.
TEST(Translation, EnglishCoversEveryText) {
    const QString tools = QLibraryInfo::path(QLibraryInfo::BinariesPath);
    const QString source = REGSNIPER_SOURCE_DIR;
    QTemporaryDir dir;
    const QString copy = dir.filePath("en.ts");
    ASSERT_TRUE(QFile::copy(source + "/resources/translations/regsniper_en.ts", copy));
    QProcess lupdate;
    lupdate.start(tools + "/lupdate", {"-no-obsolete", "-locations", "none", "-source-language",
                                       "zh_CN", "-target-language", "en", "-I", source + "/src",
                                       source + "/src/gui", "-ts", copy});
    ASSERT_TRUE(lupdate.waitForFinished(60000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString ts = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(ts.contains("type=\"unfinished\"")) << "untranslated texts in the sources";
    EXPECT_FALSE(ts.contains(QRegularExpression("<translation>\\s*</translation>")));
    EXPECT_EQ(ts, [&] {
        QFile kept(source + "/resources/translations/regsniper_en.ts");
        kept.open(QIODevice::ReadOnly);
        return QString::fromUtf8(kept.readAll());
    }()) << "the file in the repository is not up to date with the sources";
}

TEST_F(ShellTest, EnglishReachesTheWindowAndTheCoreTextsChineseStaysAsItWas) {
    ASSERT_TRUE(InstallUiLanguage("en"));
    for (const char* text : CoreFixedTexts()) {
        const QString english = CoreText(text);
        EXPECT_FALSE(english.contains(QRegularExpression("\\p{Han}"))) << text;
    }
    EXPECT_EQ(CoreText("域名abc.com已经存在在注册列表中"),
              "abc.com is already in the registration list");
    EXPECT_EQ(CoreText("接口保存失败: disk full"), "Could not save the interfaces: disk full");
    EXPECT_EQ(CoreText(NotADomainMessage("domain")), "\"domain\" is not a domain name");

    InstallUiLanguage("zh_CN");
    for (const char* text : CoreFixedTexts()) {
        EXPECT_EQ(CoreText(text), QString::fromUtf8(text));
    }
    EXPECT_EQ(CoreText("域名abc.com已经存在在注册列表中"),
              QString::fromUtf8("域名abc.com已经存在在注册列表中"));
}

TEST_F(ShellTest, UiLanguageSettingPicksEnglishForTheWholeWindow) {
    state.Settings.Set("ui_language", "en");
    MakeWindow();
    InstallUiLanguage("zh_CN");
    EXPECT_EQ(window->Tabs()->tabText(0), "Snipe");
    EXPECT_EQ(window->StatusBar()->PartText(0), "Ready");
}

// Qt's own texts (standard buttons, the file dialog) follow the program's language.
TEST(Translation, QtsOwnTextsAreChineseInChineseAndEnglishInEnglish) {
    const auto cancel = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };
    InstallUiLanguage("zh_CN");
    EXPECT_TRUE(cancel().contains(QRegularExpression("\\p{Han}"))) << cancel().toStdString();
    InstallUiLanguage("en");
    EXPECT_EQ(cancel(), "Cancel");
    InstallUiLanguage("zh_CN");
}

// The menu's choice is kept for the next start, says so, and wins over the ui_language setting.
TEST_F(ShellTest, TheLanguageChosenInTheMenuComesWithTheNextStart) {
    const auto languageMenu = [this] {
        return window->MenuButton()->menu()->findChild<LanguageMenu*>("LanguageMenu");
    };
    const auto choose = [&](QAction* action, const char* ok) {
        QString note;
        AnswerBox(ok, &note);
        action->trigger();
        return note;
    };
    state.Settings.Set("ui_language", "en");
    MakeWindow();
    ASSERT_NE(languageMenu(), nullptr);
    EXPECT_TRUE(languageMenu()->English()->isChecked()) << "the setting, until a choice";
    EXPECT_EQ(choose(languageMenu()->Chinese(), "OK"),
              "Interface language changes when the program is restarted.");
    EXPECT_EQ(window->Tabs()->tabText(0), "Snipe") << "not before the restart";

    window.reset();
    MakeWindow();
    EXPECT_EQ(window->Tabs()->tabText(0), QString::fromUtf8("单个抢注")) << "the choice wins";
    EXPECT_TRUE(languageMenu()->Chinese()->isChecked());
    EXPECT_EQ(choose(languageMenu()->English(), "确定"),
              QString::fromUtf8("界面语言将在程序重新启动后改变。"));
    window.reset();
    MakeWindow();
    EXPECT_EQ(window->Tabs()->tabText(0), "Snipe");
    InstallUiLanguage("zh_CN");
}

} // namespace
} // namespace regsniper::test
