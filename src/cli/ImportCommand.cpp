// regsniper-cli import PATH-OR-TEXT [filter options] [--json]: the "导入" command on the
// argument as if it stood in the import box, then, when a filter option is given, the "筛选"
// command with those values; prints the all-domains view.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/DomainListCli.h"
#include "core/batch/DomainFilter.h"

#include <climits>
#include <optional>
#include <sstream>
#include <utility>

namespace regsniper::cli {

namespace {

// The boxes as the page's check-box commands leave them: "全部" ticks all eight, otherwise
// exactly the named boxes are ticked.
std::optional<std::vector<size_t>> TakeSuffixes(CliArgs& args) {
    auto list = args.TakeOption("--suffix");
    if (!list) {
        return std::nullopt;
    }
    if (list->empty()) {
        // No box at all would show nothing, as if the list held no domain.
        throw UsageError("--suffix takes " + SuffixCaptions() + ": (empty)");
    }
    std::vector<size_t> boxes;
    std::stringstream in(*list);
    for (std::string name; std::getline(in, name, ',');) {
        const auto box = SuffixBoxByCaption(name);
        if (!box) {
            throw UsageError("--suffix takes " + SuffixCaptions() + ": " + name);
        }
        boxes.push_back(*box);
    }
    return boxes;
}

void SetSuffixBoxes(AppState& state, const std::vector<size_t>& boxes) {
    // The clearing has to come first, since after the loop it would undo the boxes just ticked.
    TickSuffixBox(state, kAllSuffixBox, false);
    for (const size_t box : boxes) {
        TickSuffixBox(state, box, true);
    }
}

int RunImport(const GlobalOptions& options, CliArgs& args) {
    // Every option is taken before the operand and ExpectEmpty, so a usage error is thrown before
    // a session is opened or anything is imported.
    const bool json = args.TakeFlag("--json");
    const auto minLength = args.TakeOption("--min-length");
    const auto maxLength = args.TakeOption("--max-length");
    const auto threshold = args.TakeOption("--threshold");
    const auto suffixes = TakeSuffixes(args);
    const auto condition = args.TakeOption("--condition");
    if (condition && !FilterKindFromItemText(*condition)) {
        throw UsageError("--condition takes an item of the condition list: " + *condition);
    }
    const std::string argument = TakeImportArgument(args, "import");
    args.ExpectEmpty();

    CliSession session(options);
    AppState& state = session.State();
    // A failed import ends the command here, with neither the filter nor the view run.
    if (!ImportArgument(state, argument)) {
        return 1;
    }
    // An empty --suffix list still counts as given, because the test is on the optional and not on
    // its content.
    if (minLength || maxLength || threshold || suffixes || condition) {
        if (suffixes) {
            SetSuffixBoxes(state, *suffixes);
        }
        // Values not given are filled in as text: --min-length 3 alone passes "3", the state's own
        // MaxLength, the condition "全部" and the threshold "0".
        FilterCommand(state, minLength.value_or(std::to_string(state.MinLength)),
                      maxLength.value_or(std::to_string(state.MaxLength)),
                      condition.value_or("全部"), threshold.value_or("0"));
    }
    PrintAllDomainsView(state, json);
    return 0;
}

// The upper bound is the largest 32-bit signed value; it serves all three number options.
constexpr NumberRange kAnyCount{0, INT32_MAX};

const RegisterCommand registration({
    "import",
    "imports a list as the batch page's import box does, filters it, prints the all-domains view",
    {
        Operand("PATH-OR-TEXT", "a list file, the list itself, or - to read it from stdin"),
        Number("--min-length", "N", kAnyCount, "the filter's shortest domain, in bytes"),
        Number("--max-length", "N", kAnyCount, "the filter's longest domain, in bytes"),
        Value("--suffix", "LIST", "the ticked suffix boxes, a comma list of " + SuffixCaptions())
            .Choosing(SuffixCaptionList()),
        Value("--condition", "ITEM", "an item of the filter's condition list, such as 收录大于")
            .Choosing(ConditionItems()),
        Number("--threshold", "N", kAnyCount, "the condition's least value"),
        Flag("--json", "print the view as a JSON array of objects"),
    },
    RunImport,
});

} // namespace

} // namespace regsniper::cli
