// A stand-in registrar on 127.0.0.1 for the screenshots: answers every HTTP request with one
// fixed body, so a snipe task can be shown running with real replies in its log.
#pragma once
#include <atomic>
#include <memory>
#include <string>

namespace regsniper {

class LoopbackRegistrar {
public:
    // Listens on an ephemeral port of 127.0.0.1 and serves on a thread of the registry.
    explicit LoopbackRegistrar(std::string body);
    // Stops serving (the thread ends within a poll).
    ~LoopbackRegistrar();
    LoopbackRegistrar(const LoopbackRegistrar&) = delete;
    LoopbackRegistrar& operator=(const LoopbackRegistrar&) = delete;

    // "http://127.0.0.1:PORT"; empty when no port could be opened.
    std::string Url() const;

private:
    int port_ = 0;
    std::shared_ptr<std::atomic<bool>> done_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace regsniper
