/*
 * Picks one installed Chinese font family and builds fonts of a given pixel height from it.
 */
#include "gui/shell/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace regsniper {

QString SongTiFamily() {
    // Searched once, at the first call, and kept for the whole run; the font database needs the
    // application object to exist by then.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        // Order is preference: the first installed name wins, whatever its case.
        for (const char* name : {"宋体", "SimSun", "NSimSun", "新宋体", "WenQuanYi Micro Hei",
                                 "Noto Sans CJK SC", "Noto Serif CJK SC", "AR PL UMing CN"}) {
            const QString candidate = QString::fromUtf8(name);
            if (installed.contains(candidate, Qt::CaseInsensitive)) {
                return candidate;
            }
        }
        const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        return chinese.isEmpty() ? QString::fromUtf8("宋体") : chinese.first();
    }();
    return family;
}

QFont SongTiFont(int pixelHeight, bool bold, bool underline) {
    QFont font(SongTiFamily());
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setUnderline(underline);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace regsniper
