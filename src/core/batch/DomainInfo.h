// One domain record: batch lists and the two snipe task records.
#pragma once
#include <string>
#include <vector>

namespace regsniper {

struct DomainInfo {
    std::string Domain{};
    std::string BaiduIndexed{};
    std::string BaiduBacklinks{};
    std::string BaiduWeight{};
    std::string PageRank{};
    std::string FilingNo{};
    std::string CreateDate{};
    std::string RegStatus{};
    std::string Attempts{};
    std::string Status{};
    std::string ExpiryDate{};
    std::string RegisteredDate{};
    // Filled by the look-up only (never imported or saved): the registry's domain status
    // entries and the estimated deletion day.
    std::string DomainStatus{};
    std::string DropDate{};

    bool operator==(const DomainInfo&) const = default;
};

} // namespace regsniper
