// ICANN's Centralized Zone Data Service: the account's token (fetched with the user's name and
// password, cached 0600 until it expires), the links of the zones the account may download, and
// a resumable download of one zone file.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace regsniper {

struct CzdsAccount {
    std::string AuthUrl;  // POST {"username","password"} -> {"accessToken"}
    std::string LinksUrl; // GET with the token -> the JSON list of zone file addresses
    std::string Username;
    std::string Password;
    std::string TokenCache; // file of the cached token
};

enum class CzdsStatus { Ok, NoAccount, Refused, Unreachable, BadReply, Stopped };

struct CzdsResult {
    CzdsStatus Status = CzdsStatus::Ok;
    std::string Error;
    static CzdsResult Failure(CzdsStatus status, std::string error) {
        return {status, std::move(error)};
    }
};

// A token lives 24 hours; a cached one is given up a little before.
inline constexpr std::time_t kCzdsTokenSeconds = 24 * 3600;

class CzdsClient {
public:
    // `now` is the wall clock (tests move it to expire the cached token).
    explicit CzdsClient(CzdsAccount account, std::function<std::time_t()> now = {});

    // The addresses of every zone file the account may download.
    CzdsResult Links(std::vector<std::string>& links);

    // Downloads `link` to `path`: into `path` + ".part" first, which a later call resumes (an
    // HTTP range request); renamed to `path` once the size the server announced has come.
    // `progress` gets the bytes on disk and the whole size (-1 when unknown) now and then.
    CzdsResult Download(const std::string& link, const std::string& path,
                        const std::function<void(int64_t, int64_t)>& progress = {});

private:
    CzdsResult Token(std::string& token);
    CzdsResult Authenticate(std::string& token);
    // Runs `call` with the token; a 401 drops the cached token and tries once more with a new one.
    CzdsResult WithToken(const std::function<CzdsResult(const std::string&, bool& refused)>& call);

    CzdsAccount account_;
    std::function<std::time_t()> now_;
};

// The zone a CZDS link names: ".../czds/downloads/com.zone" -> "com".
std::string ZoneOfLink(const std::string& link);

} // namespace regsniper
