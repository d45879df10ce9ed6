// The journal backends every store test runs against: each opens a connection to one journal
// kept in (or named for) a test's folder. A further backend joins every test with one entry.
#pragma once
#include "core/orders/OrderStore.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace regsniper::test {

struct StoreBackend {
    std::string Name;
    // A fresh connection to the journal of `folder`; another call with the same folder reaches
    // the same journal (as a second process would). Null when it cannot be opened.
    std::function<std::unique_ptr<OrderStore>(const std::filesystem::path& folder)> Open;
};

const std::vector<StoreBackend>& StoreBackends();

// Test names and failures show the backend by its name.
inline void PrintTo(const StoreBackend& backend, std::ostream* out) {
    *out << backend.Name;
}

} // namespace regsniper::test
