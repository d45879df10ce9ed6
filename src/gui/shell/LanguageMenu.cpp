#include "gui/shell/LanguageMenu.h"

#include "gui/shell/DesktopState.h"

#include <QActionGroup>
#include <QMessageBox>
#include <QPushButton>

namespace regsniper {

namespace {
constexpr const char* kLanguageKey = "Desktop/language";
constexpr const char* kChinese = "zh_CN";
constexpr const char* kEnglish = "en";
} // namespace

std::string StartUiLanguage(const std::string& workDir, const std::string& setting) {
    const QString chosen = OpenDesktopState(workDir)->value(kLanguageKey).toString();
    return chosen.isEmpty() ? setting : chosen.toStdString();
}

LanguageMenu::LanguageMenu(const std::string& workDir, bool english, QWidget* parent)
    : QMenu(tr("语言(&L)"), parent), workDir_(workDir),
      // Each language is named in its own words, so that its speakers find it in the other.
      chinese_(addAction(QStringLiteral("中文"))), english_(addAction(QStringLiteral("English"))) {
    setObjectName("LanguageMenu");
    auto* group = new QActionGroup(this);
    for (QAction* action : {chinese_, english_}) {
        action->setCheckable(true);
        action->setProperty("nativeLanguageName", true);
        group->addAction(action);
    }
    const QString chosen = OpenDesktopState(workDir_)->value(kLanguageKey).toString();
    (chosen.isEmpty() ? english : chosen == kEnglish) ? english_->setChecked(true)
                                                      : chinese_->setChecked(true);
    connect(chinese_, &QAction::triggered, this, [this] { Choose(kChinese); });
    connect(english_, &QAction::triggered, this, [this] { Choose(kEnglish); });
}

void LanguageMenu::Choose(const char* language) {
    OpenDesktopState(workDir_)->setValue(kLanguageKey, QString::fromUtf8(language));
    QMessageBox box(QMessageBox::Information, window()->windowTitle(),
                    tr("界面语言将在程序重新启动后改变。"), QMessageBox::Ok, parentWidget());
    box.setObjectName("LanguageRestartNote");
    box.button(QMessageBox::Ok)->setText(tr("确定"));
    box.exec();
}

} // namespace regsniper
