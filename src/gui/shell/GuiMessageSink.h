// The desktop program's message boxes: one box with an OK button ("确定") at a time, on the GUI
// thread, whichever thread asks. A worker never waits for a box: its message is queued and it
// goes on at once. The GUI thread waits for its own box as a page always did, unless a box is
// open already; then its message waits behind that one, so boxes never nest. A message that
// comes again while its box is open or waiting is counted on that box instead of stacking up,
// and "抢注成功" goes ahead of every other waiting message: it names the task and the domain,
// and each catch has a box of its own. Once the program is closing, workers' messages go to
// stderr.
#pragma once
#include "core/runtime/Ports.h"

#include <functional>
#include <memory>
#include <string>

namespace regsniper {

class GuiMessageSink final : public MessageSink {
public:
    GuiMessageSink();
    ~GuiMessageSink() override;
    // GUI thread: where the boxes' title comes from (the program's caption once its settings are
    // loaded); none while empty.
    void SetCaption(std::function<std::string()> caption);
    void ShowMessage(const std::string& text) override;
    void ShowSuccess(int task, const std::string& domain) override;

    class Queue;

private:
    struct Message;
    void Show(Message message);

    std::shared_ptr<Queue> queue_;
};

} // namespace regsniper
