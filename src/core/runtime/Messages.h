// The one route for the program's message boxes, from any thread.
#pragma once
#include "core/runtime/Ports.h"

#include <memory>
#include <string>

namespace regsniper {

// Installs where messages go (the GUI's boxes, the CLI's stderr, a test's recorder). Without a
// sink a message is written to stderr.
void SetMessageSink(std::shared_ptr<MessageSink> sink);

void ShowMessage(const std::string& text);
// "抢注成功" of snipe task `task` for `domain` (MessageSink::ShowSuccess).
void ShowSuccessMessage(int task, const std::string& domain);

} // namespace regsniper
