#include "core/history/HistoryText.h"

#include "core/platform/CivilTime.h"
#include "core/text/Encoding.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace regsniper {

std::string LocalTimeText(int64_t wallMs) {
    const std::time_t seconds = static_cast<std::time_t>(wallMs / 1000);
    const std::tm local = LocalCalendar(seconds).value_or(std::tm{});
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(wallMs % 1000));
    return text;
}

std::optional<int64_t> LocalDayStartMs(std::string_view day) {
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') {
        return std::nullopt;
    }
    int parts[3] = {};
    const std::string_view fields[3] = {day.substr(0, 4), day.substr(5, 2), day.substr(8, 2)};
    for (int i = 0; i < 3; ++i) {
        const char* end = fields[i].data() + fields[i].size();
        // Parsing must reach the field's end: "0x" stops after the 0 and is refused.
        if (std::from_chars(fields[i].data(), end, parts[i]).ptr != end) {
            return std::nullopt;
        }
    }
    std::tm local{};
    // tm counts years from 1900 and months from 0, so 2026-03-05 becomes 126, 2 and 5.
    local.tm_year = parts[0] - 1900;
    local.tm_mon = parts[1] - 1;
    local.tm_mday = parts[2];
    // -1 lets mktime work out whether daylight saving applies on that day; a fixed 0 could shift a
    // summer midnight by an hour.
    local.tm_isdst = -1;
    const std::time_t start = std::mktime(&local);
    // mktime moves 2026-02-30 to March: such a day does not exist.
    if (start == -1 || local.tm_mday != parts[2] || local.tm_mon != parts[1] - 1) {
        return std::nullopt;
    }
    return int64_t{start} * 1000;
}

std::string MillisecondsText(const std::optional<double>& ms) {
    if (!ms) {
        return {};
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", *ms);
    return text;
}

std::string ReplyHeadText(std::string_view head) {
    // The head is cut at 512 bytes, often inside a UTF-8 character: drop that partial tail
    // before deciding that the reply was in the legacy encoding.
    for (size_t cut = 0; cut < 4 && cut <= head.size(); ++cut) {
        // A UTF-8 character has at most four bytes, so a partial tail has at most three. A head
        // ending in two bytes of a three-byte character passes at cut 2.
        if (IsValidUtf8(head.substr(0, head.size() - cut))) {
            return std::string(head.substr(0, head.size() - cut));
        }
    }
    return LegacyTextToUtf8(head);
}

std::string CsvField(std::string_view value) {
    // Only a comma, quote, CR or LF forces quoting, and inner quotes are doubled: a"b becomes
    // "a""b".
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(value);
    }
    std::string quoted = "\"";
    for (char c : value) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

std::string AttemptCsvHeader() {
    return "run,time,domain,interface,attempt,verdict,http_status,first_byte_ms,total_ms,bytes,"
           "error,reply_head\r\n";
}

std::string AttemptCsvLine(const AttemptRecord& row) {
    // These twelve values must keep the column order of AttemptCsvHeader, as nothing else ties
    // them together.
    const std::string fields[] = {std::to_string(row.RunId),
                                  LocalTimeText(row.LaunchMs),
                                  row.Domain,
                                  row.Interface,
                                  std::to_string(row.Attempt),
                                  row.Verdict,
                                  std::to_string(row.HttpStatus),
                                  MillisecondsText(row.FirstByteMs),
                                  MillisecondsText(row.TotalMs),
                                  std::to_string(row.Bytes),
                                  row.Error,
                                  ReplyHeadText(row.ReplyHead)};
    std::string line;
    for (const auto& field : fields) {
        // An empty line marks the first field. This holds because the run number always yields at
        // least one digit; a first field that could be empty would lose its comma.
        line += (line.empty() ? "" : ",") + CsvField(field);
    }
    return line + "\r\n";
}

} // namespace regsniper
