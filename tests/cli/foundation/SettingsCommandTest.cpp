#include "core/settings/ImplementerSettings.h"
#include "support/CliRunner.h"
#include "support/ProgramDir.h"
#include "support/ScopedEnv.h"
#include "support/SettingsDb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

using regsniper::test::ProgramDir;
using regsniper::test::RunCli;
using regsniper::test::SettingsSql;
using regsniper::test::TestWorkDir;
using regsniper::test::WriteSettingsDb;

TEST(SettingsCommand, JsonShowsTheLoadAndEveryOwnSettingInTableOrder) {
    ProgramDir dir;
    const auto result = RunCli({"settings", "--json"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "接口加载失败\n") << "system.xml is loaded as at every start";
    // ordered_json keeps the keys as printed. Plain json sorts them by name, and the loop below,
    // which walks output and table in step, could not check the order.
    const auto json = nlohmann::ordered_json::parse(result.Out);
    EXPECT_EQ(json["LoadSettings"], 1);
    EXPECT_EQ(json["DatabasePath"], "system.mdb");
    const auto& settings = json["settings"];
    // The sizes must agree before the loop, or `it` could run past the end.
    ASSERT_EQ(settings.size(), regsniper::SettingDefinitions().size());
    auto it = settings.begin();
    for (const auto& definition : regsniper::SettingDefinitions()) {
        EXPECT_EQ(it.key(), definition.Key);
        EXPECT_EQ(it.value(), definition.Default) << definition.Key;
        ++it;
    }
}

TEST(SettingsCommand, DatabaseRowsThenSetOverrideTheDefaults) {
    TestWorkDir dir;
    // A valid file with no interfaces keeps the load message off stderr, so the test can demand
    // that it is empty.
    dir.Write("system.xml", "<SkinIndex>0</SkinIndex><InterFaceApiNum>0</InterFaceApiNum>");
    WriteSettingsDb(dir.File("system.mdb"),
                    SettingsSql("INSERT INTO info VALUES ('caption', '域名抢注'),"
                                " ('whois_port', '4343');"
                                "UPDATE info SET select_value = 'other.db'"
                                " WHERE select_name = 'database_path';"));
    // whois_port is 4343 in the database and 1043 here; the option must win.
    const auto result = RunCli({"--set", "whois_port=1043", "settings"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out.rfind("LoadSettings: 1\nDatabasePath: other.db\n", 0), 0u) << result.Out;
    // Matching from newline to newline pins the whole line, so a longer value cannot pass.
    EXPECT_NE(result.Out.find("\ncaption=域名抢注\n"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("\nwhois_port=1043\n"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("\nwhois_alias_zone=whois-servers.net\n"), std::string::npos);
}

TEST(SettingsCommand, MissingDatabaseGivesOneMessageAndTheDefaults) {
    TestWorkDir dir;
    dir.Write("system.xml", "<SkinIndex>0</SkinIndex><InterFaceApiNum>0</InterFaceApiNum>");
    const auto result = RunCli({"settings", "--json"});
    ASSERT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Err, "unable to open database file\n");
    const auto json = nlohmann::json::parse(result.Out);
    EXPECT_EQ(json["LoadSettings"], 0);
    EXPECT_EQ(json["DatabasePath"], "");
    EXPECT_EQ(json["settings"]["access_password"], "915302");
    // A plain SQLite open creates an absent file, so the check makes sure that a run which only
    // reads leaves none behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("system.mdb")));
}

// What `settings` lists for one key.
std::string Listed(const std::string& key, const std::vector<std::string>& globalOptions = {}) {
    std::vector<std::string> args = globalOptions;
    args.insert(args.end(), {"settings", "--json", "--reveal"});
    const auto result = RunCli(args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    return nlohmann::json::parse(result.Out)["settings"][key];
}

TEST(SettingsCommand, SetAndUnsetKeepTheFileOwnerOnlyAndGiveWayToEnvironmentAndSet) {
    ProgramDir dir;
    std::filesystem::permissions(dir.File("system.mdb"), std::filesystem::perms(0644));
    ASSERT_EQ(RunCli({"settings", "set", "whois_port", "4343"}).ExitCode, 0);
    EXPECT_EQ(Listed("whois_port"), "4343");
    EXPECT_EQ(std::filesystem::status(dir.File("system.mdb")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A secret from the standard input, without its line end, never on the command line.
    const auto piped = regsniper::test::RunProgram(
        "/bin/sh", {"-c", std::string("printf 'tok:en\\n' | ") + REGSNIPER_CLI_PATH +
                              " settings set alert_telegram_token -"});
    ASSERT_EQ(piped.ExitCode, 0) << piped.Err;
    EXPECT_EQ(Listed("alert_telegram_token"), "tok:en");

    {
        regsniper::test::ScopedEnv environment("REGSNIPER_WHOIS_PORT", "5353");
        EXPECT_EQ(Listed("whois_port"), "5353") << "the environment beats the file";
        EXPECT_EQ(Listed("whois_port", {"--set", "whois_port=6363"}), "6363")
            << "--set beats the environment";
    }
    ASSERT_EQ(RunCli({"settings", "unset", "whois_port"}).ExitCode, 0);
    EXPECT_EQ(Listed("whois_port"), "43") << "the default again";
    EXPECT_EQ(Listed("alert_telegram_token"), "tok:en") << "the other rows stay";
}

TEST(SettingsCommand, SetFailsOnAMissingFileWithoutMakingOne) {
    TestWorkDir dir;
    dir.Write("system.xml", "<SkinIndex>0</SkinIndex><InterFaceApiNum>0</InterFaceApiNum>");
    const auto result = RunCli({"settings", "set", "whois_port", "4343"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("unable to open database file"), std::string::npos) << result.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("system.mdb")));
}

TEST(SettingsCommand, UsageErrors) {
    TestWorkDir dir;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"settings", "extra"},
                                                 {"--set", "nokey=1", "settings"},
                                                 {"--set", "caption", "settings"},
                                                 {"settings", "--set"},
                                                 {"settings", "set", "nokey", "1"},
                                                 {"settings", "set", "caption"},
                                                 {"settings", "unset"},
                                                 {"settings", "unset", "nokey"}}) {
        EXPECT_EQ(RunCli(args).ExitCode, 2) << args[0] << " " << args[1];
    }
}

TEST(SettingsCommand, CredentialsAreMaskedUnlessRevealed) {
    ProgramDir dir;
    const std::vector<std::string> set = {
        "--set", "alert_dingtalk_secret=SEC123",
        "--set", "alert_telegram_token=42:abc",
        "--set", "alert_wecom_url=https://robot.example/send?key=k1",
        "--set", "journal_url=postgresql://sniper:pw9@db.example/orders",
        "--set", "journal_password=Jp-77",
        "--set", "whois_port=4343"};
    auto args = set;
    args.push_back("settings");
    const auto masked = RunCli(args);
    ASSERT_EQ(masked.ExitCode, 0) << masked.Err;
    for (const char* secret : {"SEC123", "42:abc", "key=k1", "pw9", "Jp-77"}) {
        EXPECT_EQ(masked.Out.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(masked.Out.find("\nalert_dingtalk_secret=********\n"), std::string::npos);
    EXPECT_NE(masked.Out.find("\nalert_feishu_secret=\n"), std::string::npos) << "empty stays";
    EXPECT_NE(masked.Out.find("\nwhois_port=4343\n"), std::string::npos);

    args.push_back("--json");
    args.push_back("--reveal");
    const auto revealed = RunCli(args);
    ASSERT_EQ(revealed.ExitCode, 0) << revealed.Err;
    const auto json = nlohmann::json::parse(revealed.Out);
    EXPECT_EQ(json["settings"]["alert_dingtalk_secret"], "SEC123");
    EXPECT_EQ(json["settings"]["alert_wecom_url"], "https://robot.example/send?key=k1");
}
