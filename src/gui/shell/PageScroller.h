// The tab pane in a scroll area: a window smaller than the pane's least size (a large scaling
// on a small screen) scrolls the pages instead of cutting them. The pane always fills the area
// when it can: the pages' preferred heights for a width (text that wraps) never make it taller,
// so a window of ordinary size shows no scroll bar.
#pragma once
#include <QScrollArea>

namespace regsniper {

class PageScroller : public QScrollArea {
    Q_OBJECT
public:
    PageScroller(QFrame* pane, QWidget* parent);
};

} // namespace regsniper
