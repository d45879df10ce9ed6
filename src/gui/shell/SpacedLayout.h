// A box layout of a widget with the margins around its items and the spacing between them, as
// the pages and groups set up theirs.
#pragma once
#include <QMargins>
#include <QWidget>

namespace regsniper {

template <class Layout> Layout* SpacedLayout(QWidget* owner, QMargins margins, int spacing) {
    auto* layout = new Layout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace regsniper
