// regsniper-cli history: the attempts of history.db newest first, as a table, JSON lines or CSV;
// and history stats: per interface the counts by verdict and the times to the first reply byte.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/history/HistoryQuery.h"
#include "core/history/HistoryText.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>

namespace regsniper::cli {

namespace {

// The history's verdict words joined by `separator`.
std::string VerdictWords(const char* separator) {
    std::string words;
    for (const OrderState verdict : kHistoryVerdicts) {
        words += (words.empty() ? "" : separator) + std::string(OrderStateName(verdict));
    }
    return words;
}

// Gives the start of the local day named by --since, or 0 without the option, so the filter's
// lower bound is then the epoch.
int64_t SinceMs(CliArgs& args) {
    const auto start = args.TakeParsed("--since", [](const std::string& day, std::string& error) {
        // The message is filled in before the date is read; TakeParsed uses it only when the
        // result is empty.
        error = "--since takes a date YYYY-MM-DD: " + day;
        return LocalDayStartMs(day);
    });
    return start.value_or(0);
}

// A missing time becomes null instead of 0, so the key stays present and an unmeasured time cannot
// pass for an instant reply.
nlohmann::ordered_json OptionalNumber(const std::optional<double>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// Leaves the line break to the caller. Bytes that are not valid UTF-8 are replaced, since dump
// would otherwise throw in the middle of the output.
std::string JsonLine(const nlohmann::ordered_json& object) {
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ordered_json keeps the order of assignment, so the order of these statements is the order of the
// keys in the output. The launch time appears twice, as local text for people and in milliseconds
// for programs.
std::string AttemptJson(const AttemptRecord& row) {
    nlohmann::ordered_json out;
    out["run"] = row.RunId;
    out["time"] = LocalTimeText(row.LaunchMs);
    out["launch_ms"] = row.LaunchMs;
    out["domain"] = row.Domain;
    out["interface"] = row.Interface;
    out["attempt"] = row.Attempt;
    out["verdict"] = row.Verdict;
    out["http_status"] = row.HttpStatus;
    out["first_byte_ms"] = OptionalNumber(row.FirstByteMs);
    out["total_ms"] = OptionalNumber(row.TotalMs);
    out["bytes"] = row.Bytes;
    out["error"] = row.Error;
    out["reply_head"] = ReplyHeadText(row.ReplyHead);
    return JsonLine(out);
}

// The ten columns must stay in step with the header RunHistory prints. Unlike AttemptJson, the
// line brings its own line break.
std::string AttemptTableLine(const AttemptRecord& row) {
    return LocalTimeText(row.LaunchMs) + "\t" + std::to_string(row.RunId) + "\t" + row.Domain +
           "\t" + row.Interface + "\t" + std::to_string(row.Attempt) + "\t" + row.Verdict + "\t" +
           std::to_string(row.HttpStatus) + "\t" + MillisecondsText(row.FirstByteMs) + "\t" +
           MillisecondsText(row.TotalMs) + "\t" + row.Error + "\n";
}

// The store of the working directory for reading; null with nothing to show (no store yet) or
// after reporting why it cannot be read (then `failed` is set).
std::unique_ptr<HistoryDb> OpenForReading(CliSession& session, bool& failed) {
    HistoryOpenResult opened;
    auto db = HistoryDb::Open(session.State().PathInWorkDir(kHistoryFileName),
                              HistoryDb::Mode::ReadOnly, opened);
    // A null store alone does not tell a missing history from an unreadable one, so the status
    // decides.
    failed = opened.Status == HistoryOpenStatus::Failed;
    if (failed) {
        std::fprintf(stderr, "%s\n", opened.Error.c_str());
    }
    return db;
}

// One interface's figures. The columns of before keep their places; the verdicts they did not
// tell apart follow them.
nlohmann::ordered_json StatsRow(const InterfaceStats& row) {
    nlohmann::ordered_json out;
    out["interface"] = row.Interface;
    out["attempts"] = row.Attempts;
    out["successes"] = row.Of(OrderState::Success);
    out["failures"] = row.Of(OrderState::Failure);
    out["unknown"] = row.Of(OrderState::Unknown);
    out["median_first_byte_ms"] = OptionalNumber(row.MedianFirstByteMs);
    out["p95_first_byte_ms"] = OptionalNumber(row.P95FirstByteMs);
    for (const OrderState later :
         {OrderState::Queued, OrderState::Ambiguous, OrderState::NotSent, OrderState::Open}) {
        out[OrderStateName(later)] = row.Of(later);
    }
    return out;
}

int RunStats(const GlobalOptions& options, int64_t since, bool json) {
    CliSession session(options);
    bool failed = false;
    auto db = OpenForReading(session, failed);
    std::vector<InterfaceStats> stats;
    std::string error;
    if (db != nullptr && !HistoryQuery(*db).Stats(since, stats, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!json) {
        // The header is the keys of a row: text and JSON can never disagree on the columns.
        std::string header;
        const auto columns = StatsRow({});
        for (const auto& [name, value] : columns.items()) {
            header += (header.empty() ? "" : "\t") + name;
        }
        std::printf("%s\n", header.c_str());
    }
    for (const auto& row : stats) {
        const auto out = StatsRow(row);
        if (json) {
            std::printf("%s\n", JsonLine(out).c_str());
            continue;
        }
        std::string line;
        for (const auto& [name, value] : out.items()) {
            line += line.empty() ? "" : "\t";
            if (value.is_string()) {
                line += value.get<std::string>();
            } else if (name.ends_with("_ms")) {
                line += value.is_null() ? "" : MillisecondsText(value.get<double>());
            } else {
                line += std::to_string(value.get<int64_t>());
            }
        }
        std::printf("%s\n", line.c_str());
    }
    return failed ? 1 : 0;
}

int RunHistory(const GlobalOptions& options, CliArgs& args) {
    // Options first: their values are words too, and must not be taken for the subcommand.
    HistoryFilter filter;
    filter.Domain = args.TakeOption("--domain").value_or("");
    filter.Interface = args.TakeOption("--interface").value_or("");
    filter.SinceMs = SinceMs(args);
    filter.Verdict = args.TakeOption("--verdict").value_or("");
    if (!filter.Verdict.empty() && !OrderStateFromName(filter.Verdict)) {
        throw UsageError("--verdict takes " + VerdictWords(", ") + ": " + filter.Verdict);
    }
    const std::optional<int64_t> given = args.TakeNumber("--limit");
    int64_t limit = given.value_or(100);
    const bool json = args.TakeFlag("--json");
    const bool csv = args.TakeFlag("--csv");
    if (json && csv) {
        throw UsageError("--json and --csv exclude each other");
    }
    if (auto word = args.TakePositional()) {
        if (*word != "stats") {
            throw UsageError("unknown history command: " + *word);
        }
        if (!filter.Domain.empty() || !filter.Interface.empty() || !filter.Verdict.empty() ||
            given || csv) {
            throw UsageError("history stats takes --since and --json only");
        }
        args.ExpectEmpty();
        return RunStats(options, filter.SinceMs, json);
    }
    args.ExpectEmpty();
    CliSession session(options);
    bool failed = false;
    auto db = OpenForReading(session, failed);
    if (csv) {
        std::fputs(AttemptCsvHeader().c_str(), stdout);
    } else if (!json) {
        std::printf("time\trun\tdomain\tinterface\tattempt\tverdict\thttp_status\t"
                    "first_byte_ms\ttotal_ms\terror\n");
    }
    std::string error;
    const bool read = db == nullptr || HistoryQuery(*db).Each(
                                           filter, limit,
                                           [&](const AttemptRecord& row) {
                                               const std::string line =
                                                   csv    ? AttemptCsvLine(row)
                                                   : json ? AttemptJson(row) + "\n"
                                                          : AttemptTableLine(row);
                                               std::fwrite(line.data(), 1, line.size(), stdout);
                                           },
                                           error);
    if (!read) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return failed ? 1 : 0;
}

const RegisterCommand registration({
    "history",
    "the attempts of the history database, newest first, or with stats their figures",
    {
        OptionalOperand("stats", "figures per interface instead of the attempts"),
        Value("--domain", "D", "only this domain's attempts"),
        Value("--interface", "NAME", "only this interface's attempts"),
        Value("--since", "YYYY-MM-DD", "only attempts from that day on"),
        Value("--verdict", "success|failure|queued|unknown|ambiguous|not_sent|open",
              "only attempts with this verdict"),
        Number("--limit", "N", {0, INT64_MAX}, "rows at most, 100 by default; 0 for all"),
        Flag("--json", "one JSON object a line"),
        Flag("--csv", "CSV with a header line"),
    },
    RunHistory,
});

} // namespace

} // namespace regsniper::cli
