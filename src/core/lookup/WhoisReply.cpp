#include "core/lookup/WhoisReply.h"

#include "core/lookup/WhoisLabels.h"
#include "core/text/Strings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <span>
#include <vector>

namespace regsniper {

namespace {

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

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// One line of the reply: its indentation and its text without it.
struct Line {
    size_t Indent = 0;
    std::string_view Text;
};

std::vector<Line> SplitLines(std::string_view reply) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < reply.size()) {
        size_t end = reply.find('\n', start);
        if (end == std::string_view::npos) {
            end = reply.size();
        }
        std::string_view text = reply.substr(start, end - start);
        size_t indent = 0;
        while (indent < text.size() && (text[indent] == ' ' || text[indent] == '\t')) {
            ++indent;
        }
        lines.push_back({indent, Trimmed(text)});
        start = end + 1;
    }
    return lines;
}

// What follows `label` at the start of `text`: the value of an inline label, an empty view for a
// heading, nullopt when the line does not carry the label. A colon label also matches with dots
// and blanks padding the words before the colon, and alone without its colon as a heading.
std::optional<std::string_view> AfterLabel(std::string_view text, std::string_view label) {
    const bool colon = label.ends_with(':');
    const std::string_view words = colon ? label.substr(0, label.size() - 1) : label;
    if (text.size() < words.size() || !SameLetters(text.substr(0, words.size()), words)) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(words.size());
    if (!colon) {
        return Trimmed(rest);
    }
    if (rest.empty()) {
        return rest;
    }
    // SWITCH (.ch, .li) puts a tab between the words and the value.
    if (rest.front() == '\t' && rest.find(':') == std::string_view::npos) {
        return Trimmed(rest);
    }
    // Only dots and blanks may stand between the words and the colon, so "Registrar:" never
    // takes "Registrar WHOIS Server:".
    const size_t pad = rest.find_first_not_of(". \t");
    if (pad == std::string_view::npos || rest[pad] != ':') {
        return std::nullopt;
    }
    return Trimmed(rest.substr(pad + 1));
}

// The value of the first label of `labels` that the line carries.
std::optional<std::string_view> ValueOf(std::string_view text,
                                        std::span<const std::string_view> labels) {
    for (std::string_view label : labels) {
        if (auto value = AfterLabel(text, label)) {
            return value;
        }
    }
    return std::nullopt;
}

// A line "Word words: value" of another label, which never stands as a heading's value.
bool LooksLabelled(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 40 ||
        text.substr(colon).starts_with("://")) {
        return false;
    }
    return std::all_of(text.begin(), text.begin() + static_cast<long>(colon), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_' ||
               c == '.';
    });
}

// The value below a heading at `at`: the next non-empty line, when it is not another label; a
// "Name:"/"Organization:" line there gives its own value.
std::string_view ValueBelow(const std::vector<Line>& lines, size_t at) {
    for (size_t i = at + 1; i < lines.size(); ++i) {
        const std::string_view text = lines[i].Text;
        if (text.empty()) {
            continue;
        }
        if (auto name = ValueOf(text, RegistrarNameLabels())) {
            return *name;
        }
        return LooksLabelled(text) || text.starts_with('%') || text.starts_with('[')
                   ? std::string_view()
                   : text;
    }
    return {};
}

// A registrar written as a handle ("MARK-0292", "ua.markmonitor") names itself on the next line.
std::string_view NameOfHandle(const std::vector<Line>& lines, size_t at, std::string_view value) {
    if (value.find(' ') != std::string_view::npos || at + 1 >= lines.size()) {
        return value;
    }
    const auto name = ValueOf(lines[at + 1].Text, RegistrarNameLabels());
    return name && !name->empty() ? *name : value;
}

// "2024/03/31" of "Connected (2024/03/31)"; empty when nothing stands in parentheses.
std::string_view Parenthesised(std::string_view value) {
    const size_t open = value.find('(');
    const size_t close = value.find(')', open);
    return open == std::string_view::npos || close == std::string_view::npos
               ? std::string_view()
               : Trimmed(value.substr(open + 1, close - open - 1));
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

// The lines of the record for `domain` when the reply lists several records and one is it.
std::span<const Line> RecordOf(const std::vector<Line>& lines, std::string_view domain) {
    std::vector<size_t> starts;
    std::optional<size_t> mine;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto name = ValueOf(lines[i].Text, RecordLabels()); name && !name->empty()) {
            starts.push_back(i);
            if (!mine && SameLetters(*name, domain)) {
                mine = starts.size() - 1;
            }
        }
    }
    if (starts.size() < 2 || !mine) {
        return lines;
    }
    const size_t begin = starts[*mine];
    const size_t end = *mine + 1 < starts.size() ? starts[*mine + 1] : lines.size();
    return std::span(lines).subspan(begin, end - begin);
}

std::string* FactField(LookupFacts& facts, WhoisFact fact) {
    switch (fact) {
    case WhoisFact::Created:
        return &facts.Created;
    case WhoisFact::Expiry:
        return &facts.Expiry;
    case WhoisFact::Registrar:
        return &facts.Registrar;
    case WhoisFact::Changed:
        return &facts.LastChanged;
    case WhoisFact::Status:
        break;
    }
    return nullptr;
}

// Reads one line into the facts: the first label it carries decides, but a status line may also
// carry a date.
void ReadLine(const std::vector<Line>& record, size_t at, LookupFacts& facts) {
    const std::string_view text = record[at].Text;
    for (const WhoisLabel& row : WhoisLabels()) {
        const auto after = AfterLabel(text, row.Label);
        if (!after) {
            continue;
        }
        std::string_view value = after->empty() ? ValueBelow(record, at) : *after;
        if (row.Gives == WhoisFact::Status) {
            if (!after->empty()) {
                facts.States.push_back(WithoutLink(value));
            }
            continue; // the same line may carry a date too ("Connected (2024/03/31)")
        }
        if (row.InParentheses) {
            value = Parenthesised(value);
        }
        std::string* field = FactField(facts, row.Gives);
        if (field->empty() && !value.empty()) {
            if (row.Gives == WhoisFact::Registrar) {
                value = NameOfHandle(record, at, value);
            }
            field->assign(value);
        }
        return;
    }
}

} // namespace

LookupFacts ReadWhoisFacts(std::string_view reply, std::string_view domain) {
    reply = reply.substr(0, reply.find('\0'));
    LookupFacts facts;
    facts.Answered = !reply.empty();
    facts.RateLimited = ContainsAny(reply, kRateLimitPhrases);
    facts.Available = !facts.RateLimited && ContainsAny(reply, kAvailablePhrases);
    if (facts.RateLimited) {
        return facts;
    }
    const std::vector<Line> all = SplitLines(reply);
    const std::span<const Line> record =
        domain.empty() ? std::span<const Line>(all) : RecordOf(all, domain);
    const std::vector<Line> lines(record.begin(), record.end());
    for (size_t i = 0; i < lines.size(); ++i) {
        ReadLine(lines, i, facts);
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
    for (const Line& line : SplitLines(reply)) {
        auto value = ValueOf(line.Text, std::span(&kReferralLabel, 1));
        if (value && !value->empty()) {
            std::string_view server = *value;
            if (const size_t scheme = server.find("://"); scheme != std::string_view::npos) {
                server.remove_prefix(scheme + 3);
            }
            return std::string(server.substr(0, server.find_first_of("/: ")));
        }
    }
    return {};
}

} // namespace regsniper
