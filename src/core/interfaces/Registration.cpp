#include "core/interfaces/Registration.h"

#include "core/interfaces/RequestBuilder.h"
#include "core/runtime/EnumNames.h"
#include "core/text/Strings.h"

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

// The verdict's word in the log lines, as the old program wrote it.
constexpr EnumNames<AttemptVerdict, 4> kVerdictWords{
    {"*成功*", "*失败*", "*未知状态*", "*处理中*"}};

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

HttpRequestInfo RegistrationRequest(const ApiInfo& api, std::string_view domain,
                                    const AttemptContext& attempt) {
    return BuildRegistrationRequest(api, api.Options, domain, attempt, kRegistrationHeaders);
}

RegistrationReply SubmitRegistration(const ApiInfo& api, const std::string& domain) {
    return SendRegistration(RegistrationRequest(api, domain, NewAttemptContext()));
}

RegistrationReply SendRegistration(const HttpRequestInfo& request) {
    RegistrationReply reply;
    reply.Exchanged = SendHttpRequest(request, reply.Text, &reply.Reason, &reply.Facts) == 0;
    return reply;
}

AttemptVerdict JudgeReply(const ApiInfo& api, const RegistrationReply& reply, std::string* why) {
    return JudgeResponse(reply.Status(), reply.Text,
                         VerdictRulesOf(api.Options, api.SuccessValue, api.FailureValue), why);
}

std::string AttemptReason(const RegistrationReply& reply, const std::string& why) {
    if (reply.Reason.empty() || why.empty()) {
        return reply.Reason + why;
    }
    return reply.Reason + "；" + why;
}

OrderState OrderOutcomeOf(const RegistrationReply& reply, AttemptVerdict verdict) {
    switch (verdict) {
    case AttemptVerdict::Success:
        return OrderState::Success;
    case AttemptVerdict::Failure:
        return OrderState::Failure;
    case AttemptVerdict::Pending:
        return OrderState::Queued;
    case AttemptVerdict::Unknown:
        break;
    }
    if (reply.Exchanged) {
        return OrderState::Unknown;
    }
    return reply.Facts.MayHaveSent ? OrderState::Ambiguous : OrderState::NotSent;
}

const char* VerdictWord(AttemptVerdict verdict) {
    return kVerdictWords(verdict);
}

} // namespace regsniper
