// The dial-up (ADSL) settings: the system's dial-up entries (core/platform/DialUpEntries.h: the
// PPP peers, the RAS phone book) listed at start-up, and the values of the dial-up page, kept in
// memory for the run only.
#pragma once
#include "core/app/AppState.h"
#include "core/platform/DialUpEntries.h"

#include <filesystem>
#include <string>

namespace regsniper {

// Lists the system's entries (on Linux the peers of `peersDir`), in name order, into
// DialEntryNames. 1 when entries were found; -1 (state unchanged) when there are none, they
// cannot be read, or there are more than the 15 the state has room for.
int EnumerateDialEntries(AppState& state, const std::filesystem::path& peersDir = kPppPeersDir);

// What the dial-up page holds when OK is pressed.
struct DialPageInput {
    int SelectedIndex = -1;   // -1 when nothing is selected
    std::string SelectedText; // the selected list item's text
    std::string User;
    std::string Password;
    std::string WaitBeforeHangup;
    std::string HangupWait;
    std::string WaitAfterConnect;
};

// OK of the dial-up page: stores the page into the state (waiting times read as numbers).
void StoreDialPage(AppState& state, const DialPageInput& input);

} // namespace regsniper
