#include "core/interfaces/InterfacePresets.h"

#include <algorithm>

namespace regsniper {

namespace {

ApiInfo GetRecord(std::string url, std::string success, std::string failure) {
    ApiInfo record;
    record.CommonUrl = std::move(url);
    record.SuccessValue = std::move(success);
    record.FailureValue = std::move(failure);
    record.RegYear = "1";
    return record;
}

ApiInfo PostRecord(std::string url, std::string body, std::string success, std::string failure) {
    ApiInfo record = GetRecord(std::move(url), std::move(success), std::move(failure));
    record.IsPost = true;
    record.IsGet = false;
    record.PostData = std::move(body);
    return record;
}

std::vector<InterfacePreset> MakePresets() {
    std::vector<InterfacePreset> presets;

    // https://www.dynadot.com/domain/api3.html: the register command is a GET on api3.xml with
    // key, command=register, domain and duration (years); the reply's <SuccessCode> is 0 on
    // success and -1 on failure. The command list (https://www.dynadot.com/domain/api-commands)
    // gives regular accounts one thread and 60 commands a minute (1 a second).
    {
        InterfacePreset p;
        p.Id = "dynadot-api3";
        p.Title = "Dynadot api3 (register)";
        p.Source = "https://www.dynadot.com/domain/api3.html";
        p.Note = "ApiKey 填 Dynadot 的 API Key（工具 > API）；RegYear 为注册年数。"
                 "普通账户每分钟 60 次，更高档次的账户可在高级设置里放宽限速。";
        p.Record = GetRecord("https://api.dynadot.com/api3.xml?key=$APIKEY$&command=register"
                             "&domain=$DOMAIN$&duration=$REGYEAR$",
                             "<SuccessCode>0</SuccessCode>", "<SuccessCode>-1</SuccessCode>");
        p.Record.Options.EncodeFieldValues = true;
        p.Record.Options.MaxPerSecond = 1;
        p.Record.Options.MaxPerMinute = 60;
        presets.push_back(std::move(p));
    }

    // https://porkbun.com/api/json/v3/documentation and https://porkbun.com/llms-full.txt:
    // POST JSON to /api/json/v3/domain/create/DOMAIN with apikey, secretapikey, cost (the
    // registration price in US cents, which must match the quote) and agreeToTerms "yes". The
    // reply's "status" is "SUCCESS"; any status code other than 200 is an error, with "status"
    // "ERROR" and a "message".
    {
        InterfacePreset p;
        p.Id = "porkbun-v3";
        p.Title = "Porkbun API v3 (domain/create)";
        p.Source = "https://porkbun.com/api/json/v3/documentation";
        p.Note = "ApiKey 填 API Key（pk1_…），ApiName 填 Secret API Key（sk1_…）；"
                 "把请求内容里的 cost 改为该域名的注册价（美分），价格不符时 Porkbun 拒绝注册。";
        p.Record = PostRecord("https://api.porkbun.com/api/json/v3/domain/create/$DOMAIN$",
                              R"({"apikey":"$APIKEY$","secretapikey":"$APINAME$","cost":0,)"
                              R"("agreeToTerms":"yes"})",
                              "/status=SUCCESS", "/status=ERROR");
        p.Record.Options.Body = BodyType::Json;
        p.Record.Options.SuccessKind = RuleKind::JsonPointer;
        p.Record.Options.FailureKind = RuleKind::JsonPointer;
        p.Record.Options.KeepErrorReply = true;
        presets.push_back(std::move(p));
    }

    // https://docs.name.com/docs/api-reference/domains/create-domain: POST JSON
    // {"domain":{"domainName":...}} to /core/v1/domains with HTTP Basic authentication of
    // username:token (api.dev.name.com with a "-test" username is the sandbox). A created
    // domain answers 200 with the domain, "order" and "totalPaid"; a refused one answers 4xx
    // (400 "Purchase price does not match" for a wrong price). The same page forbids using
    // this endpoint for automated drop-catching.
    {
        InterfacePreset p;
        p.Id = "namecom-core-v1";
        p.Title = "Name.com Core API v1 (Create Domain)";
        p.Source = "https://docs.name.com/docs/api-reference/domains/create-domain";
        p.Note = "AccountUserName 填 name.com 用户名，ApiKey 填 API Token。"
                 "name.com 禁止用此接口自动抢注过期域名，只用于注册当前可注册的域名。";
        p.Record = PostRecord("https://api.name.com/core/v1/domains",
                              R"({"domain":{"domainName":"$DOMAIN$"}})", "200", "400-599");
        p.Record.Options.Headers = {"Authorization: Basic ${base64:$ACCOUNTUSERNAME$:$APIKEY$}"};
        p.Record.Options.Body = BodyType::Json;
        p.Record.Options.SuccessKind = RuleKind::HttpStatus;
        p.Record.Options.FailureKind = RuleKind::HttpStatus;
        p.Record.Options.KeepErrorReply = true;
        presets.push_back(std::move(p));
    }
    return presets;
}

} // namespace

const std::vector<InterfacePreset>& InterfacePresets() {
    static const std::vector<InterfacePreset> presets = MakePresets();
    return presets;
}

const InterfacePreset* FindInterfacePreset(std::string_view id) {
    const auto& all = InterfacePresets();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const InterfacePreset& p) { return p.Id == id; });
    return it == all.end() ? nullptr : &*it;
}

} // namespace regsniper
