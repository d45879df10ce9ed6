/*
 * Styles and draws the snipe page's parts in code, with no image files. The icons start from the
 * same transparent 64-pixel square and are painted back to front, so the order of the drawing
 * calls decides what shows. The two start/stop icons differ only in the ring colour handed to one
 * shared routine.
 */
#include "gui/snipe/SnipeLooks.h"

#include "gui/shell/Fonts.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace regsniper {

namespace {
constexpr int kIconSize = 64;

QPixmap BlankIcon() {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}
} // namespace

void SetTextColour(QWidget* widget, const QColor& colour) {
    // This replaces the widget's whole sheet, so a sheet set earlier is lost. The colour goes in
    // as #rrggbb, without its alpha.
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

QFont HeiTiFont(int pixelHeight, int weight, bool underline) {
    QFont font = SongTiFont(pixelHeight, false, underline);
    const QStringList installed = QFontDatabase::families();
    // The same face may be listed under its Chinese or its English name; with neither installed,
    // the family from SongTiFont stays.
    for (const char* name : {"黑体", "SimHei"}) {
        if (installed.contains(QString::fromUtf8(name), Qt::CaseInsensitive)) {
            font.setFamily(QString::fromUtf8(name));
            break;
        }
    }
    // Qt weighs fonts on the same 100..900 scale as the system's font API.
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

namespace {
// A crosshair on a round target in `ring`.
QIcon TargetIcon(const QColor& ring) {
    QPixmap pixmap = BlankIcon();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kIconSize / 2.0, kIconSize / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    // Radii 28, 20, 12 and 4, in turns of ring colour and white, leave bands 8 wide; a larger disc
    // drawn later would hide the smaller ones.
    painter.drawEllipse(centre, 28, 28);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 20, 20);
    painter.setBrush(ring);
    painter.drawEllipse(centre, 12, 12);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 4, 4);
    painter.setPen(QPen(QColor(45, 52, 54), 3));
    painter.drawLine(QPointF(centre.x(), 2), QPointF(centre.x(), kIconSize - 2));
    painter.drawLine(QPointF(2, centre.y()), QPointF(kIconSize - 2, centre.y()));
    return QIcon(pixmap);
}
} // namespace

QIcon SnipeStartIcon() {
    return TargetIcon(QColor(214, 48, 49));
}

QIcon SnipeRunningIcon() {
    return TargetIcon(QColor(46, 157, 74));
}

QIcon ScheduleIcon() {
    QPixmap pixmap = BlankIcon();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kIconSize / 2.0, kIconSize / 2.0);
    painter.setPen(QPen(QColor(47, 128, 209), 5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 27, 27);
    painter.setPen(QPen(QColor(45, 52, 54), 5, Qt::SolidLine, Qt::RoundCap));
    // From the centre (32, 32) the long hand runs 19 up and the short one to (46, 38), about 15
    // long.
    painter.drawLine(centre, QPointF(centre.x(), 13));
    painter.drawLine(centre, QPointF(centre.x() + 14, centre.y() + 6));
    return QIcon(pixmap);
}

} // namespace regsniper
