#include "core/interfaces/Registration.h"

#include "core/interfaces/RequestBuilder.h"
#include "core/runtime/EnumNames.h"
#include "core/text/Strings.h"

#include <algorithm>
#include <array>

namespace regsniper {

namespace {

// Every registrar request carries this block, for GET and POST alike.
const std::string kRegistrationHeaders =
    std::string(kFixedContentType) +
    "\r\n"
    "Pragma: no-cache\r\n"
    "User-Agent: Mozilla/5.0 (Windows NT 5.1; rv:30.0) Gecko/20100101 Firefox/30.0\r\n";

struct Placeholder {
    std::string_view Text;
    const std::string ApiInfo::*Field; // null: the domain of the attempt
};

// "$FIRSRNAME$" is spelled as the stored templates have always spelled it, and City has no
// placeholder.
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
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find('$'); at != std::string_view::npos; at = text.find('$', from)) {
        result.append(text.substr(from, at - from));
        const std::string_view rest = text.substr(at);
        const auto placeholder =
            std::find_if(kPlaceholders.begin(), kPlaceholders.end(),
                         [&](const Placeholder& p) { return rest.starts_with(p.Text); });
        if (placeholder == kPlaceholders.end()) {
            result += '$';
            from = at + 1;
            continue;
        }
        result.append(placeholder->Field == nullptr ? domain : api.*placeholder->Field);
        from = at + placeholder->Text.size();
    }
    result.append(text.substr(std::min(from, text.size())));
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

std::string ReplyCutText(const HttpExchangeFacts& facts) {
    const ReplyLimits limits = CurrentReplyLimits();
    const std::string kept = "只按前 " + std::to_string(facts.Kept) + " 字节判断";
    switch (facts.Cut) {
    case ReplyCut::None:
        return {};
    case ReplyCut::AttemptCap:
        return "回复超过 " + std::to_string(limits.PerAttempt >> 10) + " KiB（reply_cap_kb），" +
               kept;
    case ReplyCut::RunMemory:
        return "本次运行收到的回复超过 " + std::to_string(limits.PerRun >> 20) +
               " MiB（reply_memory_mb），此回复" + kept;
    }
    return {};
}

std::string AttemptReason(const RegistrationReply& reply, const std::string& why) {
    std::string reason;
    for (const std::string& part : {reply.Reason, ReplyCutText(reply.Facts), why}) {
        if (!part.empty()) {
            reason.append(reason.empty() ? "" : "；").append(part);
        }
    }
    return reason;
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
