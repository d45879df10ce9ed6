/*
 * Logs in to CZDS, lists the zone links and downloads zone files, turning each outcome into a
 * CzdsResult. Links and Download hand their request to WithToken, which supplies a cached or new
 * token and runs the request again with a fresh one when it reports a 401. JSON replies are
 * collected in memory by CallJson, while zone files are streamed to a part file that survives a
 * broken transfer and is renamed once its size fits. The token cache on disk is the state that
 * separate runs share.
 */
#include "core/zones/CzdsClient.h"

#include "core/interfaces/HttpClient.h"
#include "core/platform/FileIo.h"
#include "core/platform/OwnerOnlyFile.h"
#include "core/runtime/ThreadRegistry.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace regsniper {

namespace fs = std::filesystem;

namespace {

constexpr std::time_t kTokenMargin = 600; // given up this long before its end
constexpr size_t kSmallReply = 4 << 20;   // a token or a list of links

std::string BearerHeader(const std::string& token) {
    return "Authorization: Bearer " + token + "\r\n";
}

// A small JSON reply of a call, or the failure it was.
CzdsResult CallJson(const HttpStreamRequest& request, nlohmann::json& json, int& status) {
    std::string body;
    const HttpGetResult got = HttpStream(request, [&](int, std::string_view chunk) {
        body.append(chunk);
        // Returning false ends the transfer, so a reply that reaches 4 MiB is not collected
        // further.
        return body.size() < kSmallReply;
    });
    // Handed out on failures too: Links needs it to tell a 401 from a 403, as both become Refused.
    status = got.Status;
    // A negative status means that no HTTP answer came; the program's own shutdown is told apart
    // from a network failure here.
    if (got.Status < 0) {
        return CzdsResult::Failure(Threads().Stopping() ? CzdsStatus::Stopped
                                                        : CzdsStatus::Unreachable,
                                   request.Url + ": " + got.Error);
    }
    if (got.Status == 401 || got.Status == 403) {
        return CzdsResult::Failure(CzdsStatus::Refused,
                                   request.Url + ": HTTP " + std::to_string(got.Status));
    }
    if (got.Status < 200 || got.Status > 299) {
        return CzdsResult::Failure(CzdsStatus::BadReply,
                                   request.Url + ": HTTP " + std::to_string(got.Status));
    }
    // The `false` turns exceptions off, so malformed text gives a discarded value instead of a
    // throw.
    json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) {
        return CzdsResult::Failure(CzdsStatus::BadReply, request.Url + ": not JSON");
    }
    return {};
}

// Reads the two fields Authenticate writes: the token, then its end in seconds. `token` may be
// filled even when this returns false, so it counts only on true.
bool ReadCachedToken(const std::string& path, std::time_t now, std::string& token) {
    const auto text = ReadWholeFile(path);
    if (!text) {
        return false;
    }
    std::istringstream lines(*text);
    std::time_t expires = 0;
    if (!(lines >> token >> expires) || token.empty()) {
        return false;
    }
    // A token fetched at 1000 is stored with the end 87400 and is used while now is below 86800.
    return now + kTokenMargin < expires;
}

// A missing file counts as 0 bytes, so Download starts from the beginning without a case of its
// own.
int64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<int64_t>(size);
}

} // namespace

CzdsClient::CzdsClient(CzdsAccount account, std::function<std::time_t()> now)
    : account_(std::move(account)), now_(std::move(now)) {
    if (!now_) {
        now_ = [] { return std::time(nullptr); };
    }
}

