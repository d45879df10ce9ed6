// regsniper-cli fetch-deleted --day 今天|明天|后天|昨天: the "获取" action for that day (cache
// first, then the `deleted_list_server` setting), then prints the imported domains, one a line.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/batch/DeletedList.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace regsniper::cli {

namespace {

constexpr std::array<std::string_view, 4> kDayItems{"今天", "明天", "后天", "昨天"};

int RunFetchDeleted(const GlobalOptions& options, CliArgs& args) {
    const auto day = args.TakeOption("--day");
    if (!day || std::find(kDayItems.begin(), kDayItems.end(), *day) == kDayItems.end()) {
        throw UsageError("fetch-deleted needs --day 今天|明天|后天|昨天");
    }
    args.ExpectEmpty();

    CliSession session(options);
    AppState& state = session.State();
    const std::string date = ChooseDeletedListDay(state, *day, std::time(nullptr)).value_or("");
    // The download runs here rather than on a thread of its own: the command waits for it.
    if (!DeletedListDownload(state, date)) {
        return 1;
    }
    std::lock_guard lock(state.DomainsLock);
    for (size_t i = 0; i < state.AllDomains.size(); ++i) {
        const std::string_view domain = state.AllDomains.Domain(i);
        std::fwrite(domain.data(), 1, domain.size(), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}

const RegisterCommand registration({
    "fetch-deleted",
    "fetches the list of domains deleted on that day (the batch page's 获取) and prints them",
    {Value("--day", "今天|明天|后天|昨天", "the day, as the page's day list names it").Required()},
    RunFetchDeleted,
});

} // namespace

} // namespace regsniper::cli
