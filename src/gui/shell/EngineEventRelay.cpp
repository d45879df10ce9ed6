#include "gui/shell/EngineEventRelay.h"

#include "core/runtime/EventBus.h"
#include "gui/shell/WidgetTargets.h"

namespace regsniper {

namespace {
// Called on the bus's dispatcher thread: it only posts, so the bus is never held up by a page.
class PostingSink final : public EventSink {
public:
    explicit PostingSink(EngineEventRelay* relay) : relay_(relay) {}
    void OnEvent(const EngineEvent& event) override {
        PostToWidget<EngineEventRelay>(
            relay_, [event](EngineEventRelay& relay) { emit relay.Received(event); });
    }

private:
    QPointer<EngineEventRelay> relay_;
};
} // namespace

EngineEventRelay::EngineEventRelay(EventBus& bus, QObject* parent)
    : QObject(parent), bus_(bus), sink_(std::make_shared<PostingSink>(this)) {
    bus_.AddSink(sink_);
}

EngineEventRelay::~EngineEventRelay() {
    bus_.RemoveSink(sink_);
}

} // namespace regsniper
