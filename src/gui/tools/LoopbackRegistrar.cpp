#include "gui/tools/LoopbackRegistrar.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace regsniper {

namespace {
// A request head longer than this is answered as it is.
constexpr qsizetype kMostRequestBytes = 65536;
} // namespace

LoopbackRegistrar::LoopbackRegistrar(std::string body)
    : server_(std::make_unique<QTcpServer>()),
      reply_(QByteArray::fromStdString(
          "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body)) {
    if (server_->listen(QHostAddress::LocalHost, 0)) {
        QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(),
                         [this] { Serve(); });
    }
}

LoopbackRegistrar::~LoopbackRegistrar() = default;

// Reads each new connection's request head, then answers and closes.
void LoopbackRegistrar::Serve() {
    while (QTcpSocket* connection = server_->nextPendingConnection()) {
        QObject::connect(connection, &QTcpSocket::disconnected, connection, &QObject::deleteLater);
        struct Request {
            QByteArray Head;
            bool Answered = false;
        };
        auto request = std::make_shared<Request>();
        QObject::connect(connection, &QTcpSocket::readyRead, connection,
                         [connection, request, reply = reply_] {
                             request->Head.append(connection->readAll());
                             if (request->Answered || (!request->Head.contains("\r\n\r\n") &&
                                                       request->Head.size() < kMostRequestBytes)) {
                                 return;
                             }
                             request->Answered = true;
                             connection->write(reply);
                             connection->disconnectFromHost();
                         });
    }
}

std::string LoopbackRegistrar::Url() const {
    return server_->isListening() ? "http://127.0.0.1:" + std::to_string(server_->serverPort())
                                  : std::string();
}

} // namespace regsniper
