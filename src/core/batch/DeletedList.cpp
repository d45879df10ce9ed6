#include "core/batch/DeletedList.h"

#include "core/app/AppState.h"
#include "core/batch/AllDomainsList.h"
#include "core/batch/DomainImport.h"
#include "core/interfaces/HttpClient.h"
#include "core/platform/CivilTime.h"
#include "core/platform/FileIo.h"
#include "core/runtime/Messages.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/text/Encoding.h"
#include "core/text/Strings.h"

#include <array>
#include <filesystem>
#include <utility>

namespace regsniper {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::pair<std::string_view, std::time_t>, 4> kDays{{
    {"今天", 0},
    {"明天", 86400},
    {"后天", 172800},
    {"昨天", -86400},
}};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Broken UTF-8 sequences become U+FFFD, as the platform's conversion did.
std::string ReplaceBrokenUtf8(std::string_view text) {
    if (IsValidUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte only proposes a length; IsValidUtf8 decides. After a failure just one byte
        // is skipped, so a good character right behind a broken one survives: E4 B8 followed by
        // "b" gives two U+FFFD and then "b".
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length <= text.size() && IsValidUtf8(text.substr(i, length))) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
}

} // namespace

DetectedCoding DetectUtf8(std::string_view bytes) {
    const size_t n = bytes.size();
    if (n < 8) {
        return DetectedCoding::TooShort;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return DetectedCoding::Utf8;
    }
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool sawUtf8 = false;
    // With at least 8 bytes, n - 4 cannot wrap. Stopping 4 before the end keeps the followers of
    // the last lead byte inside the text: i is at most n - 5, so i + 3 is at most n - 2.
    for (size_t i = 4; i < n - 4; ++i) {
        size_t followers = 0;
        if ((at(i) & 0xF8) == 0xF0) {
            followers = 3;
        } else if ((at(i) & 0xF0) == 0xE0) {
            followers = 2;
        } else {
            // ASCII, two-byte leads and stray continuation bytes prove nothing either way, so a
            // start in the middle of a character does no harm. Pure ASCII ends as SystemCodePage,
            // and GBK reads ASCII unchanged.
            continue;
        }
        for (size_t k = 1; k <= followers; ++k) {
            if (!IsContinuation(at(i + k))) {
                return DetectedCoding::SystemCodePage;
            }
        }
        sawUtf8 = true;
        i += followers;
    }
    return sawUtf8 ? DetectedCoding::Utf8 : DetectedCoding::SystemCodePage;
}

std::string DownloadedTextToUtf8(std::string_view bytes) {
    // Asked before DetectUtf8, which knows no UTF-16 mark and would call the text GBK or too
    // short.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        // "UTF-16" reads the byte-order mark and drops it.
        return ReplaceBrokenUtf8(ConvertToUtf8(bytes, "UTF-16"));
    }
    switch (DetectUtf8(bytes)) {
    case DetectedCoding::Utf8:
        if (bytes.starts_with("\xEF\xBB\xBF")) {
            bytes.remove_prefix(3);
        }
        return ReplaceBrokenUtf8(bytes);
    case DetectedCoding::SystemCodePage:
        return GbkToUtf8(bytes);
    case DetectedCoding::TooShort:
        break;
    }
    return {};
}

std::optional<std::string> DownloadText(const std::string& url) {
    const HttpGetResult got = HttpGet(url, "", kDownloadLimit);
    // A body cut at the limit is a list cut short, its last name in half.
    if (got.Status < 200 || got.Status > 299 || got.Body.size() >= kDownloadLimit) {
        return std::nullopt;
    }
    return DownloadedTextToUtf8(got.Body);
}

std::optional<std::string> DeletedListDateFor(std::string_view dayItemText, std::time_t now) {
    for (const auto& [text, offset] : kDays) {
        if (!Contains(dayItemText, text)) {
            continue;
        }
        const std::time_t moment = now + offset;
        const auto local = LocalCalendar(moment);
        char date[32];
        if (!local || std::strftime(date, sizeof date, "%Y-%m-%d", &*local) == 0) {
            return std::string();
        }
        return std::string(date);
    }
    return std::nullopt;
}

std::string DeletedListFileName(const std::string& date) {
    return "beian_" + date + ".txt";
}

bool DeletedListDownload(AppState& state, const std::string& date) {
    ClearAllDomains(state);
    const std::string fileName = DeletedListFileName(date);
    std::error_code error;
    const fs::path folder = state.PathInWorkDir("domain");
    const fs::path path = folder / fileName;
    // A saved list is never fetched again, even when it is empty.
    // With the zones as the source, the lists are those `zones dropping` wrote: nothing to fetch.
    if (!fs::exists(path, error) && state.Settings.Get("deleted_list_source") != "zones") {
        std::string server = state.Settings.Get("deleted_list_server");
        if (!server.empty() && !server.ends_with('/')) {
            server += '/'; // the setting names a folder, whether or not it ends in "/"
        }
        const auto text = server.empty() ? std::nullopt : DownloadText(server + fileName);
        if (!text || text->size() < kDeletedListMinBytes) {
            ShowMessage("获取失败");
            return false;
        }
        std::string writeError;
        fs::create_directories(folder, error);
        // Written beside its final name and renamed: a broken write never leaves a partial list
        // that every later request for the day would load.
        if (!WriteFileAtomically(path.string(), *text, writeError)) {
            ShowMessage(path.string() + ": " + writeError);
            return false;
        }
    }
    if (!fs::exists(path, error)) {
        ShowMessage("获取失败");
        return false;
    }
    return ImportTextFile(state, path.string());
}

std::optional<std::string> ChooseDeletedListDay(AppState& state, std::string_view dayItemText,
                                                std::time_t now) {
    auto date = DeletedListDateFor(dayItemText, now);
    if (date) {
        std::lock_guard lock(state.DomainsLock);
        state.DeletedListDate = *date;
    }
    return date;
}

bool FetchDeletedList(AppState& state, std::string_view dayItemText) {
    const auto date = ChooseDeletedListDay(state, dayItemText, std::time(nullptr));
    if (!date) {
        return false;
    }
    // The thread keeps a reference to `state`, which must outlive it. The true below only says
    // that the day was recognised; the result of the import is not passed back.
    Threads().Start([&state, date = *date] { DeletedListDownload(state, date); });
    return true;
}

} // namespace regsniper
