/*
 * Calls the derived page's ShowState after each show and hide event, and handles Esc according to
 * the choice made at construction.
 */
#include "gui/shell/StatePage.h"

#include <QKeyEvent>

namespace regsniper {

StatePage::StatePage(QWidget* parent, EscapeKey escape) : QWidget(parent), escape_(escape) {}

void StatePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ShowState();
}

void StatePage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ShowState();
}

void StatePage::keyPressEvent(QKeyEvent* event) {
    if (escape_ == EscapeKey::StaysOnPage && event->key() == Qt::Key_Escape) {
        // Accepting the event keeps Esc from travelling on to the parent widget.
        event->accept();
        OnEscape();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace regsniper
