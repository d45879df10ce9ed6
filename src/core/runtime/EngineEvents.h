// What the engines tell the outside: a run began or ended, an attempt was launched or finished,
// an interface was held back (its rate limit, a registrar's pause, refused credentials).
// The desktop pages, the CLI (--json), the history store and the alerts all read these; nobody
// decides anything by comparing message texts. Emitting an event never blocks an engine.
#pragma once
#include "core/runtime/OrderOutcome.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace regsniper {

// The order of the values of these enums carries their words (EngineEvents.cpp, and the log
// words of Registration.cpp): a new value goes with its words.

// Register: the one attempt of `regsniper-cli register`, a run of its own. Watch: the firing of
// one watched name by the watcher.
enum class EngineKind { Snipe, Batch, Register, Watch };

enum class AttemptVerdict { Success, Failure, Unknown, Pending };

enum class RunEndReason {
    Success,         // a reply said the domain is ours
    Stopped,         // the user (or the program's exit) stopped it
    Refused,         // it never started: the message says why
    LimitReached,    // the snipe's attempt limit was reached (a register's one attempt was made)
    PassesDone,      // the batch finished all its passes
    NoInterfaceLeft, // every interface of the run was taken out (its credentials refused)
    BudgetSpent,     // the next order would have passed the run's or the day's budget
};

// Why an interface was held back in a run.
enum class HoldKind {
    RateWait, // a send waits for the interface's rate limit or a pause the registrar asked for
    Paused,   // the registrar asked for a pause (429 or 503 with Retry-After)
    Removed,  // 401 or 403 as often in a row as the interface allows: no more sends in this run
    Refused,  // a 401 or 403 reply; the interface stays in the run
};

// Times: wall clock in milliseconds since the Unix epoch (what a person reads), monotonic in
// nanoseconds (what durations are measured with).
struct RunStarted {
    uint64_t Run = 0;
    EngineKind Engine = EngineKind::Snipe;
    int Task = 0;            // 1 or 2 for a snipe task, 0 for the batch
    std::string Domain;      // the snipe's domain; empty for the batch
    int64_t DomainCount = 0; // the batch's pending list size; 1 for a snipe
    std::vector<std::string> Interfaces;
    int64_t WallMs = 0;
    int64_t Passes = 0; // the batch's pass limit; 0 for a snipe
};

// Where a batch attempt stands in its run, for a progress line: the pass (1 for the first), the
// domain's row in the pending list (1 for the first) and the list's length at the launch. All 0
// for a snipe attempt.
struct BatchPlace {
    int64_t Pass = 0;
    int64_t Row = 0;
    int64_t Rows = 0;
};

struct AttemptLaunched {
    uint64_t Run = 0;
    std::string Domain;
    std::string Interface;
    int64_t Attempt = 0; // 1 for the first attempt of this run
    int64_t WallMs = 0;
    int64_t MonotonicNs = 0;
    // Of an attempt of a run the scheduled start began: its launch minus the chosen moment, in
    // milliseconds (negative with a lead).
    std::optional<double> SinceMomentMs = {};
    BatchPlace Place;
};

struct AttemptFinished {
    uint64_t Run = 0;
    std::string Domain;
    std::string Interface;
    int64_t Attempt = 0;
    int HttpStatus = 0; // 0 when no reply came
    std::string Error;  // why the exchange failed; empty when it completed with a 2xx
    AttemptVerdict Verdict = AttemptVerdict::Unknown;
    // Where the attempt's order stands (OrderOutcomeOf): never Open in a finished attempt.
    OrderState Outcome = OrderState::NotSent;
    int64_t Bytes = 0;
    double FirstByteMs = -1; // -1 when no reply byte came
    double TotalMs = 0;
    std::string ReplyHead; // the first bytes of the reply (at most 512)
    int64_t WallMs = 0;
};

struct RunEnded {
    uint64_t Run = 0;
    EngineKind Engine = EngineKind::Snipe;
    int Task = 0; // as in RunStarted; a refused run has no RunStarted, so it says it here
    RunEndReason Reason = RunEndReason::Stopped;
    std::string Message; // the refusal or the message shown, if any
    int64_t WallMs = 0;
};

struct InterfaceHeld {
    uint64_t Run = 0;
    std::string Domain; // of the attempt that waits or got the reply
    std::string Interface;
    int64_t Attempt = 0;
    HoldKind Kind = HoldKind::RateWait;
    int64_t WaitMs = 0;   // RateWait: how long the send waits; Paused: the pause; Removed: 0
    int HttpStatus = 0;   // the reply that paused or removed the interface; 0 for RateWait
    int64_t Refusals = 0; // Refused, Removed: the interface's 401/403 replies in a row
    int64_t WallMs = 0;
};

using EngineEvent =
    std::variant<RunStarted, AttemptLaunched, AttemptFinished, RunEnded, InterfaceHeld>;

// A consumer of events. Called on the event dispatcher's thread, never on an engine thread, so a
// slow consumer only delays other consumers, never a launch.
struct EventSink {
    virtual ~EventSink() = default;
    virtual void OnEvent(const EngineEvent& event) = 0;
};

// Stable names used in JSON, CSV and the history store.
const char* EngineKindName(EngineKind kind); // "snipe", "batch", "register", "watch"
std::optional<EngineKind> EngineKindFromName(std::string_view name); // empty for another word
const char* AttemptVerdictName(AttemptVerdict v);  // "success", "failure", "unknown", "pending"
const char* RunEndReasonName(RunEndReason reason); // "success", "stopped", "refused",
                                                   // "limit", "passes_done",
                                                   // "no_interface_left", "budget_spent"
const char* HoldKindName(HoldKind kind);           // "rate_wait", "paused", "removed", "refused"

} // namespace regsniper
