// An engine event sink for a widget: the events it lets through (decided on the dispatcher's
// thread, so a flood of events the widget does not care about never reaches the GUI thread) are
// posted to the GUI thread and handed to the widget there, in order, while it exists.
#pragma once
#include "core/runtime/EngineEvents.h"
#include "gui/shell/WidgetTargets.h"

#include <functional>
#include <utility>

namespace regsniper {

template <class W> class WidgetEventSink final : public EventSink {
public:
    // `pass` runs on the dispatcher's thread, one event at a time; `apply` on the GUI thread.
    using Pass = std::function<bool(const EngineEvent&)>;
    using Apply = std::function<void(W&, const EngineEvent&)>;
    WidgetEventSink(W* widget, Pass pass, Apply apply)
        : widget_(widget), pass_(std::move(pass)), apply_(std::move(apply)) {}

    void OnEvent(const EngineEvent& event) override {
        if (pass_(event)) {
            PostToWidget<W>(widget_, [apply = apply_, event](W& w) { apply(w, event); });
        }
    }

private:
    QPointer<W> widget_;
    Pass pass_;
    Apply apply_;
};

} // namespace regsniper
