/*
 * Supplies the backends that the parameterised store tests run on, each as a name and a function
 * that turns a folder into an open store. SQLite keeps its file inside the folder, while
 * PostgreSQL gets a database derived from the folder's path, so in both cases the same folder
 * leads back to the same journal. The list is a function-local static, built on first use, so it
 * is ready even when gtest asks for it during static initialisation.
 */
#include "StoreBackends.h"

#include "core/orders/OrderJournal.h"
#include "core/orders/PostgresOrderStore.h"
#include "core/orders/SqliteOrderStore.h"
#include "support/TestPostgres.h"

#include <gtest/gtest.h>

namespace regsniper::test {

const std::vector<StoreBackend>& StoreBackends() {
    static const std::vector<StoreBackend> backends{
        {"sqlite",
         [](const std::filesystem::path& folder) {
             JournalResult result;
             return OpenSqliteOrderStore((folder / kOrdersFileName).string(), result);
         }},
        // The tests' server (started by ctest); a database named for the folder.
        {"postgres",
         [](const std::filesystem::path& folder) -> std::unique_ptr<OrderStore> {
             const TestPostgresDatabase database = TestPostgresDatabaseOf(folder.string());
             // Stops before connecting when there is no usable database, and records the reason as
             // a test failure, since the caller sees only a null store.
             if (!database.Error.empty()) {
                 ADD_FAILURE() << database.Error;
                 return nullptr;
             }
             JournalResult result;
             auto store = OpenPostgresOrderStore(database.Url, "", result);
             if (!store) {
                 ADD_FAILURE() << result.Error;
             }
             return store;
         }},
    };
    return backends;
}

} // namespace regsniper::test
