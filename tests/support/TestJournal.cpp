#include "support/TestJournal.h"

#include "core/orders/OrderJournal.h"

#include <random>
#include <stdexcept>

namespace regsniper::test {

TestJournal::TestJournal(AppState& state) {
    // A new folder of its own: made, not found.
    std::random_device random;
    for (int tries = 0; tries < 100 && folder_.empty(); ++tries) {
        const auto candidate = std::filesystem::temp_directory_path() /
                               ("regsniper-orders-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            folder_ = candidate;
        }
    }
    if (folder_.empty()) {
        throw std::runtime_error("no folder for the test journal");
    }
    JournalResult result;
    store_ = OpenOrderJournal({folder_.string()}, result);
    if (!store_) {
        throw std::runtime_error("test journal: " + result.Error);
    }
    state.Orders.Set(store_);
}

TestJournal::~TestJournal() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<OrderRow> TestJournal::Rows(const std::string& domain) const {
    std::vector<OrderRow> rows;
    store_->List({.Domain = domain}, rows);
    return rows;
}

} // namespace regsniper::test
