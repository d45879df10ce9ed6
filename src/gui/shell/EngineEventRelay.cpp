#include "gui/shell/EngineEventRelay.h"

#include "core/runtime/EventBus.h"
#include "gui/shell/WidgetTargets.h"

#include <utility>

namespace regsniper {

namespace {
// Called on the bus's dispatcher thread: it only posts, so the bus is never held up by a page.
class PostingSink final : public EventSink {
public:
    PostingSink(EngineEventRelay* relay, EngineEventRelay::Filter filter)
        : relay_(relay), filter_(std::move(filter)) {}
    void OnEvent(const EngineEvent& event) override {
        if (filter_ && !filter_(event)) {
            return;
        }
        PostToWidget<EngineEventRelay>(
            relay_, [event](EngineEventRelay& relay) { emit relay.Received(event); });
    }

private:
    QPointer<EngineEventRelay> relay_;
    EngineEventRelay::Filter filter_;
};
} // namespace

EngineEventRelay::EngineEventRelay(EventBus& bus, QObject* parent, Filter filter)
    : QObject(parent), bus_(bus), sink_(std::make_shared<PostingSink>(this, std::move(filter))) {
    bus_.AddSink(sink_);
}

EngineEventRelay::~EngineEventRelay() {
    bus_.RemoveSink(sink_);
}

} // namespace regsniper
