#include "core/history/HistoryQuery.h"

#include "core/history/HistoryStatement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>
#include <type_traits>
#include <variant>

namespace regsniper {

namespace {

// A record's columns in one table: the SELECT list and the reading of a row both come from it,
// so the two can never disagree on a column's place or type.
template <typename Record>
using ColumnField = std::variant<int64_t Record::*, int Record::*, std::string Record::*,
                                 std::optional<double> Record::*, std::optional<int64_t> Record::*>;

// Name goes into the SQL text as it stands; the type of the member in Field decides how ReadRow
// fetches the value.
template <typename Record> struct Column {
    std::string_view Name;
    ColumnField<Record> Field;
};

// An attempt's verdict word, with the words of stores written before the journal's words read
// as those (see kHistoryVerdicts).
constexpr std::string_view kVerdictWord =
    "CASE WHEN verdict = 'pending' THEN CASE WHEN total_ms IS NULL THEN 'open' ELSE 'queued' END "
    "WHEN verdict = 'unknown' AND http_status = 0 THEN 'ambiguous' ELSE verdict END";

// The place of `verdict` in kHistoryVerdicts, which lists every OrderState.
size_t VerdictPlace(OrderState verdict) {
    return static_cast<size_t>(
        std::find(kHistoryVerdicts.begin(), kHistoryVerdicts.end(), verdict) -
        kHistoryVerdicts.begin());
}

constexpr std::array<Column<AttemptRecord>, 13> kAttemptColumns{{
    {"id", &AttemptRecord::Id},
    {"run_id", &AttemptRecord::RunId},
    {"domain", &AttemptRecord::Domain},
    {"interface", &AttemptRecord::Interface},
    {"attempt", &AttemptRecord::Attempt},
    {"launch_ms", &AttemptRecord::LaunchMs},
    {"first_byte_ms", &AttemptRecord::FirstByteMs},
    {"total_ms", &AttemptRecord::TotalMs},
    {"http_status", &AttemptRecord::HttpStatus},
    {"error", &AttemptRecord::Error},
    {kVerdictWord, &AttemptRecord::Verdict},
    {"bytes", &AttemptRecord::Bytes},
    {"reply_head", &AttemptRecord::ReplyHead},
}};

constexpr std::array<Column<RunRecord>, 11> kRunColumns{{
    {"id", &RunRecord::Id},
    {"engine", &RunRecord::Engine},
    {"task", &RunRecord::Task},
    {"domain", &RunRecord::Domain},
    {"domain_count", &RunRecord::DomainCount},
    {"interfaces", &RunRecord::Interfaces},
    {"start_ms", &RunRecord::StartMs},
    {"end_ms", &RunRecord::EndMs},
    {"end_reason", &RunRecord::EndReason},
    {"end_message", &RunRecord::EndMessage},
    {"dropped_events", &RunRecord::DroppedEvents},
}};

template <typename Record, size_t N>
std::string SelectFrom(const std::array<Column<Record>, N>& columns, std::string_view table) {
    std::string sql = "SELECT ";
    for (const Column<Record>& column : columns) {
        sql += column.Name;
        // The last column is recognised by its address, which works because the loop takes
        // references and not copies.
        sql += &column == &columns.back() ? " FROM " : ", ";
    }
    return sql += table;
}

template <typename Record, size_t N>
Record ReadRow(const HistoryStatement& row, const std::array<Column<Record>, N>& columns) {
    Record record;
    for (size_t i = 0; i < N; ++i) {
        const int at = static_cast<int>(i);
        std::visit(
            [&](auto field) {
                using Value = std::remove_reference_t<decltype(record.*field)>;
                if constexpr (std::is_same_v<Value, std::string>) {
                    record.*field = row.Text(at);
                } else if constexpr (std::is_same_v<Value, std::optional<double>>) {
                    record.*field = row.Real(at);
                } else if constexpr (std::is_same_v<Value, std::optional<int64_t>>) {
                    // Goes through the optional double so that NULL leaves the field empty. Whole
                    // numbers up to 2^53 survive this exactly, far above any millisecond time of
                    // today.
                    if (const auto value = row.Real(at)) {
                        record.*field = static_cast<int64_t>(*value);
                    }
                } else {
                    record.*field = static_cast<Value>(row.Int(at));
                }
            },
            columns[i].Field);
    }
    return record;
}

// The filter as a WHERE clause with numbered parameters ?1..?6 and, for paging, ?7 and ?8.
std::string WhereClause(const HistoryFilter& filter, bool paged) {
    std::string where;
    auto add = [&where](std::string_view condition) {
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
        add("(" + std::string(kVerdictWord) + ") = ?3");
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

// Every reading of the store goes this one way: prepare, bind, hand each row over, and say
// what the store refused.
bool ReadRows(HistoryDb& db, const std::string& sql,
              const std::function<void(HistoryStatement&)>& bind,
              const std::function<void(const HistoryStatement&)>& each, std::string& error) {
    HistoryStatement statement(db.Handle(), sql);
    if (!statement.Prepared()) {
        error = sqlite3_errmsg(db.Handle());
        return false;
    }
    bind(statement);
    int code = SQLITE_ROW;
    // The loop ends on any code other than a row, so a store that fails halfway has already handed
    // over its earlier rows.
    while ((code = statement.Step()) == SQLITE_ROW) {
        each(statement);
    }
    if (code != SQLITE_DONE) {
        error = sqlite3_errmsg(db.Handle());
        return false;
    }
    return true;
}

} // namespace

bool HistoryQuery::Select(const HistoryFilter& filter, const std::optional<AttemptCursor>& after,
                          int64_t offset, int64_t limit, std::vector<AttemptRecord>& out,
                          std::string& error) const {
    // The id breaks ties between equal launch times, which gives the total order that the cursor
    // needs. Rows are appended to `out`; what it held before stays.
    const std::string sql = SelectFrom(kAttemptColumns, "attempts") +
                            WhereClause(filter, after.has_value()) +
                            " ORDER BY launch_ms DESC, id DESC LIMIT ?9 OFFSET ?10";
    const auto bind = [&](HistoryStatement& statement) {
        BindFilter(statement, filter);
        if (after) {
            statement.Bind(7, after->LaunchMs);
            statement.Bind(8, after->Id);
        }
        statement.Bind(9, limit);
        statement.Bind(10, offset);
    };
    return ReadRows(
        db_, sql, bind,
        [&](const HistoryStatement& row) { out.push_back(ReadRow(row, kAttemptColumns)); }, error);
}

bool HistoryQuery::Attempts(const HistoryFilter& filter, int64_t limit,
                            const std::optional<AttemptCursor>& after,
                            std::vector<AttemptRecord>& out, std::string& error) const {
    return Select(filter, after, 0, limit, out, error);
}

// Pages by position, counted from the newest match. Rows added between two calls shift the
// positions, which the cursor of Attempts does not suffer from.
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
        // A limit of 0 means all rows. A limit of 25000 is read as pages of 10000, 10000 and 5000.
        const int64_t page = limit == 0 ? kPageRows : std::min(limit, kPageRows);
        std::vector<AttemptRecord> rows;
        if (!Attempts(filter, page, after, rows, error)) {
            return false;
        }
        for (const auto& row : rows) {
            each(row);
        }
        // A short page means that the store has no more. Otherwise `limit` is lowered by the page
        // just read, and the walk ends at 0. When the matches fill the last page exactly, one more
        // query returns nothing and ends it.
        if (static_cast<int64_t>(rows.size()) < page || (limit != 0 && (limit -= page) == 0)) {
            return true;
        }
        // The page was full here, so rows.back() exists.
        after = AttemptCursor{rows.back().LaunchMs, rows.back().Id};
    }
}

bool HistoryQuery::Count(const HistoryFilter& filter, int64_t& count, std::string& error) const {
    count = 0;
    return ReadRows(
        db_, "SELECT count(*) FROM attempts" + WhereClause(filter, false),
        [&](HistoryStatement& statement) { BindFilter(statement, filter); },
        [&](const HistoryStatement& row) { count = row.Int(0); }, error);
}

// Nearest rank on ascending values, without interpolation: for 10 values, p 95 gives rank
// ceil(9.5) = 10, the last one, and p 50 gives rank 5, index 4. The caller must have sorted them.
std::optional<double> Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return std::nullopt;
    }
    // A `p` of 0 gives rank 0, which is mapped to the smallest value instead of wrapping below
    // index 0.
    const auto rank =
        static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    return sorted[rank == 0 ? 0 : rank - 1];
}

