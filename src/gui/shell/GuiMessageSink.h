// The desktop program's message boxes: a box with an OK button ("确定") on the GUI thread,
// whichever thread asks; a worker waits until the user has pressed OK. Once the program is
// closing, messages go to stderr instead so that no worker can hold up the exit.
#pragma once
#include "core/shell/Ports.h"

namespace regsniper {

class GuiMessageSink final : public MessageSink {
public:
    void ShowMessage(const std::string& text) override;
};

} // namespace regsniper
