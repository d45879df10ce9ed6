#include "support/TestJournal.h"

#include "core/orders/OrderJournal.h"

#include <stdexcept>
#include <stdlib.h>

namespace regsniper::test {

TestJournal::TestJournal(AppState& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "regsniper-orders-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no folder for the test journal");
    }
    folder_ = pattern;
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
