// One registration attempt: an interface's templates and request options expanded for a domain,
// sent, and the reply judged by the interface's verdict rules.
#pragma once
#include "core/interfaces/ApiInfo.h"
#include "core/interfaces/ComputedPlaceholders.h"
#include "core/interfaces/HttpClient.h"
#include "core/runtime/EngineEvents.h"
#include "core/runtime/OrderOutcome.h"

#include <string>
#include <string_view>

namespace regsniper {

// The Content-Type line of the fixed header block every registrar request carries (without
// CR LF): the words the Windows program sent, whatever the bytes of its parameters.
inline constexpr std::string_view kFixedContentType =
    "Content-Type: application/x-www-form-urlencoded;charset=UTF-8";

// The fifteen field placeholders replaced verbatim, in one pass from left to right: a value is
// inserted as it is and never searched for placeholders again, so no value can grow the text
// beyond the sum of what it holds.
std::string ExpandPlaceholders(std::string_view text, const ApiInfo& api, std::string_view domain);

// The request one attempt sends (and a dry run shows): the fixed header block every registrar
// request carries, merged with the interface's own lines.
HttpRequestInfo RegistrationRequest(const ApiInfo& api, std::string_view domain,
                                    const AttemptContext& attempt);

struct RegistrationReply {
    std::string Text;       // the reply lines; empty or partial when no 2xx reply was had, unless
                            // the interface keeps error replies
    std::string Reason;     // why no 2xx reply was had ("HTTP 500", "Connection refused", ...)
    bool Exchanged = false; // the exchange completed, whatever its HTTP status
    HttpExchangeFacts Facts;

    bool Completed() const { return Reason.empty(); }
    // The HTTP status of a completed exchange; 0 when it did not complete (a reply cut off after
    // its head is not judged by the status it began with).
    int Status() const { return Exchanged ? Facts.Status : 0; }
    // The reply's Retry-After value, empty when it had none.
    const std::string& RetryAfter() const { return Facts.RetryAfter; }
};

// Sends the request (on the calling thread) and returns the reply. Only reads `api`: pass the
// attempt's own copy of the record, taken under InterfacesLock at its start, so an edit on the
// settings page cannot change it mid-request.
RegistrationReply SubmitRegistration(const ApiInfo& api, const std::string& domain);

// Sends a request built ahead (a scheduled start's prepared one) and returns the reply.
RegistrationReply SendRegistration(const HttpRequestInfo& request);

// The interface's verdict rules (by default its two marker texts) applied to the reply: success
// only for a completed 2xx exchange, failure or pending on whatever reply was kept, otherwise
// unknown. `why`, when given, receives what kept a rule from reading the reply (JSON nested too
// deep), for the attempt's log.
AttemptVerdict JudgeReply(const ApiInfo& api, const RegistrationReply& reply,
                          std::string* why = nullptr);

// The note of a reply cut at its cap or its run's memory budget; empty for a whole reply.
std::string ReplyCutText(const HttpExchangeFacts& facts);

// What an attempt's log says of it beside the reply: why no 2xx reply was had, where the reply
// was cut, then what kept a rule from reading it (JudgeReply's `why`); empty when none is.
std::string AttemptReason(const RegistrationReply& reply, const std::string& why);

// Where the attempt's order stands once the attempt is over, the one reading of an attempt's
// result that the journal, the history and the events share: a reply that was read stands by its
// verdict (queued for the registrar's pending one, unknown for a complete reply matching neither
// marker); without one the order is not_sent when no byte of the request can have left, and
// ambiguous when the registrar may have received it.
OrderState OrderOutcomeOf(const RegistrationReply& reply, AttemptVerdict verdict);

// The word the batch list and the CLI show for a verdict: "*成功*", "*失败*", "*处理中*" (the
// registrar queued the order; nothing stops for it) or "*未知状态*".
const char* VerdictWord(AttemptVerdict verdict);

} // namespace regsniper
