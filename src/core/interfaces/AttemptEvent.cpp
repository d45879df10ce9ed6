#include "core/interfaces/AttemptEvent.h"

#include "core/interfaces/Credentials.h"
#include "core/text/Encoding.h"

namespace regsniper {

AttemptFinished AttemptFinishedEvent(const std::string& domain, const ApiInfo& api, int64_t attempt,
                                     const RegistrationReply& reply, AttemptVerdict verdict) {
    const std::vector<std::string> secrets = CredentialValuesOf(api);
    AttemptFinished event;
    event.Domain = domain;
    event.Interface = api.InterFaceName;
    event.Attempt = attempt;
    event.HttpStatus = reply.Facts.Status;
    event.Error = MaskValues(reply.Reason, secrets);
    event.Verdict = verdict;
    event.Outcome = OrderOutcomeOf(reply, verdict);
    event.Bytes = reply.Facts.Bytes;
    event.FirstByteMs = reply.Facts.FirstByteMs;
    event.TotalMs = reply.Facts.TotalMs;
    // Never cut inside a character, so the head stays valid text where the reply was.
    event.ReplyHead = std::string(Utf8Prefix(MaskValues(reply.Text, secrets), kReplyHeadBytes));
    return event;
}

} // namespace regsniper
