// Where the order journal lives and how it is opened: orders.db in the working directory unless
// the `journal_url` setting names a PostgreSQL database shared by many machines.
#pragma once
#include "core/orders/OrderStore.h"

#include <memory>
#include <string>

namespace regsniper {

inline constexpr const char* kOrdersFileName = "orders.db";

struct JournalPlace {
    std::string WorkDir = {};  // holds orders.db when Url is empty
    std::string Url = {};      // `journal_url`: postgresql://user@host/db; empty for the local file
    std::string Password = {}; // `journal_password`; empty: libpq's own environment and files
};

// Opens the journal and recovers the rows its dead processes left open. Null with `result` set
// when it cannot be opened: the caller then orders nothing.
std::unique_ptr<OrderStore> OpenOrderJournal(const JournalPlace& place, JournalResult& result);

struct AppState;
// Opens the journal of the state's working directory and settings (`journal_url`,
// `journal_password`) into state.Orders; one that cannot be opened leaves every order refused
// with its reason, which the result carries.
JournalResult UseOrderJournal(AppState& state);

} // namespace regsniper
