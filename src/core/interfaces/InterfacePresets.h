// Built-in starting points for registrar APIs whose register request is documented in public:
// the templates, options and verdict rules filled in, the account fields left to the user.
#pragma once
#include "core/interfaces/ApiInfo.h"

#include <string>
#include <string_view>
#include <vector>

namespace regsniper {

struct InterfacePreset {
    std::string Id;     // what `interfaces add NAME --preset ID` takes
    std::string Title;  // the registrar and API, as listed
    std::string Source; // the documentation the request follows
    std::string Note;   // which fields to fill and what else the user must know
    ApiInfo Record;     // with its options; InterFaceName and the account and contact fields empty
};

const std::vector<InterfacePreset>& InterfacePresets();

// Nothing for an id no preset has.
const InterfacePreset* FindInterfacePreset(std::string_view id);

} // namespace regsniper
