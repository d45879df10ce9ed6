// A time server on 127.0.0.1 (UDP) for tests and benchmarks: answers SNTP queries with its
// real-time clock shifted by a set offset, or with a chosen fault.
#pragma once
#include "core/platform/Sockets.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace regsniper::test {

class FakeSntpServer {
public:
    enum class Answer {
        Good,         // a proper reply, stratum 2
        KissOfDeath,  // stratum 0 with the code "RATE"
        Short,        // the first 40 bytes of a good reply
        WrongMode,    // a good reply marked as a client request
        WrongVersion, // a good reply of protocol version 7
        Silence,      // no reply at all
    };

    explicit FakeSntpServer(std::chrono::milliseconds offset = {}, Answer answer = Answer::Good);
    ~FakeSntpServer();
    FakeSntpServer(const FakeSntpServer&) = delete;
    FakeSntpServer& operator=(const FakeSntpServer&) = delete;

    // "127.0.0.1:PORT", as the ntp_server setting takes it.
    std::string Address() const;
    int Queries() const { return queries_.load(); }

private:
    void Serve();

    std::chrono::milliseconds offset_;
    Answer answer_;
    NativeSocket fd_ = kNoSocket;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> queries_{0};
    std::thread thread_;
};

} // namespace regsniper::test
