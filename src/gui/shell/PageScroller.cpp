#include "gui/shell/PageScroller.h"

#include <QCoreApplication>
#include <QEvent>

namespace regsniper {

namespace {
// Between the area and the pane: no layout of its own, so the area sizes it by its least size
// alone, and it gives the pane its whole room.
class PaneHolder : public QWidget {
public:
    PaneHolder(QFrame* pane, QScrollArea* area) : pane_(pane), area_(area) {
        pane_->setParent(this);
        pane_->installEventFilter(this);
    }
    // The page on screen at its least size (a page whose text wraps counts it at its widest,
    // which the pane's layout does not), within the pane's frame.
    QSize minimumSizeHint() const override {
        QSize least = pane_->minimumSizeHint();
        const int frame = 2 * pane_->frameWidth();
        for (QWidget* page : pane_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!page->isHidden()) {
                least = least.expandedTo(page->minimumSizeHint() + QSize(frame, frame));
            }
        }
        return least;
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override { pane_->setGeometry(rect()); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A page shown or hidden changes the pane's least size: the area looks again.
        if (watched == pane_ && event->type() == QEvent::LayoutRequest) {
            QEvent again(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(area_, &again);
        }
        return false;
    }

private:
    QFrame* pane_;
    QScrollArea* area_;
};
} // namespace

PageScroller::PageScroller(QFrame* pane, QWidget* parent) : QScrollArea(parent) {
    setObjectName("TabScroll");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(new PaneHolder(pane, this));
    // The window's background shows through, as it did without the scroll area.
    widget()->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

} // namespace regsniper
