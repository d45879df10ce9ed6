// What both engines do around every registration send, in one place: the send waits for the
// interface's slot (its rate limits, or a pause the registrar asked for) on a stop-aware timer;
// a 429 or 503 reply with Retry-After pauses the interface for the rest of this run (within a
// cap); a 401 or 403 reply is logged and counted, and takes the interface out of the run only
// when the interface says after how many in a row (firewalls and bot filters answer 403 for a
// moment at a drop). Each of these is written to the engine's log and told as an InterfaceHeld
// event. Every send is an order: its journal row is written right before it and its outcome
// right after (RunOrders), and one the journal or the budget refuses is not sent. The replies
// the run's exchanges receive share one memory budget (ReplyBudget). One SendPacing per run,
// shared by the run's threads.
#pragma once
#include "core/interfaces/ApiInfo.h"
#include "core/interfaces/RateLimiter.h"
#include "core/interfaces/Registration.h"
#include "core/interfaces/ReplyBudget.h"
#include "core/orders/RunOrders.h"
#include "core/runtime/RunReport.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace regsniper {

// The texts the log shows and the message says.
std::string RateWaitText(const std::string& interfaceName, std::chrono::milliseconds wait,
                         bool paused);
std::string PauseText(const std::string& interfaceName, int status, std::chrono::seconds pause);
std::string RemovedText(const std::string& interfaceName, int status);
std::string RefusedText(const std::string& interfaceName, const std::string& reason,
                        int64_t inARow);

// What the settings say about a run's pauses and refusals.
struct PacingRules {
    // The longest pause a Retry-After can ask for.
    std::chrono::seconds RetryAfterCap{600};
    // No refusal takes an interface out before this instant: the grace after a scheduled moment.
    std::chrono::system_clock::time_point NoRemovalBefore{};
};

class SettingsTable;

// The rules of retry_after_cap_seconds and auth_grace_seconds, for a run begun at the scheduled
// `moment` when it has one.
PacingRules PacingRulesOf(const SettingsTable& settings,
                          std::optional<std::chrono::system_clock::time_point> moment);

class SendPacing {
public:
    // What a run does with a send that has to wait while another send of the same interface in
    // the run is already waiting.
    enum class Backlog {
        // Not sent: a snipe launches on its own pace, and a queue of late attempts would only
        // grow while the launches outrun the limit.
        SkipWhileOneWaits,
        // Waits its turn: every domain of the batch must go through every interface (the batch
        // holds new launches while a send waits, see Waiting()).
        Queue,
    };

    // Writes a line into the engine's log (a snipe task's log, a batch domain's status).
    using Note = std::function<void(const std::string&)>;

    // `stopped`, when given, ends every wait once it turns true (checked whenever sleepers are
    // woken); EndWaits does the same from the engine's side.
    SendPacing(RateLimiter& limiter, RunReport& report, std::shared_ptr<RunOrders> orders,
               Backlog backlog, PacingRules rules, std::function<bool()> stopped = {});

    struct Sent {
        RegistrationReply Reply; // when nothing was sent, Reason says why
        // The message to show once the attempt has been told (the interface's removal), so that
        // no message holds the attempt's own report back; empty when there is none.
        std::string Message;
        // Why the journal refused the send (then Reply.Reason tells it); None when it let it go.
        RunOrders::Refusal Refused = RunOrders::Refusal::None;
    };

    // Sends attempt `attempt` of `domain` through `api` once the interface's slot has come,
    // telling any wait in `note` and an event. Nothing is sent when the run is stopped (or the
    // program stops) during the wait, or the interface is out of the run. `prepared`, when given,
    // is the request built ahead of the scheduled moment, sent as it is; `preparedRow` its
    // journal row, written then.
    Sent Submit(const ApiInfo& api, const std::string& domain, int64_t attempt, const Note& note,
                const HttpRequestInfo* prepared = nullptr, int64_t preparedRow = 0);

    // The run was stopped or has its success: sends still waiting for their slot give up at once.
    // A run whose launching is merely over (its attempt limit, its last pass) still sends them.
    void EndWaits();

    // The interface was taken out of this run.
    bool Removed(const std::string& interfaceName) const;
    // Every one of `interfaceNames` was taken out of this run (false for none).
    bool AllRemoved(const std::vector<std::string>& interfaceNames) const;
    // Sends of this run waiting for their slot now.
    int Waiting() const;

private:
    // Books the send's slot and returns how long it waits (a waiting send is counted until
    // FinishWait); nothing, and no slot booked, when the send is skipped for the backlog.
    std::optional<std::chrono::milliseconds> BookSlot(const ApiInfo& api);
    void FinishWait(const std::string& interfaceName);
    // After the reply: a pause or the removal the registrar's answer calls for.
    std::string ReadBackOff(const ApiInfo& api, const std::string& domain, int64_t attempt,
                            const RegistrationReply& reply, const Note& note);
    void PauseFor(const std::string& interfaceName, std::chrono::milliseconds pause);
    RateLimiter::Clock::time_point PausedUntil(const std::string& interfaceName) const;
    // Counts a 401/403 of the interface (any other reply starts the count again); true when the
    // interface is to leave the run now.
    bool CountRefusal(const ApiInfo& api, const RegistrationReply& reply, int64_t& inARow);

    bool WaitsEnded() const;

    // A prepared order that is not sent after all gets its outcome now.
    Sent Unsent(std::string why, int64_t preparedRow, int64_t attempt);

    RateLimiter& limiter_;
    RunReport& report_;
    const std::shared_ptr<RunOrders> orders_;
    const Backlog backlog_;
    const PacingRules rules_;
    const std::function<bool()> stopped_;

    mutable std::mutex mutex_;
    std::map<std::string, int> waiting_;
    std::map<std::string, RateLimiter::Clock::time_point> pausedUntil_;
    std::map<std::string, int64_t> refusalsInARow_;
    std::set<std::string> removed_;
    bool waitsEnded_ = false;
    // The reply memory of the run's exchanges in flight.
    ReplyBudget replies_;
};

} // namespace regsniper
