// A loopback stand-in for ICANN's CZDS API: the account's token (POST /api/authenticate), the
// links of the approved zones (GET /czds/downloads/links) and each zone file
// (GET /czds/downloads/<zone>.zone, with range requests), all behind the bearer token. Tokens can
// be expired and a download cut short, to test what the client does then.
#pragma once
#include "support/LoopbackHttpServer.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace regsniper::test {

class FakeCzds {
public:
    FakeCzds(std::string username, std::string password);

    std::string AuthUrl() const { return http_.Url("/api/authenticate"); }
    std::string LinksUrl() const { return http_.Url("/czds/downloads/links"); }

    // The zone `zone` is approved and its file holds `bytes` (a .zone.gz as CZDS serves it).
    void Approve(const std::string& zone, std::string bytes);
    // Every token given so far is refused from now on (as an expired one is).
    void ExpireTokens();
    // The next download of a zone file sends `bytes` of it, then closes the connection.
    void CutNextDownloadAt(size_t bytes);

    size_t Authentications() const;
    size_t Downloads(const std::string& zone) const;
    // The Range header of every zone file request, in order (empty when it had none).
    std::vector<std::string> Ranges() const;

private:
    bool Authorized(const std::string& header) const; // under mutex_

    std::string username_, password_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> zones_;
    std::set<std::string> tokens_;
    std::map<std::string, size_t> downloads_;
    std::vector<std::string> ranges_;
    size_t authentications_ = 0;
    size_t cutAt_ = 0; // 0: no cut
    LoopbackHttpServer http_;
};

} // namespace regsniper::test
