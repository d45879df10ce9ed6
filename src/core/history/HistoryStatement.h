// A prepared statement of the history store with typed binding by position (from 1) and reset
// between uses; finalized with the object.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

class HistoryStatement {
public:
    HistoryStatement(sqlite3* db, std::string_view sql);
    ~HistoryStatement();
    HistoryStatement(const HistoryStatement&) = delete;
    HistoryStatement& operator=(const HistoryStatement&) = delete;

    bool Prepared() const { return statement_ != nullptr; }

    void Bind(int index, int64_t value);
    void Bind(int index, double value);
    void Bind(int index, std::string_view text);
    void BindBlob(int index, std::string_view bytes);
    void BindNull(int index);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Clears the bindings and rewinds for the next use.
    void Reset();

    int64_t Int(int column) const;
    std::optional<double> Real(int column) const; // nullopt for NULL
    std::string Text(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace regsniper
