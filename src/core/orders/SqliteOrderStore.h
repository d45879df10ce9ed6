// The order journal in one SQLite file (orders.db of the working directory): WAL, mode 0600,
// shared by every process of the machine that works in that directory. Rows are never deleted.
#pragma once
#include "core/orders/OrderStore.h"

#include <memory>
#include <string>

namespace regsniper {

// Opens (making it when missing) the journal at `path`. A file that cannot be opened or read as
// a journal is left as it is: null, with `result` saying why.
std::unique_ptr<OrderStore> OpenSqliteOrderStore(const std::string& path, JournalResult& result);

} // namespace regsniper
