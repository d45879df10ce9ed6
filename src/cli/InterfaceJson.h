// Interfaces as JSON objects that hold the 23 ApiInfo fields by their own names (the flags as
// true/false) and, for an interface with request options, an "Options" object of the option
// tags of system.xml ("RequestHeader" an array of lines): what `interfaces --json`,
// `show --json`, `export` write and `import` reads.
#pragma once
#include "core/interfaces/ApiInfo.h"

#include <nlohmann/json.hpp>

#include <string>

namespace regsniper::cli {

nlohmann::ordered_json InterfaceToJson(const ApiInfo& record);

// The records of an `export` file (a JSON array of interface objects) or of the output of
// `interfaces --json` (its SkinIndex is not an interface's and is left alone). A field that is
// not given keeps a fresh record's value. Throws std::runtime_error naming the first entry and
// field that is not an ApiInfo field of the right type.
ApiList InterfacesFromJson(const nlohmann::json& document);

} // namespace regsniper::cli
