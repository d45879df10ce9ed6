#include "core/lookup/DropEstimate.h"

#include "core/lookup/RegistryDate.h"

#include <algorithm>
#include <cctype>

namespace regsniper {

namespace {
// Country-code top-level domains have two letters; every generic one has more.
bool IsGenericTld(std::string_view domain) {
    // "example.com." must read as "com", not as an empty label.
    while (!domain.empty() && domain.back() == '.') {
        domain.remove_suffix(1);
    }
    const size_t dot = domain.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const std::string_view tld = domain.substr(dot + 1);
    // The dash admits encoded labels that begin with "xn--".
    return tld.size() >= 3 && std::all_of(tld.begin(), tld.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
           });
}
} // namespace

std::string EstimateDropDate(std::string_view domain, const LookupFacts& facts) {
    const std::string word = StatusWord(facts);
    if (word != kStatusPendingDelete && word != kStatusRedemption) {
        return {};
    }
    const auto began = ReadRegistryDate(facts.LastChanged);
    if (!began || !IsGenericTld(domain)) {
        return {};
    }
    // A domain in redemption still has the pending-delete phase ahead, so both lengths are added.
    const int days =
        word == kStatusPendingDelete ? kPendingDeleteDays : kRedemptionDays + kPendingDeleteDays;
    return FormatDay(AddDays(*began, days));
}

bool DropDatePassed(std::string_view dropDate, const CivilDay& today) {
    const auto day = ReadRegistryDate(dropDate);
    return day && *day < today;
}

std::string ShownDropDate(const std::string& dropDate, const CivilDay& today) {
    return DropDatePassed(dropDate, today) ? dropDate + "（已过）" : dropDate;
}

} // namespace regsniper
