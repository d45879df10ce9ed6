// An RDAP server on 127.0.0.1 for the watcher's tests: each domain answers as the test sets it
// (pending delete since a day, registered to a registrar, free, or broken) and every answer is
// counted, so a test can tell what the watcher had seen when something happened. Writes the
// bootstrap file that routes every ".com" name of a working directory to it.
#pragma once
#include "support/FakeRegistrar.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace regsniper::test {

enum class RdapAnswer { PendingDelete, Registered, Free, Broken };

class FakeRdap {
public:
    FakeRdap();

    // Writes rdap_dns.json into `workDir` (the default rdap_bootstrap_file).
    void Route(const std::filesystem::path& workDir) const;

    // How `domain` answers from now on; `registrar` names the registrar of a registered or
    // pending-delete one; pending delete began five days before today (the drop is today).
    void Set(const std::string& domain, RdapAnswer answer, const std::string& registrar = "Old Co");

    // The answers of `kind` given for `domain` so far.
    size_t Answered(const std::string& domain, RdapAnswer kind) const;
    size_t Lookups(const std::string& domain) const;
    // When `domain` first answered as `kind`; none before it did.
    std::optional<std::chrono::steady_clock::time_point> FirstAnswered(const std::string& domain,
                                                                       RdapAnswer kind) const;

private:
    FakeReply Reply(const RecordedRequest& request);

    struct Domain {
        RdapAnswer Answer = RdapAnswer::Broken;
        std::string Registrar;
        std::map<RdapAnswer, size_t> Counts;
        std::map<RdapAnswer, std::chrono::steady_clock::time_point> First;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Domain> domains_;
    FakeRegistrar server_;
};

// "YYYY-MM-DD" of today (UTC) moved by `days`.
std::string UtcDay(int days = 0);

} // namespace regsniper::test
