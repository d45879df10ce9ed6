// The order journal in a PostgreSQL database (the `journal_url` setting), shared by every
// process on every machine that orders from the same accounts. Claims are rows naming their
// process; a process of this machine is asked of the system whether it runs, one of another
// machine runs while its presence session (PostgresPresence.h) holds its lock. So a dead owner's
// claims and open orders are taken over at once on its machine, and within about half a minute
// of its death everywhere else.
#pragma once
#include "core/orders/OrderStore.h"

#include <memory>
#include <string>

namespace regsniper {

// Connects, makes the tables when they are missing and makes the process present. Null with
// `result` saying why (never with the password in it) when the journal cannot be used.
std::unique_ptr<OrderStore>
OpenPostgresOrderStore(const std::string& url, const std::string& password, JournalResult& result);

} // namespace regsniper
