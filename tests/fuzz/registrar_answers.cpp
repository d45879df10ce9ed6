// What a registrar answers, judged by rules the user wrote, and how long it asks us to stay
// away. The input: one byte choosing the kinds of the success, failure and pending rules (two
// bits each), then fields parted by US (0x1F): the HTTP status, the three rule texts, the
// Retry-After value, and the reply body (the rest).
//   - only a 2xx reply is ever a success; the rule check accepts or refuses without a fault
//   - a regular expression made of a marker text, quoted, matches exactly where the marker does
//   - a Retry-After value gives nothing or a pause from zero to a day, never longer the later
//     it is read, and a number of seconds up to a day is that number
// Regular expressions run in linear time and JSON is read to a bounded depth, so no rule and no
// reply can make one input slow or deep.
//
//   scripts/fuzz.sh runs it on tests/fuzz/corpus/registrar_answers
#include "core/interfaces/RetryAfter.h"
#include "core/interfaces/VerdictRules.h"
#include "core/text/Numbers.h"

#include <re2/re2.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace regsniper;
using namespace std::chrono;

void Require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// The next field up to US, or the rest when it is the last.
std::string_view NextField(std::string_view& text) {
    const size_t end = text.find('\x1f');
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return field;
}

void CheckRetryAfter(std::string_view value) {
    const system_clock::time_point now = system_clock::from_time_t(1700000000);
    const auto wait = ParseRetryAfter(value, now);
    if (!wait) {
        return;
    }
    Require(*wait >= seconds(0) && *wait <= kLongestRetryAfter);
    const auto later = ParseRetryAfter(value, now + hours(1));
    Require(later && *later <= *wait);
    if (!value.empty() && value.size() <= 5 &&
        value.find_first_not_of("0123456789") == std::string_view::npos) {
        Require(*wait == seconds(std::min(ReadNumber(value), 86400)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static constexpr std::array<RuleKind, 4> kKinds{RuleKind::Marker, RuleKind::JsonPointer,
                                                    RuleKind::HttpStatus, RuleKind::Regex};
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const long status = ReadNumber(NextField(text));
    VerdictRules rules;
    VerdictRule* const all[] = {&rules.Success, &rules.Failure, &rules.Pending};
    for (size_t i = 0; i < 3; ++i) {
        all[i]->Kind = kKinds[(data[0] >> (2 * i)) & 3];
        all[i]->Text = NextField(text);
        (void)CheckVerdictRule(*all[i]);
    }
    CheckRetryAfter(NextField(text));
    const std::string_view body = text;

    const AttemptVerdict verdict = JudgeResponse(status, body, rules);
    Require(verdict != AttemptVerdict::Success || (status >= 200 && status <= 299));

    const VerdictRule marker{RuleKind::Marker, rules.Success.Text};
    const VerdictRule quoted{RuleKind::Regex, RE2::QuoteMeta(rules.Success.Text)};
    if (RE2(quoted.Text, RE2::Latin1).ProgramSize() <= kLargestRegexProgram) {
        Require(RuleMatches(marker, status, body) == RuleMatches(quoted, status, body));
    }
    return 0;
}
