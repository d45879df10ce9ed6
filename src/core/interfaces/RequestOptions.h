// The per-interface request options beyond the stored template fields: own header lines, the
// body's content type, the parameter character set, automatic URL encoding, the verdict rules,
// and the rate limits. The defaults reproduce a plain interface exactly, so a record that never
// touched them sends and judges as it always did.
#pragma once
#include "core/interfaces/VerdictRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace regsniper {

enum class BodyType { Form, Json, Xml, Own };

enum class ParameterEncoding { Utf8, Gbk };

struct RequestOptions {
    // "Name: value" lines, expanded like the templates; a line replaces the fixed header of the
    // same name.
    std::vector<std::string> Headers;
    BodyType Body = BodyType::Form;
    std::string OwnContentType; // used with BodyType::Own
    ParameterEncoding Encoding = ParameterEncoding::Utf8;
    // Field values are percent-encoded where they land in the URL and in a form body.
    bool EncodeFieldValues = false;
    // The texts of the success and failure rules are the record's two marker fields; only
    // their kind lives here.
    RuleKind SuccessKind = RuleKind::Marker;
    RuleKind FailureKind = RuleKind::Marker;
    VerdictRule Pending; // an empty marker: no reply is ever pending
    // The body of a non-2xx reply is kept for the rules instead of being dropped.
    bool KeepErrorReply = false;
    int32_t MaxPerSecond = 0; // 0: no limit
    int32_t MaxPerMinute = 0; // 0: no limit
    // A run takes the interface out after this many 401/403 replies in a row; 0: never.
    int32_t AuthFailLimit = 0;
    // For the first attempt after a scheduled moment, the TCP and TLS handshakes are done while
    // preparing and the request is written at the moment (off: a fresh connection, as always).
    bool WarmConnection = false;
    // What one order costs, a decimal in the account's currency as written ("8.99"); empty: not
    // known, and the order counts as free against a budget.
    std::string Price;
    // The registrar's name as RDAP and WHOIS give it, to tell an unclear order that bought the
    // domain from one that lost it to someone else; empty: not known.
    std::string RegistrarName;

    bool operator==(const RequestOptions&) const = default;
};

// The rules an interface judges by: its marker fields with the kinds chosen in its options.
VerdictRules VerdictRulesOf(const RequestOptions& options, const std::string& successValue,
                            const std::string& failureValue);

// The Content-Type header line (without CR LF) the options ask for.
std::string ContentTypeLine(const RequestOptions& options);

// The first thing in the options that cannot work as written, as the message to show when the
// interface is saved: a header line without a name, a rule that does not parse, an own content
// type that is empty or spans lines. Nothing when all is sound.
std::optional<std::string> CheckRequestOptions(const RequestOptions& options,
                                               const std::string& successValue,
                                               const std::string& failureValue);

} // namespace regsniper
