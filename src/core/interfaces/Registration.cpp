#include "core/interfaces/Registration.h"

#include "core/interfaces/HttpClient.h"
#include "core/text/Strings.h"
#include "core/text/TextLimits.h"

#include <array>

namespace regsniper {

namespace {

// Every registrar request carries this block, for GET and POST alike.
constexpr std::string_view kRegistrationHeaders =
    "Content-Type: application/x-www-form-urlencoded;charset=UTF-8\r\n"
    "Pragma: no-cache\r\n"
    "User-Agent: Mozilla/5.0 (Windows NT 5.1; rv:30.0) Gecko/20100101 Firefox/30.0\r\n";

struct Placeholder {
    std::string_view Text;
    const std::string ApiInfo::*Field; // null: the domain of the attempt
};

// The replacement order matters: a value may hold a placeholder of a later step and then gets
// expanded by it. "$FIRSRNAME$" is spelled as the stored templates have always spelled it, and
// City has no placeholder.
constexpr std::array<Placeholder, 15> kPlaceholders{{
    {"$APINAME$", &ApiInfo::ApiName},
    {"$APIKEY$", &ApiInfo::ApiKey},
    {"$ACCOUNTUSERNAME$", &ApiInfo::AccountUserName},
    {"$CLIENTIP$", &ApiInfo::ClientIP},
    {"$DOMAIN$", nullptr},
    {"$REGYEAR$", &ApiInfo::RegYear},
    {"$FIRSRNAME$", &ApiInfo::FirstName},
    {"$LASTNAME$", &ApiInfo::LastName},
    {"$ADDRESS$", &ApiInfo::Address},
    {"$PROVINCE$", &ApiInfo::Provice},
    {"$POSTCODE$", &ApiInfo::PostCode},
    {"$COUNTRY$", &ApiInfo::Country},
    {"$PHONENUM$", &ApiInfo::PhoneNum},
    {"$EMAIL$", &ApiInfo::Email},
    {"$ORGANIZATION$", &ApiInfo::Organization},
}};

} // namespace

std::string ExpandPlaceholders(std::string_view text, const ApiInfo& api, std::string_view domain) {
    std::string result(text);
    for (const auto& placeholder : kPlaceholders) {
        const std::string_view value =
            placeholder.Field == nullptr ? domain : std::string_view(api.*placeholder.Field);
        result = ReplaceAll(result, placeholder.Text, value);
    }
    return result;
}

RegistrationReply SubmitRegistration(const ApiInfo& api, const std::string& domain) {
    HttpRequestInfo request;
    // POST wins when both flags are set. A record with neither flag (only a hand-edited file
    // makes one) goes out as GET, the method of a fresh record.
    request.IsPost = api.IsPost;
    if (request.IsPost) {
        request.Body = ExpandPlaceholders(api.PostData, api, domain);
    }
    // The URL box is multi-line: a pasted line break or blank around the URL is not part of it.
    request.URL = TrimBlanks(ExpandPlaceholders(api.CommonUrl, api, domain));
    // Decided by the URL's own scheme, so "https" elsewhere in it (a parameter) changes nothing
    // and the default port follows the scheme.
    constexpr std::string_view kTlsScheme = "https://";
    request.IsHttps =
        EqualsNoCase(std::string_view(request.URL).substr(0, kTlsScheme.size()), kTlsScheme);
    request.Headers = kRegistrationHeaders;

    RegistrationReply reply;
    SendHttpRequest(request, reply.Text, &reply.Reason, &reply.Facts);
    return reply;
}

RegistrationVerdict JudgeReply(const ApiInfo& api, const RegistrationReply& reply) {
    // An empty marker would be found in any text, so it never counts as found.
    const auto holds = [&](const std::string& marker) {
        return !marker.empty() && Contains(reply.Text, marker);
    };
    if (reply.Completed() && holds(api.SuccessValue)) {
        return RegistrationVerdict::Success;
    }
    if (holds(api.FailureValue)) {
        return RegistrationVerdict::Failure;
    }
    return RegistrationVerdict::NoMarker;
}

} // namespace regsniper
