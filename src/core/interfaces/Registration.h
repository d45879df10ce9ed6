// One registration attempt: an interface's templates expanded for a domain, sent, and the reply
// judged by the interface's two marker texts.
#pragma once
#include "core/interfaces/ApiInfo.h"
#include "core/interfaces/HttpClient.h"

#include <string>
#include <string_view>

namespace regsniper {

enum class RegistrationVerdict { Success, Failure, NoMarker };

std::string ExpandPlaceholders(std::string_view text, const ApiInfo& api, std::string_view domain);

struct RegistrationReply {
    std::string Text;   // the reply lines; empty or partial when no 2xx reply was had
    std::string Reason; // why no 2xx reply was had ("HTTP 500", "Connection refused", ...)
    HttpExchangeFacts Facts;
    bool Completed() const { return Reason.empty(); }
};

// Sends the request (on the calling thread) and returns the reply. Only reads `api`: pass the
// attempt's own copy of the record, taken under InterfacesLock at its start, so an edit on the
// settings page cannot change it mid-request.
RegistrationReply SubmitRegistration(const ApiInfo& api, const std::string& domain);

// Success only for a completed exchange whose reply holds the (non-empty) success text; failure
// when the reply holds the (non-empty) failure text; otherwise no marker.
RegistrationVerdict JudgeReply(const ApiInfo& api, const RegistrationReply& reply);

} // namespace regsniper
