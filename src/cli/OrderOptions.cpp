#include "cli/OrderOptions.h"

#include "core/orders/RunOrders.h"
#include "core/text/Decimal.h"

#include <cstdio>

namespace regsniper::cli {

OptionSpec AgainOption() {
    return Flag("--again",
                "order a domain even when an earlier order of it is ambiguous or queued");
}

OptionSpec BudgetOption() {
    return Value("--budget", "AMOUNT",
                 "the most this run may spend (the interfaces' Price); budget_per_run by default");
}

OrderChoices TakeOrderOptions(CliArgs& args) {
    OrderChoices choices;
    choices.Again = args.TakeFlag("--again");
    choices.Budget = args.TakeParsed("--budget", [](const std::string& text, std::string& error) {
        const auto units = ParseDecimal(text);
        if (!units || *units == 0) {
            error = "--budget takes an amount above 0, such as 25 or 8.99: " + text;
            return std::optional<int64_t>();
        }
        return units;
    });
    return choices;
}

void UseOrderChoices(AppState& state, const OrderChoices& choices) {
    state.Orders.Again = choices.Again;
    state.Orders.RunBudgetOverride = choices.Budget.value_or(0);
}

bool SkippedByJournal(AppState& state, const std::string& domain) {
    const auto store = state.Orders.Store();
    DomainStanding standing;
    if (!store || !store->Standing(domain, standing).Ok()) {
        return false;
    }
    const Admitted admitted = AdmissionOf(domain, standing, state.Orders.Again);
    if (admitted.Verdict != Admission::AlreadyWon && admitted.Verdict != Admission::Unclear) {
        return false;
    }
    std::fprintf(stderr, "regsniper-cli: skipped: %s\n", admitted.Text.c_str());
    return true;
}

} // namespace regsniper::cli
