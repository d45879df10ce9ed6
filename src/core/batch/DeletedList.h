// The daily lists of deleted domains: the day chosen with "获取", the download from the
// `deleted_list_server` setting, the cache in the folder "domain" of the working directory, and
// the import of the cached list.
#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

struct AppState;

// A fetched text shorter than this is no list.
constexpr size_t kDeletedListMinBytes = 1000;
// What a download reads at most.
constexpr size_t kDownloadLimit = 10 * 1024 * 1024;

enum class DetectedCoding { Utf8, SystemCodePage, TooShort };

// `DetectUtf8`: a byte-order mark, or a scan (from byte 4 to 4 before the end) of the three- and
// four-byte sequences only; fewer than 8 bytes are too short to tell.
DetectedCoding DetectUtf8(std::string_view bytes);

// A downloaded body as our UTF-8 text: UTF-16 with its byte-order mark (FF FE or FE FF) is
// converted from UTF-16; otherwise as DetectUtf8 answers, UTF-8 (its byte-order mark dropped,
// broken sequences replaced by U+FFFD) or legacy GBK; too short gives empty text.
std::string DownloadedTextToUtf8(std::string_view bytes);

// `DownloadText`: the document at `url` as our UTF-8 text; none when no reply came, its HTTP
// status is not 2xx, or its body reached kDownloadLimit (cut short).
std::optional<std::string> DownloadText(const std::string& url);

// The date ("%Y-%m-%d", local time) of the day item chosen in the day list ("今天", "明天",
// "后天", "昨天", matched by containment in that order) as seen at `now`; none when the text
// names no day, empty when the date cannot be formatted.
std::optional<std::string> DeletedListDateFor(std::string_view dayItemText, std::time_t now);

// "beian_" + date + ".txt".
std::string DeletedListFileName(const std::string& date);

// `DeletedListDownload` for the day `date` ("%Y-%m-%d"): empties AllDomains, then imports the
// day's list from the cache, or downloads it into the cache first (from the server setting as a
// folder: a missing final "/" is added; not when `deleted_list_source` is "zones", whose lists
// `zones dropping` writes into the cache). "获取失败" when nothing usable came back. True when a
// list was imported.
bool DeletedListDownload(AppState& state, const std::string& date);

// The first half of "获取": the date of the chosen day into DeletedListDate; that date, or none
// (nothing changed) when the item text names no day.
std::optional<std::string> ChooseDeletedListDay(AppState& state, std::string_view dayItemText,
                                                std::time_t now);

// The "获取" action: sets DeletedListDate for the chosen day and starts DeletedListDownload for
// that date on a thread of its own (the thread gets the date by value, so a second quick
// request for another day cannot change the first one's). False (nothing done) when the item
// text names no day.
bool FetchDeletedList(AppState& state, std::string_view dayItemText);

} // namespace regsniper
