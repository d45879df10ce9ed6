#include "core/batch/PendingList.h"

namespace regsniper {

bool PendingList::Append(const DomainInfo& record) {
    std::lock_guard lock(mutex_);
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

bool PendingList::RemoveAt(size_t row) {
    std::lock_guard lock(mutex_);
    if (row >= records_.size()) {
        return false;
    }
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
