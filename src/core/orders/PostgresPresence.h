// That this process lives, told to every machine that shares the PostgreSQL journal: one
// session per process holds an advisory lock named for the process's owner until the process
// ends (the server lets it go at once when the process dies, within about half a minute when
// its machine vanishes). Stores come and go; the presence stays for the process's life.
#pragma once
#include "core/orders/OrderStore.h"

#include <string>

namespace regsniper {

// Makes sure this process's presence session for the journal at `url` is up and holds the lock
// of `owner`: Failed (without the password) when it cannot be made.
JournalResult HoldPresence(const std::string& url, const std::string& password,
                           const std::string& owner);

// The statement that tells whether a process is present: one text parameter ($1), the owner;
// one row of one boolean column.
const char* PresenceQuery();

} // namespace regsniper
