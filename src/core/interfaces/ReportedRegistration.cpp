#include "core/interfaces/ReportedRegistration.h"

#include "core/interfaces/AttemptEvent.h"
#include "core/runtime/RunReport.h"
#include "core/runtime/ThreadRegistry.h"

namespace regsniper {

ReportedAttempt RegisterOnce(EventBus& events, const ApiInfo& api, const std::string& domain) {
    RunReport report(events, EngineKind::Register, 0);
    report.Started(domain, 1, {api.InterFaceName});
    const int64_t attempt = report.Launched(domain, api.InterFaceName);
    ReportedAttempt sent;
    sent.Reply = SubmitRegistration(api, domain);
    sent.Verdict = JudgeReply(api, sent.Reply);
    report.Finished(
        AttemptFinishedEvent(domain, api.InterFaceName, attempt, sent.Reply, sent.Verdict),
        sent.Verdict == AttemptVerdict::Success);
    report.LaunchingOver(Threads().Stopping() ? RunEndReason::Stopped : RunEndReason::LimitReached);
    return sent;
}

} // namespace regsniper
