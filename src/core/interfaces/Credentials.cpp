#include "core/interfaces/Credentials.h"

#include "core/text/CharsetOut.h"
#include "core/text/Digests.h"
#include "core/text/Encoding.h"
#include "core/text/Strings.h"
#include "core/text/TextLimits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

namespace regsniper {

namespace {

bool HoldsWord(std::string_view name, std::span<const std::string_view> words) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
        return lower.find(word) != std::string::npos;
    });
}

constexpr std::array<std::string_view, 6> kParameterWords{"key",  "token", "secret",
                                                          "sign", "pass",  "pwd"};
constexpr std::array<std::string_view, 3> kHeaderWords{"key", "token", "secret"};

bool IsPlaceholder(std::string_view value) {
    return value.size() >= 2 && value.front() == '$' && value.back() == '$';
}

bool Revealing(std::string_view value) {
    return !value.empty() && !IsPlaceholder(value);
}

bool IsCredentialHeader(std::string_view name) {
    return HoldsWord(name, kHeaderWords) || EqualsNoCase(name, "Authorization") ||
           EqualsNoCase(name, "Proxy-Authorization");
}

// Calls `masks(name, value)` for each name=value pair of `text`; a pair it answers true for has
// its value replaced by the mask.
template <typename Masks> std::string RewriteParameters(std::string_view text, Masks masks) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find_first_of("?&\r\n", start), text.size());
        const std::string_view part = text.substr(start, end - start);
        const size_t equals = part.find('=');
        if (equals != std::string_view::npos &&
            masks(part.substr(0, equals), part.substr(equals + 1))) {
            out.append(part.substr(0, equals + 1)).append(kSecretMask);
        } else {
            out.append(part);
        }
        if (end < text.size()) {
            out.push_back(text[end]);
        }
        start = end + 1;
    }
    return out;
}

// Calls `masks(name, value)` for each JSON string member of `text`, as RewriteParameters does.
template <typename Masks> std::string RewriteJsonMembers(std::string_view text, Masks masks) {
    // The end of the JSON string that opens at `quote`, at its closing quote; npos when open.
    const auto stringEnd = [&](size_t quote) {
        for (size_t i = quote + 1; i < text.size(); ++i) {
            if (text[i] == '\\') {
                ++i;
            } else if (text[i] == '"') {
                return i;
            }
        }
        return std::string_view::npos;
    };
    const auto skipBlanks = [&](size_t at) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
        return at;
    };
    std::string out;
    size_t copied = 0;
    for (size_t quote = text.find('"'); quote != std::string_view::npos;) {
        const size_t nameEnd = stringEnd(quote);
        if (nameEnd == std::string_view::npos) {
            break;
        }
        const size_t colon = skipBlanks(nameEnd + 1);
        if (colon >= text.size() || text[colon] != ':') {
            quote = text.find('"', nameEnd + 1);
            continue;
        }
        const size_t valueQuote = skipBlanks(colon + 1);
        if (valueQuote >= text.size() || text[valueQuote] != '"') {
            quote = text.find('"', colon);
            continue;
        }
        const size_t valueEnd = stringEnd(valueQuote);
        if (valueEnd == std::string_view::npos) {
            break;
        }
        const std::string_view value = text.substr(valueQuote + 1, valueEnd - valueQuote - 1);
        if (masks(text.substr(quote + 1, nameEnd - quote - 1), value)) {
            out.append(text.substr(copied, valueQuote + 1 - copied)).append(kSecretMask);
            copied = valueEnd;
        }
        quote = text.find('"', valueEnd + 1);
    }
    out.append(text.substr(copied));
    return out;
}

bool MasksCredential(std::string_view name, std::string_view value) {
    return IsCredentialName(name) && Revealing(value);
}

// Whether the record's templates put `placeholder` into a credential place: the value of a
// credential header, or of a credential-named parameter or JSON member.
bool SendsAsCredential(const ApiInfo& api, std::string_view placeholder) {
    for (const std::string& line : api.Options.Headers) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos &&
            IsCredentialHeader(TrimBlanks(std::string_view(line).substr(0, colon))) &&
            line.find(placeholder, colon) != std::string::npos) {
            return true;
        }
    }
    bool sent = false;
    const auto look = [&](std::string_view name, std::string_view value) {
        sent = sent || (IsCredentialName(name) && value.find(placeholder) != std::string::npos);
        return false;
    };
    for (const std::string* text : {&api.CommonUrl, &api.PostData}) {
        RewriteParameters(*text, look);
        RewriteJsonMembers(*text, look);
    }
    return sent;
}

} // namespace

bool IsCredentialName(std::string_view name) {
    return HoldsWord(name, kParameterWords);
}

std::vector<std::string> CredentialValuesOf(const ApiInfo& api) {
    std::vector<std::string> values;
    for (const std::string* value : {&api.ApiKey, &api.ApiName}) {
        if (Revealing(*value)) {
            values.push_back(*value);
        }
    }
    if (Revealing(api.AccountUserName) && SendsAsCredential(api, "$ACCOUNTUSERNAME$")) {
        values.push_back(api.AccountUserName);
    }
    return values;
}

ApiInfo MaskCredentials(const ApiInfo& record) {
    ApiInfo masked = record;
    const std::vector<std::string> secrets = CredentialValuesOf(record);
    for (std::string* field : {&masked.ApiKey, &masked.ApiName, &masked.AccountUserName}) {
        if (std::find(secrets.begin(), secrets.end(), *field) != secrets.end()) {
            *field = kSecretMask;
        }
    }
    masked.CommonUrl = MaskParameters(record.CommonUrl);
    masked.PostData = MaskJsonMembers(MaskParameters(record.PostData));
    for (std::string& line : masked.Options.Headers) {
        line = MaskHeaderLine(line);
    }
    return masked;
}

std::string MaskValues(std::string text, const std::vector<std::string>& values) {
    for (const std::string& value : values) {
        if (value.size() < 3) {
            continue;
        }
        for (const std::string& form :
             {value, PercentEncode(value), PercentEncode(Utf8ToGbk(value)), Base64Of(value)}) {
            text = ReplaceAll(text, form, kSecretMask);
        }
    }
    return text;
}

std::string MaskParameters(std::string_view text) {
    return RewriteParameters(text, MasksCredential);
}

std::string MaskJsonMembers(std::string_view text) {
    return RewriteJsonMembers(text, MasksCredential);
}

std::string MaskHeaderLine(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return std::string(line);
    }
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    if (!IsCredentialHeader(TrimBlanks(name)) || value.empty() ||
        value.find('$') != std::string_view::npos) {
        return std::string(line);
    }
    const size_t space = value.find(' ');
    const std::string_view scheme =
        space == std::string_view::npos ? std::string_view() : value.substr(0, space + 1);
    return std::string(name) + ": " + std::string(scheme) + kSecretMask;
}

} // namespace regsniper
