// The snipe page's own colours, fonts and pictures: text colours that stay put under any skin,
// the "黑体" face of the arming button, and the icons drawn for the start/stop and
// scheduled-start controls.
#pragma once
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QWidget;

namespace regsniper {

inline const QColor kCaptionColour(62, 71, 94);
inline const QColor kCountColour(238, 109, 22);
inline const QColor kValueColour(68, 164, 210);
inline const QColor kBlackColour(0, 0, 0);

// The widget's text colour, set in its own style sheet so that the skin's sheet (which colours
// every widget) does not override it.
void SetTextColour(QWidget* widget, const QColor& colour);

// "黑体" where installed, otherwise the program's Chinese face; pixel height, weight 0..1000.
QFont HeiTiFont(int pixelHeight, int weight, bool underline);

// A crosshair on a round target: the start/stop button of an idle task (red) and of a running
// one (green).
QIcon SnipeStartIcon();
QIcon SnipeRunningIcon();
// A clock face: the scheduled-start group.
QIcon ScheduleIcon();

} // namespace regsniper
