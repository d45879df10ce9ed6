/*
 * Keeps at most one translator installed on the application and looks up texts of the core in it.
 * CoreText tries the fixed texts first, then the patterns in list order, and the first match wins;
 * a text that matches neither comes back unchanged.
 */
#include "gui/shell/UiLanguage.h"

#include "gui/shell/CoreTexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace regsniper {

namespace {
// The translations built from resources/translations, compiled into the program.
constexpr const char* kEnglishTranslation = ":/i18n/regsniper_en.qm";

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
} // namespace

bool InstallUiLanguage(const std::string& setting) {
    auto& installed = Installed();
    // The old translator goes before the setting is looked at, so both early returns below leave
    // none installed.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (!WantsEnglish(setting)) {
        return false;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QString::fromUtf8(kEnglishTranslation))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    // installTranslator takes no ownership; the static pointer keeps the translator alive while
    // the application uses it.
    installed = std::move(translator);
    return true;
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
