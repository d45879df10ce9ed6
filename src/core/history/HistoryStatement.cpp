/*
 * Wraps one SQLite statement: the constructor compiles it, the binders fill its parameters, Step
 * runs it, and the column readers read the row Step stopped on. The constructor and binders return
 * no error. A failed prepare leaves statement_ null, which Prepared shows and Step answers with
 * SQLITE_MISUSE.
 */
#include "core/history/HistoryStatement.h"

namespace regsniper {

HistoryStatement::HistoryStatement(sqlite3* db, std::string_view sql) {
    sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
}

HistoryStatement::~HistoryStatement() {
    sqlite3_finalize(statement_);
}

void HistoryStatement::Bind(int index, int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
}

void HistoryStatement::Bind(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
}

void HistoryStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's buffer may go before
    // Step.
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

void HistoryStatement::BindBlob(int index, std::string_view bytes) {
    sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
}

void HistoryStatement::BindNull(int index) {
    sqlite3_bind_null(statement_, index);
}

int HistoryStatement::Step() {
    return statement_ != nullptr ? sqlite3_step(statement_) : SQLITE_MISUSE;
}

void HistoryStatement::Reset() {
    // sqlite3_reset keeps the bound values; without the clearing, a position not bound again would
    // reuse the previous row's value.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

int64_t HistoryStatement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::optional<double> HistoryStatement::Real(int column) const {
    // SQLite reads NULL as 0.0, so the type check keeps a missing figure apart from a real zero.
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    return sqlite3_column_double(statement_, column);
}

std::string HistoryStatement::Text(int column) const {
    // Read with its byte count, so embedded zero bytes survive; NULL and zero-length values both
    // become an empty string.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return bytes != nullptr ? std::string(bytes, sqlite3_column_bytes(statement_, column))
                            : std::string();
}

} // namespace regsniper
