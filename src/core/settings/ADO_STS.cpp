#include "core/settings/ADO_STS.h"

#include "core/platform/OwnerOnlyFile.h"

#include <sqlite3.h>

namespace regsniper {

namespace {
// A settings file briefly locked by another process is waited for, not reported at once.
constexpr int kBusyTimeoutMs = 2000;

// Frees a prepared statement on every path out of Execute.
struct Statement {
    sqlite3_stmt* Handle = nullptr;
    // Finalizing a null handle does nothing, so a failed prepare needs no case of its own.
    ~Statement() { sqlite3_finalize(Handle); }
};
} // namespace

const std::string* RecordSet::Field(size_t row, std::string_view column) const {
    if (row >= Rows.size()) {
        return nullptr;
    }
    // With two columns of the same name the first one wins.
    for (size_t i = 0; i < Columns.size(); ++i) {
        if (Columns[i] == column) {
            return &Rows[row][i];
        }
    }
    return nullptr;
}

ADO_STS::~ADO_STS() {
    Close();
}

int ADO_STS::Connect(const std::string& path) {
    Close();
    sqlite3* connection = nullptr;
    // The file may hold webhook tokens: the owner's alone, however it came. A file that is not
    // ours stays as it is and is still read.
    std::string ignored;
    MakeOwnerOnly(path, WhenMissing::Fail, ignored);
    // Read-write (never created), so that SQLite can roll back what a save killed part-way left
    // in its journal; a write-protected file is opened for reading only.
    if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error_ = connection != nullptr ? sqlite3_errmsg(connection) : "out of memory";
        sqlite3_close(connection);
        return 0;
    }
    sqlite3_busy_timeout(connection, kBusyTimeoutMs);
    connection_ = connection;
    return 1;
}

const RecordSet* ADO_STS::Execute(const std::string& statement,
                                  const std::vector<std::string>& parameters) {
    if (connection_ == nullptr) {
        error_ = "not connected";
        return nullptr;
    }
    Statement prepared;
    if (sqlite3_prepare_v2(connection_, statement.c_str(), -1, &prepared.Handle, nullptr) !=
        SQLITE_OK) {
        error_ = sqlite3_errmsg(connection_);
        return nullptr;
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
        // SQLite numbers parameters from 1, so parameters[0] goes to ?1.
        if (sqlite3_bind_text(prepared.Handle, static_cast<int>(i + 1), parameters[i].data(),
                              static_cast<int>(parameters[i].size()),
                              SQLITE_TRANSIENT) != SQLITE_OK) {
            error_ = sqlite3_errmsg(connection_);
            return nullptr;
        }
    }
    RecordSet records;
    const int columns = sqlite3_column_count(prepared.Handle);
    for (int c = 0; c < columns; ++c) {
        records.Columns.emplace_back(sqlite3_column_name(prepared.Handle, c));
    }
    int step;
    while ((step = sqlite3_step(prepared.Handle)) == SQLITE_ROW) {
        auto& row = records.Rows.emplace_back();
        for (int c = 0; c < columns; ++c) {
            // The text is fetched before its byte count, since the fetch may convert the value and
            // the count must fit the converted text.
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(prepared.Handle, c));
            row.emplace_back(text != nullptr
                                 ? std::string(text, static_cast<size_t>(
                                                         sqlite3_column_bytes(prepared.Handle, c)))
                                 : std::string());
        }
    }
    if (step != SQLITE_DONE) {
        error_ = sqlite3_errmsg(connection_);
        return nullptr;
    }
    // Reached only when all rows were read, so a failed statement leaves the previous record set
    // whole. Pointers into the old rows end here.
    records_ = std::move(records);
    return &records_;
}

void ADO_STS::Close() {
    sqlite3_close(connection_);
    connection_ = nullptr;
}

} // namespace regsniper
