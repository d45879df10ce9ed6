// regsniper-cli register --interface NAME DOMAIN [--dry-run]: one registration attempt through an
// interface of system.xml, to try an interface before a drop. Prints the reply text, then the
// verdict; when no 2xx reply was had, why not on stderr ("HTTP 500", "Connection refused", ...).
// With --dry-run nothing is sent: the request is printed as it would go out, secrets masked.
// The attempt is a run of its own in history.db, and its success goes to the alert targets.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/Interrupt.h"
#include "cli/PrintedText.h"
#include "core/interfaces/Credentials.h"
#include "core/interfaces/Registration.h"
#include "core/interfaces/RequestBuilder.h"
#include "core/orders/SingleOrder.h"
#include "core/runtime/ThreadRegistry.h"

#include <cstdio>
#include <optional>

namespace regsniper::cli {

namespace {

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
    // Ctrl-C ends a reply that keeps us waiting; the attempt then counts as failed.
    OnInterrupt([] { Threads().StopAll(); });
    const auto [reply, verdict, why] =
        ReportedOrderOnce(session.State().Events, session.State().Orders, *api, domain);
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
