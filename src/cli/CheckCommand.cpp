// regsniper-cli check LIST [--json] [--rate N] [--source auto|rdap|whois]: the registration
// status of every domain of a list file ("-": stdin), one line per domain in list order.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/Interrupt.h"
#include "cli/SourceOption.h"
#include "core/lookup/DropEstimate.h"
#include "core/lookup/ListCheck.h"
#include "core/lookup/RegistryDate.h"
#include "core/platform/FileIo.h"
#include "core/runtime/LocalTime.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/text/Encoding.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>

namespace regsniper::cli {

namespace {

// Raised by Ctrl-C; static because the signal thread may outlive the command.
std::atomic<bool> interrupted{false};

// Reads the whole list, turns it into UTF-8 and cuts it at the line feeds. Blanks around a name go
// and empty lines are dropped, while order and duplicates stay: "a.com \r\n\n b.com" gives "a.com"
// and "b.com". Throws when the file cannot be read; an empty file gives an empty list.
std::vector<std::string> ListLines(const std::string& path) {
    std::optional<std::string> bytes;
    if (path == "-") {
        bytes = std::string(std::istreambuf_iterator<char>(std::cin), {});
    } else {
        bytes = ReadWholeFile(path);
    }
    if (!bytes) {
        throw std::runtime_error("cannot read " + path);
    }
    const std::string text = LegacyTextToUtf8(*bytes);
    std::vector<std::string> domains;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its line feed. It then ends with the text, and start moves one
        // past the size, which ends the loop.
        if (end == std::string::npos) {
            end = text.size();
        }
        // The view points into text, so trimming copies nothing; emplace_back makes the copy that
        // outlives this function.
        std::string_view line(text.data() + start, end - start);
        while (!line.empty() &&
               (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        if (!line.empty()) {
            domains.emplace_back(line);
        }
        start = end + 1;
    }
    return domains;
}

// Falls back to the date as it came when it cannot be normalised, so the column shows what the
// server said instead of nothing.
std::string Day(const std::string& date) {
    const std::string day = NormalisedDate(date);
    return day.empty() ? date : day;
}

void PrintResult(const std::string& domain, const LookupResult& result, bool json) {
    DomainInfo record{.Domain = domain};
    ApplyListCheckResult(result.Facts, record);
    const std::string word = StatusWord(result.Facts);
    const std::string status = result.Facts.Answered ? word : kStatusFailed;
    if (json) {
        nlohmann::ordered_json line{
            {"Domain", domain},
            {"Status", status},
            {"RegisteredDate", record.RegisteredDate},
            {"ExpiryDate", record.ExpiryDate},
            {"Registrar", result.Facts.Registrar},
            {"DomainStatus", record.DomainStatus},
            {"DropDate", record.DropDate},
            {"DropDatePassed", DropDatePassed(record.DropDate, CurrentLocalTime())},
            {"Source", result.Source},
            {"Error", result.Facts.Error}};
        std::printf("%s\n",
                    line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    } else {
        std::printf("%s\t%s\t%s\t%s\t%s\n", domain.c_str(), status.c_str(),
                    Day(record.RegisteredDate).c_str(), Day(record.ExpiryDate).c_str(),
                    ShownDropDate(record.DropDate, CurrentLocalTime()).c_str());
        if (!result.Facts.Answered) {
            std::fprintf(stderr, "%s: %s\n", domain.c_str(), result.Facts.Error.c_str());
        }
    }
    std::fflush(stdout);
}

// Options are taken and the list is read before the session opens, so a usage error or an
// unreadable list ends the command before any state is loaded.
int RunCheck(const GlobalOptions& options, CliArgs& args) {
    const bool json = args.TakeFlag("--json");
    const auto rate = args.TakeNumber("--rate");
    const auto source = TakeSourceOption(args);
    const std::string list = args.TakeOperand("check needs a list file");
    args.ExpectEmpty();
    const std::vector<std::string> domains = ListLines(list);

    CliSession session(options);
    ListCheckOptions checkOptions = ConfiguredListCheckOptions(session.State());
    // The session's settings supply every option; the command line replaces only the rate, and
    // below only the source.
    if (rate) {
        checkOptions.RatePerServer = static_cast<double>(*rate);
    }
    // Set before the check starts, so that Ctrl-C raises the flag the check is given. Waking the
    // registry's sleepers lets them notice it without finishing their wait.
    OnInterrupt([] {
        interrupted = true;
        Threads().WakeAll();
    });
    // Lines go out in list order: a result waits for those before it.
    std::vector<std::optional<LookupResult>> results(domains.size());
    size_t printed = 0;
    bool allAnswered = true;
    RunListCheck(domains, checkOptions,
                 DefaultListCheckHooks(session.State(),
                                       source.value_or(ConfiguredLookupSource(session.State()))),
                 interrupted, [&](size_t index, const LookupResult& result) {
                     results[index] = result;
                     // One name without an answer decides the exit code, but the results of the
                     // others are still printed.
                     allAnswered = allAnswered && result.Facts.Answered;
                     // printed is the first index not yet written. If three results arrive as 2,
                     // 0, 1, the first prints nothing, the second prints 0, and the third prints 1
                     // and then the waiting 2.
                     for (; printed < results.size() && results[printed]; ++printed) {
                         PrintResult(domains[printed], *results[printed], json);
                     }
                 });
    // An interrupted check left names unchecked: a failure, as a name without an answer is.
    return allAnswered && !interrupted ? 0 : 1;
}

const RegisterCommand registration({
    "check",
    "the registration status of every domain of a list, one line each in list order",
    {
        Operand("LIST", "a list file, one domain a line, or - to read it from stdin"),
        Flag("--json", "print one JSON object a line"),
        Number("--rate", "N", {1, INT32_MAX},
               "queries a second to one server, at most; lookup_rate_per_server by default"),
        SourceOption(),
    },
    RunCheck,
});

} // namespace

} // namespace regsniper::cli
