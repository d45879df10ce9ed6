#include "core/watch/WatchStatusFile.h"

#include "core/platform/FileIo.h"

#include <nlohmann/json.hpp>

namespace regsniper {

namespace {

using nlohmann::json;

template <size_t N, typename Word> json Counts(const std::array<int64_t, N>& counts, Word word) {
    json object = json::object();
    for (size_t i = 0; i < N; ++i) {
        object[word(i)] = counts[i];
    }
    return object;
}

template <size_t N, typename Word>
void ReadCounts(const json& object, std::array<int64_t, N>& counts, Word word) {
    for (size_t i = 0; i < N; ++i) {
        counts[i] = object.value(word(i), int64_t{0});
    }
}

const char* OutcomeWordAt(size_t i) {
    return LookupOutcomeWord(static_cast<LookupOutcome>(i));
}
const char* OrderWordAt(size_t i) {
    return OrderStateName(static_cast<OrderState>(i));
}

json RowJson(const WatchTargetRow& row) {
    json object = {{"domain", row.Domain},
                   {"state", WatchStateWord(row.State)},
                   {"reason", row.Reason},
                   {"changed_ms", row.ChangedMs},
                   {"expected_drop_day", row.ExpectedDropDay}};
    object["expected_drop_ms"] = row.ExpectedDropMs ? json(*row.ExpectedDropMs) : json(nullptr);
    object["next_lookup_ms"] = row.NextLookupMs ? json(*row.NextLookupMs) : json(nullptr);
    return object;
}

std::optional<int64_t> OptionalMs(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    return it->get<int64_t>();
}

std::optional<WatchTargetRow> RowOf(const json& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto state = WatchStateFromWord(object.value("state", std::string()));
    if (!state) {
        return std::nullopt;
    }
    WatchTargetRow row;
    row.Domain = object.value("domain", std::string());
    row.State = *state;
    row.Reason = object.value("reason", std::string());
    row.ChangedMs = object.value("changed_ms", int64_t{0});
    row.ExpectedDropDay = object.value("expected_drop_day", std::string());
    row.ExpectedDropMs = OptionalMs(object, "expected_drop_ms");
    row.NextLookupMs = OptionalMs(object, "next_lookup_ms");
    return row;
}

} // namespace

std::string WatchSnapshotJson(const WatchSnapshot& snapshot) {
    json targets = json::array();
    for (const WatchTargetRow& row : snapshot.Targets) {
        targets.push_back(RowJson(row));
    }
    json object = {{"targets", std::move(targets)},
                   {"lookups", Counts(snapshot.Lookups, OutcomeWordAt)},
                   {"orders", Counts(snapshot.Orders, OrderWordAt)},
                   {"clock_checked_ms", snapshot.ClockCheckedMs},
                   {"last_poll_ms", snapshot.LastPollMs},
                   {"started_ms", snapshot.StartedMs},
                   {"loop_alive", snapshot.LoopAlive}};
    object["clock_offset_ms"] =
        snapshot.ClockOffsetMs ? json(*snapshot.ClockOffsetMs) : json(nullptr);
    return object.dump();
}

std::optional<WatchSnapshot> WatchSnapshotFromJson(std::string_view text) {
    const json object = json::parse(text, nullptr, false);
    if (!object.is_object() || !object.contains("targets") || !object["targets"].is_array()) {
        return std::nullopt;
    }
    try {
        WatchSnapshot snapshot;
        for (const json& item : object["targets"]) {
            const auto row = RowOf(item);
            if (!row) {
                return std::nullopt;
            }
            snapshot.Targets.push_back(*row);
        }
        ReadCounts(object.value("lookups", json::object()), snapshot.Lookups, OutcomeWordAt);
        ReadCounts(object.value("orders", json::object()), snapshot.Orders, OrderWordAt);
        if (const auto offset = object.find("clock_offset_ms");
            offset != object.end() && offset->is_number()) {
            snapshot.ClockOffsetMs = offset->get<double>();
        }
        snapshot.ClockCheckedMs = object.value("clock_checked_ms", int64_t{0});
        snapshot.LastPollMs = object.value("last_poll_ms", int64_t{0});
        snapshot.StartedMs = object.value("started_ms", int64_t{0});
        snapshot.LoopAlive = object.value("loop_alive", false);
        return snapshot;
    } catch (const json::exception&) {
        return std::nullopt; // a field of the wrong kind
    }
}

bool WriteWatchStatus(const std::string& path, const WatchSnapshot& snapshot, std::string& error) {
    return WriteFileAtomically(path, WatchSnapshotJson(snapshot) + "\n", error);
}

std::optional<WatchSnapshot> ReadWatchStatus(const std::string& path) {
    const auto text = ReadWholeFile(path);
    return text ? WatchSnapshotFromJson(*text) : std::nullopt;
}

} // namespace regsniper
