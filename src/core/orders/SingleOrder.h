// One order outside an engine's run (the `register` command, the interface page's test), as
// every order goes: its journal row before the send, its outcome after, nothing sent without a
// journal that took the row; and reported as a run of its own, so that history keeps it and a
// success is alerted like any other attempt that may have bought a domain.
#pragma once
#include "core/interfaces/Registration.h"
#include "core/orders/Journal.h"

#include <string>

namespace regsniper {

class EventBus;

struct SingleOrder {
    RegistrationReply Reply; // when nothing was sent, Reason says why
    AttemptVerdict Verdict = AttemptVerdict::Unknown;
    std::string Why =
        {}; // what kept a rule from reading the reply (JudgeReply), empty when nothing
};

// `run` and `attempt` as the events number them (0 when there are none).
SingleOrder OrderOnce(const Journal& journal, const ApiInfo& api, const std::string& domain,
                      uint64_t run = 0, int64_t attempt = 0);

// OrderOnce reported on `events` as a run of EngineKind::Register: started, launched, finished,
// ended (stopped when the program is stopping, else the limit of its one attempt reached).
SingleOrder ReportedOrderOnce(EventBus& events, const Journal& journal, const ApiInfo& api,
                              const std::string& domain);

} // namespace regsniper
