/*
 * Keeps the pending records in a vector for their order and their domains in a hash set for quick
 * duplicate checks. Both change together under mutex_, so each record has exactly one entry in the
 * set. Lookups by domain go through RowOf, which runs inside the caller's lock.
 */
#include "core/batch/PendingList.h"

#include <algorithm>

namespace regsniper {

bool PendingList::Append(const DomainInfo& record) {
    std::lock_guard lock(mutex_);
    // The insert is both test and reservation: it fails when the domain is already there, and then
    // records_ stays as it was.
    if (!domains_.insert(record.Domain).second) {
        return false;
    }
    records_.push_back(record);
    return true;
}

bool PendingList::ContainsDomain(const std::string& domain) const {
    std::lock_guard lock(mutex_);
    return domains_.count(domain) != 0;
}

std::optional<DomainInfo> PendingList::At(size_t row) const {
    std::lock_guard lock(mutex_);
    if (row >= records_.size()) {
        return std::nullopt;
    }
    return records_[row];
}

std::optional<DomainInfo> PendingList::Find(const std::string& domain) const {
    std::lock_guard lock(mutex_);
    if (const auto row = RowOf(domain)) {
        return records_[*row];
    }
    return std::nullopt;
}

std::optional<size_t> PendingList::SetField(const std::string& domain,
                                            std::string DomainInfo::*field,
                                            const std::string& text) {
    std::lock_guard lock(mutex_);
    const auto row = RowOf(domain);
    if (row) {
        // `field` must not be the Domain member: domains_ would keep the old name and RowOf would
        // search for it in vain.
        records_[*row].*field = text;
    }
    return row;
}

std::optional<size_t> PendingList::RowOf(const std::string& domain) const {
    // Must not lock, as std::mutex is not recursive. A domain in the set has a record, so the
    // search below finds one.
    if (domains_.count(domain) == 0) {
        return std::nullopt;
    }
    const auto it = std::find_if(records_.begin(), records_.end(),
                                 [&](const DomainInfo& record) { return record.Domain == domain; });
    return static_cast<size_t>(it - records_.begin());
}

bool PendingList::RemoveAt(size_t row) {
    std::lock_guard lock(mutex_);
    if (row >= records_.size()) {
        return false;
    }
    // The set entry goes first, because its key is read from the record that the next line
    // destroys.
    domains_.erase(records_[row].Domain);
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(row));
    return true;
}

void PendingList::Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
    domains_.clear();
}

size_t PendingList::Size() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

std::vector<DomainInfo> PendingList::Snapshot() const {
    std::lock_guard lock(mutex_);
    return records_;
}

} // namespace regsniper