bool HistoryQuery::Stats(int64_t sinceMs, std::vector<InterfaceStats>& out,
                         std::string& error) const {
    // One pass in storage order; sorting each interface's times here is far cheaper than
    // having the store sort every row.
    std::map<std::string, std::pair<InterfaceStats, std::vector<double>>> byName;
    const bool read = ReadRows(
        db_,
        "SELECT interface, " + std::string(kVerdictWord) +
            ", first_byte_ms FROM attempts WHERE launch_ms >= ?1",
        [&](HistoryStatement& statement) { statement.Bind(1, sinceMs); },
        [&](const HistoryStatement& row) {
            auto& [stats, times] = byName[row.Text(0)];
            ++stats.Attempts;
            // A word of no verdict (a store of a later program) counts as unknown.
            const auto verdict = OrderStateFromName(row.Text(1)).value_or(OrderState::Unknown);
            ++stats.ByVerdict[VerdictPlace(verdict)];
            if (auto firstByte = row.Real(2)) {
                times.push_back(*firstByte);
            }
        },
        error);
    for (auto& [name, entry] : byName) {
        auto& [stats, times] = entry;
        std::sort(times.begin(), times.end());
        stats.Interface = name;
        stats.MedianFirstByteMs = Percentile(times, 50);
        stats.P95FirstByteMs = Percentile(times, 95);
        out.push_back(std::move(stats));
    }
    return read;
}

int64_t InterfaceStats::Of(OrderState verdict) const {
    return ByVerdict[VerdictPlace(verdict)];
}

// An unknown id is no error: the result is true and `out` keeps what it held, so pass it in empty
// to tell the two apart.
bool HistoryQuery::Run(int64_t runId, std::optional<RunRecord>& out, std::string& error) const {
    return ReadRows(
        db_, SelectFrom(kRunColumns, "runs") + " WHERE id = ?1",
        [&](HistoryStatement& statement) { statement.Bind(1, runId); },
        [&](const HistoryStatement& row) { out = ReadRow(row, kRunColumns); }, error);
}

} // namespace regsniper
