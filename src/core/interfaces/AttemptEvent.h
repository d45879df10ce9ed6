// The AttemptFinished event of one registration attempt, from its reply and verdict. A reply
// that echoes the interface's credentials carries the mask in their place (the event reaches
// the history, the --json output and the alerts).
#pragma once
#include "core/interfaces/Registration.h"
#include "core/runtime/EngineEvents.h"

#include <cstddef>
#include <string>

namespace regsniper {

// The most reply bytes an event carries.
inline constexpr size_t kReplyHeadBytes = 512;

AttemptFinished AttemptFinishedEvent(const std::string& domain, const ApiInfo& api, int64_t attempt,
                                     const RegistrationReply& reply, AttemptVerdict verdict);

} // namespace regsniper
