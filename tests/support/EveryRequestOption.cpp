#include "support/EveryRequestOption.h"

namespace regsniper::test {

RequestOptions EveryRequestOption() {
    RequestOptions o;
    o.Headers = {"Authorization: Bearer $APIKEY$", "X-Sign: ${hmac_sha256:$APINAME$:$DOMAIN$}",
                 "Accept: application/json"};
    o.Body = BodyType::Own;
    o.OwnContentType = "text/plain; charset=GBK";
    o.Encoding = ParameterEncoding::Gbk;
    o.EncodeFieldValues = true;
    o.SuccessKind = RuleKind::JsonPointer;
    o.FailureKind = RuleKind::HttpStatus;
    o.Pending = {RuleKind::Regex, "queued|排队"};
    o.KeepErrorReply = true;
    o.MaxPerSecond = 2;
    o.MaxPerMinute = 60;
    o.AuthFailLimit = 3;
    o.WarmConnection = true;
    o.Price = "8.99";
    o.RegistrarName = "Example Registrar, Inc.";
    return o;
}

} // namespace regsniper::test
