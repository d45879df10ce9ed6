// What one look-up (WHOIS or RDAP) learnt about a domain, the status word the page shows for it,
// and how it lands in a domain record.
#pragma once
#include "core/batch/DomainInfo.h"

#include <string>
#include <vector>

namespace regsniper {

// The status words a look-up writes into DomainInfo::Status.
inline constexpr const char* kStatusFree = "可注册";
inline constexpr const char* kStatusLimited = "查询受限";
inline constexpr const char* kStatusPendingDelete = "删除期";
inline constexpr const char* kStatusRedemption = "赎回期";
inline constexpr const char* kStatusRegistered = "已注册";

struct LookupFacts {
    bool Answered = false;    // a reply came; false: no server, no connection, no reply
    bool Available = false;   // the registry says the name is not registered
    bool RateLimited = false; // the registry refused to answer for now
    std::string Created;      // each as the registry wrote it, trimmed
    std::string Expiry;
    std::string Registrar;
    std::string LastChanged;
    std::vector<std::string> States; // domain status entries, as written
    std::string Error;               // why nothing was answered

    bool HasRegistration() const {
        return !Created.empty() || !Expiry.empty() || !Registrar.empty();
    }
};

// "可注册", "查询受限", "删除期", "赎回期", "已注册" or empty, in that order of precedence but
// with a rate-limit answer first: it says nothing about the name.
std::string StatusWord(const LookupFacts& facts);

// The status entries shown together ("clientHold, pendingDelete").
std::string JoinedStates(const LookupFacts& facts);

// Writes an answer into the record: the status word always; creation, expiry and registrar where
// the answer has them (a free name clears them); the status entries and the drop-date estimate.
// A rate-limit answer writes the status word alone; no answer changes nothing.
void ApplyLookupFacts(const LookupFacts& facts, DomainInfo& record);

// Forgets every fact of an earlier look-up (a new domain went into the record).
void ClearLookupFacts(DomainInfo& record);

} // namespace regsniper
