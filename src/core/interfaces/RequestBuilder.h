// One attempt's request built from an interface's templates and request options: the field
// placeholders first (percent-encoded when the options say so), then the computed ones, then
// the parameter character set; the header lines merged into the fixed block. The same request
// goes out on an attempt and is shown by a dry run, so what the user checks is what is sent.
#pragma once
#include "core/interfaces/ApiInfo.h"
#include "core/interfaces/ComputedPlaceholders.h"
#include "core/interfaces/HttpClient.h"
#include "core/interfaces/RequestOptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace regsniper {

// `fixedHeaders` is the block every registration request carries; the options' Content-Type
// and own header lines replace its lines of the same name. With default options the result is
// exactly the plain request: the fixed block, the templates expanded verbatim.
HttpRequestInfo BuildRegistrationRequest(const ApiInfo& api, const RequestOptions& options,
                                         std::string_view domain, const AttemptContext& attempt,
                                         std::string_view fixedHeaders);

// The request as a dry run prints it: "GET url" or "POST url", the header lines, an empty line
// and the body, lines ending in LF, GBK text shown as UTF-8. Every one of `secrets` (the
// interface's CredentialValuesOf) in any of its forms reads as the mask, and so does every
// credential the one rule of Credentials.h finds in the URL, the headers and the body.
std::string DescribeRequest(const HttpRequestInfo& request, ParameterEncoding encoding,
                            const std::vector<std::string>& secrets);

} // namespace regsniper