// Fetches a new token without looking at the cache, then stores it there for later calls and runs.
CzdsResult CzdsClient::Authenticate(std::string& token) {
    if (account_.Username.empty() || account_.Password.empty()) {
        return CzdsResult::Failure(CzdsStatus::NoAccount,
                                   "no CZDS account: set czds_username and czds_password");
    }
    const nlohmann::json credentials = {{"username", account_.Username},
                                        {"password", account_.Password}};
    nlohmann::json reply;
    int status = 0;
    // The password goes in the body only, never into an error text.
    CzdsResult result = CallJson({account_.AuthUrl,
                                  "Content-Type: application/json\r\nAccept: application/json\r\n",
                                  true, credentials.dump()},
                                 reply, status);
    if (result.Status != CzdsStatus::Ok) {
        if (result.Status == CzdsStatus::Refused) {
            result.Error = "CZDS refused the account " + account_.Username;
        }
        return result;
    }
    if (!reply.is_object() || !reply.contains("accessToken") || !reply["accessToken"].is_string()) {
        return CzdsResult::Failure(CzdsStatus::BadReply, account_.AuthUrl + ": no accessToken");
    }
    token = reply["accessToken"].get<std::string>();
    // Blanks and line ends are refused because the cache is read back by splitting at whitespace,
    // and because a line end would break up the Authorization header.
    if (token.empty() || token.find_first_of(" \r\n\t") != std::string::npos) {
        return CzdsResult::Failure(CzdsStatus::BadReply, account_.AuthUrl + ": no accessToken");
    }
    std::string error;
    const std::string cache = token + "\n" + std::to_string(now_() + kCzdsTokenSeconds) + "\n";
    // The token is written only after the file was restricted to its owner. An empty path turns
    // caching off, and every Token call then logs in.
    if (!account_.TokenCache.empty() &&
        (!MakeOwnerOnly(account_.TokenCache, WhenMissing::Create, error) ||
         !WriteFileAtomically(account_.TokenCache, cache, error))) {
        std::fprintf(stderr, "%s\n", error.c_str()); // the token still serves this run
    }
    return {};
}

CzdsResult CzdsClient::Token(std::string& token) {
    if (!account_.TokenCache.empty() && ReadCachedToken(account_.TokenCache, now_(), token)) {
        return {};
    }
    return Authenticate(token);
}

CzdsResult
CzdsClient::WithToken(const std::function<CzdsResult(const std::string&, bool& refused)>& call) {
    std::string token;
    // The first round may use the cached token, the second always logs in. `call` can therefore
    // run twice and has to start afresh each time. A failed login ends the loop at once, and a
    // result without `refused` is final, be it success or error.
    for (int round = 0; round < 2; ++round) {
        if (CzdsResult got = round == 0 ? Token(token) : Authenticate(token);
            got.Status != CzdsStatus::Ok) {
            return got;
        }
        bool refused = false;
        CzdsResult result = call(token, refused);
        if (!refused) {
            return result;
        }
        // A token the server no longer takes (expired early, revoked): a new one, once.
        std::error_code ignored;
        fs::remove(account_.TokenCache, ignored);
        if (round == 1) {
            return result;
        }
    }
    return {};
}

CzdsResult CzdsClient::Links(std::vector<std::string>& links) {
    return WithToken([&](const std::string& token, bool& refused) {
        nlohmann::json reply;
        int status = 0;
        CzdsResult result = CallJson({account_.LinksUrl, BearerHeader(token)}, reply, status);
        // Only a 401 asks for another token; a 403 goes back to the caller as Refused after one
        // attempt.
        refused = status == 401;
        if (result.Status != CzdsStatus::Ok) {
            return result;
        }
        if (!reply.is_array()) {
            return CzdsResult::Failure(CzdsStatus::BadReply, account_.LinksUrl + ": no list");
        }
        // Cleared only once a proper list has come, so a failed call leaves the caller's links as
        // they were. Entries that are not strings are skipped.
        links.clear();
        for (const auto& link : reply) {
            if (link.is_string()) {
                links.push_back(link.get<std::string>());
            }
        }
        return CzdsResult{};
    });
}

