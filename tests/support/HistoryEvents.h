// Engine events as the engines will send them, for the history and alert tests and benchmarks.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <string>
#include <vector>

namespace regsniper::test {

// One attempt's two events: launched at `wallMs`, finished `totalMs` later.
struct SampleAttempt {
    std::string Domain;
    std::string Interface;
    AttemptVerdict Verdict = AttemptVerdict::Failure;
    int64_t WallMs = 0;
    double FirstByteMs = -1;
    double TotalMs = 0;
    int HttpStatus = 0;
    std::string Error;
    std::string Reply;
    bool MayHaveSent = true; // of an attempt without a reply: whether the request may have left
};

AttemptLaunched Launched(uint64_t run, int64_t attempt, const SampleAttempt& sample);
// Its outcome is read from the verdict and the reply as an engine's attempt reads it.
AttemptFinished Finished(uint64_t run, int64_t attempt, const SampleAttempt& sample);

// A snipe run of task 1 on `domain`: its start, each attempt launched and finished in order,
// and its end with `reason` one millisecond after the last attempt.
std::vector<EngineEvent> SnipeRun(uint64_t run, const std::string& domain,
                                  const std::vector<SampleAttempt>& attempts, RunEndReason reason,
                                  int64_t startMs);

// Feeds `attempts` finished attempts (of runs of 10,000, through 20 interfaces, over 50,000
// domains, one every 10 ms from `startMs`; every 50th a success) to `sink` in event order.
void FeedSampleHistory(EventSink& sink, int64_t attempts, int64_t startMs);

} // namespace regsniper::test
