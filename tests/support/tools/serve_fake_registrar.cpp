// The fake registrar as a program of its own, for scripts that try an installed regsniper-cli:
//   serve_fake_registrar REPLY
// answers every request on 127.0.0.1 with REPLY, prints its base URL ("http://127.0.0.1:PORT")
// on the first line, and when its standard input ends (or after 120 s) prints the path and
// query of every request it got, one a line, and leaves.
#include "support/FakeRegistrar.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using namespace regsniper::test;
    if (argc != 2) {
        std::fprintf(stderr, "usage: serve_fake_registrar REPLY\n");
        return 2;
    }
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text(argv[1]));
    std::printf("%s\n", registrar.Url("").c_str());
    std::fflush(stdout);
    auto inputEnded = std::async(std::launch::async, [] {
        std::string ignored;
        while (std::getline(std::cin, ignored)) {
        }
    });
    if (inputEnded.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        std::fprintf(stderr, "serve_fake_registrar: no end of input after 120 s\n");
    }
    for (const auto& request : registrar.Requests()) {
        std::printf("%s\n", request.Target.c_str());
    }
    std::fflush(stdout);
    // A reader still blocked on stdin must not keep the process alive.
    std::_Exit(0);
}
