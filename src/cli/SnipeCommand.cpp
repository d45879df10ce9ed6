// regsniper-cli snipe: runs one snipe task headless, printing each log entry as it is appended
// (with --json: each engine event as a JSON line instead) and the program's messages on stderr.
// The run's end decides: exit 0 when it ended by a success, 1 otherwise (refused start, attempt
// limit reached, Ctrl-C).
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/EventJson.h"
#include "cli/Interrupt.h"
#include "cli/OrderOptions.h"
#include "cli/PrintQueue.h"
#include "cli/PrintedText.h"
#include "cli/RunWatch.h"
#include "core/runtime/EventBus.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/DropMoment.h"
#include "core/snipe/ScheduledStart.h"
#include "core/snipe/SnipeTask.h"
#include "core/text/DomainName.h"
#include "core/text/Encoding.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace regsniper::cli {

namespace {
using namespace std::chrono_literals;

constexpr int32_t kShortestInterval = 1000;

struct SnipeRequest {
    std::string Domain;
    int Task = 1;
    std::vector<std::string> Interfaces;
    std::optional<int32_t> Interval;
    std::optional<ScheduleTexts> At;
    std::string ArmedLine; // "armed for MM-DD HH:MM:SS[.mmm], lead N ms"
    std::optional<int32_t> MaxAttempts;
    bool Json = false;
    OrderChoices Orders;
};

// "MM-DD HH:MM[:SS[.mmm]]" (local time unless a zone follows) and the lead into the texts of the
// scheduled start's lists, in local time. A moment that can never fire from now or has passed,
// or a lead out of range, is a usage error.
ScheduleTexts ParseMoment(const std::string& text, const std::string& leadText,
                          std::string& armedLine) {
    std::string error;
    const auto now = std::chrono::system_clock::now();
    const auto resolved = ResolveDropMoment(text, now, error);
    if (resolved) {
        error = PastMomentError(*resolved, now);
    }
    if (!error.empty()) {
        throw UsageError("--at: " + error);
    }
    const DropMoment* moment = &resolved->Local;
    const auto lead = ParseLead(leadText, error);
    if (!lead) {
        throw UsageError("--lead: " + error);
    }
    armedLine = "armed for " + FormatDropMoment(*moment) + ", lead " +
                std::to_string(lead->count()) + " ms\n";
    return {std::to_string(moment->Month),      std::to_string(moment->Day),
            std::to_string(moment->Hour),       std::to_string(moment->Minute),
            std::to_string(moment->Second),     std::to_string(lead->count()),
            std::to_string(moment->Millisecond)};
}

SnipeRequest ParseRequest(CliArgs& args) {
    SnipeRequest request;
    request.Domain = args.TakeOption("--domain").value_or("");
    request.Task = static_cast<int>(args.TakeNumber("--task").value_or(1));
    request.Interfaces = args.TakeOptions("--interface");
    request.Json = args.TakeFlag("--json");
    request.Interval = args.TakeNumber("--interval");
    const auto at = args.TakeOption("--at");
    const auto lead = args.TakeOption("--lead");
    if (lead && !at) {
        throw UsageError("--lead goes with --at");
    }
    if (at) {
        request.At = ParseMoment(*at, lead.value_or("0"), request.ArmedLine);
    }
    request.MaxAttempts = args.TakeNumber("--max-attempts");
    request.Orders = TakeOrderOptions(args);
    args.ExpectEmpty();
    if (!IsRegistrableName(request.Domain)) {
        throw UsageError("--domain takes a domain name (letters, digits, hyphens, dots): " +
                         std::string(Utf8Prefix(request.Domain, 200)));
    }
    return request;
}

// Enables the named interfaces of the task's array (every one when none is named).
void ChooseInterfaces(AppState& state, const SnipeRequest& request) {
    std::lock_guard lock(state.InterfacesLock);
    ApiList& interfaces = state.Task(request.Task).Interfaces;
    for (const std::string& name : request.Interfaces) {
        if (std::none_of(interfaces.begin(), interfaces.end(),
                         [&](const ApiInfo& api) { return api.InterFaceName == name; })) {
            throw UsageError("no interface named " + name + " in system.xml");
        }
    }
    for (ApiInfo& api : interfaces) {
        api.Enabled = request.Interfaces.empty() ||
                      std::find(request.Interfaces.begin(), request.Interfaces.end(),
                                api.InterFaceName) != request.Interfaces.end();
    }
}

// Called under the task's lock: it only queues the entry.
class LogPrinter : public TextTarget {
public:
    explicit LogPrinter(std::shared_ptr<PrintQueue> out) : out_(std::move(out)) {}
    void SetText(const std::string& entry) override { out_->Print(PrintedReplyText(entry)); }

private:
    std::shared_ptr<PrintQueue> out_;
};

// With --json the log is not printed: the task's notes go out as JSON lines of their own.
class NotePrinter : public TextTarget {
public:
    NotePrinter(std::shared_ptr<PrintQueue> out, int task) : out_(std::move(out)), task_(task) {}
    void SetText(const std::string& note) override {
        out_->Print(NoteJsonLine(task_, note, WallClockMs()) + "\n");
    }

private:
    std::shared_ptr<PrintQueue> out_;
    int task_;
};

std::atomic<int>& Interrupts() {
    static std::atomic<int> interrupts{0};
    return interrupts;
}

int RunSnipe(const GlobalOptions& options, CliArgs& args) {
    const SnipeRequest request = ParseRequest(args);
    // Made before the session, so that it outlives every engine that prints.
    const auto out = PrintQueue::Make();
    CliSession session(options, EngineRuns::Recorded);
    AppState& state = session.State();
    UseOrderChoices(state, request.Orders);
    // Bought already, or unclear: nothing to do, as after a success.
    if (SkippedByJournal(state, request.Domain)) {
        return 0;
    }
    ChooseInterfaces(state, request);
    TaskSlot slot = state.Task(request.Task);
    {
        std::lock_guard lock(state.TasksLock);
        slot.Domain.Domain = request.Domain;
    }
    if (request.Interval) {
        slot.Interval = *request.Interval;
    }
    if (request.MaxAttempts) {
        state.Snipe.AttemptLimit = *request.MaxAttempts;
    }
    auto watch =
        std::make_shared<RunWatch>(EngineKind::Snipe, request.Task, request.Json ? out : nullptr);
    state.Events.AddSink(watch);
    if (request.Json) {
        slot.NoteFeed.Set(std::make_shared<NotePrinter>(out, request.Task));
    } else {
        slot.LogFeed.Set(std::make_shared<LogPrinter>(out));
    }
    OnInterrupt([] {
        ++Interrupts();
        Threads().WakeAll();
    });

    if (request.At) {
        // Said before arming: a moment already reached fires at once. The JSON lines stay
        // alone on stdout.
        if (request.Json) {
            std::fputs(request.ArmedLine.c_str(), stderr);
        } else {
            out->Print(request.ArmedLine);
        }
        PressScheduleButton(state, *request.At);
    } else {
        StartStopTask(state, request.Task);
    }
    // Runs until the run has ended, Ctrl-C, or every thread has ended without a run (a schedule
    // that expired).
    const auto finished = [&] {
        return Interrupts() >= 1 || watch->EndReason() || Threads().Live() == 0;
    };
    while (!finished()) {
        Threads().SleepFor(200ms, finished);
    }
    // Orders already sent may have bought the domain: they finish and are journaled before the
    // command ends. A second Ctrl-C cuts them short; their orders then stay ambiguous.
    StopTask(state, request.Task);
    WaitForOrdersInFlight(state.Orders, [] { return Interrupts() >= 2; });
    session.Exit();
    out->Finish(WasInterrupted);
    return watch->EndReason() == RunEndReason::Success ? 0 : 1;
}

const RegisterCommand registration({
    "snipe",
    "runs one snipe task headless: its log entries on stdout, the program's messages on stderr",
    {
        Value("--domain", "D", "the domain to snipe").Required(),
        Number("--task", "1|2", {1, 2}, "the task slot, 1 by default"),
        Value("--interface", "NAME", "an interface to enable; every one when none is named")
            .Repeatable(),
        Number("--interval", "MS", {kShortestInterval, kLongestCliInterval},
               "the gap between two launches, plus 100 ms; 6000 by default"),
        Value("--at", "\"MM-DD HH:MM[:SS[.mmm]][ZONE]\"",
              "arm the scheduled start for that moment instead: local time, or in the zone "
              "written after it (Z, +08:00)"),
        Value("--lead", "MS", "with --at: fire that many milliseconds (0-5000) before the moment"),
        Number("--max-attempts", "N", {1, INT32_MAX}, "stop after the N-th launch"),
        Flag("--json", "print one JSON object per engine event instead of the log entries"),
        AgainOption(),
        BudgetOption(),
    },
    RunSnipe,
});

} // namespace

} // namespace regsniper::cli
