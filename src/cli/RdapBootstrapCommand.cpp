// regsniper-cli rdap-bootstrap show|update: the RDAP bootstrap in force, and its replacement by
// the current one from `rdap_bootstrap_url`, written to `rdap_bootstrap_file`.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/interfaces/HttpClient.h"
#include "core/lookup/RdapBootstrap.h"
#include "core/platform/FileIo.h"

#include <cstdio>

namespace regsniper::cli {

namespace {

// The IANA file is about 100 KB; a reply far beyond that is not a bootstrap file.
constexpr size_t kBootstrapMaxBytes = size_t{8} << 20;

void PrintBootstrap(const RdapBootstrap& bootstrap) {
    std::printf("publication:%s\nsuffixes:%zu\n", bootstrap.Publication.c_str(),
                bootstrap.Bases.size());
}

int Update(AppState& state) {
    const std::string url = state.Settings.Get("rdap_bootstrap_url");
    const std::string file = state.Settings.Get("rdap_bootstrap_file");
    // Both settings are checked before any request is sent. The test also guarantees that
    // file.front() further down has a character to read.
    if (url.empty() || file.empty()) {
        std::fprintf(stderr, "rdap_bootstrap_url and rdap_bootstrap_file must be set\n");
        return 1;
    }
    const HttpGetResult reply = HttpGet(url, "Accept: application/json\r\n", kBootstrapMaxBytes);
    if (reply.Status != 200) {
        // A negative status means that no HTTP reply came and Error says why; any other status is
        // shown as a number, such as "HTTP 404". The temporary string lives until fprintf returns,
        // so its pointer stays valid for the call.
        std::fprintf(stderr, "%s: %s\n", url.c_str(),
                     reply.Status < 0 ? reply.Error.c_str()
                                      : ("HTTP " + std::to_string(reply.Status)).c_str());
        return 1;
    }
    const auto bootstrap = ParseRdapBootstrap(reply.Body);
    // A body that reaches the limit of 8388608 bytes is refused even if it parses, since it may
    // have been cut off there.
    if (!bootstrap || reply.Body.size() >= kBootstrapMaxBytes) {
        std::fprintf(stderr, "%s: not an RDAP bootstrap file\n", url.c_str());
        return 1;
    }
    // An absolute path is used as it is; a relative one is taken from the work directory.
    const std::string path = file.front() == '/' ? file : state.PathInWorkDir(file);
    std::string error;
    // The reply is stored byte for byte, and only after it has parsed, so a bad download leaves
    // the existing file untouched.
    if (!WriteFileAtomically(path, reply.Body, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    PrintBootstrap(*bootstrap);
    return 0;
}

int RunRdapBootstrap(const GlobalOptions& options, CliArgs& args) {
    const auto action = args.TakePositional();
    args.ExpectEmpty();
    // The word is checked before the session opens, so a mistyped action loads nothing.
    if (!action || (*action != "show" && *action != "update")) {
        throw UsageError("rdap-bootstrap takes show or update");
    }
    CliSession session(options);
    if (*action == "update") {
        return Update(session.State());
    }
    // Reached only for show, as the check above lets no other word through.
    PrintBootstrap(CurrentRdapBootstrap(session.State()));
    return 0;
}

const RegisterCommand registration({
    "rdap-bootstrap",
    "the RDAP bootstrap in force, or its replacement by the one at rdap_bootstrap_url",
    {Operand("show|update", "show the one in force, or update it")},
    RunRdapBootstrap,
});

} // namespace

} // namespace regsniper::cli
