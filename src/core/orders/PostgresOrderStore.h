// The order journal in a PostgreSQL database (the `journal_url` setting), shared by every
// process on every machine that orders from the same accounts. A process's claims are advisory
// locks of its database session: they end with the session, at once when the process dies and
// within about half a minute when its machine vanishes, so a dead owner never blocks a domain.
#pragma once
#include "core/orders/OrderStore.h"

#include <memory>
#include <string>

namespace regsniper {

// Connects, makes the tables when they are missing and takes this store's owner lock. Null with
// `result` saying why (never with the password in it) when the journal cannot be used.
std::unique_ptr<OrderStore>
OpenPostgresOrderStore(const std::string& url, const std::string& password, JournalResult& result);

} // namespace regsniper
