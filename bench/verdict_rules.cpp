// How long one verdict takes on hostile rules and replies: the expressions that make a
// backtracking matcher recurse or run for minutes, on replies of 16 KiB and of the 1 MiB reply
// cap, and a JSON-pointer rule on a reply nested 100,000 levels. Each must stay far below the
// second that a stop or the exit may take.
//
//   verdict_rules
#include "common/LoadAverage.h"
#include "core/interfaces/VerdictRules.h"

#include <chrono>
#include <cstdio>
#include <string>

using namespace regsniper;

namespace {

// The slowest of five judgements, in milliseconds.
double WorstMs(const VerdictRules& rules, const std::string& body) {
    double worst = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        (void)JudgeResponse(200, body, rules);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        worst = std::max(worst, ms);
    }
    return worst;
}

} // namespace

int main() {
    bench::PrintLoadAverage("at the start");
    const struct {
        const char* Name;
        VerdictRule Rule;
    } rules[] = {
        {R"(regex (.|\n)*"status":"ok")", {RuleKind::Regex, R"((.|\n)*"status":"ok")"}},
        {"regex (a|a)*b", {RuleKind::Regex, "(a|a)*b"}},
        {"regex .*x", {RuleKind::Regex, ".*x"}},
    };
    std::printf("%-32s %12s %12s\n", "rule", "16 KiB ms", "1 MiB ms");
    for (const auto& r : rules) {
        const VerdictRules judged{r.Rule, {}, {}};
        std::printf("%-32s %12.3f %12.3f\n", r.Name, WorstMs(judged, std::string(16 << 10, 'a')),
                    WorstMs(judged, std::string(1 << 20, 'a')));
    }
    const std::string deep =
        "{\"a\":" + std::string(100 * 1024, '[') + std::string(100 * 1024, ']') + "}";
    const VerdictRules pointer{{RuleKind::JsonPointer, "/a"}, {}, {}};
    std::printf("%-32s %12.3f (200 KB, 100,000 levels)\n", "pointer /a on deep JSON",
                WorstMs(pointer, deep));
    bench::PrintLoadAverage("at the end");
    return 0;
}
