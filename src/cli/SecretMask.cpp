/*
 * Builds a display copy of an interface record in which credentials give way to a fixed mask. Text
 * fields are judged by their own names, the URL and POST templates parameter by parameter, and
 * header lines by the header's name. All three paths share one word test.
 */
#include "cli/SecretMask.h"

#include "core/interfaces/ApiInfoFields.h"
#include "core/text/Strings.h"
#include "core/text/TextLimits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace regsniper::cli {

namespace {

// The words match anywhere in the name and in any case, so ApiKey and access_token both hit. So
// does a harmless name such as "monkey": the test errs towards hiding.
bool LooksSecret(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<std::string_view, 5> kWords{"key", "pass", "pwd", "secret", "token"};
    return std::any_of(kWords.begin(), kWords.end(), [&](std::string_view word) {
        return lower.find(word) != std::string::npos;
    });
}

// The size test keeps a lone "$" from counting as both delimiters of a placeholder.
bool Revealing(std::string_view value) {
    const bool placeholder = value.size() >= 2 && value.front() == '$' && value.back() == '$';
    return !value.empty() && !placeholder;
}

// Each parameter runs from a '?', '&' or line start to the next of these or a line end.
std::string MaskParameters(std::string_view text) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further separator this is the text's length, and start then moves past it and
        // ends the loop. "a=1&key=abc" gives "a=1" (0 to 3), copied, then "key=abc" (4 to 11),
        // written as "key=" and the mask; start becomes 12 and the loop stops.
        const size_t end = std::min(text.find_first_of("?&\r\n", start), text.size());
        const std::string_view part = text.substr(start, end - start);
        const size_t equals = part.find('=');
        if (equals != std::string_view::npos && LooksSecret(part.substr(0, equals)) &&
            Revealing(part.substr(equals + 1))) {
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

// "Authorization: Bearer abc" or "X-Api-Key: abc": a credential written into a header line;
// the scheme word stays readable. A value with placeholders gives nothing away by itself.
std::string MaskHeaderLine(const std::string& line) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
        return line;
    }
    const std::string_view name = std::string_view(line).substr(0, colon);
    const std::string_view value = TrimBlanks(std::string_view(line).substr(colon + 1));
    const bool credential = LooksSecret(name) || EqualsNoCase(name, "Authorization") ||
                            EqualsNoCase(name, "Proxy-Authorization");
    if (!credential || value.empty() || value.find('$') != std::string_view::npos) {
        return line;
    }
    // In "Bearer abc" the space is at 6, so "Bearer " stays and abc is hidden; a value without a
    // space is masked whole.
    const size_t space = value.find(' ');
    const std::string_view scheme =
        space == std::string_view::npos ? std::string_view() : value.substr(0, space + 1);
    return std::string(name) + ": " + std::string(scheme) + kSecretMask;
}

} // namespace

ApiInfo MaskSecrets(const ApiInfo& record) {
    ApiInfo masked = record;
    for (const ApiInfoField& field : kApiInfoFields) {
        if (field.Text != nullptr && LooksSecret(field.Name) && Revealing(record.*field.Text)) {
            masked.*field.Text = kSecretMask;
        }
    }
    masked.CommonUrl = MaskParameters(record.CommonUrl);
    masked.PostData = MaskParameters(record.PostData);
    for (std::string& line : masked.Options.Headers) {
        line = MaskHeaderLine(line);
    }
    return masked;
}

} // namespace regsniper::cli
