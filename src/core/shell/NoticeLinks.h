// What the notice window does with a link the user follows: "javascript:" links never run.
#pragma once
#include <string_view>

namespace regsniper {

enum class NoticeLinkAction {
    Navigate,   // an ordinary address: show it
    Cancel,     // a "javascript:" link: nothing happens
    CancelAndOk // the vote-closed alert: nothing happens, the window gets its OK command
};

// Both the prefix and the vote-closed alert are compared without regard to case.
NoticeLinkAction ClassifyNoticeLink(std::string_view address);

} // namespace regsniper
