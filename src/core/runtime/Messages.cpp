#include "core/runtime/Messages.h"

#include <cstdio>

namespace regsniper {

namespace {
// Made on first use, so a message sent while other files' statics are being made still finds
// it (a constant initialisation is not possible everywhere: MinGW's mutex has no constant
// constructor).
Port<MessageSink>& InstalledSink() {
    static Port<MessageSink> sink;
    return sink;
}
} // namespace

void SetMessageSink(std::shared_ptr<MessageSink> sink) {
    InstalledSink().Set(std::move(sink));
}

void ShowMessage(const std::string& text) {
    if (auto sink = InstalledSink().Get()) {
        sink->ShowMessage(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

void ShowSuccessMessage(int task, const std::string& domain) {
    if (auto sink = InstalledSink().Get()) {
        sink->ShowSuccess(task, domain);
        return;
    }
    ShowMessage(kSuccessMessage);
}

} // namespace regsniper
