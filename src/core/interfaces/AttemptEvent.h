// The AttemptFinished event of one registration attempt, from its reply and verdict.
#pragma once
#include "core/interfaces/Registration.h"
#include "core/runtime/EngineEvents.h"

#include <cstddef>
#include <string>

namespace regsniper {

// The most reply bytes an event carries.
inline constexpr size_t kReplyHeadBytes = 512;

AttemptFinished AttemptFinishedEvent(const std::string& domain, const std::string& interfaceName,
                                     int64_t attempt, const RegistrationReply& reply,
                                     AttemptVerdict verdict);

} // namespace regsniper
