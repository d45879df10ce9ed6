// regsniper-cli watch add|list|remove|import: the watch list of the working directory
// (watch.db), the names the unattended watcher looks up and catches when they drop.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/batch/DomainImport.h"
#include "core/platform/CivilTime.h"
#include "core/text/Decimal.h"
#include "core/text/DomainName.h"
#include "core/text/Numbers.h"
#include "core/watch/WatchStore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace regsniper::cli {

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<WatchStore> OpenStore(const AppState& state) {
    std::string error;
    auto store = WatchStore::Open(state.PathInWorkDir(kWatchFileName), error);
    if (store == nullptr) {
        throw std::runtime_error("the watch list cannot be opened: " + error);
    }
    return store;
}

// "YYYY-MM-DD HH:MM[:SS[.mmm]]", local time, as milliseconds since the epoch.
std::optional<int64_t> ReadMoment(const std::string& text) {
    std::tm local{};
    int millis = 0, used = 0;
    const int fields =
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%n", &local.tm_year, &local.tm_mon,
                    &local.tm_mday, &local.tm_hour, &local.tm_min, &used);
    if (fields != 5) {
        return std::nullopt;
    }
    std::string_view rest = std::string_view(text).substr(static_cast<size_t>(used));
    if (!rest.empty()) {
        int seconds = 0, more = 0;
        if (std::sscanf(rest.data(), ":%2d%n", &seconds, &more) != 1) {
            return std::nullopt;
        }
        local.tm_sec = seconds;
        rest.remove_prefix(static_cast<size_t>(more));
        if (!rest.empty()) {
            if (rest.size() != 4 || rest[0] != '.' ||
                std::sscanf(rest.data(), ".%3d%n", &millis, &more) != 1 || more != 4) {
                return std::nullopt;
            }
        }
    }
    if (local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31 ||
        local.tm_hour > 23 || local.tm_min > 59 || local.tm_sec > 59) {
        return std::nullopt;
    }
    const int day = local.tm_mday, month = local.tm_mon;
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == -1 || local.tm_mday != day || local.tm_mon != month - 1) {
        return std::nullopt; // no such day (mktime moved it)
    }
    return static_cast<int64_t>(seconds) * 1000 + millis;
}

std::string MomentText(int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    const std::tm local = LocalCalendar(seconds).value_or(std::tm{});
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text) + "." + std::to_string(1000 + ms % 1000).substr(1);
}

std::vector<std::string> InterfaceNames(const std::string& text, const AppState& state) {
    std::vector<std::string> names;
    std::istringstream items(text);
    std::lock_guard lock(state.InterfacesLock);
    for (std::string name; std::getline(items, name, ',');) {
        const bool known =
            std::any_of(state.InterfaceList.begin(), state.InterfaceList.end(),
                        [&](const ApiInfo& api) { return api.InterFaceName == name; });
        if (!known) {
            throw UsageError("no interface named " + name);
        }
        names.push_back(name);
    }
    return names;
}

WatchTarget TargetFrom(CliArgs& args, const AppState& state) {
    WatchTarget target;
    if (const auto at = args.TakeOption("--at")) {
        target.MomentMs = ReadMoment(*at);
        if (!target.MomentMs) {
            throw UsageError("--at takes a local time as \"YYYY-MM-DD HH:MM[:SS[.mmm]]\": " + *at);
        }
        if (*target.MomentMs < NowMs() - 2000) {
            throw UsageError("the moment " + *at + " (local time) has passed; it is now " +
                             MomentText(NowMs()));
        }
    }
    if (const auto window = args.TakeOption("--window")) {
        std::string error;
        target.Window = ParseDropWindow(*window, error);
        if (!target.Window) {
            throw UsageError(error);
        }
    }
    if (const auto interfaces = args.TakeOption("--interfaces")) {
        target.Interfaces = InterfaceNames(*interfaces, state);
    }
    if (const auto budget = args.TakeOption("--budget")) {
        const auto value = ParseDecimal(*budget);
        if (!value || *value <= 0) {
            throw UsageError("--budget takes an amount such as 25 or 9.99: " + *budget);
        }
        target.Budget = *budget;
    }
    target.Note = args.TakeOption("--note").value_or("");
    return target;
}

std::string Lowered(std::string domain) {
    for (char& c : domain) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return domain;
}

int RunWatchAdd(const GlobalOptions& options, CliArgs& args) {
    CliSession session(options);
    WatchTarget target = TargetFrom(args, session.State());
    target.Domain = Lowered(args.TakeOperand("watch add needs a domain"));
    args.ExpectEmpty();
    if (!IsRegistrableName(target.Domain)) {
        throw UsageError(NotADomainMessage(target.Domain));
    }
    const WatchAddStatus added = OpenStore(session.State())->Add(target, NowMs());
    if (added == WatchAddStatus::AlreadyWatched) {
        std::fprintf(stderr, "%s is on the watch list already\n", target.Domain.c_str());
    }
    return added == WatchAddStatus::Failed ? 1 : 0;
}

