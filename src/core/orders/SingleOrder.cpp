#include "core/orders/SingleOrder.h"

#include "core/orders/RunOrders.h"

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
    order.Verdict = JudgeReply(api, order.Reply);
    orders.Close(ticket, attempt, order.Reply, order.Verdict);
    return order;
}

} // namespace regsniper
