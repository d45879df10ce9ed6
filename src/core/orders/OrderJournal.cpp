#include "core/orders/OrderJournal.h"

#include "core/app/AppState.h"
#include "core/orders/PostgresOrderStore.h"
#include "core/orders/SqliteOrderStore.h"

#include <filesystem>

namespace regsniper {

std::unique_ptr<OrderStore> OpenOrderJournal(const JournalPlace& place, JournalResult& result) {
    // A PostgreSQL journal that cannot be opened is never replaced by the local file: the
    // other machines would not see these orders.
    const std::string path = (std::filesystem::path(place.WorkDir) / kOrdersFileName).string();
    std::unique_ptr<OrderStore> store =
        place.Url.empty() ? OpenSqliteOrderStore(path, result)
                          : OpenPostgresOrderStore(place.Url, place.Password, result);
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

JournalResult UseOrderJournal(AppState& state) {
    JournalResult result;
    std::shared_ptr<OrderStore> store = OpenOrderJournal(
        {state.WorkDir, state.Settings.Get("journal_url"), state.Settings.Get("journal_password")},
        result);
    if (store) {
        state.Orders.Set(std::move(store));
    } else {
        state.Orders.SetUnavailable(result.Error);
    }
    return result;
}

} // namespace regsniper
