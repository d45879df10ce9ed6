#include "core/lookup/WhoisReply.h"

#include "core/text/Strings.h"

#include <algorithm>
#include <array>
#include <span>

namespace regsniper {

namespace {

// Each table starts with the label the program has always read. Sources of the others: Verisign
// (.com/.net), PIR (.org) and the ICANN gTLD format ("Registry Expiry Date:", "Registrar
// Registration Expiration Date:", "Updated Date:", "Domain Status:"), CNNIC (.cn: "Registration
// Time:", "Expiration Time:", "Sponsoring Registrar:"), Nominet (.uk: "Registered on:", "Expiry
// date:", "Last updated:"), AFNIC (.fr: "created:", "Expiry Date:", "registrar:",
// "last-update:", "status:"), RIPN (.ru: "created:", "paid-till:", "registrar:", "state:"),
// JPRS (.jp: "[登録年月日]", "[有効期限]", "[最終更新]", "[状態]"), DENIC (.de: "Changed:",
// "Status:"), .it ("Created:", "Expire Date:", "Last Update:"), NIC México (.mx: "Created On:",
// "Last Updated On:").
constexpr std::array<std::string_view, 7> kCreatedLabels{
    "Creation Date:", "Registration Time:", "Registered on:", "created:",
    "Created:",       "[登録年月日]",       "Created On:"};
constexpr std::array<std::string_view, 9> kExpiryLabels{"Expiration Date:",
                                                        "Registry Expiry Date:",
                                                        "Registrar Registration Expiration Date:",
                                                        "Expiration Time:",
                                                        "Expiry date:",
                                                        "Expiry Date:",
                                                        "paid-till:",
                                                        "[有効期限]",
                                                        "Expire Date:"};
constexpr std::array<std::string_view, 3> kRegistrarLabels{
    "Registrar:", "Sponsoring Registrar:", "registrar:"};
constexpr std::array<std::string_view, 7> kChangedLabels{
    "Updated Date:", "Last updated:", "last-update:",    "Changed:",
    "[最終更新]",    "Last Update:",  "Last Updated On:"};
constexpr std::array<std::string_view, 5> kStatusLabels{
    "Domain Status:", "Status:", "status:", "state:", "[状態]"};

// Phrases of an answer for a name nobody holds: the program's four (case-sensitive, anywhere),
// then Verisign's and CNNIC's, PIR's ("NOT FOUND"), Identity Digital/Donuts' ("Domain not
// found."), RIPN's ("No entries found"), DENIC's ("Status: free"), .it's and EURid's
// ("Status: AVAILABLE"), JPRS's ("No match!!"), .ae's ("No Data Found"), .af's ("No Object Found")
// and the ICANN RDDS wording.
constexpr std::array<std::string_view, 14> kAvailablePhrases{"No match for",
                                                             "No Match",
                                                             "No whois",
                                                             "no match",
                                                             "No matching record.",
                                                             "NOT FOUND",
                                                             "Domain not found.",
                                                             "No Data Found",
                                                             "The queried object does not exist",
                                                             "No entries found",
                                                             "Status: free",
                                                             "Status: AVAILABLE",
                                                             "No Object Found",
                                                             "No match!!"};

// A status line that says the name is free, however it is spaced: DENIC's and .it's/EURid's.
constexpr std::array<std::string_view, 2> kAvailableStates{"free", "AVAILABLE"};

// Answers of a registry that refuses to answer for now: CNNIC's two, PIR's, DENIC's.
constexpr std::array<std::string_view, 4> kRateLimitPhrases{
    "Queried interval is too short", "Your access is too fast", "WHOIS LIMIT EXCEEDED",
    "Your connection limit exceeded"};

constexpr std::string_view kReferralLabel = "Registrar WHOIS Server:";

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The value after the first label of `labels` that `line` begins with; nullopt-like empty view
// with `found` false when none does.
bool ValueAfter(std::string_view line, std::span<const std::string_view> labels,
                std::string_view& value) {
    for (std::string_view label : labels) {
        if (line.starts_with(label)) {
            value = Trimmed(line.substr(label.size()));
            return true;
        }
    }
    return false;
}

// Sets `fact` from the line when it has no value yet and the line carries one of its labels.
void TakeFirst(std::string_view line, std::span<const std::string_view> labels, std::string& fact,
               bool& done) {
    std::string_view value;
    if (!done && ValueAfter(line, labels, value)) {
        // A label with nothing after it gives no value, and a later line may still give one.
        if (!value.empty()) {
            fact.assign(value);
            done = true;
        }
    }
}

// "clientHold https://icann.org/epp#clientHold" is shown as "clientHold".
std::string WithoutLink(std::string_view state) {
    const size_t link = std::min(state.find(" http"), state.find(" (http"));
    return std::string(Trimmed(state.substr(0, link)));
}

template <size_t N>
bool ContainsAny(std::string_view text, const std::array<std::string_view, N>& phrases) {
    for (std::string_view phrase : phrases) {
        if (Contains(text, phrase)) {
            return true;
        }
    }
    return false;
}

} // namespace

LookupFacts ReadWhoisFacts(std::string_view reply) {
    reply = reply.substr(0, reply.find('\0'));
    LookupFacts facts;
    facts.Answered = !reply.empty();
    facts.RateLimited = ContainsAny(reply, kRateLimitPhrases);
    facts.Available = !facts.RateLimited && ContainsAny(reply, kAvailablePhrases);
    if (facts.RateLimited) {
        return facts;
    }
    bool created = false, expiry = false, registrar = false, changed = false;
    size_t start = 0;
    while (start < reply.size()) {
        size_t end = reply.find('\n', start);
        if (end == std::string_view::npos) {
            end = reply.size();
        }
        std::string_view line = reply.substr(start, end - start);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        TakeFirst(line, kCreatedLabels, facts.Created, created);
        TakeFirst(line, kExpiryLabels, facts.Expiry, expiry);
        TakeFirst(line, kRegistrarLabels, facts.Registrar, registrar);
        TakeFirst(line, kChangedLabels, facts.LastChanged, changed);
        std::string_view state;
        if (ValueAfter(line, kStatusLabels, state) && !state.empty()) {
            facts.States.push_back(WithoutLink(state));
        }
        start = end + 1;
    }
    facts.Available = facts.Available ||
                      std::any_of(facts.States.begin(), facts.States.end(), [](const auto& state) {
                          return std::find(kAvailableStates.begin(), kAvailableStates.end(),
                                           state) != kAvailableStates.end();
                      });
    return facts;
}

std::string WhoisReferral(std::string_view reply) {
    reply = reply.substr(0, reply.find('\0'));
    size_t start = 0;
    while (start < reply.size()) {
        size_t end = reply.find('\n', start);
        if (end == std::string_view::npos) {
            end = reply.size();
        }
        std::string_view value;
        if (ValueAfter(Trimmed(reply.substr(start, end - start)), std::span(&kReferralLabel, 1),
                       value) &&
            !value.empty()) {
            if (const size_t scheme = value.find("://"); scheme != std::string_view::npos) {
                value.remove_prefix(scheme + 3);
            }
            return std::string(value.substr(0, value.find_first_of("/: ")));
        }
        start = end + 1;
    }
    return {};
}

} // namespace regsniper
