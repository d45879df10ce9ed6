// regsniper-cli interfaces [--json] | interfaces resave: the interfaces as the program loads them
// from system.xml, or a load followed by a save.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/interfaces/ApiInfoFields.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace regsniper::cli {

namespace {

// As a request is sent: POST wins when both flags are set; neither flag means no method.
const char* MethodOf(const ApiInfo& record) {
    if (record.IsPost) {
        return "POST";
    }
    return record.IsGet ? "GET" : "-";
}

nlohmann::ordered_json ToJson(const ApiInfo& record) {
    nlohmann::ordered_json object;
    for (const ApiInfoField& field : kApiInfoFields) {
        if (field.Flag != nullptr) {
            object[std::string(field.Name)] = record.*field.Flag;
        } else {
            object[std::string(field.Name)] = record.*field.Text;
        }
    }
    return object;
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
            out["interfaces"].push_back(ToJson(record));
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

int RunInterfaces(const GlobalOptions& options, CliArgs& args) {
    const bool json = args.TakeFlag("--json");
    const auto action = args.TakePositional();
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

const RegisterCommand registration("interfaces", "interfaces [--json] | interfaces resave",
                                   RunInterfaces);

} // namespace

} // namespace regsniper::cli
