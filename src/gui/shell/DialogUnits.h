// The program's layouts are given in dialog units of "MS Shell Dlg" 8 at 96 dpi: 4 horizontal
// units are 6 px and 8 vertical units are 13 px (1.5 and 1.625 px per unit), rounded as the
// system maps dialog rectangles.
#pragma once
#include <QRect>
#include <QSize>

namespace regsniper {

constexpr int DuX(int units) {
    return (units * 6 + 2) / 4;
}
constexpr int DuY(int units) {
    return (units * 13 + 4) / 8;
}
inline QSize DuSize(int width, int height) {
    return {DuX(width), DuY(height)};
}
// A rectangle at (x, y) of width w and height h, all in dialog units.
inline QRect DuRect(int x, int y, int w, int h) {
    return {DuX(x), DuY(y), DuX(x + w) - DuX(x), DuY(y + h) - DuY(y)};
}

} // namespace regsniper
