// The dial-up (ADSL) settings: the system's dial-up entries (the PPP peers) listed at start-up,
// and the values of the dial-up page, kept in memory for the run only.
#pragma once
#include "core/app/AppState.h"

#include <filesystem>
#include <string>

namespace regsniper {

// Lists the peers of `peersDir` (regular files, in name order) into DialEntryNames. 1 when
// entries were found; -1 (state unchanged) when there are none, the folder cannot be read, or
// there are more than the 15 the state has room for.
int EnumerateDialEntries(AppState& state, const std::filesystem::path& peersDir = "/etc/ppp/peers");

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
