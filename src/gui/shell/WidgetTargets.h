// Ports for worker threads that write into widgets: each call is posted to the GUI thread and
// applied there, in order, while the widget still exists (held through a QPointer, so a port
// that outlives its widget is harmless). Pages build their count labels, log and list ports
// from these.
#pragma once
#include "core/runtime/Ports.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace regsniper {

// Runs `action` with the widget on the GUI thread, later; dropped when the widget is gone by
// then. Safe from any thread (the application object, not the widget, receives the post).
template <class W> void PostToWidget(const QPointer<W>& widget, std::function<void(W&)> action) {
    auto* application = QCoreApplication::instance();
    if (application == nullptr || widget.isNull()) {
        return;
    }
    QMetaObject::invokeMethod(
        application,
        [widget, action = std::move(action)] {
            if (widget) {
                action(*widget);
            }
        },
        Qt::QueuedConnection);
}

template <class W> class WidgetTextTarget final : public TextTarget {
public:
    using Apply = std::function<void(W&, const QString&)>;
    WidgetTextTarget(W* widget, Apply apply) : widget_(widget), apply_(std::move(apply)) {}
    void SetText(const std::string& text) override {
        PostToWidget<W>(widget_, [apply = apply_, text = QString::fromStdString(text)](W& w) {
            apply(w, text);
        });
    }

private:
    QPointer<W> widget_;
    Apply apply_;
};

template <class W> class WidgetCellTarget final : public CellTarget {
public:
    using Apply = std::function<void(W&, int row, int column, const QString&)>;
    WidgetCellTarget(W* widget, Apply apply) : widget_(widget), apply_(std::move(apply)) {}
    void SetCell(int row, int column, const std::string& text) override {
        PostToWidget<W>(widget_, [apply = apply_, row, column, text = QString::fromStdString(text)](
                                     W& w) { apply(w, row, column, text); });
    }

private:
    QPointer<W> widget_;
    Apply apply_;
};

template <class W> class WidgetRefreshTarget final : public RefreshTarget {
public:
    using Apply = std::function<void(W&)>;
    WidgetRefreshTarget(W* widget, Apply apply) : widget_(widget), apply_(std::move(apply)) {}
    void Refresh() override { PostToWidget<W>(widget_, apply_); }

private:
    QPointer<W> widget_;
    Apply apply_;
};

// A text port for any widget with setText(QString) (labels, line edits, ...), or with an
// action of its own.
template <class W>
std::shared_ptr<TextTarget> MakeTextTarget(
    W* widget, typename WidgetTextTarget<W>::Apply apply = [](W& w, const QString& text) {
        w.setText(text);
    }) {
    return std::make_shared<WidgetTextTarget<W>>(widget, std::move(apply));
}

template <class W>
std::shared_ptr<CellTarget> MakeCellTarget(W* widget, typename WidgetCellTarget<W>::Apply apply) {
    return std::make_shared<WidgetCellTarget<W>>(widget, std::move(apply));
}

template <class W>
std::shared_ptr<RefreshTarget> MakeRefreshTarget(W* widget,
                                                 typename WidgetRefreshTarget<W>::Apply apply) {
    return std::make_shared<WidgetRefreshTarget<W>>(widget, std::move(apply));
}

} // namespace regsniper
