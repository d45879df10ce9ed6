// interfaces show | export | import: one interface printed (its secrets masked), the whole list
// written to a JSON file (masked unless revealed), or the interfaces of such a file added to the
// list (a file with masked secrets is refused).
#include "cli/CliSession.h"
#include "cli/InterfaceActions.h"
#include "cli/InterfaceJson.h"
#include "core/interfaces/ApiInfoFields.h"
#include "core/interfaces/Credentials.h"
#include "core/interfaces/RequestOptionTags.h"
#include "core/platform/FileIo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace regsniper::cli {

namespace {

void PrintFields(const ApiInfo& record) {
    for (const ApiInfoField& field : kApiInfoFields) {
        if (field.Flag != nullptr) {
            std::printf("%s: %s\n", field.Name.data(), record.*field.Flag ? "true" : "false");
        } else {
            std::printf("%s: %s\n", field.Name.data(), (record.*field.Text).c_str());
        }
    }
    for (const auto& [tag, value] : RequestOptionValues(record.Options)) {
        std::printf("%s: %s\n", std::string(tag).c_str(), value.c_str());
    }
}

bool HoldsMask(const ApiInfo& record) {
    const auto masked = [](const std::string& text) {
        return text.find(kSecretMask) != std::string::npos;
    };
    return std::any_of(kApiInfoFields.begin(), kApiInfoFields.end(),
                       [&](const ApiInfoField& field) {
                           return field.Text != nullptr && masked(record.*field.Text);
                       }) ||
           std::any_of(record.Options.Headers.begin(), record.Options.Headers.end(), masked);
}

// FILE as the user meant it: relative to the directory the command was started in, also when
// --workdir moves the program elsewhere.
std::string TakeFileArgument(CliArgs& args, const std::string& action) {
    return std::filesystem::absolute(args.TakeOperand("interfaces " + action + " needs FILE.json"))
        .string();
}

} // namespace

int RunInterfacesShow(const GlobalOptions& options, CliArgs& args) {
    const bool json = args.TakeFlag("--json");
    const bool reveal = args.TakeFlag("--reveal");
    const std::string name = TakeInterfaceName(args, "show");
    CliSession session(options);
    ApiInfo record;
    const InterfaceEditResult found = ReadInterface(session.State(), name, record);
    if (!found.Ok()) {
        return FinishEdit(session.State(), found);
    }
    if (!reveal) {
        record = MaskCredentials(record);
    }
    if (json) {
        std::printf("%s\n", InterfaceToJson(record)
                                .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                                .c_str());
    } else {
        PrintFields(record);
    }
    return 0;
}

int RunInterfacesExport(const GlobalOptions& options, CliArgs& args) {
    const std::string file = TakeFileArgument(args, "export");
    const bool reveal = args.TakeFlag("--reveal");
    args.ExpectEmpty();
    CliSession session(options);
    auto out = nlohmann::ordered_json::array();
    {
        AppState& state = session.State();
        std::lock_guard lock(state.InterfacesLock);
        for (const ApiInfo& record : state.InterfaceList) {
            out.push_back(InterfaceToJson(reveal ? record : MaskCredentials(record)));
        }
    }
    // Strict: a byte that JSON cannot carry must not turn an API key into something else.
    std::string text;
    try {
        text = out.dump(2) + "\n";
    } catch (const nlohmann::json::type_error& error) {
        throw std::runtime_error(file + ": not written: " + error.what());
    }
    std::string error;
    if (!WriteFileAtomically(file, text, error)) {
        throw std::runtime_error(file + ": " + error);
    }
    return 0;
}

int RunInterfacesImport(const GlobalOptions& options, CliArgs& args) {
    const bool replace = args.TakeFlag("--replace");
    const std::string file = TakeFileArgument(args, "import");
    args.ExpectEmpty();
    const auto bytes = ReadWholeFile(file);
    if (!bytes) {
        throw std::runtime_error(file + ": cannot be read");
    }
    ApiList records;
    try {
        records = InterfacesFromJson(nlohmann::json::parse(*bytes));
    } catch (const std::exception& error) {
        throw std::runtime_error(file + ": " + error.what());
    }
    for (const ApiInfo& record : records) {
        // A listing or an export made without --reveal: its masks are no keys to store.
        if (HoldsMask(record)) {
            throw std::runtime_error(file + ": interface " + record.InterFaceName +
                                     " holds masked secrets (export with --reveal)");
        }
    }
    CliSession session(options, EngineRuns::None, InterfaceAccess::Edit);
    return FinishEdit(session.State(), ImportInterfaces(session.State(), records, replace));
}

} // namespace regsniper::cli
