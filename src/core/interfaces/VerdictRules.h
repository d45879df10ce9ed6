// How a registrar's reply is judged: each verdict has a rule of one of four kinds, so an API that
// answers in JSON, with a status code or in free text can be read without a fixed marker text.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

enum class RuleKind {
    Marker,      // the text occurs in the reply, case-sensitive; an empty text never matches
    Regex,       // an RE2 regular expression found anywhere in the reply (linear time)
    JsonPointer, // "/pointer=expected": the reply is JSON and the pointed value equals expected;
                 // "/pointer" alone: the value exists
    HttpStatus,  // a list of codes and ranges, "201,200" or "200-299"
};

struct VerdictRule {
    RuleKind Kind = RuleKind::Marker;
    std::string Text;

    bool operator==(const VerdictRule&) const = default;
};

// Pending is for replies that say the order was taken but is not finished; it stops nothing.
struct VerdictRules {
    VerdictRule Success;
    VerdictRule Failure;
    VerdictRule Pending;
};

// `status` is the HTTP status of the reply, 0 when the exchange did not complete. Only a 2xx
// reply can be a success, whatever its rule says; failure and pending rules apply to any reply
// body the exchange kept. The rules are tried in the order success, failure, pending; a reply
// none of them matches is Unknown. `why`, when given, receives why a rule could not read the
// reply at all (JSON nested too deep), so a log can say it; it is left alone otherwise.
AttemptVerdict JudgeResponse(long status, std::string_view body, const VerdictRules& rules,
                             std::string* why = nullptr);

bool RuleMatches(const VerdictRule& rule, long status, std::string_view body,
                 std::string* why = nullptr);

// A rule that can never work as written (a regular expression that does not compile or is too
// large, a JSON pointer of the wrong form, a status list with a non-code in it): the message to
// show when the interface is saved. Nothing for a sound rule.
std::optional<std::string> CheckVerdictRule(const VerdictRule& rule);

// The largest regular expression a rule may be, in RE2's program instructions. RE2's time is
// linear in the reply, but when an expression's automaton outgrows its memory RE2 steps every
// instruction along every byte: about 2 ms an instruction on a reply of 1 MiB (the most a reply
// keeps). 300 keeps such a verdict, and so a stop or the exit waiting for it, under a second;
// everyday expressions are 5 to 50. A larger one is refused at save and never matches.
inline constexpr int kLargestRegexProgram = 300;

// A JSON reply nested deeper than this is no match for a JSON-pointer rule: no registrar answers
// that way, and every step of reading it stays bounded.
inline constexpr int kDeepestReplyJson = 512;

} // namespace regsniper
