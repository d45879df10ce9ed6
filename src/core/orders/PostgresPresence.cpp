#include "core/orders/PostgresPresence.h"

#include "core/orders/PostgresConnection.h"

#include <map>
#include <mutex>

namespace regsniper {

namespace {

// Advisory locks belong to one database of the server. The lock's 64-bit key is split by the
// server into classid (high half) and objid (low half).
constexpr const char* kHeld =
    "SELECT EXISTS(SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted"
    " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"
    " AND objsubid = 1 AND ((classid::bigint << 32) | objid::bigint)"
    " = hashtextextended('owner:' || $1, 0))";
// Nobody else takes an owner's lock; an old session of this process that the server is still
// ending may hold it a moment longer.
constexpr const char* kWaitBriefly = "SET lock_timeout = '5s'";
constexpr const char* kTake = "SELECT pg_advisory_lock(hashtextextended('owner:' || $1, 0))";

struct Presences {
    std::mutex Mutex;
    // By owner (a forked child is another owner), journal and password. Never closed: a
    // session ends with its process, which is what it tells.
    std::map<std::string, PostgresConnection*> Sessions;
};

Presences& All() {
    static auto* presences = new Presences;
    return *presences;
}

} // namespace

const char* PresenceQuery() {
    return kHeld;
}

JournalResult HoldPresence(const std::string& url, const std::string& password,
                           const std::string& owner) {
    Presences& all = All();
    std::lock_guard lock(all.Mutex);
    PostgresConnection*& session = all.Sessions[owner + "\n" + url + "\n" + password];
    if (session == nullptr) {
        session = new PostgresConnection(url, password, "regsniper presence " + owner);
    } else if (session->StillUp()) {
        return {};
    }
    // A session that broke took its lock along: the lock is taken again on a new one. Until
    // then this process may look gone to others and lose its claims; its orders are then
    // refused for a domain someone else took.
    if (!session->Connect()) {
        return JournalResult::Failure(session->Error());
    }
    if (!session->Script(kWaitBriefly) || !session->Run(kTake, {owner}).Ok()) {
        JournalResult failure = JournalResult::Failure(session->Error());
        session->Disconnect();
        return failure;
    }
    return {};
}

} // namespace regsniper
