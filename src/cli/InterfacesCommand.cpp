// regsniper-cli interfaces [--json] [--reveal] | interfaces resave: the interfaces as the program
// loads them from system.xml (credentials masked unless revealed), or a load followed by a save;
// and the declarations of the command's other actions (add, set, delete, show, export, import),
// which InterfaceActions.h runs.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/InterfaceActions.h"
#include "cli/InterfaceJson.h"
#include "core/interfaces/Credentials.h"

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

int PrintInterfaces(AppState& state, bool json, bool reveal) {
    ApiList interfaces;
    {
        std::lock_guard lock(state.InterfacesLock);
        interfaces = state.InterfaceList;
    }
    if (!reveal) {
        for (ApiInfo& record : interfaces) {
            record = MaskCredentials(record);
        }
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

int RunInterfaces(const GlobalOptions& options, CliArgs& args) {
    const bool json = args.TakeFlag("--json");
    const bool reveal = args.TakeFlag("--reveal");
    args.ExpectEmpty();
    CliSession session(options);
    return PrintInterfaces(session.State(), json, reveal);
}

int RunInterfacesResave(const GlobalOptions& options, CliArgs& args) {
    args.ExpectEmpty();
    CliSession session(options, EngineRuns::None, InterfaceAccess::Edit);
    return session.Save() ? 0 : 1;
}

const OptionSpec kJson = Flag("--json", "print JSON");
const OptionSpec kReveal = Flag("--reveal", "print the secrets as they are");

const RegisterCommand list({
    "interfaces",
    "prints the interfaces of system.xml as the program loads them, their secrets masked",
    {kJson, kReveal},
    RunInterfaces,
});
const RegisterCommand resave({
    "interfaces resave",
    "loads system.xml and writes it back in the program's own layout",
    {},
    RunInterfacesResave,
});
const RegisterCommand add({
    "interfaces add",
    "appends a fresh interface (GET unless --post) and saves system.xml",
    EditOptionSpecs(true),
    RunInterfacesAdd,
});
const RegisterCommand set({
    "interfaces set",
    "changes what its options name on an interface and saves system.xml",
    EditOptionSpecs(false),
    RunInterfacesSet,
});
const RegisterCommand remove({
    "interfaces delete",
    "deletes an interface and saves system.xml",
    {Operand("NAME", "the first interface with this name")},
    RunInterfacesDelete,
});
const RegisterCommand show({
    "interfaces show",
    "prints the 23 fields of one interface, its secrets masked",
    {
        Operand("NAME", "the first interface with this name"),
        kJson,
        kReveal,
    },
    RunInterfacesShow,
});
const RegisterCommand exportTo({
    "interfaces export",
    "writes every interface to a JSON file readable by its owner only, secrets masked",
    {Operand("FILE.json", "the file to write"),
     Flag("--reveal", "write the secrets as they are (for a file to import)")},
    RunInterfacesExport,
});
const RegisterCommand importFrom({
    "interfaces import",
    "adds the interfaces of a JSON file, all or nothing, and saves system.xml",
    {
        Operand("FILE.json", "a file as export writes it, or the output of interfaces --json"),
        Flag("--replace", "an interface of the file takes the place of the one with its name"),
    },
    RunInterfacesImport,
});
const RegisterCommand presets({
    "interfaces presets",
    "lists the interface presets that add --preset takes",
    {},
    RunInterfacesPresets,
});

} // namespace

} // namespace regsniper::cli
