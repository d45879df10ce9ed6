// regsniper-cli import PATH-OR-TEXT [filter options] [--json]: the "导入" command on the
// argument as if it stood in the import box, then, when a filter option is given, the "筛选"
// command with those values; prints the all-domains view.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/DomainListCli.h"
#include "core/batch/DomainFilter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <sstream>
#include <utility>

namespace regsniper::cli {

namespace {

constexpr std::array<std::pair<std::string_view, Int32Flag AppState::*>, 7> kSuffixBoxes{{
    {"COM", &AppState::SuffixCOM},
    {"NET", &AppState::SuffixNET},
    {"ORG", &AppState::SuffixORG},
    {"CN", &AppState::SuffixCN},
    {"INFO", &AppState::SuffixINFO},
    {"CC", &AppState::SuffixCC},
    {"其它", &AppState::SuffixOther},
}};
constexpr std::string_view kAllBox = "全部";

std::optional<std::string> TakeNumber(CliArgs& args, const std::string& name) {
    auto text = args.TakeOption(name);
    int32_t value = 0;
    if (text &&
        std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc()) {
        throw UsageError(name + " takes a whole number: " + *text);
    }
    return text;
}

// The boxes as the page's check-box commands leave them: "全部" ticks all eight, otherwise
// exactly the named boxes are ticked.
std::optional<std::vector<std::string>> TakeSuffixes(CliArgs& args) {
    auto list = args.TakeOption("--suffix");
    if (!list) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::stringstream in(*list);
    for (std::string name; std::getline(in, name, ',');) {
        bool known = name == kAllBox;
        for (const auto& box : kSuffixBoxes) {
            known = known || name == box.first;
        }
        if (!known) {
            throw UsageError("--suffix takes COM, NET, ORG, CN, INFO, CC, 其它, 全部: " + name);
        }
        names.push_back(name);
    }
    return names;
}

void SetSuffixBoxes(AppState& state, const std::vector<std::string>& names) {
    const bool all = std::find(names.begin(), names.end(), kAllBox) != names.end();
    state.SuffixAll = all ? 1 : 0;
    for (const auto& [name, flag] : kSuffixBoxes) {
        const bool ticked = all || std::find(names.begin(), names.end(), name) != names.end();
        (state.*flag) = ticked ? 1 : 0;
    }
}

int RunImport(const GlobalOptions& options, CliArgs& args) {
    const bool json = args.TakeFlag("--json");
    const auto minLength = TakeNumber(args, "--min-length");
    const auto maxLength = TakeNumber(args, "--max-length");
    const auto threshold = TakeNumber(args, "--threshold");
    const auto suffixes = TakeSuffixes(args);
    const auto condition = args.TakeOption("--condition");
    if (condition && !FilterKindFromItemText(*condition)) {
        throw UsageError("--condition takes an item of the condition list: " + *condition);
    }
    const std::string argument = TakeImportArgument(args, "import");
    args.ExpectEmpty();

    CliSession session(options);
    AppState& state = session.State();
    if (!ImportArgument(state, argument)) {
        return 1;
    }
    if (minLength || maxLength || threshold || suffixes || condition) {
        if (suffixes) {
            SetSuffixBoxes(state, *suffixes);
        }
        FilterCommand(state, minLength.value_or(std::to_string(state.MinLength)),
                      maxLength.value_or(std::to_string(state.MaxLength)),
                      condition.value_or("全部"), threshold.value_or("0"));
    }
    PrintAllDomainsView(state, json);
    return 0;
}

const RegisterCommand registration("import",
                                   "import PATH-OR-TEXT [--min-length N] [--max-length N] "
                                   "[--suffix LIST] [--condition ITEM] [--threshold N] [--json]",
                                   RunImport);

} // namespace

} // namespace regsniper::cli
