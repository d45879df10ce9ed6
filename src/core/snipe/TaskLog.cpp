/*
 * Builds the text of log entries and appends them to a log of bounded size. Task 2 has its own
 * layout without the separator line; other task numbers share the second one. The size list lets
 * old entries be dropped whole, so a cut never falls inside one.
 */
#include "core/snipe/TaskLog.h"

#include "core/text/TextLimits.h"

#include <algorithm>

namespace regsniper {

namespace {
constexpr std::string_view kSeparator = "——————————————————";

// Why the exchange brought no 2xx reply, on a line of its own after the entry's usual text.
std::string AppendReason(std::string& entry, std::string_view reason) {
    if (!reason.empty()) {
        entry.append("原因:").append(reason).append("\r\n");
    }
    // Moves the caller's string out, so the caller must return at once and not use entry again.
    return std::move(entry);
}
} // namespace

std::string FormatLogEntry(int task, int cycle, std::string_view interfaceName,
                           std::string_view fullReply, AttemptVerdict verdictOf,
                           std::string_view reason) {
    const std::string_view verdict = verdictOf == AttemptVerdict::Success   ? "成功"
                                     : verdictOf == AttemptVerdict::Pending ? "处理中"
                                                                            : "失败";
    const std::string reply = KeepAtMost(fullReply, kShownReplyBytes);
    const std::string number = std::to_string(cycle);
    std::string entry;
    if (task == 2) {
        entry.append("第").append(number).append("抢注\r\n使用接口:").append(interfaceName);
        entry.append("\r\n").append(verdict).append("\r\n结果").append(reply).append(":\r\n");
        return AppendReason(entry, reason);
    }
    entry.append(kSeparator).append("\r\n第").append(number).append("次抢注\r\n使用接口:");
    entry.append(interfaceName).append("\r\n").append(verdict).append("\r\n结果\r\n");
    entry.append(reply).append(":\r\n");
    return AppendReason(entry, reason);
}

std::string FormatNoticeEntry(int task, std::string_view text) {
    std::string entry;
    if (task != 2) {
        entry.append(kSeparator).append("\r\n");
    }
    return entry.append(text).append("\r\n");
}

// The sizes must add up to the log's length, so both have to change together under the caller's
// lock. Trimming goes down to 7/8 of the limit, so that not every later append has to shift the
// text. With limit 800 and three entries of 300, 900 exceeds 800, the target is 700, and dropping
// one entry leaves 600. The newest entry stays even when it alone exceeds the limit.
void AppendBounded(std::string& log, std::deque<size_t>& sizes, std::string_view entry,
                   size_t limit) {
    if (log.empty()) {
        sizes.clear(); // the log was emptied since the last entry
    }
    log.append(entry);
    sizes.push_back(entry.size());
    if (log.size() <= limit) {
        return;
    }
    const size_t target = limit - limit / 8;
    size_t drop = 0;
    size_t kept = log.size();
    while (sizes.size() > 1 && kept > target) {
        drop += sizes.front();
        kept -= sizes.front();
        sizes.pop_front();
    }
    log.erase(0, std::min(drop, log.size()));
}

} // namespace regsniper
