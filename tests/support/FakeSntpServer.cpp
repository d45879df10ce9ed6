#include "support/FakeSntpServer.h"

#include "core/snipe/SntpClient.h"
#include "support/LoopbackSocket.h"

#include <array>

namespace regsniper::test {

namespace {

// Writes the value big-endian by filling from the last byte back: 0x0102 puts 02 at at + 7, 01 at
// at + 6 and zeros before them.
void PutTime(std::array<char, kSntpPacketSize>& packet, size_t at, uint64_t value) {
    for (size_t i = 0; i < 8; ++i) {
        packet[at + 7 - i] = static_cast<char>(value & 0xff);
        value >>= 8;
    }
}

} // namespace

FakeSntpServer::FakeSntpServer(std::chrono::milliseconds offset, Answer answer)
    : offset_(offset), answer_(answer) {
    fd_ = BindLoopback(SOCK_DGRAM, port_);
    thread_ = std::thread([this] { Serve(); });
}

FakeSntpServer::~FakeSntpServer() {
    stopping_ = true;
    thread_.join();
    CloseSocket(fd_);
}

std::string FakeSntpServer::Address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

void FakeSntpServer::Serve() {
    while (!stopping_) {
        if (WaitReadable(fd_, std::chrono::milliseconds(20)) != SocketWait::Ready) {
            continue;
        }
        std::array<char, 512> request{};
        sockaddr_storage peer{};
        socklen_t peerLength = sizeof peer;
        const long got = recvfrom(fd_, request.data(), static_cast<int>(request.size()), 0,
                                  reinterpret_cast<sockaddr*>(&peer), &peerLength);
        const auto received = std::chrono::system_clock::now() + offset_;
        if (got < static_cast<long>(kSntpPacketSize)) {
            continue;
        }
        ++queries_;
        if (answer_ == Answer::Silence) {
            continue;
        }
        std::array<char, kSntpPacketSize> reply{};
        const int version = answer_ == Answer::WrongVersion ? 7 : 4;
        const int mode = answer_ == Answer::WrongMode ? 3 : 4;
        reply[0] = static_cast<char>((version << 3) | mode);
        reply[1] = static_cast<char>(answer_ == Answer::KissOfDeath ? 0 : 2);
        if (answer_ == Answer::KissOfDeath) {
            reply[12] = 'R', reply[13] = 'A', reply[14] = 'T', reply[15] = 'E';
        }
        std::copy(request.begin() + 40, request.begin() + 48, reply.begin() + 24); // originate
        PutTime(reply, 32, ToNtpTime(received));
        PutTime(reply, 40, ToNtpTime(std::chrono::system_clock::now() + offset_));
        const size_t size = answer_ == Answer::Short ? 40 : reply.size();
        sendto(fd_, reply.data(), static_cast<int>(size), 0, reinterpret_cast<sockaddr*>(&peer),
               peerLength);
    }
}

} // namespace regsniper::test
