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
    // The record of `domain`, wherever it now stands.
    std::optional<DomainInfo> Find(const std::string& domain) const;
    // Writes `text` into `field` (the attempts or status cell) of the record of `domain`, so the
    // write follows the domain whatever rows are added or removed meanwhile. The record's row,
    // or none (nothing written) when the domain is no longer pending.
    std::optional<size_t> SetField(const std::string& domain, std::string DomainInfo::*field,
                                   const std::string& text);
    // The whole list from the head, for walks and views.
    std::vector<DomainInfo> Snapshot() const;

private:
    // The caller holds mutex_.
    std::optional<size_t> RowOf(const std::string& domain) const;

    mutable std::mutex mutex_;
    std::vector<DomainInfo> records_;
    std::unordered_set<std::string> domains_;
};

} // namespace regsniper
