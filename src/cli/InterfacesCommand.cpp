// regsniper-cli interfaces [--json] | interfaces resave: the interfaces as the program loads them
// from system.xml, or a load followed by a save; the other actions of the command (add, set,
// delete, show, export, import) are in InterfaceActions.h.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/InterfaceActions.h"
#include "cli/InterfaceJson.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <utility>

namespace regsniper::cli {

namespace {

// As a request is sent: POST wins when both flags are set; neither flag means no method.
const char* MethodOf(const ApiInfo& record) {
    if (record.IsPost) {
        return "POST";
    }
    return record.IsGet ? "GET" : "-";
}

int PrintInterfaces(AppState& state, bool json) {
    ApiList interfaces;
    {
        std::lock_guard lock(state.InterfacesLock);
        interfaces = state.InterfaceList;
    }
    if (json) {
        nlohmann::ordered_json out;
        out["SkinIndex"] = state.SkinIndex.load();
        out["interfaces"] = nlohmann::ordered_json::array();
        for (const ApiInfo& record : interfaces) {
            out["interfaces"].push_back(InterfaceToJson(record));
        }
        std::printf("%s\n",
                    out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return 0;
    }
    std::printf("SkinIndex: %d\n", state.SkinIndex.load());
    for (size_t i = 0; i < interfaces.size(); ++i) {
        std::printf("%zu\t%s\t%s\t%s\n", i, interfaces[i].InterFaceName.c_str(),
                    MethodOf(interfaces[i]), interfaces[i].CommonUrl.c_str());
    }
    return 0;
}

using Action = int (*)(const GlobalOptions&, CliArgs&);

constexpr std::array<std::pair<std::string_view, Action>, 6> kActions{{
    {"add", RunInterfacesAdd},
    {"set", RunInterfacesSet},
    {"delete", RunInterfacesDelete},
    {"show", RunInterfacesShow},
    {"export", RunInterfacesExport},
    {"import", RunInterfacesImport},
}};

int RunInterfaces(const GlobalOptions& options, CliArgs& args) {
    const auto action = args.TakePositional();
    for (const auto& [name, run] : kActions) {
        if (action == name) {
            return run(options, args);
        }
    }
    const bool json = args.TakeFlag("--json");
    args.ExpectEmpty();
    if (action && *action != "resave") {
        throw UsageError("unknown interfaces action: " + *action);
    }
    if (action && json) {
        throw UsageError("interfaces resave takes no --json");
    }
    CliSession session(options);
    if (action) {
        return session.Save() ? 0 : 1;
    }
    return PrintInterfaces(session.State(), json);
}

const RegisterCommand registration(
    "interfaces",
    "interfaces [--json] | interfaces resave\n"
    "  interfaces add NAME --url URL [--get | --post DATA] [--success TEXT] [--failure TEXT]\n"
    "                [--field KEY=VALUE]...\n"
    "  interfaces set NAME [the options of add] [--rename NEW]\n"
    "  interfaces delete NAME | interfaces show NAME [--json] [--reveal]\n"
    "  interfaces export FILE.json | interfaces import FILE.json [--replace]",
    RunInterfaces);

} // namespace

} // namespace regsniper::cli
