#include "core/orders/OrderJournal.h"

#include "core/orders/SqliteOrderStore.h"

#include <filesystem>

namespace regsniper {

std::unique_ptr<OrderStore> OpenOrderJournal(const JournalPlace& place, JournalResult& result) {
    if (!place.Url.empty()) {
        // Never the local file in its stead: the other machines would not see these orders.
        result = JournalResult::Failure("this build has no PostgreSQL journal (journal_url)");
        return nullptr;
    }
    const std::string path = (std::filesystem::path(place.WorkDir) / kOrdersFileName).string();
    std::unique_ptr<OrderStore> store = OpenSqliteOrderStore(path, result);
    if (!store) {
        return nullptr;
    }
    int64_t recovered = 0;
    result = store->RecoverAbandoned(recovered);
    if (!result.Ok()) {
        return nullptr;
    }
    return store;
}

} // namespace regsniper
