// The program's Chinese face "宋体": used where installed, otherwise the best installed font for
// Simplified Chinese, so the texts never come out as empty boxes.
#pragma once
#include <QFont>
#include <QString>

namespace regsniper {

QString SongTiFamily();

// A font of the given pixel height (the program's font heights are pixel heights).
QFont SongTiFont(int pixelHeight, bool bold = false, bool underline = false);

} // namespace regsniper
