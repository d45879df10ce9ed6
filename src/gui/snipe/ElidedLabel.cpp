#include "gui/snipe/ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace regsniper {

namespace {
// Room for a few characters at least, so an empty value keeps its place in the row.
constexpr int kShortestChars = 4;
} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // Values come from the network: shown as text, never as markup.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * kShortestChars, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    return {std::max(minimumSizeHint().width(), fontMetrics().horizontalAdvance(text())),
            QLabel::sizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                          shown, foregroundRole());
}

// The tooltip is decided when it is asked for: the text and the room may both have changed.
bool ElidedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const bool cut = fontMetrics().horizontalAdvance(text()) > contentsRect().width();
        setToolTip(cut ? text() : QString());
    }
    return QLabel::event(event);
}

} // namespace regsniper
