// The engines' events on the GUI thread: the relay joins the application's event bus and emits
// each event it lets through as a signal on the thread it lives on, so pages read them like any
// other signal. What it lets through is decided on the bus's dispatcher thread, so a flood of
// events a page does not care about never reaches the GUI thread. It leaves the bus when it is
// destroyed; an event still on its way then goes nowhere.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <QObject>

#include <functional>
#include <memory>

namespace regsniper {

class EventBus;

class EngineEventRelay : public QObject {
    Q_OBJECT
public:
    // Runs on the dispatcher's thread, one event at a time.
    using Filter = std::function<bool(const EngineEvent&)>;

    // Without a filter every event is relayed.
    EngineEventRelay(EventBus& bus, QObject* parent, Filter filter = {});
    ~EngineEventRelay() override;

signals:
    void Received(const regsniper::EngineEvent& event);

private:
    EventBus& bus_;
    std::shared_ptr<EventSink> sink_;
};

} // namespace regsniper
