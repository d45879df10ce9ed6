// What the commands that order (snipe, batch) share about the journal: --again, --budget, and
// the domains left out because the journal says they are bought or their order is unclear.
#pragma once
#include "cli/CliCommand.h"
#include "core/app/AppState.h"

#include <optional>
#include <string>

namespace regsniper::cli {

// The declarations of --again and --budget.
OptionSpec AgainOption();
OptionSpec BudgetOption();

struct OrderChoices {
    bool Again = false;
    std::optional<int64_t> Budget; // in kPriceScale units
};

// Removes --again and --budget; a budget that is not a decimal above 0 is a usage error.
OrderChoices TakeOrderOptions(CliArgs& args);
// Makes them the journal's for this command's runs.
void UseOrderChoices(AppState& state, const OrderChoices& choices);

// True, with a line on stderr saying why, when the journal keeps `domain` from being ordered
// (bought already, or an unclear order without --again). A journal that cannot be read keeps
// nothing back here, nor does an order of another process still in flight: the engine then
// refuses the run, or passes over the domain while that order lasts, and says so.
bool SkippedByJournal(AppState& state, const std::string& domain);

} // namespace regsniper::cli
