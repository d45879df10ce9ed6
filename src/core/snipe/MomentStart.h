// A task started by the scheduled start at its moment: the requests of its enabled interfaces
// made ready before the moment (templates expanded for the task's domain, hosts looked up, the
// connections of warm interfaces opened), the burst it fires, and the instant its launches are
// told relative to.
#pragma once
#include "core/interfaces/ApiInfo.h"
#include "core/interfaces/HttpClient.h"
#include "core/orders/PreparedOrders.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace regsniper {

struct AppState;

struct MomentStart;

struct PreparedInterface {
    int Position = 0; // in the task's interface array
    ApiInfo Api;      // the record the requests were built from
    // One request per attempt of the burst, each with its own computed values (timestamps at
    // its launch, nonces), the host's address handed on so nothing is looked up at the moment.
    // The first one of an interface with a warm connection holds its connection (opened and
    // handshaken, nothing written); it closes unsent when the request is dropped.
    std::vector<HttpRequestInfo> Requests;
    // The journal row of each request, written while preparing; empty when none could be.
    std::vector<int64_t> Rows = {};
};

struct MomentStart {
    std::chrono::system_clock::time_point Moment;  // the instant the user chose
    std::chrono::system_clock::time_point FiresAt; // the first launch: less the lead, corrected
    int BurstCount = 1;
    std::chrono::milliseconds BurstSpacing{0};
    // Between the interfaces within each round of the burst (0: all at once).
    std::chrono::milliseconds InterfaceSpacing{0};
    std::string Domain;
    std::vector<PreparedInterface> Interfaces; // the enabled ones, in array order
    // The run's journal side, admitted and its rows written while preparing; null when there
    // was nothing to prepare.
    std::shared_ptr<PreparedOrders> Orders;
    // Turns true once a poised task is done with the moment: its burst handed over to its
    // senders, or nothing to launch. What else the moment starts waits for it, so as not to
    // compete with the burst.
    std::shared_ptr<std::atomic<bool>> HandedOver = std::make_shared<std::atomic<bool>>(false);
};

void MarkHandedOver(const MomentStart& start);
void AwaitHandedOver(const MomentStart& start);

// The burst as the settings give it: burst_count attempts (at least 1) per interface, spaced by
// burst_spacing_ms (at least 0), the interfaces of each round moment_spacing_ms apart.
MomentStart MomentOfSettings(const AppState& state, std::chrono::system_clock::time_point moment,
                             std::chrono::system_clock::time_point firesAt);

// When a task is made ready: ahead of the moment, or at it, for a change found then.
enum class Preparing {
    Ahead,       // hosts looked up, warm connections held
    AtTheMoment, // requests only: each attempt looks up its host on its own thread, in parallel
};

// Makes task `task` ready for `start` (its Moment, FiresAt and burst already set): copies the
// domain and the enabled interfaces under their locks and builds each burst request; ahead of the
// moment it also looks up each host and opens the held connection of each interface that asks
// for a warm one. Last, the domain is admitted in the journal and the rows of the requests are
// written (start.Orders). Requests prepared before (and their held connections) are dropped. Empty
// Interfaces when the task has no domain or no enabled interface (its start will refuse).
void PrepareTask(AppState& state, int task, MomentStart& start, Preparing when);

// PrepareTask for a domain and interfaces the caller copied (`start.Domain` set; `enabled`: the
// position and record of each interface), for a run of `engine`: what the watcher arms its
// targets with. With `limits` the domain is admitted and the rows are written within them;
// without, the requests alone are made ready (each attempt writes its own row when it goes).
void PrepareStart(AppState& state, MomentStart& start, std::vector<std::pair<int, ApiInfo>> enabled,
                  Preparing when, EngineKind engine, std::optional<BudgetLimits> limits);

// At the moment: prepares `start` again when the task's domain or enabled interfaces are no
// longer those it was prepared from (a change made after the preparation is honoured).
void RefreshAtTheMoment(AppState& state, int task, MomentStart& start);

// When attempt `burst` (from 0) of the `index`-th prepared interface (from 0) launches.
std::chrono::system_clock::time_point BurstLaunchAt(const MomentStart& start, int burst,
                                                    size_t index);

// Milliseconds from the moment to `at` (negative before it, as with a lead).
double SinceMomentMs(const MomentStart& start, std::chrono::system_clock::time_point at);

} // namespace regsniper
