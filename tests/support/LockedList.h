// A list that the fakes' threads add to while the test reads it: what a fake received, in the
// order it came.
#pragma once
#include <mutex>
#include <vector>

namespace regsniper::test {

template <class Item> class LockedList {
public:
    void Add(Item item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }
    // A copy, taken under the lock.
    std::vector<Item> Items() const {
        std::lock_guard lock(mutex_);
        return items_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Item> items_;
};

} // namespace regsniper::test
