// One registration attempt outside the engines (the CLI's register, the interface page's "测试"):
// a run of its own on the event bus, so that history keeps it and a success is alerted like any
// other attempt that may have bought a domain.
#pragma once
#include "core/interfaces/ApiInfo.h"
#include "core/interfaces/Registration.h"
#include "core/runtime/EngineEvents.h"

#include <string>

namespace regsniper {

class EventBus;

struct ReportedAttempt {
    RegistrationReply Reply;
    AttemptVerdict Verdict = AttemptVerdict::Unknown;
};

// Sends the registration of `domain` through `api` and reports it on `events` as a run of
// EngineKind::Register: started, launched, finished, ended (stopped when the program is
// stopping, else the limit of its one attempt reached).
ReportedAttempt RegisterOnce(EventBus& events, const ApiInfo& api, const std::string& domain);

} // namespace regsniper
