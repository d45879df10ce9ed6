// How history rows read as text: local times with milliseconds, the "YYYY-MM-DD" day bounds of
// the filters, and CSV (RFC 4180 quoting) shared by the CLI and the desktop export.
#pragma once
#include "core/history/HistoryQuery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

// "YYYY-MM-DD HH:MM:SS.mmm" in local time.
std::string LocalTimeText(int64_t wallMs);

// The local midnight that starts day "YYYY-MM-DD", in ms since the epoch; nullopt when the text
// is not a real date in that form.
std::optional<int64_t> LocalDayStartMs(std::string_view day);

// A number of milliseconds with one decimal; empty for none.
std::string MillisecondsText(const std::optional<double>& ms);

// UTF-8 byte order mark: spreadsheet programs read a CSV file as UTF-8 only with it.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The stored head of a reply as UTF-8 text.
std::string ReplyHeadText(std::string_view head);

std::string CsvField(std::string_view value);
std::string AttemptCsvHeader();                       // ends in CR LF
std::string AttemptCsvLine(const AttemptRecord& row); // ends in CR LF

} // namespace regsniper
