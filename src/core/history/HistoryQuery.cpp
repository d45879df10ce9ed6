#include "core/history/HistoryQuery.h"

#include "core/history/HistoryStatement.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace regsniper {

namespace {

constexpr const char* kAttemptColumns =
    "SELECT id, run_id, domain, interface, attempt, launch_ms, first_byte_ms, total_ms, "
    "http_status, error, verdict, bytes, reply_head FROM attempts";

// The filter as a WHERE clause with numbered parameters ?1..?6 and, for paging, ?7 and ?8.
std::string WhereClause(const HistoryFilter& filter, bool paged) {
    std::string where;
    auto add = [&where](const char* condition) {
        where += where.empty() ? " WHERE " : " AND ";
        where += condition;
    };
    if (!filter.Domain.empty()) {
        add("domain = ?1");
    }
    if (!filter.Interface.empty()) {
        add("interface = ?2");
    }
    if (!filter.Verdict.empty()) {
        add("verdict = ?3");
    }
    if (filter.SinceMs > 0) {
        add("launch_ms >= ?4");
    }
    if (filter.UntilMs > 0) {
        add("launch_ms < ?5");
    }
    if (filter.RunId > 0) {
        add("run_id = ?6");
    }
    if (paged) {
        add("(launch_ms < ?7 OR (launch_ms = ?7 AND id < ?8))");
    }
    return where;
}

void BindFilter(HistoryStatement& statement, const HistoryFilter& filter) {
    statement.Bind(1, filter.Domain);
    statement.Bind(2, filter.Interface);
    statement.Bind(3, filter.Verdict);
    statement.Bind(4, filter.SinceMs);
    statement.Bind(5, filter.UntilMs);
    statement.Bind(6, filter.RunId);
}

bool Failed(const HistoryDb& db, int code, std::string& error) {
    if (code == SQLITE_DONE || code == SQLITE_ROW) {
        return false;
    }
    error = sqlite3_errmsg(db.Handle());
    return true;
}

AttemptRecord ReadAttempt(const HistoryStatement& row) {
    AttemptRecord record;
    record.Id = row.Int(0);
    record.RunId = row.Int(1);
    record.Domain = row.Text(2);
    record.Interface = row.Text(3);
    record.Attempt = row.Int(4);
    record.LaunchMs = row.Int(5);
    record.FirstByteMs = row.Real(6);
    record.TotalMs = row.Real(7);
    record.HttpStatus = static_cast<int>(row.Int(8));
    record.Error = row.Text(9);
    record.Verdict = row.Text(10);
    record.Bytes = row.Int(11);
    record.ReplyHead = row.Text(12);
    return record;
}

} // namespace

bool HistoryQuery::Select(const HistoryFilter& filter, const std::optional<AttemptCursor>& after,
                          int64_t offset, int64_t limit, std::vector<AttemptRecord>& out,
                          std::string& error) const {
    const std::string sql = kAttemptColumns + WhereClause(filter, after.has_value()) +
                            " ORDER BY launch_ms DESC, id DESC LIMIT ?9 OFFSET ?10";
    HistoryStatement statement(db_.Handle(), sql);
    if (!statement.Prepared()) {
        error = sqlite3_errmsg(db_.Handle());
        return false;
    }
    BindFilter(statement, filter);
    if (after) {
        statement.Bind(7, after->LaunchMs);
        statement.Bind(8, after->Id);
    }
    statement.Bind(9, limit);
    statement.Bind(10, offset);
    int code = SQLITE_ROW;
    while ((code = statement.Step()) == SQLITE_ROW) {
        out.push_back(ReadAttempt(statement));
    }
    return !Failed(db_, code, error);
}

bool HistoryQuery::Attempts(const HistoryFilter& filter, int64_t limit,
                            const std::optional<AttemptCursor>& after,
                            std::vector<AttemptRecord>& out, std::string& error) const {
    return Select(filter, after, 0, limit, out, error);
}

bool HistoryQuery::AttemptsAt(const HistoryFilter& filter, int64_t offset, int64_t limit,
                              std::vector<AttemptRecord>& out, std::string& error) const {
    return Select(filter, std::nullopt, offset, limit, out, error);
}

