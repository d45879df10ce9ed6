#include "support/HistoryEvents.h"

#include <algorithm>

namespace regsniper::test {

AttemptLaunched Launched(uint64_t run, int64_t attempt, const SampleAttempt& sample) {
    return AttemptLaunched{run, sample.Domain, sample.Interface, attempt, sample.WallMs, 0};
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
    int64_t endMs = startMs;
    for (const auto& attempt : attempts) {
        if (std::find(started.Interfaces.begin(), started.Interfaces.end(), attempt.Interface) ==
            started.Interfaces.end()) {
            started.Interfaces.push_back(attempt.Interface);
        }
        endMs = std::max(endMs, attempt.WallMs + static_cast<int64_t>(attempt.TotalMs));
    }
    started.WallMs = startMs;
    std::vector<EngineEvent> events{started};
    for (size_t i = 0; i < attempts.size(); ++i) {
        events.emplace_back(Launched(run, static_cast<int64_t>(i) + 1, attempts[i]));
        events.emplace_back(Finished(run, static_cast<int64_t>(i) + 1, attempts[i]));
    }
    events.emplace_back(RunEnded{run, reason, "", endMs + 1});
    return events;
}

} // namespace regsniper::test
