#include "support/FakeRdap.h"

#include "core/runtime/CivilDay.h"

#include <chrono>
#include <cstdio>
#include <fstream>

namespace regsniper::test {

std::string UtcDay(int days) {
    const auto today = std::chrono::duration_cast<std::chrono::hours>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count() /
                       24;
    const CivilDay day = CivilFromDays(static_cast<long>(today + days));
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.Year, day.Month, day.Day);
    return text;
}

namespace {

std::string DomainObject(const std::string& domain, const std::string& status,
                         const std::string& lastChanged, const std::string& registrar) {
    return R"({"objectClassName": "domain", "ldhName": ")" + domain + R"(", "status": [)" + status +
           R"(], "events": [
        {"eventAction": "registration", "eventDate": "2019-03-01T00:00:00Z"},
        {"eventAction": "expiration", "eventDate": "2026-03-01T00:00:00Z"},
        {"eventAction": "last changed", "eventDate": ")" +
           lastChanged + R"(T00:00:00Z"}],
      "entities": [{"objectClassName": "entity", "roles": ["registrar"],
        "vcardArray": ["vcard", [["version", {}, "text", "4.0"], ["fn", {}, "text", ")" +
           registrar + R"("]]]}]})";
}

} // namespace

FakeRdap::FakeRdap() {
    server_.SetScript([this](const RecordedRequest& request, size_t) { return Reply(request); });
}

void FakeRdap::Route(const std::filesystem::path& workDir) const {
    std::ofstream(workDir / "rdap_dns.json")
        << R"({"services": [[["com"], [")" + server_.Url("/rdap") + R"("]]]})";
}

void FakeRdap::Set(const std::string& domain, RdapAnswer answer, const std::string& registrar) {
    std::lock_guard lock(mutex_);
    Domain& entry = domains_[domain];
    entry.Answer = answer;
    entry.Registrar = registrar;
}

size_t FakeRdap::Answered(const std::string& domain, RdapAnswer kind) const {
    std::lock_guard lock(mutex_);
    const auto found = domains_.find(domain);
    if (found == domains_.end()) {
        return 0;
    }
    const auto count = found->second.Counts.find(kind);
    return count == found->second.Counts.end() ? 0 : count->second;
}

size_t FakeRdap::Lookups(const std::string& domain) const {
    size_t total = 0;
    for (const RdapAnswer kind : {RdapAnswer::PendingDelete, RdapAnswer::Registered,
                                  RdapAnswer::Free, RdapAnswer::Broken}) {
        total += Answered(domain, kind);
    }
    return total;
}

std::optional<std::chrono::steady_clock::time_point>
FakeRdap::FirstAnswered(const std::string& domain, RdapAnswer kind) const {
    std::lock_guard lock(mutex_);
    const auto found = domains_.find(domain);
    if (found == domains_.end() || !found->second.First.contains(kind)) {
        return std::nullopt;
    }
    return found->second.First.at(kind);
}

FakeReply FakeRdap::Reply(const RecordedRequest& request) {
    const std::string prefix = "/rdap/domain/";
    const std::string domain =
        request.Target.starts_with(prefix) ? request.Target.substr(prefix.size()) : "";
    std::lock_guard lock(mutex_);
    Domain& entry = domains_[domain];
    if (++entry.Counts[entry.Answer] == 1) {
        entry.First[entry.Answer] = std::chrono::steady_clock::now();
    }
    switch (entry.Answer) {
    case RdapAnswer::PendingDelete:
        return FakeReply::Text(
            DomainObject(domain, R"("pending delete")", UtcDay(-5), entry.Registrar));
    case RdapAnswer::Registered:
        return FakeReply::Text(DomainObject(domain, R"("active")", UtcDay(), entry.Registrar));
    case RdapAnswer::Free:
        return FakeReply::Text("{}").WithStatus(404);
    case RdapAnswer::Broken:
        break;
    }
    return FakeReply::Text("down").WithStatus(500);
}

} // namespace regsniper::test
