// A stdout nobody reads holds back nothing that matters: the snipe keeps launching at its pace,
// the success alert goes out and the history fills while the reader sleeps; the output is all
// there once it reads. The print queue itself never waits: when full it drops whole texts and
// says how many lines.
#include "cli/PrintQueue.h"
#include "core/history/HistoryQuery.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/text/Strings.h"
#include "support/ChatAlertSettings.h"
#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/FreshThreads.h"
#include "support/ProgramDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace regsniper;
using namespace regsniper::cli;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// A pipe whose buffer is already full, as a reader that stopped reading leaves it: the next
// write to it waits until the test reads.
class UnreadPipe {
public:
    UnreadPipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        read_ = fds[0];
        write_ = fds[1];
        fcntl(write_, F_SETFL, O_NONBLOCK);
        const std::string block(4096, '.');
        while (::write(write_, block.data(), block.size()) > 0) {
            prefilled_ += block.size();
        }
        while (::write(write_, ".", 1) > 0) {
            ++prefilled_;
        }
        fcntl(write_, F_SETFL, 0);
    }
    ~UnreadPipe() {
        CloseWrite();
        ::close(read_);
    }

    int WriteEnd() const { return write_; }
    void CloseWrite() {
        if (write_ >= 0) {
            ::close(write_);
            write_ = -1;
        }
    }
    // Everything written after the filling, read until every writer has closed its end.
    std::string ReadToEnd() {
        std::string all;
        char buffer[65536];
        for (ssize_t got; (got = ::read(read_, buffer, sizeof buffer)) > 0;) {
            all.append(buffer, static_cast<size_t>(got));
        }
        return all.substr(std::min(prefilled_, all.size()));
    }

private:
    int read_ = -1;
    int write_ = -1;
    size_t prefilled_ = 0;
};

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

constexpr const char* kDingTalkSecret = "SEC-out";
constexpr const char* kFeishuSecret = "fs-out";

} // namespace

TEST(UnreadStdout, TheSnipeTheAlertAndTheHistoryGoOnWhileNobodyReads) {
    // Four attempts in each: the snipe's fourth wins, the batch's win.com.
    const auto fourthWins = [](const RecordedRequest&, size_t number) {
        return FakeReply::Text(number >= 3 ? "registered" : "taken");
    };
    const auto winWins = [](const RecordedRequest& request, size_t) {
        return FakeReply::Text(Contains(request.Target, "win") ? "registered" : "taken");
    };
    const std::vector<std::string> snipe = {"snipe", "--domain", "win.com", "--interval", "1000"};
    struct Case {
        const char* Mode;
        std::vector<std::string> Command;
        FakeRegistrar::Script Replies;
        const char* EndReason;
        const char* EachAttempt; // what the output holds once per attempt
    } const cases[] = {
        {"log entries", snipe, fourthWins, "success", "使用接口:a"},
        {"JSON lines",
         {"snipe", "--json", "--domain", "win.com", "--interval", "1000"},
         fourthWins,
         "success",
         "\"event\":\"attempt_finished\""},
        {"batch cells",
         {"batch", "d1.com\nd2.com\nwin.com\nd3.com", "--interval", "0"},
         winWins,
         "passes_done",
         "使用接口:a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode);
        FakeRegistrar registrar;
        FakeChatServices chat(kDingTalkSecret, kFeishuSecret);
        ProgramDir dir({RegistrarInterface(registrar, "a", "registered", "taken")});
        registrar.SetScript(c.Replies);
        std::vector<std::string> args;
        for (const auto& [key, value] : ChatAlertSettings(chat, kDingTalkSecret, kFeishuSecret)) {
            args.insert(args.end(), {"--set", key + "=" + value});
        }
        args.insert(args.end(), c.Command.begin(), c.Command.end());

        UnreadPipe out;
        StartedProgram program(REGSNIPER_CLI_PATH, args, out.WriteEnd());
        out.CloseWrite();

        // Nobody reads: the four attempts are launched at the run's pace all the same.
        EXPECT_TRUE(registrar.WaitForRequests(4, 15s)) << registrar.RequestCount();
        EXPECT_TRUE(WaitUntil([&] {
            size_t accepted = 0;
            for (const auto& message : chat.Messages()) {
                accepted += message.Accepted && Contains(message.Text, "win.com") ? 1 : 0;
            }
            return accepted == 5;
        })) << "every chat target has the success";
        std::vector<AttemptRecord> attempts;
        EXPECT_TRUE(WaitUntil([&] {
            HistoryOpenResult opened;
            auto db = HistoryDb::Open(kHistoryFileName, HistoryDb::Mode::ReadOnly, opened);
            std::string error;
            std::optional<RunRecord> run;
            attempts.clear();
            return db != nullptr &&
                   HistoryQuery(*db).Attempts({}, 100, std::nullopt, attempts, error) &&
                   attempts.size() == 4 && HistoryQuery(*db).Run(attempts[0].RunId, run, error) &&
                   run && run->EndReason == c.EndReason;
        })) << attempts.size();

        std::string printed;
        std::thread reader([&] { printed = out.ReadToEnd(); });
        const auto ended = program.Wait();
        reader.join();
        EXPECT_EQ(ended.ExitCode, 0) << ended.Err;
        EXPECT_EQ(Count(printed, c.EachAttempt), 4u) << "nothing was dropped";
        EXPECT_EQ(ended.Err.find("lines dropped"), std::string::npos) << ended.Err;
    }
}

// The queue's printer is a thread of the registry: each test starts on a fresh run of it.
class PrintQueueTest : public FreshThreadsTest {};

TEST_F(PrintQueueTest, AFullQueueDropsWholeTextsAndCountsTheirLinesWithoutWaiting) {
    UnreadPipe out;
    auto queue = PrintQueue::Make(out.WriteEnd(), 100);
    std::atomic<bool> printed{false};
    std::thread printer([&] {
        for (int i = 0; i < 20; ++i) {
            queue->Print("line " + std::to_string(i) + "\nsecond\n"); // 14 bytes: 7 fit
        }
        printed = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return printed.load(); })) << "Print waited for the reader";
    printer.join();
    EXPECT_EQ(queue->DroppedLines(), 26u);

    std::string read;
    std::thread reader([&] { read = out.ReadToEnd(); });
    testing::internal::CaptureStderr();
    queue->Finish([] { return false; });
    const std::string said = testing::internal::GetCapturedStderr();
    out.CloseWrite();
    reader.join();
    std::string expected;
    for (int i = 0; i < 7; ++i) {
        expected += "line " + std::to_string(i) + "\nsecond\n";
    }
    EXPECT_EQ(read, expected) << "what was kept comes whole and in order";
    EXPECT_EQ(said, "regsniper-cli: stdout was not read in time: 26 lines dropped\n");
}

TEST_F(PrintQueueTest, AReaderThatNeverComesBackCostsTheRestNotTheExit) {
    UnreadPipe out;
    auto queue = PrintQueue::Make(out.WriteEnd());
    queue->Print("one\ntwo\n");
    queue->Print("three\n");
    testing::internal::CaptureStderr();
    queue->Finish([] { return true; }); // Ctrl-C came

    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "regsniper-cli: stdout was not read in time: 3 lines dropped\n");
}
