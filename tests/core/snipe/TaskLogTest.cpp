#include "core/snipe/TaskLog.h"
#include "core/text/TextLimits.h"

#include <gtest/gtest.h>

using namespace regsniper;

namespace {

TEST(FormatLogEntry, WritesEachTasksFormatToTheByte) {
    const struct {
        int Task;
        int Attempt;
        const char* Interface;
        const char* Reply;
        AttemptVerdict Verdict;
        const char* Reason; // empty: none given
        const char* Entry;
    } cases[] = {
        {1, 1, "api", "R", AttemptVerdict::Failure, "",
         "——————————————————\r\n第1次抢注\r\n使用接口:api\r\n失败\r\n结果\r\nR:\r\n"},
        {2, 12, "api", "R", AttemptVerdict::Failure, "",
         "第12抢注\r\n使用接口:api\r\n失败\r\n结果R:\r\n"},
        // The attempt that succeeded says so.
        {1, 3, "x", "", AttemptVerdict::Success, "",
         "——————————————————\r\n第3次抢注\r\n使用接口:x\r\n成功\r\n结果\r\n:\r\n"},
        {2, 3, "x", "", AttemptVerdict::Success, "", "第3抢注\r\n使用接口:x\r\n成功\r\n结果:\r\n"},
        // A queued order is neither; an unknown reply reads as a failure, as it always has.
        {2, 4, "x", "Q", AttemptVerdict::Pending, "",
         "第4抢注\r\n使用接口:x\r\n处理中\r\n结果Q:\r\n"},
        {2, 5, "x", "", AttemptVerdict::Unknown, "", "第5抢注\r\n使用接口:x\r\n失败\r\n结果:\r\n"},
        // A reason comes after the usual text.
        {1, 1, "api", "", AttemptVerdict::Failure, "HTTP 500",
         "——————————————————\r\n第1次抢注\r\n使用接口:api\r\n失败\r\n结果\r\n:\r\n"
         "原因:HTTP 500\r\n"},
        {2, 2, "api", "", AttemptVerdict::Failure, "Connection refused",
         "第2抢注\r\n使用接口:api\r\n失败\r\n结果:\r\n原因:Connection refused\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatLogEntry(c.Task, c.Attempt, c.Interface, c.Reply, c.Verdict, c.Reason),
                  c.Entry)
            << "task " << c.Task << ", attempt " << c.Attempt << ", reason " << c.Reason;
    }
}

TEST(FormatLogEntry, CutsAHugeReply) {
    // 64 KiB of the reply at most; the cut falls before a character it would split.
    const std::string reply = std::string(kShownReplyBytes - 1, 'x') + "中" + "tail";
    const std::string entry = FormatLogEntry(2, 1, "a", reply, AttemptVerdict::Failure);
    EXPECT_EQ(entry, "第1抢注\r\n使用接口:a\r\n失败\r\n结果" +
                         std::string(kShownReplyBytes - 1, 'x') + std::string(kCutMark) + ":\r\n");
}

TEST(AppendBounded, DropsWholeOldEntriesAndKeepsTheNewest) {
    std::string log;
    std::deque<size_t> sizes;
    const std::string a(40, 'a'), b(40, 'b'), c(40, 'c'), d(20, 'd');
    AppendBounded(log, sizes, a, 100);
    AppendBounded(log, sizes, b, 100);
    EXPECT_EQ(log, a + b);
    AppendBounded(log, sizes, c, 100); // 120 bytes: shortened to at most 7/8 of the limit
    EXPECT_EQ(log, b + c);
    AppendBounded(log, sizes, d, 100);
    EXPECT_EQ(log, b + c + d) << "exactly at the limit";

    const std::string huge(250, 'h');
    AppendBounded(log, sizes, huge, 100);
    EXPECT_EQ(log, huge) << "an entry larger than the limit stays whole";
    AppendBounded(log, sizes, a, 100);
    EXPECT_EQ(log, a);

    log.clear(); // someone emptied the log: the old sizes no longer count
    AppendBounded(log, sizes, a, 100);
    AppendBounded(log, sizes, b, 100);
    AppendBounded(log, sizes, c, 100);
    EXPECT_EQ(log, b + c);
}

} // namespace
