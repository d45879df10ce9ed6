// regsniper-cli register --interface NAME DOMAIN [--dry-run]: one registration attempt through an
// interface of system.xml, to try an interface before a drop. Prints the reply text, then the
// verdict; when no 2xx reply was had, why not on stderr ("HTTP 500", "Connection refused", ...).
// With --dry-run nothing is sent: the request is printed as it would go out, secrets masked.
// The attempt is a run of its own in history.db, and its success goes to the alert targets.
// Ctrl-C waits for the order's outcome (up to the send time-out); a second one leaves at once.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/Interrupt.h"
#include "cli/PrintedText.h"
#include "core/interfaces/Credentials.h"
#include "core/interfaces/Registration.h"
#include "core/interfaces/RequestBuilder.h"
#include "core/orders/SingleOrder.h"
#include "core/runtime/ThreadRegistry.h"

#include <atomic>
#include <cstdio>
#include <optional>

namespace regsniper::cli {

namespace {

constexpr const char* kWaitingForOrderText =
    "regsniper-cli: waiting for the order in flight (Ctrl-C again leaves it ambiguous)\n";

// The first interface with exactly that name, copied so the attempt works on its own record.
std::optional<ApiInfo> FindInterface(AppState& state, const std::string& name) {
    std::lock_guard lock(state.InterfacesLock);
    for (const ApiInfo& api : state.InterfaceList) {
        if (api.InterFaceName == name) {
            return api;
        }
    }
    return std::nullopt;
}

std::atomic<int> interrupts{0};

// The order, on a thread of its own so that a Ctrl-C can wait for it: its reply may have bought
// the domain. The wait lasts until the order has its outcome, the send time-out or a second
// Ctrl-C, which cut the exchange short and leave the order ambiguous.
SingleOrder OrderWaitedForOnCtrlC(AppState& state, const ApiInfo& api, const std::string& domain) {
    // The signal thread only counts and wakes: it never touches the state, which it may outlive.
    OnInterrupt([] {
        ++interrupts;
        Threads().WakeAll();
    });
    SingleOrder order;
    std::atomic<bool> done{false};
    const bool started = Threads().Start([&] {
        order = ReportedOrderOnce(state.Events, state.Orders, api, domain);
        done = true;
        Threads().WakeAll();
    });
    const auto over = [&] { return !started || done || interrupts >= 1; };
    while (!over()) {
        Threads().SleepFor(std::chrono::hours(1), over);
    }
    if (!done && started) {
        state.Orders.Closing = true; // not sent yet: it stays unsent
        std::fputs(kWaitingForOrderText, stderr);
        const auto deadline = InFlightDeadline();
        const auto givenUp = [&] { return done || interrupts >= 2; };
        while (!givenUp() && std::chrono::steady_clock::now() < deadline) {
            Threads().SleepUntil(deadline, givenUp);
        }
        if (!done) {
            Threads().StopAll(); // cuts the exchange short and waits for the order's thread
        }
    }
    return order;
}

int RunRegister(const GlobalOptions& options, CliArgs& args) {
    const auto name = args.TakeOption("--interface");
    const bool dryRun = args.TakeFlag("--dry-run");
    const std::string domain = args.TakeOperand("register needs a DOMAIN");
    args.ExpectEmpty();
    CliSession session(options, dryRun ? EngineRuns::None : EngineRuns::Recorded);
    const std::optional<ApiInfo> api = FindInterface(session.State(), *name);
    if (!api) {
        std::fprintf(stderr, "regsniper-cli: no interface named %s\n", name->c_str());
        return 1;
    }
    if (dryRun) {
        const HttpRequestInfo request = RegistrationRequest(*api, domain, NewAttemptContext());
        std::fputs(
            DescribeRequest(request, api->Options.Encoding, CredentialValuesOf(*api)).c_str(),
            stdout);
        return 0;
    }
    const auto [reply, verdict, why] = OrderWaitedForOnCtrlC(session.State(), *api, domain);
    const std::string printed = PrintedReplyText(reply.Text);
    std::fwrite(printed.data(), 1, printed.size(), stdout);
    std::printf("%s\n", VerdictWord(verdict));
    if (const std::string reason = AttemptReason(reply, why); !reason.empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "regsniper-cli: %s\n", reason.c_str());
    }
    return 0;
}

const RegisterCommand registration({
    "register",
    "one registration attempt through an interface of system.xml, printing reply and verdict",
    {
        Value("--interface", "NAME", "the first interface with exactly this name").Required(),
        Operand("DOMAIN", "the domain to register"),
        Flag("--dry-run", "print the request instead of sending it"),
    },
    RunRegister,
});

} // namespace

} // namespace regsniper::cli
