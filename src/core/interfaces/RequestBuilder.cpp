#include "core/interfaces/RequestBuilder.h"

#include "core/interfaces/ApiInfoFields.h"
#include "core/interfaces/Credentials.h"
#include "core/interfaces/HeaderLines.h"
#include "core/interfaces/Registration.h"
#include "core/text/CharsetOut.h"
#include "core/text/Encoding.h"
#include "core/text/Strings.h"
#include "core/text/TextLimits.h"

namespace regsniper {

namespace {

std::string ToWire(std::string text, ParameterEncoding encoding) {
    return encoding == ParameterEncoding::Gbk ? Utf8ToGbk(text) : text;
}

std::string EncodeValue(const std::string& value, ParameterEncoding encoding) {
    return PercentEncode(ToWire(value, encoding));
}

// The record with every text percent-encoded, for the templates whose field values the options
// ask to encode. The templates themselves are passed apart, so encoding them here is harmless.
ApiInfo EncodedValues(const ApiInfo& api, ParameterEncoding encoding) {
    ApiInfo encoded = api;
    for (const ApiInfoField& field : kApiInfoFields) {
        if (field.Text != nullptr) {
            encoded.*field.Text = EncodeValue(api.*field.Text, encoding);
        }
    }
    return encoded;
}

class Expansion {
public:
    Expansion(const ApiInfo& api, const RequestOptions& options, std::string_view domain,
              const AttemptContext& attempt)
        : api_(api), encoded_(EncodedValues(api, options.Encoding)),
          encodedDomain_(EncodeValue(std::string(domain), options.Encoding)), domain_(domain),
          attempt_(attempt), encoding_(options.Encoding) {}

    std::string operator()(const std::string& text, bool encodeValues) const {
        const std::string fields = encodeValues ? ExpandPlaceholders(text, encoded_, encodedDomain_)
                                                : ExpandPlaceholders(text, api_, domain_);
        return ToWire(ExpandComputed(fields, attempt_, encoding_), encoding_);
    }

private:
    const ApiInfo& api_;
    ApiInfo encoded_;
    std::string encodedDomain_;
    std::string_view domain_;
    const AttemptContext& attempt_;
    ParameterEncoding encoding_;
};

} // namespace

HttpRequestInfo BuildRegistrationRequest(const ApiInfo& api, const RequestOptions& options,
                                         std::string_view domain, const AttemptContext& attempt,
                                         std::string_view fixedHeaders) {
    const Expansion expand(api, options, domain, attempt);
    HttpRequestInfo request;
    // POST wins when both flags are set. A record with neither flag (only a hand-edited file
    // makes one) goes out as GET, the method of a fresh record.
    request.IsPost = api.IsPost;
    // The URL box is multi-line: a pasted line break or blank around the URL is not part of it.
    request.URL = std::string(TrimBlanks(expand(api.CommonUrl, options.EncodeFieldValues)));
    // Decided by the URL's own scheme, so "https" elsewhere in it (a parameter) changes nothing
    // and the default port follows the scheme.
    constexpr std::string_view kTlsScheme = "https://";
    request.IsHttps =
        EqualsNoCase(std::string_view(request.URL).substr(0, kTlsScheme.size()), kTlsScheme);
    request.KeepErrorReply = options.KeepErrorReply;
    if (request.IsPost) {
        request.Body =
            expand(api.PostData, options.EncodeFieldValues && options.Body == BodyType::Form);
    }
    std::vector<std::string> lines{ContentTypeLine(options)};
    for (const std::string& line : options.Headers) {
        lines.push_back(expand(line, false));
    }
    request.Headers = MergeHeaderLines(fixedHeaders, lines);
    return request;
}

std::string DescribeRequest(const HttpRequestInfo& request, ParameterEncoding encoding,
                            const std::vector<std::string>& secrets) {
    const auto shown = [&](const std::string& wire) {
        return MaskValues(encoding == ParameterEncoding::Gbk ? GbkToUtf8(wire) : wire, secrets);
    };
    std::string out =
        (request.IsPost ? "POST " : "GET ") + MaskParameters(shown(request.URL)) + "\n";
    for (size_t from = 0; from < request.Headers.size();) {
        const size_t end = request.Headers.find("\r\n", from);
        const size_t stop = end == std::string::npos ? request.Headers.size() : end;
        out += MaskHeaderLine(shown(request.Headers.substr(from, stop - from))) + "\n";
        from = stop + 2;
    }
    out += "\n";
    if (request.IsPost) {
        out += MaskJsonMembers(MaskParameters(shown(request.Body))) + "\n";
    }
    return out;
}

} // namespace regsniper
