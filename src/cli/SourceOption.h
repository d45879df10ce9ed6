// The --source option of the look-up commands: which service answers.
#pragma once
#include "cli/CliCommand.h"
#include "core/lookup/DomainLookup.h"

#include <optional>

namespace regsniper::cli {

// The declaration of --source.
OptionSpec SourceOption();

// Removes "--source auto|rdap|whois"; nothing when absent. Another word is a usage error.
std::optional<LookupSource> TakeSourceOption(CliArgs& args);

} // namespace regsniper::cli
