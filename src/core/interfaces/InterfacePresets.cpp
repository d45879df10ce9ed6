#include "core/interfaces/InterfacePresets.h"

#include "core/runtime/FindBy.h"

#include <array>

namespace regsniper {

namespace {

// One preset as data: a row per registrar, made into an interface record by MakePreset. A row
// with no body sends a GET; with one, a POST of that body.
struct PresetRow {
    std::string_view Id = {};
    std::string_view Title = {};
    std::string_view Source = {};
    std::string_view Note = {};
    std::string_view Url = {};
    std::string_view Body = {};
    std::string_view Success = {};
    std::string_view Failure = {};
    RuleKind Rules = RuleKind::Marker; // the kind of both the success and the failure rule
    BodyType Content = BodyType::Form;
    std::string_view Header = {}; // one header line, or none
    bool EncodeFieldValues = false;
    bool KeepErrorReply = false;
    int32_t MaxPerSecond = 0;
    int32_t MaxPerMinute = 0;
    // The registrar as RDAP and WHOIS name it (matched without case, as a part of their text).
    std::string_view Registrar = {};
};

constexpr std::array<PresetRow, 3> kPresetRows{{
    // https://www.dynadot.com/domain/api3.html: the register command is a GET on api3.xml with
    // key, command=register, domain and duration (years); the reply's <SuccessCode> is 0 on
    // success and -1 on failure. The command list (https://www.dynadot.com/domain/api-commands)
    // gives regular accounts one thread and 60 commands a minute (1 a second).
    {.Id = "dynadot-api3",
     .Title = "Dynadot api3 (register)",
     .Source = "https://www.dynadot.com/domain/api3.html",
     .Note = "ApiKey 填 Dynadot 的 API Key（工具 > API）；RegYear 为注册年数。"
             "普通账户每分钟 60 次，更高档次的账户可在高级设置里放宽限速。",
     .Url = "https://api.dynadot.com/api3.xml?key=$APIKEY$&command=register"
            "&domain=$DOMAIN$&duration=$REGYEAR$",
     .Success = "<SuccessCode>0</SuccessCode>",
     .Failure = "<SuccessCode>-1</SuccessCode>",
     .EncodeFieldValues = true,
     .MaxPerSecond = 1,
     .MaxPerMinute = 60,
     .Registrar = "Dynadot"},

    // https://porkbun.com/api/json/v3/documentation and https://porkbun.com/llms-full.txt:
    // POST JSON to /api/json/v3/domain/create/DOMAIN with apikey, secretapikey, cost (the
    // registration price in US cents, which must match the quote) and agreeToTerms "yes". The
    // reply's "status" is "SUCCESS"; any status code other than 200 is an error, with "status"
    // "ERROR" and a "message".
    {.Id = "porkbun-v3",
     .Title = "Porkbun API v3 (domain/create)",
     .Source = "https://porkbun.com/api/json/v3/documentation",
     .Note = "ApiKey 填 API Key（pk1_…），ApiName 填 Secret API Key（sk1_…）；"
             "把请求内容里的 cost 改为该域名的注册价（美分），价格不符时 Porkbun 拒绝注册。",
     .Url = "https://api.porkbun.com/api/json/v3/domain/create/$DOMAIN$",
     .Body = R"({"apikey":"$APIKEY$","secretapikey":"$APINAME$","cost":0,)"
             R"("agreeToTerms":"yes"})",
     .Success = "/status=SUCCESS",
     .Failure = "/status=ERROR",
     .Rules = RuleKind::JsonPointer,
     .Content = BodyType::Json,
     .KeepErrorReply = true,
     .Registrar = "Porkbun"},

    // https://docs.name.com/docs/api-reference/domains/create-domain: POST JSON
    // {"domain":{"domainName":...}} to /core/v1/domains with HTTP Basic authentication of
    // username:token (api.dev.name.com with a "-test" username is the sandbox). A created
    // domain answers 200 with the domain, "order" and "totalPaid"; a refused one answers 4xx
    // (400 "Purchase price does not match" for a wrong price). The same page forbids using
    // this endpoint for automated drop-catching.
    {.Id = "namecom-core-v1",
     .Title = "Name.com Core API v1 (Create Domain)",
     .Source = "https://docs.name.com/docs/api-reference/domains/create-domain",
     .Note = "AccountUserName 填 name.com 用户名，ApiKey 填 API Token。"
             "name.com 禁止用此接口自动抢注过期域名，只用于注册当前可注册的域名。",
     .Url = "https://api.name.com/core/v1/domains",
     .Body = R"({"domain":{"domainName":"$DOMAIN$"}})",
     .Success = "200",
     .Failure = "400-599",
     .Rules = RuleKind::HttpStatus,
     .Content = BodyType::Json,
     .Header = "Authorization: Basic ${base64:$ACCOUNTUSERNAME$:$APIKEY$}",
     .KeepErrorReply = true,
     .Registrar = "Name.com"},
}};

InterfacePreset MakePreset(const PresetRow& row) {
    InterfacePreset preset{std::string(row.Id),
                           std::string(row.Title),
                           std::string(row.Source),
                           std::string(row.Note),
                           {}};
    ApiInfo& record = preset.Record;
    record.CommonUrl = row.Url;
    record.IsPost = !row.Body.empty();
    record.IsGet = !record.IsPost;
    record.PostData = row.Body;
    record.SuccessValue = row.Success;
    record.FailureValue = row.Failure;
    record.RegYear = "1";
    RequestOptions& options = record.Options;
    if (!row.Header.empty()) {
        options.Headers.emplace_back(row.Header);
    }
    options.Body = row.Content;
    options.EncodeFieldValues = row.EncodeFieldValues;
    options.SuccessKind = row.Rules;
    options.FailureKind = row.Rules;
    options.KeepErrorReply = row.KeepErrorReply;
    options.MaxPerSecond = row.MaxPerSecond;
    options.MaxPerMinute = row.MaxPerMinute;
    options.RegistrarName = row.Registrar;
    return preset;
}

} // namespace

const std::vector<InterfacePreset>& InterfacePresets() {
    static const std::vector<InterfacePreset> presets = [] {
        std::vector<InterfacePreset> made;
        for (const PresetRow& row : kPresetRows) {
            made.push_back(MakePreset(row));
        }
        return made;
    }();
    return presets;
}

const InterfacePreset* FindInterfacePreset(std::string_view id) {
    return FindBy(InterfacePresets(), &InterfacePreset::Id, id);
}

} // namespace regsniper
