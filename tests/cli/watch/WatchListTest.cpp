// regsniper-cli watch add|import|list|remove: what goes on the list, what is refused, and what
// the list shows.
#include "support/CliRunner.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace regsniper;
using namespace regsniper::test;

namespace {

std::vector<nlohmann::json> Listed() {
    const auto result = RunCli({"watch", "list", "--json"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    std::vector<nlohmann::json> lines;
    std::istringstream in(result.Out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

TEST(WatchList, AddsImportsListsAndRemoves) {
    ApiInfo api;
    api.InterFaceName = "mine";
    api.CommonUrl = "http://127.0.0.1:9/?d=$DOMAIN$";
    ProgramDir dir({api});
    ASSERT_EQ(RunCli({"watch", "add", "First.com", "--window", "19:00-20:00@+08:00", "--interfaces",
                      "mine", "--budget", "12.5", "--note", "shop"})
                  .ExitCode,
              0);
    ASSERT_EQ(RunCli({"watch", "add", "moment.com", "--at", "2099-03-10 19:00:00.250"}).ExitCode,
              0);
    const auto again = RunCli({"watch", "add", "first.com"});
    EXPECT_EQ(again.ExitCode, 0);
    EXPECT_NE(again.Err.find("already"), std::string::npos);

    dir.Write("list.txt", "a.com\nnot a name\nb.com\nfirst.com\n");
    const auto imported = RunCli({"watch", "import", "list.txt", "--window", "05:00-06:00"});
    EXPECT_EQ(imported.ExitCode, 0) << imported.Err;
    EXPECT_NE(imported.Err.find("2 added, 2 skipped"), std::string::npos) << imported.Err;

    const auto lines = Listed();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["domain"], "first.com") << "names are kept in lower case";
    EXPECT_EQ(lines[0]["state"], "waiting");
    EXPECT_EQ(lines[0]["window"], "19:00-20:00@+08:00");
    EXPECT_EQ(lines[0]["interfaces"], "mine");
    EXPECT_EQ(lines[0]["budget"], "12.5");
    EXPECT_EQ(lines[0]["note"], "shop");
    EXPECT_EQ(lines[1]["moment"], "2099-03-10 19:00:00.250");
    EXPECT_EQ(lines[2]["domain"], "a.com");
    EXPECT_EQ(lines[3]["window"], "05:00-06:00@+00:00");

    EXPECT_EQ(RunCli({"watch", "remove", "a.com"}).ExitCode, 0);
    EXPECT_EQ(RunCli({"watch", "remove", "a.com"}).ExitCode, 1) << "not on the list any more";
    EXPECT_EQ(Listed().size(), 3u);
}

TEST(WatchList, RefusesWhatCannotBeWatched) {
    ProgramDir dir;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"watch", "add", "not a name"},
             {"watch", "add", "x.com", "--window", "19:00"},
             {"watch", "add", "x.com", "--window", "19:00-20:00@Mars"},
             {"watch", "add", "x.com", "--at", "2001-01-01 00:00"},
             {"watch", "add", "x.com", "--at", "2099-02-30 10:00"},
             {"watch", "add", "x.com", "--budget", "lots"},
             {"watch", "add", "x.com", "--interfaces", "nobody"},
         }) {
        const auto result = RunCli(args);
        EXPECT_EQ(result.ExitCode, 2) << args.back() << ": " << result.Err;
    }
    EXPECT_TRUE(Listed().empty());
}

} // namespace
