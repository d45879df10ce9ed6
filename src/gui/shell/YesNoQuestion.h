// A question answered with "是" or "否", where "否" is the default and the answer of Esc: a key
// pressed by mistake never does what the question asks.
#pragma once
#include <QString>

class QWidget;

namespace regsniper {

// Shows the question over `parent`, with the caption of its window; true for "是".
bool AskYesNo(QWidget* parent, const QString& text);

} // namespace regsniper
