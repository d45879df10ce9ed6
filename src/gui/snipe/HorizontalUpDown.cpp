/*
 * Joins two arrow buttons into one control that reports clicks through the single signal Stepped
 * and places the buttons by hand on each resize.
 */
#include "gui/snipe/HorizontalUpDown.h"

#include <QToolButton>

namespace regsniper {

namespace {
QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    // A held button repeats its clicked signal, so Stepped is emitted again for each repeat.
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

HorizontalUpDown::HorizontalUpDown(QWidget* parent)
    : QWidget(parent), left_(MakeArrow(this, Qt::LeftArrow, "LeftArrow")),
      right_(MakeArrow(this, Qt::RightArrow, "RightArrow")) {
    connect(left_, &QToolButton::clicked, this, [this] { emit Stepped(+1); });
    connect(right_, &QToolButton::clicked, this, [this] { emit Stepped(-1); });
}

void HorizontalUpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = width() / 2;
    left_->setGeometry(0, 0, half, height());
    // The right arrow takes the odd pixel: a width of 41 splits into 20 and 21.
    right_->setGeometry(half, 0, width() - half, height());
}

} // namespace regsniper
