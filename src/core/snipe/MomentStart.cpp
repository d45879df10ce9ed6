#include "core/snipe/MomentStart.h"

#include "core/app/AppState.h"
#include "core/interfaces/Registration.h"
#include "core/interfaces/ResolveAhead.h"
#include "core/text/Decimal.h"

#include <algorithm>
#include <utility>

namespace regsniper {

namespace {

using namespace std::chrono;

struct TaskCopy {
    std::string Domain;
    std::vector<std::pair<int, ApiInfo>> Enabled; // position and record
};

// The two locks are taken one after the other, never together, so an edit between them can pair
// older interfaces with a newer domain.
TaskCopy CopyTask(AppState& state, int task) {
    TaskSlot slot = state.Task(task);
    TaskCopy copy;
    {
        std::lock_guard lock(state.InterfacesLock);
        for (size_t i = 0; i < slot.Interfaces.size(); ++i) {
            if (slot.Interfaces[i].Enabled) {
                copy.Enabled.emplace_back(static_cast<int>(i), slot.Interfaces[i]);
            }
        }
    }
    std::lock_guard lock(state.TasksLock);
    copy.Domain = slot.Domain.Domain;
    return copy;
}

} // namespace

MomentStart MomentOfSettings(const AppState& state, system_clock::time_point moment,
                             system_clock::time_point firesAt) {
    MomentStart start;
    start.Moment = moment;
    start.FiresAt = firesAt;
    start.BurstCount = std::max(1, state.Settings.GetNumber("burst_count"));
    start.BurstSpacing = milliseconds(std::max(0, state.Settings.GetNumber("burst_spacing_ms")));
    start.InterfaceSpacing =
        milliseconds(std::max(0, state.Settings.GetNumber("moment_spacing_ms")));
    return start;
}

namespace {

// Admits the domain in the journal and writes the rows of the prepared requests, so that the
// moment's path writes nothing before its sends.
void JournalPrepared(AppState& state, MomentStart& start, EngineKind engine, BudgetLimits limits) {
    if (start.Interfaces.empty()) {
        return;
    }
    start.Orders = std::make_shared<PreparedOrders>(state.Orders, engine, limits);
    if (!start.Orders->Admit(start.Domain, state.Orders.Again)) {
        return; // the run refuses at the moment, with the reason
    }
    std::vector<OrderDraft> drafts;
    for (const PreparedInterface& prepared : start.Interfaces) {
        for (int attempt = 0; attempt < start.BurstCount; ++attempt) {
            const auto due = start.FiresAt + attempt * start.BurstSpacing;
            drafts.push_back(
                {.Domain = start.Domain,
                 .Interface = prepared.Api.InterFaceName,
                 .Engine = engine,
                 .Price = ParseDecimal(prepared.Api.Options.Price).value_or(0),
                 .PlannedMs = duration_cast<milliseconds>(due.time_since_epoch()).count()});
        }
    }
    const std::vector<int64_t> rows = start.Orders->WriteRows(drafts);
    if (rows.size() != drafts.size()) {
        return;
    }
    auto row = rows.begin();
    for (PreparedInterface& prepared : start.Interfaces) {
        prepared.Rows.assign(row, row + start.BurstCount);
        row += start.BurstCount;
    }
}

} // namespace

void PrepareTask(AppState& state, int task, MomentStart& start, Preparing when) {
    TaskCopy copy = CopyTask(state, task);
    start.Domain = std::move(copy.Domain);
    PrepareStart(state, start, std::move(copy.Enabled), when, EngineKind::Snipe,
                 BudgetOf(state.Settings, state.Orders));
}

void PrepareStart(AppState& state, MomentStart& start, std::vector<std::pair<int, ApiInfo>> enabled,
                  Preparing when, EngineKind engine, std::optional<BudgetLimits> limits) {
    start.Interfaces.clear();
    start.Orders.reset(); // rows of an earlier preparation become not_sent
    if (start.Domain.empty()) {
        return;
    }
    for (auto& [position, api] : enabled) {
        PreparedInterface prepared{position, std::move(api), {}};
        std::string resolved;
        for (int attempt = 0; attempt < start.BurstCount; ++attempt) {
            // The computed values of each request are those of its launch.
            AttemptContext context = NewAttemptContext();
            context.UnixMillis =
                duration_cast<milliseconds>(
                    BurstLaunchAt(start, attempt, start.Interfaces.size()).time_since_epoch())
                    .count();
            HttpRequestInfo request = RegistrationRequest(prepared.Api, start.Domain, context);
            if (when == Preparing::Ahead) {
                if (attempt == 0) {
                    resolved = ResolveAhead(request.URL).Entry;
                }
                request.ResolveEntry = resolved;
                // Only the first attempt: the burst's later ones each have a connection of their
                // own.
                if (attempt == 0 && prepared.Api.Options.WarmConnection) {
                    request.Held = HoldConnection(request);
                }
            }
            prepared.Requests.push_back(std::move(request));
        }
        start.Interfaces.push_back(std::move(prepared));
    }
    if (limits) {
        JournalPrepared(state, start, engine, *limits);
    }
}

namespace {

// Compared in place under the locks: the moment's path copies nothing.
bool StillPrepared(AppState& state, int task, const MomentStart& start) {
    TaskSlot slot = state.Task(task);
    {
        std::lock_guard lock(state.TasksLock);
        if (slot.Domain.Domain != start.Domain) {
            return false;
        }
    }
    std::lock_guard lock(state.InterfacesLock);
    auto prepared = start.Interfaces.begin();
    for (size_t i = 0; i < slot.Interfaces.size(); ++i) {
        const ApiInfo& api = slot.Interfaces[i];
        if (!api.Enabled) {
            continue;
        }
        if (prepared == start.Interfaces.end() || prepared->Position != static_cast<int>(i) ||
            api != prepared->Api) {
            return false;
        }
        ++prepared;
    }
    return prepared == start.Interfaces.end();
}

} // namespace

void RefreshAtTheMoment(AppState& state, int task, MomentStart& start) {
    if (!StillPrepared(state, task, start)) {
        // The rebuilt requests have no held connection or resolved entry, even for interfaces that
        // did not change.
        PrepareTask(state, task, start, Preparing::AtTheMoment);
    }
}

void MarkHandedOver(const MomentStart& start) {
    start.HandedOver->store(true);
    start.HandedOver->notify_all();
}

void AwaitHandedOver(const MomentStart& start) {
    start.HandedOver->wait(false);
}

system_clock::time_point BurstLaunchAt(const MomentStart& start, int burst, size_t index) {
    return start.FiresAt + burst * start.BurstSpacing +
           static_cast<int64_t>(index) * start.InterfaceSpacing;
}

double SinceMomentMs(const MomentStart& start, system_clock::time_point at) {
    // Counted from Moment rather than FiresAt: a launch 200 ms early gives -200.0, with fractions
    // kept.
    return duration<double, std::milli>(at - start.Moment).count();
}

} // namespace regsniper
