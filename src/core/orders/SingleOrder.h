// One order outside an engine's run (the `register` command, the interface page's test), as
// every order goes: its journal row before the send, its outcome after, nothing sent without a
// journal that took the row.
#pragma once
#include "core/interfaces/Registration.h"
#include "core/orders/Journal.h"

#include <string>

namespace regsniper {

struct SingleOrder {
    RegistrationReply Reply; // when nothing was sent, Reason says why
    AttemptVerdict Verdict = AttemptVerdict::Unknown;
};

// `run` and `attempt` as the events number them (0 when there are none).
SingleOrder OrderOnce(const Journal& journal, const ApiInfo& api, const std::string& domain,
                      uint64_t run = 0, int64_t attempt = 0);

} // namespace regsniper