CzdsResult CzdsClient::Download(const std::string& link, const std::string& path,
                                const std::function<void(int64_t, int64_t)>& progress) {
    // The part lies beside its target, which keeps the final rename within one directory.
    const std::string part = path + ".part";
    return WithToken([&](const std::string& token, bool& refused) {
        // Measured inside the callback, so that a second round with a new token resumes from what
        // is on disk by then.
        const int64_t had = FileSize(part);
        std::string headers = BearerHeader(token);
        if (had > 0) {
            // With 1000 bytes on disk this asks for "bytes=1000-": offsets count from 0, so that
            // is the first byte still wanted.
            headers += "Range: bytes=" + std::to_string(had) + "-\r\n";
        }
        std::FILE* out = nullptr;
        int64_t onDisk = had;
        bool writeFailed = false;
        const HttpGetResult got =
            HttpStream({link, headers}, [&](int status, std::string_view chunk) {
                if (status != 200 && status != 206) {
                    return true; // an error page: read and dropped
                }
                // Opened at the first chunk of a good reply, not before: a refused or failed
                // request then leaves the earlier part untouched.
                if (out == nullptr) {
                    // 206 goes on from what is there; 200 sends the whole file again.
                    out = std::fopen(part.c_str(), status == 206 ? "ab" : "wb");
                    onDisk = status == 206 ? had : 0;
                    if (out == nullptr) {
                        writeFailed = true;
                        return false;
                    }
                }
                if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size()) {
                    writeFailed = true;
                    return false;
                }
                onDisk += static_cast<int64_t>(chunk.size());
                if (progress) {
                    // The whole size is passed as unknown because the callback sees just the
                    // status and the chunk; the content length is read after the transfer.
                    progress(onDisk, -1);
                }
                return true;
            });
        // Closing writes out what stdio still buffers, so a failed close is a failed write. It
        // also has to come before the size on disk is compared.
        const bool closed = out == nullptr || std::fclose(out) == 0;
        refused = got.Status == 401;
        // Tested ahead of the HTTP status, since the callback ends the transfer itself when it
        // cannot write, and the disk is then the cause to report.
        if (writeFailed || !closed) {
            return CzdsResult::Failure(CzdsStatus::BadReply, "cannot write " + part);
        }
        if (got.Status < 0) {
            return CzdsResult::Failure(Threads().Stopping() ? CzdsStatus::Stopped
                                                            : CzdsStatus::Unreachable,
                                       link + ": " + got.Error + " (resumed on the next fetch)");
        }
        if (got.Status == 401 || got.Status == 403) {
            return CzdsResult::Failure(CzdsStatus::Refused,
                                       link + ": HTTP " + std::to_string(got.Status));
        }
        // 416: the part already holds the whole file.
        if (got.Status != 200 && got.Status != 206 && !(got.Status == 416 && had > 0)) {
            return CzdsResult::Failure(CzdsStatus::BadReply,
                                       link + ": HTTP " + std::to_string(got.Status));
        }
        // A 206 announces only the rest: 1000 bytes on disk and a length of 500 make 1500. A 200
        // announces the whole file, and a 416 leaves nothing to compare.
        const int64_t expected = got.Status == 206   ? had + got.ContentLength
                                 : got.Status == 200 ? got.ContentLength
                                                     : -1;
        // The length needs its own test: an unknown -1 added to 1000 bytes would give a plausible
        // 999.
        if (got.ContentLength >= 0 && expected >= 0 && FileSize(part) != expected) {
            return CzdsResult::Failure(CzdsStatus::Unreachable,
                                       link + ": cut short at " + std::to_string(FileSize(part)) +
                                           " of " + std::to_string(expected) +
                                           " bytes (resumed on the next fetch)");
        }
        std::error_code error;
        // `path` gets its new content only here, after the checks, so a failed download does not
        // touch an earlier file there.
        fs::rename(part, path, error);
        if (error) {
            return CzdsResult::Failure(CzdsStatus::BadReply, path + ": " + error.message());
        }
        if (progress) {
            progress(FileSize(path), FileSize(path));
        }
        return CzdsResult{};
    });
}

// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole text.
// "a/org.txt.gz?x=1" becomes "org.txt.gz", then "org".
std::string ZoneOfLink(const std::string& link) {
    std::string name = link.substr(link.find_last_of('/') + 1);
    name = name.substr(0, name.find('?'));
    // Longer endings stand before the shorter ones they contain: with ".gz" first, "com.zone.gz"
    // would give "com.zone".
    for (const std::string_view suffix : {".zone.gz", ".zone", ".txt.gz", ".gz"}) {
        if (name.ends_with(suffix)) {
            return name.substr(0, name.size() - suffix.size());
        }
    }
    return name;
}

} // namespace regsniper