int RunWatchImport(const GlobalOptions& options, CliArgs& args) {
    const std::string list = args.TakeOperand("watch import needs a list file");
    CliSession session(options);
    const WatchTarget shared = TargetFrom(args, session.State());
    args.ExpectEmpty();
    const FileImport file = ReadListFile(list, ListFormat::PlainText);
    if (!file.Error.empty()) {
        std::fprintf(stderr, "regsniper-cli: %s\n", file.Error.c_str());
        return 1;
    }
    std::vector<WatchTarget> targets;
    size_t refused = 0;
    for (size_t i = 0; i < file.Domains.size(); ++i) {
        WatchTarget target = shared;
        target.Domain = std::string(file.Domains.Domain(i));
        if (!IsRegistrableName(target.Domain)) {
            std::fprintf(stderr, "%s\n", NotADomainMessage(target.Domain).c_str());
            ++refused;
        } else {
            targets.push_back(std::move(target));
        }
    }
    auto store = OpenStore(session.State());
    const std::optional<size_t> stored = store->AddAll(targets, NowMs());
    if (!stored) {
        std::fprintf(stderr, "regsniper-cli: %s\n", store->Error().c_str());
        return 1;
    }
    const size_t added = *stored, skipped = refused + targets.size() - added;
    std::fprintf(stderr, "%zu added, %zu skipped\n", added, skipped);
    return 0;
}

int RunWatchRemove(const GlobalOptions& options, CliArgs& args) {
    const std::string domain = Lowered(args.TakeOperand("watch remove needs a domain"));
    args.ExpectEmpty();
    CliSession session(options);
    if (!OpenStore(session.State())->Remove(domain, NowMs())) {
        std::fprintf(stderr, "%s is not on the watch list\n", domain.c_str());
        return 1;
    }
    return 0;
}

int RunWatchList(const GlobalOptions& options, CliArgs& args) {
    const bool json = args.TakeFlag("--json");
    args.ExpectEmpty();
    CliSession session(options);
    for (const WatchTarget& target : OpenStore(session.State())->List()) {
        std::string interfaces;
        for (const std::string& name : target.Interfaces) {
            interfaces += (interfaces.empty() ? "" : ",") + name;
        }
        const std::string moment = target.MomentMs ? MomentText(*target.MomentMs) : "";
        const std::string window = target.Window ? target.Window->Text() : "";
        if (json) {
            // The words of the other JSON outputs (orders, events, watch status).
            const nlohmann::ordered_json line{{"domain", target.Domain},
                                              {"state", WatchStateWord(target.State)},
                                              {"reason", target.Reason},
                                              {"changed_ms", target.ChangedMs},
                                              {"moment", moment},
                                              {"window", window},
                                              {"interfaces", interfaces},
                                              {"budget", target.Budget},
                                              {"expected_drop_day", target.ExpectedDropDay},
                                              {"next_lookup_ms", target.NextLookupMs},
                                              {"note", target.Note}};
            std::printf(
                "%s\n",
                line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        } else {
            std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", target.Domain.c_str(),
                        WatchStateWord(target.State), moment.c_str(), window.c_str(),
                        target.ExpectedDropDay.c_str(), target.Note.c_str());
        }
    }
    return 0;
}

std::vector<OptionSpec> TargetOptions() {
    return {
        Value("--at", "\"YYYY-MM-DD HH:MM[:SS[.mmm]]\"",
              "the exact moment it drops, local time: armed for it like the scheduled start"),
        Value("--window", "HH:MM-HH:MM[@ZONE]",
              "the registry's daily deletion window; ZONE is Z, UTC or +HH:MM (UTC without)"),
        Value("--interfaces", "A,B", "the interfaces to catch it with; every enabled one without"),
        Value("--budget", "N", "what catching it may spend at most, beyond the journal's budgets"),
        Value("--note", "TEXT", "a note of yours"),
    };
}

std::vector<OptionSpec> WithOperand(OptionSpec operand) {
    std::vector<OptionSpec> specs{std::move(operand)};
    for (OptionSpec& option : TargetOptions()) {
        specs.push_back(std::move(option));
    }
    return specs;
}

const RegisterCommand add({
    "watch add",
    "puts a name on the watch list",
    WithOperand(Operand("DOMAIN", "the name to catch when it drops")),
    RunWatchAdd,
});
const RegisterCommand import({
    "watch import",
    "puts every name of a plain list on the watch list, each with the options given",
    WithOperand(Operand("LIST", "a list file, one name a line")),
    RunWatchImport,
});
const RegisterCommand remove({
    "watch remove",
    "takes a name off the watch list",
    {Operand("DOMAIN", "the name")},
    RunWatchRemove,
});
const RegisterCommand list({
    "watch list",
    "prints the watch list: each name with its state, moment, window and expected drop",
    {Flag("--json", "print one JSON object a line")},
    RunWatchList,
});

} // namespace

} // namespace regsniper::cli