bool HistoryQuery::Each(const HistoryFilter& filter, int64_t limit,
                        const std::function<void(const AttemptRecord&)>& each,
                        std::string& error) const {
    // A page at a time, so a full export never holds the whole store in memory.
    constexpr int64_t kPageRows = 10000;
    std::optional<AttemptCursor> after;
    while (true) {
        const int64_t page = limit == 0 ? kPageRows : std::min(limit, kPageRows);
        std::vector<AttemptRecord> rows;
        if (!Attempts(filter, page, after, rows, error)) {
            return false;
        }
        for (const auto& row : rows) {
            each(row);
        }
        if (static_cast<int64_t>(rows.size()) < page || (limit != 0 && (limit -= page) == 0)) {
            return true;
        }
        after = AttemptCursor{rows.back().LaunchMs, rows.back().Id};
    }
}

bool HistoryQuery::Count(const HistoryFilter& filter, int64_t& count, std::string& error) const {
    HistoryStatement statement(db_.Handle(),
                               "SELECT count(*) FROM attempts" + WhereClause(filter, false));
    if (!statement.Prepared()) {
        error = sqlite3_errmsg(db_.Handle());
        return false;
    }
    BindFilter(statement, filter);
    const int code = statement.Step();
    count = code == SQLITE_ROW ? statement.Int(0) : 0;
    return !Failed(db_, code, error);
}

std::optional<double> Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return std::nullopt;
    }
    const auto rank =
        static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    return sorted[rank == 0 ? 0 : rank - 1];
}

bool HistoryQuery::Stats(int64_t sinceMs, std::vector<InterfaceStats>& out,
                         std::string& error) const {
    // One pass in storage order; sorting each interface's times here is far cheaper than
    // having the store sort every row.
    HistoryStatement statement(db_.Handle(), "SELECT interface, verdict, first_byte_ms FROM "
                                             "attempts WHERE launch_ms >= ?1");
    if (!statement.Prepared()) {
        error = sqlite3_errmsg(db_.Handle());
        return false;
    }
    statement.Bind(1, sinceMs);
    std::map<std::string, std::pair<InterfaceStats, std::vector<double>>> byName;
    int code = SQLITE_ROW;
    while ((code = statement.Step()) == SQLITE_ROW) {
        auto& [stats, times] = byName[statement.Text(0)];
        ++stats.Attempts;
        const std::string verdict = statement.Text(1);
        if (verdict == "success") {
            ++stats.Successes;
        } else if (verdict == "failure") {
            ++stats.Failures;
        } else {
            ++stats.Unknown;
        }
        if (auto firstByte = statement.Real(2)) {
            times.push_back(*firstByte);
        }
    }
    for (auto& [name, entry] : byName) {
        auto& [stats, times] = entry;
        std::sort(times.begin(), times.end());
        stats.Interface = name;
        stats.MedianFirstByteMs = Percentile(times, 50);
        stats.P95FirstByteMs = Percentile(times, 95);
        out.push_back(std::move(stats));
    }
    return !Failed(db_, code, error);
}

bool HistoryQuery::Run(int64_t runId, std::optional<RunRecord>& out, std::string& error) const {
    HistoryStatement statement(db_.Handle(),
                               "SELECT id, engine, task, domain, domain_count, interfaces, "
                               "start_ms, end_ms, end_reason, end_message, dropped_events "
                               "FROM runs WHERE id = ?1");
    statement.Bind(1, runId);
    const int code = statement.Step();
    if (code == SQLITE_ROW) {
        RunRecord run;
        run.Id = statement.Int(0);
        run.Engine = statement.Text(1);
        run.Task = statement.Int(2);
        run.Domain = statement.Text(3);
        run.DomainCount = statement.Int(4);
        run.Interfaces = statement.Text(5);
        if (auto start = statement.Real(6)) {
            run.StartMs = static_cast<int64_t>(*start);
        }
        if (auto end = statement.Real(7)) {
            run.EndMs = static_cast<int64_t>(*end);
        }
        run.EndReason = statement.Text(8);
        run.EndMessage = statement.Text(9);
        run.DroppedEvents = statement.Int(10);
        out = run;
    }
    return !Failed(db_, code, error);
}

} // namespace regsniper
