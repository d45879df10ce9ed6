// The attempt log of a snipe task: the entry formats of the two tasks and the bounded append.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace regsniper {

// One log entry: task 1 with its separator line and "第%d次抢注", task 2 in its shorter form;
// the verdict word reads "成功" for the attempt that succeeded, "处理中" for a reply that says the
// order is queued (the task keeps going), and "失败" for every other. The
// reply shows at most kShownReplyBytes of it; a non-empty `reason` (why no 2xx reply was had)
// follows as a line "原因:...".
std::string FormatLogEntry(int task, int cycle, std::string_view interfaceName,
                           std::string_view reply, AttemptVerdict verdict,
                           std::string_view reason = {});

// A log entry that is no attempt's reply (an interface waiting for its rate limit, paused or
// taken out of the run): task 1 with its separator line, task 2 as the bare line.
std::string FormatNoticeEntry(int task, std::string_view text);

// Appends `entry` to `log` (whose entry sizes `sizes` keeps, oldest first). When the log grows
// beyond `limit` bytes, whole old entries are dropped until it is at most seven eighths of the
// limit, so the copy that shortening costs happens rarely; the newest entry always stays.
// The caller holds the lock that guards the log.
void AppendBounded(std::string& log, std::deque<size_t>& sizes, std::string_view entry,
                   size_t limit);

} // namespace regsniper
