// The actions of `regsniper-cli interfaces` that change or copy single interfaces: add, set,
// delete, show, export, import and the list of presets. Each saves system.xml itself, and only
// after a change.
#pragma once
#include "cli/CliCommand.h"
#include "core/interfaces/InterfaceEditor.h"

namespace regsniper::cli {

int RunInterfacesAdd(const GlobalOptions& options, CliArgs& args);
int RunInterfacesSet(const GlobalOptions& options, CliArgs& args);
int RunInterfacesDelete(const GlobalOptions& options, CliArgs& args);
int RunInterfacesShow(const GlobalOptions& options, CliArgs& args);
int RunInterfacesExport(const GlobalOptions& options, CliArgs& args);
int RunInterfacesImport(const GlobalOptions& options, CliArgs& args);
int RunInterfacesPresets(const GlobalOptions& options, CliArgs& args);

// Prints a refused edit on stderr, or saves system.xml when the edit changed the list; the
// command's exit code.
int FinishEdit(AppState& state, const InterfaceEditResult& result);

// The NAME word of `action`; a usage error without one.
std::string TakeInterfaceName(CliArgs& args, const std::string& action);

// What add (`adding`) and set take: NAME, the options that describe the record and, for add,
// --preset, for set, --rename.
std::vector<OptionSpec> EditOptionSpecs(bool adding);

} // namespace regsniper::cli
