#include "support/HistoryEvents.h"

#include "core/interfaces/Registration.h"

#include <algorithm>

namespace regsniper::test {

AttemptLaunched Launched(uint64_t run, int64_t attempt, const SampleAttempt& sample) {
    return AttemptLaunched{run, sample.Domain, sample.Interface, attempt, sample.WallMs, 0, {}, {}};
}

AttemptFinished Finished(uint64_t run, int64_t attempt, const SampleAttempt& sample) {
    AttemptFinished finished;
    finished.Run = run;
    finished.Domain = sample.Domain;
    finished.Interface = sample.Interface;
    finished.Attempt = attempt;
    finished.HttpStatus = sample.HttpStatus;
    finished.Error = sample.Error;
    finished.Verdict = sample.Verdict;
    RegistrationReply reply;
    reply.Exchanged = sample.HttpStatus != 0;
    reply.Facts.MayHaveSent = sample.MayHaveSent;
    finished.Outcome = OrderOutcomeOf(reply, sample.Verdict);
    finished.Bytes = static_cast<int64_t>(sample.Reply.size());
    finished.FirstByteMs = sample.FirstByteMs;
    finished.TotalMs = sample.TotalMs;
    finished.ReplyHead = sample.Reply.substr(0, 512);
    finished.WallMs = sample.WallMs + static_cast<int64_t>(sample.TotalMs);
    return finished;
}

std::vector<EngineEvent> SnipeRun(uint64_t run, const std::string& domain,
                                  const std::vector<SampleAttempt>& attempts, RunEndReason reason,
                                  int64_t startMs) {
    RunStarted started;
    started.Run = run;
    started.Engine = EngineKind::Snipe;
    started.Task = 1;
    started.Domain = domain;
    started.DomainCount = 1;
    // The floor for the end time: a run without attempts ends at startMs + 1.
    int64_t endMs = startMs;
    for (const auto& attempt : attempts) {
        // Lists an interface once, in the order of first use.
        if (std::find(started.Interfaces.begin(), started.Interfaces.end(), attempt.Interface) ==
            started.Interfaces.end()) {
            started.Interfaces.push_back(attempt.Interface);
        }
        // Attempts may overlap, so the last one launched need not finish last: launched at 0 and
        // 10, taking 100 and 20 ms, they finish at 100 and 30, and the run ends at 101.
        endMs = std::max(endMs, attempt.WallMs + static_cast<int64_t>(attempt.TotalMs));
    }
    started.WallMs = startMs;
    std::vector<EngineEvent> events{started};
    for (size_t i = 0; i < attempts.size(); ++i) {
        events.emplace_back(Launched(run, static_cast<int64_t>(i) + 1, attempts[i]));
        events.emplace_back(Finished(run, static_cast<int64_t>(i) + 1, attempts[i]));
    }
    events.emplace_back(RunEnded{run, started.Engine, started.Task, reason, "", endMs + 1});
    return events;
}

void FeedSampleHistory(EventSink& sink, int64_t attempts, int64_t startMs) {
    constexpr int64_t kRunAttempts = 10000;
    for (int64_t i = 0; i < attempts; ++i) {
        // Runs and attempts both count from 1: index 9999 is attempt 10000 of run 1, index 10000
        // is attempt 1 of run 2.
        const auto run = static_cast<uint64_t>(i / kRunAttempts + 1);
        // Everything depends on the index and startMs alone, so equal arguments give equal
        // histories. Index 49 gives d49.com through interface 9, a success with its first byte
        // after 69 ms and a total of 89 ms.
        const SampleAttempt sample{"d" + std::to_string(i % 50000) + ".com",
                                   "接口" + std::to_string(i % 20),
                                   i % 50 == 49 ? AttemptVerdict::Success : AttemptVerdict::Failure,
                                   startMs + i * 10,
                                   static_cast<double>(20 + i % 300),
                                   static_cast<double>(40 + i % 500),
                                   200,
                                   "",
                                   "<result>failed</result>"};
        if (i % kRunAttempts == 0) {
            RunStarted started;
            started.Run = run;
            started.Engine = EngineKind::Batch;
            started.DomainCount = kRunAttempts;
            started.WallMs = sample.WallMs;
            sink.OnEvent(started);
        }
        const int64_t attempt = i % kRunAttempts + 1;
        sink.OnEvent(Launched(run, attempt, sample));
        sink.OnEvent(Finished(run, attempt, sample));
        // The second condition closes a last run that is not full: 25000 attempts end run 3 after
        // its attempt 5000.
        if (attempt == kRunAttempts || i + 1 == attempts) {
            sink.OnEvent(RunEnded{run, EngineKind::Batch, 0, RunEndReason::PassesDone, "",
                                  sample.WallMs + 100});
        }
    }
}

} // namespace regsniper::test
