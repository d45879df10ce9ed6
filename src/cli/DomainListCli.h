// What the batch commands of regsniper-cli share: the PATH-OR-TEXT argument and the printing of
// the all-domains view.
#pragma once
#include "cli/CliCommand.h"
#include "core/app/AppState.h"

#include <string>

namespace regsniper::cli {

// The PATH-OR-TEXT word of `command`; a usage error without one.
std::string TakeImportArgument(CliArgs& args, const std::string& command);

// The "导入" command on the argument as if it stood in the import box ("-": the text read from
// stdin, refused past 256 MiB). False when nothing was imported (its message has been shown).
bool ImportArgument(AppState& state, const std::string& argument);

// The rows of FilteredIndex with the columns of the all-domains view ("ID", "域名", "收录", "反链",
// "权重", "PR", "备案", "年龄", "注册状态"), tab-separated, one row a line; or as a JSON array
// of objects keyed by the DomainInfo field names of those columns.
void PrintAllDomainsView(AppState& state, bool json);

} // namespace regsniper::cli
