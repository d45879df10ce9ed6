// A fresh order journal in a folder of its own, put into a bare state for the engines to order
// through, and read back by the test.
#pragma once
#include "core/app/AppState.h"
#include "core/orders/OrderStore.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace regsniper::test {

class TestJournal {
public:
    explicit TestJournal(AppState& state);
    ~TestJournal();
    TestJournal(const TestJournal&) = delete;
    TestJournal& operator=(const TestJournal&) = delete;

    OrderStore& Store() { return *store_; }
    const std::filesystem::path& Folder() const { return folder_; }
    // Every row, newest first; with `domain` only that domain's.
    std::vector<OrderRow> Rows(const std::string& domain = {}) const;

private:
    std::filesystem::path folder_;
    std::shared_ptr<OrderStore> store_;
};

} // namespace regsniper::test
