#include "core/history/HistoryEventWriter.h"

namespace regsniper {

namespace {

// Puts a newline between names, so "a" and "b" give two lines with none after the last.
std::string JoinLines(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) {
        joined += joined.empty() ? name : "\n" + name;
    }
    return joined;
}

} // namespace

HistoryEventWriter::HistoryEventWriter(HistoryDb& db)
    : db_(db),
      insertRun_(db.Handle(), "INSERT INTO runs(engine, task, domain, domain_count, interfaces, "
                              "start_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"),
      insertBareRun_(db.Handle(), "INSERT INTO runs DEFAULT VALUES"),
      endRun_(db.Handle(),
              "UPDATE runs SET end_ms = ?2, end_reason = ?3, end_message = ?4 WHERE id = ?1"),
      addDropped_(db.Handle(),
                  "UPDATE runs SET dropped_events = dropped_events + ?2 WHERE id = ?1"),
      insertAttempt_(db.Handle(),
                     "INSERT INTO attempts(run_id, domain, interface, attempt, launch_ms, verdict) "
                     "VALUES(?1, ?2, ?3, ?4, ?5, 'open')"),
      finishAttempt_(db.Handle(),
                     "UPDATE attempts SET first_byte_ms = ?2, total_ms = ?3, http_status = ?4, "
                     "error = ?5, verdict = ?6, bytes = ?7, reply_head = ?8 WHERE id = ?1") {}

bool HistoryEventWriter::Check(int code) {
    if (code != SQLITE_DONE && code != SQLITE_ROW && code != SQLITE_OK && !failed_) {
        failed_ = true;
        firstCode_ = code;
        firstError_ = sqlite3_errmsg(db_.Handle());
    }
    return !failed_;
}

// The row of an engine run; a run whose start was lost (a full queue) gets a bare row so that
// its attempts still land.
int64_t HistoryEventWriter::RunRow(uint64_t run) {
    auto it = runRows_.find(run);
    if (it != runRows_.end()) {
        return it->second;
    }
    Check(insertBareRun_.Step());
    insertBareRun_.Reset();
    // The id is that of the latest insert on this connection, so it has to be read before another
    // insert runs.
    const int64_t row = sqlite3_last_insert_rowid(db_.Handle());
    runRows_.emplace(run, row);
    return row;
}

void HistoryEventWriter::Apply(const RunStarted& event) {
    insertRun_.Bind(1, std::string_view(EngineKindName(event.Engine)));
    insertRun_.Bind(2, int64_t{event.Task});
    insertRun_.Bind(3, event.Domain);
    insertRun_.Bind(4, event.DomainCount);
    insertRun_.Bind(5, JoinLines(event.Interfaces));
    insertRun_.Bind(6, event.WallMs);
    Check(insertRun_.Step());
    insertRun_.Reset();
    // Assigns rather than emplaces, so from here on events of this run go to the full row even if
    // a bare one was made earlier.
    runRows_[event.Run] = sqlite3_last_insert_rowid(db_.Handle());
}

void HistoryEventWriter::Apply(const AttemptLaunched& event) {
    insertAttempt_.Bind(1, RunRow(event.Run));
    insertAttempt_.Bind(2, event.Domain);
    insertAttempt_.Bind(3, event.Interface);
    insertAttempt_.Bind(4, event.Attempt);
    insertAttempt_.Bind(5, event.WallMs);
    Check(insertAttempt_.Step());
    insertAttempt_.Reset();
    // The entry lets AttemptFinished update this row, whose verdict stays 'pending' until then.
    openAttempts_[{event.Run, event.Attempt}] = sqlite3_last_insert_rowid(db_.Handle());
}

void HistoryEventWriter::Apply(const AttemptFinished& event) {
    auto it = openAttempts_.find({event.Run, event.Attempt});
    int64_t row = 0;
    if (it != openAttempts_.end()) {
        row = it->second;
        openAttempts_.erase(it);
    } else {
        // Its launch was lost: the launch time is its end less its duration.
        Apply(AttemptLaunched{event.Run,
                              event.Domain,
                              event.Interface,
                              event.Attempt,
                              event.WallMs - static_cast<int64_t>(event.TotalMs),
                              0,
                              {},
                              {}});
        row = openAttempts_.at({event.Run, event.Attempt});
        openAttempts_.erase({event.Run, event.Attempt});
    }
    finishAttempt_.Bind(1, row);
    if (event.FirstByteMs >= 0) {
        finishAttempt_.Bind(2, event.FirstByteMs);
    } else {
        finishAttempt_.BindNull(2);
    }
    finishAttempt_.Bind(3, event.TotalMs);
    finishAttempt_.Bind(4, int64_t{event.HttpStatus});
    finishAttempt_.Bind(5, event.Error);
    finishAttempt_.Bind(6, std::string_view(OrderStateName(event.Outcome)));
    finishAttempt_.Bind(7, event.Bytes);
    finishAttempt_.BindBlob(8, std::string_view(event.ReplyHead).substr(0, 512));
    Check(finishAttempt_.Step());
    finishAttempt_.Reset();
}

void HistoryEventWriter::Apply(const RunEnded& event) {
    // The entry in runRows_ stays after the end, so counts of dropped events that arrive later
    // still find the row.
    endRun_.Bind(1, RunRow(event.Run));
    endRun_.Bind(2, event.WallMs);
    endRun_.Bind(3, std::string_view(RunEndReasonName(event.Reason)));
    endRun_.Bind(4, event.Message);
    Check(endRun_.Step());
    endRun_.Reset();
}

HistoryEventWriter::Result
HistoryEventWriter::Write(const std::vector<EngineEvent>& events,
                          const std::map<uint64_t, int64_t>& droppedByRun, std::string& error) {
    failed_ = !insertRun_.Prepared() || !finishAttempt_.Prepared();
    firstCode_ = SQLITE_OK;
    if (failed_) {
        error = sqlite3_errmsg(db_.Handle());
        return Result::Failed;
    }
    // IMMEDIATE takes the write lock first (waiting the busy timeout for it), so a batch never
    // fails half-way because another process wrote in between.
    Check(sqlite3_exec(db_.Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    if (failed_) {
        error = firstError_;
        return IsStoreBusy(firstCode_) ? Result::Busy : Result::Failed;
    }
    // Kept to be put back if the batch does not land: its rows go with the rollback, and a
    // later write of the same events must find the runs and attempts as they were before it.
    const auto runRowsBefore = runRows_;
    const auto openAttemptsBefore = openAttempts_;
    for (const auto& event : events) {
        std::visit([this](const auto& e) { Apply(e); }, event);
    }
    for (const auto& [run, count] : droppedByRun) {
        addDropped_.Bind(1, RunRow(run));
        addDropped_.Bind(2, count);
        Check(addDropped_.Step());
        addDropped_.Reset();
    }
    if (!failed_) {
        Check(sqlite3_exec(db_.Handle(), "COMMIT", nullptr, nullptr, nullptr));
    }
    if (!failed_) {
        return Result::Written;
    }
    error = firstError_;
    if (sqlite3_get_autocommit(db_.Handle()) == 0) {
        sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    runRows_ = runRowsBefore;
    openAttempts_ = openAttemptsBefore;
    return IsStoreBusy(firstCode_) ? Result::Busy : Result::Failed;
}

} // namespace regsniper
