// The tray's word on a success, taken from the engines' events rather than from the messages
// shown: the first success of each domain in a run becomes a tray message ("抢注成功" and the
// domain), unless the desktop alert is on, whose notification says it already.
#pragma once
#include "core/runtime/EngineEvents.h"
#include "core/settings/ImplementerSettings.h"

#include <QPointer>

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace regsniper {

class TrayIcon;

class TraySuccessNotice : public EventSink {
public:
    // `tray` shows the messages; it is only reached on its own thread.
    TraySuccessNotice(const SettingsTable& settings, TrayIcon* tray);

    void OnEvent(const EngineEvent& event) override;

private:
    const SettingsTable& settings_;
    QPointer<TrayIcon> tray_;
    std::mutex mutex_;
    // Runs and domains already told: attempts still in flight may succeed as well.
    std::set<std::pair<uint64_t, std::string>> told_;
};

} // namespace regsniper
