#include "core/shell/DialEntries.h"

#include "core/platform/DialUpEntries.h"
#include "core/text/Encoding.h"
#include "core/text/Numbers.h"

#include <algorithm>
#include <vector>

namespace regsniper {

namespace {
// The page reads its texts into fixed buffers (terminator included).
constexpr size_t kConnNameBuffer = 1000;
constexpr size_t kFieldBuffer = 100000;

std::string Fit(const std::string& text, size_t buffer) {
    return std::string(Utf8Prefix(text, buffer - 1));
}
} // namespace

int EnumerateDialEntries(AppState& state, const std::filesystem::path& peersDir) {
    const auto found = DialUpEntryNames(peersDir);
    if (!found) {
        return -1;
    }
    std::vector<std::string> names = *found;
    // The room is 15 entries: more do not fit and give none at all, not the first 15.
    if (names.empty() || names.size() > state.DialEntryNames.size()) {
        return -1;
    }
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i < names.size(); ++i) {
        state.DialEntryNames[i] = names[i];
    }
    state.DialEntryCount = static_cast<int32_t>(names.size());
    return 1;
}

void StoreDialPage(AppState& state, const DialPageInput& input) {
    state.DialConnName =
        input.SelectedIndex < 0 ? std::string() : Fit(input.SelectedText, kConnNameBuffer);
    state.DialSelIndex = input.SelectedIndex < 0 ? -1 : input.SelectedIndex;
    state.DialHasName = state.DialConnName.empty() ? 0 : 1;
    state.DialUser = Fit(input.User, kFieldBuffer);
    state.DialPassword = Fit(input.Password, kFieldBuffer);
    state.DialWaitBeforeHangup = ReadNumber(input.WaitBeforeHangup);
    state.DialHangupWait = ReadNumber(input.HangupWait);
    state.DialWaitAfterConnect = ReadNumber(input.WaitAfterConnect);
}

} // namespace regsniper
