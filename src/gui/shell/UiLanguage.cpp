#include "gui/shell/UiLanguage.h"

#include "gui/shell/CoreTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace regsniper {

namespace {
// The translations built from resources/translations, compiled into the program.
constexpr const char* kEnglishTranslation = ":/i18n/regsniper_en.qm";

// The program's English, or Qt's own Chinese (its buttons, file dialog and edit menus).
std::unique_ptr<QTranslator>& Installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

bool WantsEnglish(const std::string& setting) {
    if (setting == "en") {
        return true;
    }
    return setting == "auto" && QLocale::system().language() != QLocale::Chinese;
}

// The translation `file` of `folder`; nothing when it cannot be read.
std::unique_ptr<QTranslator> Loaded(const QString& file, const QString& folder = {}) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder)) {
        return nullptr;
    }
    return translator;
}
} // namespace

bool InstallUiLanguage(const std::string& setting) {
    auto& installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const bool english = WantsEnglish(setting);
    // Qt's base translation for Chinese comes with the system (qt6-translations-l10n).
    installed = english ? Loaded(QString::fromUtf8(kEnglishTranslation))
                        : Loaded(QStringLiteral("qtbase_zh_CN"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!installed) {
        return false;
    }
    QCoreApplication::installTranslator(installed.get());
    return english;
}

QString CoreText(const std::string& text) {
    const QString whole = QString::fromStdString(text);
    for (const char* fixed : CoreFixedTexts()) {
        if (text == fixed) {
            return QCoreApplication::translate(kCoreTextContext, fixed);
        }
    }
    for (const char* pattern : CoreValueTexts()) {
        const QString source = QString::fromUtf8(pattern);
        const qsizetype slot = source.indexOf("%1");
        const QString head = source.left(slot);
        const QString tail = source.mid(slot + 2);
        // The length test keeps head and tail from sharing characters: with head "ab" and tail
        // "bc", "abc" passes both other tests but has 3 characters, not the 4 needed.
        if (whole.size() >= head.size() + tail.size() && whole.startsWith(head) &&
            whole.endsWith(tail)) {
            const QString value = whole.mid(head.size(), whole.size() - head.size() - tail.size());
            return QCoreApplication::translate(kCoreTextContext, pattern).arg(value);
        }
    }
    return whole;
}

} // namespace regsniper
