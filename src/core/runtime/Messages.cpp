#include "core/runtime/Messages.h"

#include <cstdio>

namespace regsniper {

namespace {
Port<MessageSink>& Sink() {
    static Port<MessageSink> sink;
    return sink;
}
} // namespace

void SetMessageSink(std::shared_ptr<MessageSink> sink) {
    Sink().Set(std::move(sink));
}

void ShowMessage(const std::string& text) {
    if (auto sink = Sink().Get()) {
        sink->ShowMessage(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace regsniper
