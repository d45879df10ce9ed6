#include "core/orders/SingleOrder.h"

#include "core/interfaces/AttemptEvent.h"
#include "core/orders/RunOrders.h"
#include "core/runtime/RunReport.h"
#include "core/runtime/ThreadRegistry.h"

namespace regsniper {

SingleOrder OrderOnce(const Journal& journal, const ApiInfo& api, const std::string& domain,
                      uint64_t run, int64_t attempt) {
    RunOrders orders(journal, EngineKind::Register, {});
    orders.SetRun(run);
    SingleOrder order;
    const RunOrders::Ticket ticket = orders.Open(api, domain, attempt);
    if (!ticket.Sendable()) {
        order.Reply.Reason = ticket.Text;
        return order;
    }
    order.Reply = SubmitRegistration(api, domain);
    order.Verdict = JudgeReply(api, order.Reply, &order.Why);
    orders.Close(ticket, attempt, order.Reply, order.Verdict);
    return order;
}

SingleOrder ReportedOrderOnce(EventBus& events, const Journal& journal, const ApiInfo& api,
                              const std::string& domain) {
    RunReport report(events, EngineKind::Register, 0);
    report.Started(domain, 1, {api.InterFaceName});
    const int64_t attempt = report.Launched(domain, api.InterFaceName);
    const SingleOrder order = OrderOnce(journal, api, domain, report.Run(), attempt);
    report.Finished(AttemptFinishedEvent(domain, api, attempt, order.Reply, order.Verdict),
                    order.Verdict == AttemptVerdict::Success);
    report.LaunchingOver(Threads().Stopping() ? RunEndReason::Stopped : RunEndReason::LimitReached);
    return order;
}

} // namespace regsniper
