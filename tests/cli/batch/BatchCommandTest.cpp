#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

using namespace regsniper::test;

TEST(BatchCommand, PrintsEveryCellWriteOfEachPass) {
    FakeRegistrar registrar;
    registrar.SetScript([](const auto& request, size_t) {
        return FakeReply::Text(request.Target.ends_with("=a.com") ? "done" : "taken\there");
    });
    ProgramDir dir({RegistrarInterface(registrar, "one", "done", "taken"),
                    RegistrarInterface(registrar, "two", "done", "taken")});
    const auto result =
        RunCli({"batch", "a.com\nb.com\na.com", "--passes", "2", "--interval", "0"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "域名a.com已经存在在注册列表中\n");
    // The writes of different rows may interleave; each row's own writes keep their order.
    std::map<std::string, std::string> rows;
    std::istringstream lines(result.Out);
    for (std::string line; std::getline(lines, line);) {
        const std::string row = line.substr(0, line.find('\t'));
        rows[row] += line.substr(row.size() + 1) + "\n";
    }
    ASSERT_EQ(rows.size(), 2u) << result.Out;
    // a.com succeeds at once; a second-pass worker may only have started when its reply was not
    // in yet, and then leaves the success line in place.
    EXPECT_TRUE(rows["0"].starts_with("3\t开始\n2\t0\n")) << rows["0"];
    EXPECT_TRUE(rows["0"].ends_with("3\t|a.com|*成功*|第0次抢注|使用接口:one|结果|done\\r\\n:|\n"))
        << rows["0"];
    const std::string bPass = "3\t开始\n2\t0\n"
                              "3\t|b.com|*失败*|第0次抢注|使用接口:one|结果|taken\\there\\r\\n:|\n"
                              "2\t1\n"
                              "3\t|b.com|*失败*|第1次抢注|使用接口:two|结果|taken\\there\\r\\n:|\n";
    // The second pass's worker of b.com may start before the first one is through: the two
    // runs' writes may interleave, but both are complete.
    auto sortedLines = [](const std::string& text) {
        std::vector<std::string> all;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            all.push_back(line);
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    EXPECT_EQ(sortedLines(rows["1"]), sortedLines(bPass + bPass)) << rows["1"];
}

TEST(BatchCommand, NothingToRunFailsWithTheEnginesMessage) {
    ProgramDir dir(kNoInterfaces);
    auto result = RunCli({"batch", "a.com"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("没有接口"), std::string::npos) << result.Err;
    EXPECT_EQ(RunCli({"batch", "a.com", "--passes", "0"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"batch", "a.com", "--interval", "-5"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"batch", "a.com", "--interval", "86400001"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"batch", "a.com", "--interval", "2147483548"}).ExitCode, 2);
}

TEST(BatchCommand, LinesThatAreNotDomainNamesAreSkippedAndCounted) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("taken"));
    ProgramDir dir({RegistrarInterface(registrar, "one", "done", "taken")});
    const auto result =
        // A list's header line, a single label, is no domain either.
        RunCli({"batch", "domain\nx.com&years=10\na.com\n$EMAIL$\nb.com", "--interval", "0"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "regsniper-cli: skipped 3 lines that are not domain names\n");
    std::vector<std::string> targets;
    for (const auto& request : registrar.Requests()) {
        targets.push_back(request.Target);
    }
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{"/one?d=a.com", "/one?d=b.com"}));
}

// A list file named relative to the current directory is read from there, also with --workdir.
TEST(BatchCommand, AListFileStaysRelativeToTheCurrentDirectoryWithWorkdir) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("taken"));
    ProgramDir dir({RegistrarInterface(registrar, "one", "done", "taken")});
    std::filesystem::create_directory(dir.File("elsewhere"));
    for (const char* file : {"system.mdb", "system.xml"}) {
        std::filesystem::copy_file(dir.File(file), dir.File(std::string("elsewhere/") + file));
    }
    dir.Write("list.txt", "a.com\n");
    const auto result = RunCli({"--workdir", "elsewhere", "batch", "list.txt", "--interval", "0"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    ASSERT_EQ(registrar.RequestCount(), 1u) << result.Err;
    EXPECT_EQ(registrar.Requests()[0].Target, "/one?d=a.com");
}

TEST(BatchCommand, CtrlCStopsTheRun) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("taken"));
    ProgramDir dir({RegistrarInterface(registrar, "one", "done", "taken")});
    // SIGINT once the first cell write is out (the run is then sleeping until its next launch).
    // Job control on, so that the background program does not start with SIGINT ignored.
    const std::string script = "set -m\n" + std::string(REGSNIPER_CLI_PATH) +
                               " batch 'a.com\nb.com' --passes 99999 --interval 100000 >out &\n"
                               "pid=$!\n"
                               "for i in $(seq 600); do [ -s out ] && break; sleep 0.05; done\n"
                               "kill -INT $pid\nwait $pid\n";
    const auto start = std::chrono::steady_clock::now();
    const auto result = RunProgram("/bin/bash", {"-c", script});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(result.ExitCode, 130) << result.Err;
    EXPECT_NE(result.Err.find("退出"), std::string::npos) << result.Err;
    EXPECT_EQ(registrar.RequestCount(), 1u) << "one launch, then the long pause was cut short";
}
