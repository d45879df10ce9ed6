// Reading the history store: attempts newest first under a filter, page by page (keyset: each
// page continues after the last row of the one before, so a page costs the same at row 10 and
// at row 1,000,000), their count, and the per-interface figures.
#pragma once
#include "core/history/HistoryDb.h"
#include "core/runtime/OrderOutcome.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace regsniper {

// The verdict words of the history, in the order the program lists them: where each attempt's
// order stands, in the order journal's own words ("open" for an attempt not finished, or whose
// program ended before it did). Stores written before these words read as them: an old
// "pending" row is "queued" when it finished and "open" when it did not, and an old "unknown"
// row without an HTTP reply is "ambiguous" (it may have reached the registrar).
inline constexpr std::array<OrderState, 7> kHistoryVerdicts = {
    OrderState::Success,   OrderState::Failure, OrderState::Queued, OrderState::Unknown,
    OrderState::Ambiguous, OrderState::NotSent, OrderState::Open,
};

struct HistoryFilter {
    std::string Domain;    // exact; empty: any
    std::string Interface; // exact; empty: any
    std::string Verdict;   // one of the words of kHistoryVerdicts; empty: any
    int64_t SinceMs = 0;   // launched at or after; 0: no lower bound
    int64_t UntilMs = 0;   // launched before; 0: no upper bound
    int64_t RunId = 0;     // one run; 0: any
};

struct AttemptRecord {
    int64_t Id = 0;
    int64_t RunId = 0;
    std::string Domain;
    std::string Interface;
    int64_t Attempt = 0;
    int64_t LaunchMs = 0;
    std::optional<double> FirstByteMs;
    std::optional<double> TotalMs;
    int HttpStatus = 0;
    std::string Error;
    std::string Verdict;
    int64_t Bytes = 0;
    std::string ReplyHead;
};

// Where a page ends: the next page starts after this row.
struct AttemptCursor {
    int64_t LaunchMs = 0;
    int64_t Id = 0;
};

struct InterfaceStats {
    std::string Interface;
    int64_t Attempts = 0;
    // Attempts by verdict, in the order of kHistoryVerdicts.
    std::array<int64_t, kHistoryVerdicts.size()> ByVerdict{};
    int64_t Of(OrderState verdict) const;
    std::optional<double> MedianFirstByteMs;
    std::optional<double> P95FirstByteMs;
};

struct RunRecord {
    int64_t Id = 0;
    std::string Engine;
    int64_t Task = 0;
    std::string Domain;
    int64_t DomainCount = 0;
    std::string Interfaces; // one name per line
    std::optional<int64_t> StartMs;
    std::optional<int64_t> EndMs;
    std::string EndReason;
    std::string EndMessage;
    int64_t DroppedEvents = 0;
};

class HistoryQuery {
public:
    explicit HistoryQuery(HistoryDb& db) : db_(db) {}

    // At most `limit` attempts newest first, after `after` when given. False with `error` set
    // when the store refused.
    bool Attempts(const HistoryFilter& filter, int64_t limit,
                  const std::optional<AttemptCursor>& after, std::vector<AttemptRecord>& out,
                  std::string& error) const;
    // At most `limit` attempts newest first from position `offset` (for a jump into the middle;
    // reading on from a known row is cheaper with a cursor).
    bool AttemptsAt(const HistoryFilter& filter, int64_t offset, int64_t limit,
                    std::vector<AttemptRecord>& out, std::string& error) const;
    // Every attempt newest first (at most `limit`, 0: all), a page at a time, to `each`.
    bool Each(const HistoryFilter& filter, int64_t limit,
              const std::function<void(const AttemptRecord&)>& each, std::string& error) const;
    bool Count(const HistoryFilter& filter, int64_t& count, std::string& error) const;
    // Per interface in name order, over attempts launched at or after `sinceMs`.
    bool Stats(int64_t sinceMs, std::vector<InterfaceStats>& out, std::string& error) const;
    bool Run(int64_t runId, std::optional<RunRecord>& out, std::string& error) const;

private:
    bool Select(const HistoryFilter& filter, const std::optional<AttemptCursor>& after,
                int64_t offset, int64_t limit, std::vector<AttemptRecord>& out,
                std::string& error) const;
    HistoryDb& db_;
};

// The nearest-rank percentile (0 < p <= 100) of sorted values; nullopt when there are none.
std::optional<double> Percentile(const std::vector<double>& sorted, double p);

} // namespace regsniper
