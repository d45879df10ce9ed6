// What the batch commands of regsniper-cli share: the PATH-OR-TEXT argument and the printing of
// the all-domains view.
#pragma once
#include "core/shell/AppState.h"

#include <string>

namespace regsniper::cli {

// The argument as the import box would hold it; "-" is the text read from stdin.
std::string ImportArgumentText(const std::string& argument);

// The rows of FilteredIndex with the columns of the all-domains view ("ID", "域名", "收录", "反链",
// "权重", "PR", "备案", "年龄", "注册状态"), tab-separated, one row a line; or as a JSON array
// of objects keyed by the DomainInfo field names of those columns.
void PrintAllDomainsView(AppState& state, bool json);

} // namespace regsniper::cli
