// The engines' events on the GUI thread: the relay joins the application's event bus and emits
// each event as a signal on the thread it lives on, so pages read them like any other signal.
// It leaves the bus when it is destroyed; an event still on its way then goes nowhere.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <QObject>

#include <memory>

namespace regsniper {

class EventBus;

class EngineEventRelay : public QObject {
    Q_OBJECT
public:
    EngineEventRelay(EventBus& bus, QObject* parent);
    ~EngineEventRelay() override;

signals:
    void Received(const regsniper::EngineEvent& event);

private:
    EventBus& bus_;
    std::shared_ptr<EventSink> sink_;
};

} // namespace regsniper
