// regsniper-cli orders: the order journal newest first (a table or JSON lines); orders resolve:
// the unclear orders looked up and resolved; orders mark: one domain's unclear orders resolved by
// hand.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/history/HistoryText.h"
#include "core/orders/OrderResolver.h"
#include "core/text/Decimal.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace regsniper::cli {

namespace {

// The journal of the working directory; null after saying why it cannot be opened.
std::shared_ptr<OrderStore> OpenJournal(CliSession& session) {
    const JournalResult opened = session.OpenJournal();
    if (!opened.Ok()) {
        std::fprintf(stderr, "regsniper-cli: %s\n", opened.Error.c_str());
        return nullptr;
    }
    return session.State().Orders.Store();
}

std::string RowJson(const OrderRow& row) {
    nlohmann::ordered_json out;
    out["id"] = row.Id;
    out["time"] = LocalTimeText(row.CreatedMs);
    out["created_ms"] = row.CreatedMs;
    out["domain"] = row.Order.Domain;
    out["interface"] = row.Order.Interface;
    out["engine"] = EngineKindName(row.Order.Engine);
    out["run"] = row.Order.Run;
    out["attempt"] = row.Order.Attempt;
    out["state"] = OrderStateName(row.State);
    out["resolution"] = OrderResolutionName(row.Resolution);
    out["http_status"] = row.HttpStatus;
    out["price"] = FormatDecimal(row.Order.Price);
    out["detail"] = row.Detail;
    out["owner"] = row.Owner;
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string RowLine(const OrderRow& row) {
    return LocalTimeText(row.CreatedMs) + "\t" + row.Order.Domain + "\t" + row.Order.Interface +
           "\t" + EngineKindName(row.Order.Engine) + "\t" + std::to_string(row.Order.Run) + "\t" +
           std::to_string(row.Order.Attempt) + "\t" + OrderStateName(row.State) + "\t" +
           OrderResolutionName(row.Resolution) + "\t" + std::to_string(row.HttpStatus) + "\t" +
           row.Detail;
}

int RunOrders(const GlobalOptions& options, CliArgs& args) {
    OrderFilter filter;
    filter.State = args.TakeParsed("--state", [](const std::string& word, std::string& error) {
        error =
            "--state takes open, success, failure, unknown, queued, not_sent or ambiguous: " + word;
        return OrderStateFromName(word);
    });
    filter.Domain = args.TakeOption("--domain").value_or("");
    filter.SinceMs = args.TakeParsed("--since",
                                     [](const std::string& day, std::string& error) {
                                         error = "--since takes a date YYYY-MM-DD: " + day;
                                         return LocalDayStartMs(day);
                                     })
                         .value_or(0);
    const bool json = args.TakeFlag("--json");
    args.ExpectEmpty();
    CliSession session(options);
    const auto store = OpenJournal(session);
    std::vector<OrderRow> rows;
    if (!store) {
        return 1;
    }
    if (const JournalResult read = store->List(filter, rows); !read.Ok()) {
        std::fprintf(stderr, "regsniper-cli: %s\n", read.Error.c_str());
        return 1;
    }
    for (const OrderRow& row : rows) {
        std::printf("%s\n", (json ? RowJson(row) : RowLine(row)).c_str());
    }
    return 0;
}

int RunResolve(const GlobalOptions& options, CliArgs& args) {
    std::vector<std::string> domains;
    while (const auto domain = args.TakePositional()) {
        domains.push_back(*domain);
    }
    args.ExpectEmpty();
    CliSession session(options);
    const auto store = OpenJournal(session);
    if (!store) {
        return 1;
    }
    for (const DomainResolved& result : ResolveUnclearOrders(session.State(), *store, domains)) {
        const char* word =
            result.Resolution ? OrderResolutionName(*result.Resolution) : "unresolved";
        std::printf("%s\t%s\t%s\n", result.Domain.c_str(), word, result.Note.c_str());
    }
    return 0;
}

int RunMark(const GlobalOptions& options, CliArgs& args) {
    const std::string domain = args.TakeOperand("orders mark needs a DOMAIN");
    const std::string word = args.TakeOperand("orders mark needs won, lost or retry");
    args.ExpectEmpty();
    const auto resolution = OrderResolutionFromName(word);
    if (!resolution) {
        throw UsageError("orders mark takes won, lost or retry: " + word);
    }
    CliSession session(options);
    const auto store = OpenJournal(session);
    if (!store) {
        return 1;
    }
    int64_t changed = 0;
    if (const JournalResult written = store->Resolve(domain, *resolution, changed); !written.Ok()) {
        std::fprintf(stderr, "regsniper-cli: %s\n", written.Error.c_str());
        return 1;
    }
    if (changed == 0) {
        std::fprintf(stderr, "regsniper-cli: %s has no order to resolve\n", domain.c_str());
        return 1;
    }
    std::printf("%s\t%s\t%lld\n", domain.c_str(), word.c_str(), static_cast<long long>(changed));
    return 0;
}

const RegisterCommand listing({
    "orders",
    "the order journal, newest first: every order with its state and resolution",
    {
        Value("--state", "STATE", "only orders in this state (open, success, ambiguous, ...)"),
        Value("--domain", "D", "only this domain's orders"),
        Value("--since", "YYYY-MM-DD", "only orders from this local day on"),
        Flag("--json", "one JSON object per order"),
    },
    RunOrders,
});

const RegisterCommand resolving({
    "orders resolve",
    "looks up each domain with an ambiguous or queued order and resolves it: won, lost or retry",
    {
        OptionalOperand("DOMAIN...", "the domains to look up; every unclear one when none")
            .Repeatable(),
    },
    RunResolve,
});

const RegisterCommand marking({
    "orders mark",
    "resolves a domain's unclear orders by hand",
    {
        Operand("DOMAIN", "the domain"),
        Operand("won|lost|retry", "won: bought; lost: someone else has it; retry: still free"),
    },
    RunMark,
});

} // namespace

} // namespace regsniper::cli
