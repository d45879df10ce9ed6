// The menu's choice of the desktop's language, Chinese or English. The window makes its texts
// once, as it opens, so the choice is kept in the desktop's state file and takes effect at the
// next start; the menu says so. A choice made there wins over the ui_language setting.
#pragma once
#include <QMenu>

#include <string>

namespace regsniper {

// The language to start in: the one chosen in the menu, else `setting` (ui_language).
std::string StartUiLanguage(const std::string& workDir, const std::string& setting);

class LanguageMenu : public QMenu {
    Q_OBJECT
public:
    // `english`: whether the window is in English now.
    LanguageMenu(const std::string& workDir, bool english, QWidget* parent);

    QAction* Chinese() const { return chinese_; }
    QAction* English() const { return english_; }

private:
    void Choose(const char* language);

    std::string workDir_;
    QAction* chinese_;
    QAction* english_;
};

} // namespace regsniper
