// A stand-in registrar on 127.0.0.1 for the screenshots: answers every HTTP request with one
// fixed body, so a snipe task can be shown running with real replies in its log. It serves on
// the GUI thread, so requests are answered while the window's event loop runs.
#pragma once
#include <QByteArray>

#include <memory>
#include <string>

class QTcpServer;

namespace regsniper {

class LoopbackRegistrar {
public:
    // Listens on an ephemeral port of 127.0.0.1.
    explicit LoopbackRegistrar(std::string body);
    // Stops listening; a connection being answered is closed with the server.
    ~LoopbackRegistrar();
    LoopbackRegistrar(const LoopbackRegistrar&) = delete;
    LoopbackRegistrar& operator=(const LoopbackRegistrar&) = delete;

    // "http://127.0.0.1:PORT"; empty when no port could be opened.
    std::string Url() const;

private:
    void Serve();

    std::unique_ptr<QTcpServer> server_;
    QByteArray reply_;
};

} // namespace regsniper
