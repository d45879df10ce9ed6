#include "cli/EventJson.h"

#include <nlohmann/json.hpp>

namespace regsniper::cli {

namespace {

using nlohmann::json;

json ToJson(const RunStarted& e) {
    // A braced list becomes an object only while each entry is a pair starting with a string; one
    // entry of another shape would make it an array.
    return {{"event", "run_started"},
            {"run", e.Run},
            {"engine", EngineKindName(e.Engine)},
            {"task", e.Task},
            {"domain", e.Domain},
            {"domain_count", e.DomainCount},
            {"interfaces", e.Interfaces},
            {"wall_ms", e.WallMs}};
}

json ToJson(const AttemptLaunched& e) {
    json line = {{"event", "attempt_launched"},  {"run", e.Run},         {"domain", e.Domain},
                 {"interface", e.Interface},     {"attempt", e.Attempt}, {"wall_ms", e.WallMs},
                 {"monotonic_ns", e.MonotonicNs}};
    if (e.SinceMomentMs) {
        line["since_moment_ms"] = *e.SinceMomentMs;
    }
    return line;
}

json ToJson(const AttemptFinished& e) {
    return {{"event", "attempt_finished"},
            {"run", e.Run},
            {"domain", e.Domain},
            {"interface", e.Interface},
            {"attempt", e.Attempt},
            {"http_status", e.HttpStatus},
            {"error", e.Error},
            {"verdict", AttemptVerdictName(e.Verdict)},
            {"outcome", OrderStateName(e.Outcome)},
            {"bytes", e.Bytes},
            {"first_byte_ms", e.FirstByteMs},
            {"total_ms", e.TotalMs},
            {"reply_head", e.ReplyHead},
            {"wall_ms", e.WallMs}};
}

json ToJson(const RunEnded& e) {
    return {{"event", "run_ended"},
            {"run", e.Run},
            {"engine", EngineKindName(e.Engine)},
            {"task", e.Task},
            {"reason", RunEndReasonName(e.Reason)},
            {"message", e.Message},
            {"wall_ms", e.WallMs}};
}

json ToJson(const InterfaceHeld& e) {
    return {{"event", "interface_held"}, {"run", e.Run},
            {"domain", e.Domain},        {"interface", e.Interface},
            {"attempt", e.Attempt},      {"kind", HoldKindName(e.Kind)},
            {"wait_ms", e.WaitMs},       {"http_status", e.HttpStatus},
            {"refusals", e.Refusals},    {"wall_ms", e.WallMs}};
}

} // namespace

std::string EventJsonLine(const EngineEvent& event) {
    const json object = std::visit([](const auto& e) { return ToJson(e); }, event);
    // Indent -1 keeps the object on one line, and line breaks inside strings are escaped. The
    // default error handler would throw on invalid UTF-8.
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string NoteJsonLine(int task, std::string_view text, int64_t wallMs) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    const json object = {
        {"event", "note"}, {"task", task}, {"text", std::string(text)}, {"wall_ms", wallMs}};
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace regsniper::cli
