#include "core/runtime/Messages.h"

#include <cstdio>

namespace regsniper {

namespace {
// Constant-initialised, so a message sent while other files' statics are being made still finds
// it.
constinit Port<MessageSink> installedSink;
} // namespace

void SetMessageSink(std::shared_ptr<MessageSink> sink) {
    installedSink.Set(std::move(sink));
}

void ShowMessage(const std::string& text) {
    if (auto sink = installedSink.Get()) {
        sink->ShowMessage(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

void ShowSuccessMessage(int task, const std::string& domain) {
    if (auto sink = installedSink.Get()) {
        sink->ShowSuccess(task, domain);
        return;
    }
    ShowMessage(kSuccessMessage);
}

} // namespace regsniper
