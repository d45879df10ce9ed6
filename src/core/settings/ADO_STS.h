// The access class of the settings database: one connection to an SQLite file and the
// record set of the last statement. Every settings operation makes its own and closes it again;
// nothing stays open between operations.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace regsniper {

struct RecordSet {
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows; // a NULL value reads as empty text

    // The value of `column` in row `row`; nullptr when the record set has no such column.
    const std::string* Field(size_t row, std::string_view column) const;
};

class ADO_STS {
public:
    ADO_STS() = default;
    virtual ~ADO_STS();
    ADO_STS(const ADO_STS&) = delete;
    ADO_STS& operator=(const ADO_STS&) = delete;

    // Opens the file (read-write where it may be written, so that an interrupted save is rolled
    // back) and takes the group's and others' rights off it; never creates it. 1 on success, 0
    // on failure.
    int Connect(const std::string& path);

    // Runs one statement with `parameters` bound to ?1, ?2, ... in order (text never goes into
    // the statement itself) and keeps its rows in place of the previous record set. Nullptr on
    // failure.
    const RecordSet* Execute(const std::string& statement,
                             const std::vector<std::string>& parameters = {});

    void Close();

    // The database's own description of the last failure.
    const std::string& ErrorText() const { return error_; }

private:
    sqlite3* connection_ = nullptr;
    RecordSet records_;
    std::string error_;
};

} // namespace regsniper
