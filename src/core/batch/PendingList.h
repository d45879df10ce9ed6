// The pending-registration list: insertion order, unique by exact `Domain`, addressed by row.
// It locks itself, so the batch workers and the page may use it at the same time; readers get
// copies, never references into the list.
#pragma once
#include "core/batch/DomainInfo.h"

#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace regsniper {

class PendingList {
public:
    // Appends at the tail; false (and nothing added) when a record with a byte-equal `Domain`
    // is already in the list.
    bool Append(const DomainInfo& record);
    bool ContainsDomain(const std::string& domain) const;
    std::optional<DomainInfo> At(size_t row) const;
    bool RemoveAt(size_t row);
    void Clear();
    size_t Size() const;
    // The whole list from the head, for walks and views.
    std::vector<DomainInfo> Snapshot() const;

private:
    mutable std::mutex mutex_;
    std::vector<DomainInfo> records_;
    std::unordered_set<std::string> domains_;
};

} // namespace regsniper
