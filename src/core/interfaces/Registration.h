// One registration attempt: an interface's templates expanded for a domain, sent, and the reply
// judged by the interface's two marker texts.
#pragma once
#include "core/interfaces/ApiInfo.h"

#include <string>
#include <string_view>

namespace regsniper {

enum class RegistrationVerdict { Success, Failure, NoMarker };

std::string ExpandPlaceholders(std::string_view text, const ApiInfo& api, std::string_view domain);

// Sends the request (on the calling thread) and returns the reply text; empty or partial when
// the exchange failed. Only reads `api`: pass the attempt's own copy of the record, taken under
// InterfacesLock at its start, so an edit on the settings page cannot change it mid-request.
std::string SubmitRegistration(const ApiInfo& api, const std::string& domain);

RegistrationVerdict JudgeReply(const ApiInfo& api, std::string_view reply);

} // namespace regsniper
