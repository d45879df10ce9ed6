// system.xml across CLI runs: only a command that changes the interfaces writes the file (any run
// takes the others' rights off it, as it holds keys), a file the program could not take as
// written is backed up before it is replaced, and a run beside the desktop program loses none of
// the desktop's edits.
#include "core/interfaces/ConfigFile.h"
#include "core/interfaces/ConfigText.h"
#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>

using namespace regsniper;
using namespace regsniper::test;

namespace {

// An interface file as the Windows program wrote it: GBK text ("测试"), readable by all.
std::string GbkFile(const std::string& url) {
    return "<InterFaceApi(0)>\r\n<InterFaceName>\xB2\xE2\xCA\xD4</InterFaceName>\r\n"
           "<CommonUrl>" +
           url +
           "</CommonUrl>\r\n<SuccessValue>OK</SuccessValue>\r\n<IsGet>True</IsGet>\r\n"
           "<RegYear>1</RegYear>\r\n</InterFaceApi(0)>\r\n<SkinIndex>0</SkinIndex>\r\n"
           "<InterFaceApiNum>1</InterFaceApiNum>\r\n";
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(StoredInterfaces, NoCommandButResaveRewritesTheFile) {
    FakeRegistrar registrar(FakeRegistrar::Tls::None);
    registrar.SetReply(FakeReply::Text("OK"));
    ProgramDir dir;
    const std::string original = GbkFile(registrar.Url("/r?d=$DOMAIN$"));
    dir.Write("system.xml", original);
    chmod(dir.File("system.xml").c_str(), 0644);
    dir.Write("list.txt", "abc.com\n");
    // Every server the commands reach is a closed or local port, so each run ends quickly.
    const std::string closed = "http://127.0.0.1:1/";
    const std::vector<std::vector<std::string>> commands = {
        {"interfaces"},
        {"interfaces", "--json"},
        {"settings"},
        {"--set", "whois_server=127.0.0.1", "--set", "whois_port=1", "whois", "abc.com"},
        {"register", "--interface", "测试", "abc.com"},
        {"snipe", "--domain", "abc.com", "--max-attempts", "1", "--interval", "1"},
        {"batch", "list.txt", "--passes", "1", "--interval", "1"},
        {"import", "list.txt"},
        {"--set", "manifest_url=" + closed, "check-update"},
        {"--set", "deleted_list_server=" + closed, "fetch-deleted", "--day", "今天"},
        {"interfaces", "bogus"},
    };
    for (const auto& args : commands) {
        chmod(dir.File("system.xml").c_str(), 0644);
        const int code = RunCli(args, std::chrono::seconds(30)).ExitCode;
        std::string name;
        for (const auto& word : args) {
            name += word + " ";
        }
        EXPECT_EQ(dir.Read("system.xml"), original) << name;
        EXPECT_EQ(ModeOf(dir.File("system.xml")), code == 2 ? 0644u : 0600u)
            << name << ": a run that loads it takes others' rights off it (it holds keys)";
        EXPECT_FALSE(std::filesystem::exists(dir.File("system.xml.bak"))) << name;
    }

    const auto resave = RunCli({"interfaces", "resave"});
    EXPECT_EQ(resave.ExitCode, 0) << resave.Err;
    EXPECT_EQ(resave.Err, "接口文件已转换为 UTF-8，原文件已备份为 system.xml.bak\n");
    EXPECT_EQ(dir.Read("system.xml.bak"), original);
    EXPECT_NE(dir.Read("system.xml").find("<InterFaceName>测试</InterFaceName>"),
              std::string::npos);
}

TEST(StoredInterfaces, HeaderlessFileLoadsItsBlocksAndIsBackedUpOnResave) {
    ProgramDir dir;
    ApiInfo record;
    record.InterFaceName = "kept";
    record.ApiKey = "real-key";
    // A save cut short before the header: one complete block and nothing after it.
    const std::string full = WriteConfigText({record}, 0);
    const std::string cut = full.substr(0, full.find("<SkinIndex>"));
    dir.Write("system.xml", cut);

    const auto listed = RunCli({"interfaces"});
    EXPECT_EQ(listed.Out, "SkinIndex: 0\n0\tkept\tGET\t\n");
    EXPECT_EQ(dir.Read("system.xml"), cut);

    const auto resave = RunCli({"interfaces", "resave"});
    EXPECT_EQ(resave.ExitCode, 0);
    EXPECT_EQ(resave.Err, "接口文件不完整，已备份为 system.xml.bak\n");
    EXPECT_EQ(dir.Read("system.xml.bak"), cut);
    EXPECT_EQ(dir.Read("system.xml"), full);

    // The repaired file loads clean: a later resave leaves the backup alone.
    dir.Write("system.xml.bak", "older backup");
    EXPECT_EQ(RunCli({"interfaces", "resave"}).Err, "");
    EXPECT_EQ(dir.Read("system.xml.bak"), "older backup");
}

TEST(StoredInterfaces, RegisterBesideTheDesktopLosesNoInterface) {
    FakeRegistrar registrar(FakeRegistrar::Tls::None);
    registrar.SetReply(FakeReply::Text("OK").WithDelay(std::chrono::milliseconds(1500)));
    ProgramDir dir;
    ApiInfo first;
    first.InterFaceName = "reg";
    first.CommonUrl = registrar.Url("/r?d=$DOMAIN$");
    first.SuccessValue = "OK";
    dir.Write("system.xml", WriteConfigText({first}, 0));

    auto cli = std::async(std::launch::async, [] {
        return RunCli({"register", "--interface", "reg", "abc.com"});
    });
    ASSERT_TRUE(registrar.WaitForRequests(1, std::chrono::seconds(20)));
    {
        // What the desktop program does on Add: load, add, save at once.
        AppState desktop;
        LoadInterfaces(desktop);
        ApiInfo added;
        added.InterFaceName = "added by the desktop";
        desktop.InterfaceList.push_back(added);
        ASSERT_EQ(SaveInterfaces(desktop), 1);
    }
    const auto result = cli.get();
    EXPECT_EQ(result.Out, "OK\r\n*成功*\n") << result.Err;

    AppState after;
    LoadInterfaces(after);
    ASSERT_EQ(after.InterfaceList.size(), 2u);
    EXPECT_EQ(after.InterfaceList[1].InterFaceName, "added by the desktop");
}

TEST(StoredInterfaces, RunScriptShipsTheEmptyListTheWriterWrites) {
    // The first start must find the file our own writer makes for no interfaces.
    std::ifstream script(std::string(REGSNIPER_SOURCE_DIR) + "/scripts/run.sh");
    std::string line;
    std::string command;
    while (std::getline(script, line)) {
        if (const size_t at = line.find("printf '<SkinIndex>"); at != std::string::npos) {
            command = line.substr(at, line.rfind('\'') + 1 - at);
        }
    }
    ASSERT_FALSE(command.empty());
    EXPECT_EQ(RunProgram("/bin/sh", {"-c", command}).Out, WriteConfigText({}, 0));
}
