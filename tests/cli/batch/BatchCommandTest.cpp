#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using regsniper::test::FakeRegistrar;
using regsniper::test::FakeReply;
using regsniper::test::RunCli;
using regsniper::test::RunProgram;
using regsniper::test::TestWorkDir;

namespace {

// The working directory of a run: the shipped settings file and system.xml with `interfaces`.
void PrepareWorkDir(const TestWorkDir& dir, int count, const std::string& interfaces) {
    std::filesystem::copy_file(REGSNIPER_SETTINGS_DB, dir.File("system.mdb"));
    dir.Write("system.xml", "<SkinIndex>0</SkinIndex>\r\n<InterFaceApiNum>" +
                                std::to_string(count) + "</InterFaceApiNum>\r\n" + interfaces);
}

std::string Interface(int k, const std::string& name, const std::string& url,
                      const std::string& success, const std::string& failure) {
    const std::string block = "InterFaceApi(" + std::to_string(k) + ")";
    return "<" + block + ">\r\n<InterFaceName>" + name + "</InterFaceName>\r\n<CommonUrl>" + url +
           "</CommonUrl>\r\n<SuccessValue>" + success + "</SuccessValue>\r\n<FailureValue>" +
           failure + "</FailureValue>\r\n<IsPost>False</IsPost>\r\n<IsGet>True</IsGet>\r\n</" +
           block + ">\r\n";
}

} // namespace

TEST(BatchCommand, PrintsEveryCellWriteOfEachPass) {
    TestWorkDir dir;
    FakeRegistrar registrar;
    registrar.SetScript([](const auto& request, size_t) {
        return FakeReply::Text(request.Target.ends_with("=a.com") ? "done" : "taken\there");
    });
    PrepareWorkDir(dir, 2,
                   Interface(0, "one", registrar.Url("/one?d=$DOMAIN$"), "done", "taken") +
                       Interface(1, "two", registrar.Url("/two?d=$DOMAIN$"), "done", "taken"));
    const auto result =
        RunCli({"batch", "a.com\nb.com\na.com", "--passes", "2", "--interval", "0"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "域名a.com已经存在在注册列表中\n");
    const std::string bLine = "|b.com|*失败*|第%d次抢注|使用接口:%s|结果|taken\\there\\r\\n:|";
    auto b = [&](int attempt, const char* name) {
        char text[200];
        std::snprintf(text, sizeof text, bLine.c_str(), attempt, name);
        return std::string("1\t3\t") + text + "\n";
    };
    EXPECT_EQ(result.Out,
              "0\t3\t开始\n0\t2\t0\n0\t3\t|a.com|*成功*|第0次抢注|使用接口:one|结果|done\\r\\n:|\n"
              "1\t3\t开始\n1\t2\t0\n" +
                  b(0, "one") + "1\t2\t1\n" + b(1, "two") + "1\t3\t开始\n1\t2\t0\n" + b(0, "one") +
                  "1\t2\t1\n" + b(1, "two"))
        << "a.com succeeded in the first pass and is not tried again";
    EXPECT_EQ(registrar.RequestCount(), 5u);
}

TEST(BatchCommand, NothingToRunFailsWithTheEnginesMessage) {
    TestWorkDir dir;
    PrepareWorkDir(dir, 0, "");
    auto result = RunCli({"batch", "a.com"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("没有接口"), std::string::npos) << result.Err;
    EXPECT_EQ(RunCli({"batch", "a.com", "--passes", "0"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"batch", "a.com", "--interval", "-5"}).ExitCode, 2);
}

TEST(BatchCommand, CtrlCStopsTheRun) {
    TestWorkDir dir;
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("taken"));
    PrepareWorkDir(dir, 1, Interface(0, "one", registrar.Url("/?d=$DOMAIN$"), "done", "taken"));
    const auto start = std::chrono::steady_clock::now();
    const auto result = RunProgram(
        "/bin/sh", {"-c", std::string("timeout --preserve-status -s INT 1 ") + REGSNIPER_CLI_PATH +
                              " batch 'a.com\nb.com' --passes 99999 --interval 100000"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Err.find("退出"), std::string::npos) << result.Err;
    EXPECT_EQ(registrar.RequestCount(), 1u) << "one launch, then the long pause was cut short";
}
