#include "core/interfaces/AttemptEvent.h"

#include "core/text/Encoding.h"

namespace regsniper {

AttemptFinished AttemptFinishedEvent(const std::string& domain, const std::string& interfaceName,
                                     int64_t attempt, const RegistrationReply& reply,
                                     AttemptVerdict verdict) {
    AttemptFinished event;
    event.Domain = domain;
    event.Interface = interfaceName;
    event.Attempt = attempt;
    event.HttpStatus = reply.Facts.Status;
    event.Error = reply.Reason;
    event.Verdict = verdict;
    event.Outcome = OrderOutcomeOf(reply, verdict);
    event.Bytes = reply.Facts.Bytes;
    event.FirstByteMs = reply.Facts.FirstByteMs;
    event.TotalMs = reply.Facts.TotalMs;
    // Never cut inside a character, so the head stays valid text where the reply was.
    event.ReplyHead = std::string(Utf8Prefix(reply.Text, kReplyHeadBytes));
    return event;
}

} // namespace regsniper
