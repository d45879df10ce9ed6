// What `interfaces show` hides unless asked to reveal it: the values of fields whose names look
// secret (ApiKey) and of secret-looking name=value parameters inside the URL and POST templates
// (key=..., password=..., token=...), as the page's own help text puts the key into the URL,
// and credentials written into the own header lines (Authorization: Bearer ...).
#pragma once
#include "core/interfaces/ApiInfo.h"

namespace regsniper::cli {

inline constexpr const char* kSecretMask = "********";

// A copy of `record` with every secret value replaced by kSecretMask. Empty values and
// placeholders ($APIKEY$ and the like) stay: they give nothing away.
ApiInfo MaskSecrets(const ApiInfo& record);

} // namespace regsniper::cli
