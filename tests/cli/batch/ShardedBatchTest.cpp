#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/ProgramDir.h"
#include "support/ScopedEnv.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <future>
#include <map>
#include <random>

namespace fs = std::filesystem;
using namespace regsniper::test;

namespace {

// Shard indexes run from 0 to kShards - 1, so "3/4" names the last shard and "4/4" is out of
// range.
constexpr int kShards = 4;

TEST(ShardedBatch, FourMachinesTryEveryNameOfOneListExactlyOnce) {
    TestWorkDir root;
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("taken"));
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) {
        names.push_back("name" + std::to_string(i) + (i % 3 == 0 ? ".cn" : ".com"));
    }
    names.push_back("MixedCase.COM");

    // The last machine is told its index the way a Kubernetes Indexed Job tells a pod.
    ScopedEnv jobIndex("JOB_COMPLETION_INDEX", std::to_string(kShards - 1).c_str());
    std::vector<std::future<ProgramResult>> runs;
    std::mt19937 shuffle(7);
    for (int index = 0; index < kShards; ++index) {
        // Each machine holds the list in an order of its own.
        std::shuffle(names.begin(), names.end(), shuffle);
        std::string list;
        for (const auto& name : names) {
            list += name + "\r\n";
        }
        const std::string listFile = "list" + std::to_string(index) + ".txt";
        root.Write(listFile, list);
        const fs::path dir = MachineDir(root, "machine" + std::to_string(index),
                                        {RegistrarInterface(registrar, "reg", "done", "taken")});
        const std::string shard =
            (index == kShards - 1 ? std::string("auto") : std::to_string(index)) + "/" +
            std::to_string(kShards);
        runs.push_back(std::async(std::launch::async, [=, &root] {
            return RunCli({"--workdir", dir.string(), "batch", root.File(listFile).string(),
                           "--interval", "0", "--shard", shard});
        }));
    }
    for (auto& run : runs) {
        const auto result = run.get();
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
    }

    std::map<std::string, int> tries;
    for (const auto& request : registrar.Requests()) {
        ++tries[request.Target.substr(request.Target.find('=') + 1)];
    }
    // Names are registered as imported: lower-cased.
    ASSERT_EQ(tries.size(), names.size());
    for (auto name : names) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_EQ(tries[name], 1) << name;
    }
}

TEST(ShardedBatch, BadShardValuesAreUsageErrors) {
    TestWorkDir dir;
    ScopedEnv noJob("JOB_COMPLETION_INDEX", nullptr);
    // Covers an index equal to the count, a count of zero, an index that is no number, a wrong
    // separator, a negative index, and auto with no job index to read.
    for (const char* shard : {"4/4", "1/0", "a/4", "1-4", "auto/4", "-1/4"}) {
        const auto result = RunCli({"batch", "abc.com", "--shard", shard});
        EXPECT_EQ(result.ExitCode, 2) << shard;
        EXPECT_NE(result.Err.find("--shard"), std::string::npos) << shard << ": " << result.Err;
    }
    // Index 4 of 4 is as wrong when it comes from the environment as when it is typed.
    ScopedEnv badJob("JOB_COMPLETION_INDEX", "4");
    EXPECT_EQ(RunCli({"batch", "abc.com", "--shard", "auto/4"}).ExitCode, 2);
}

} // namespace
