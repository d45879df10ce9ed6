#include "StoreBackends.h"

#include "core/orders/OrderJournal.h"
#include "core/orders/SqliteOrderStore.h"

namespace regsniper::test {

const std::vector<StoreBackend>& StoreBackends() {
    static const std::vector<StoreBackend> backends{
        {"sqlite",
         [](const std::filesystem::path& folder) {
             JournalResult result;
             return OpenSqliteOrderStore((folder / kOrdersFileName).string(), result);
         }},
    };
    return backends;
}

} // namespace regsniper::test
