#include "core/interfaces/ApiInfoFields.h"
#include "support/CliRunner.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using regsniper::test::ProgramDir;
using regsniper::test::RunCli;

namespace {

// Two interfaces as a user may have edited them by hand: LF line ends, the header first (with a
// count one too many), lower-case flag words, one in GBK.
const std::string kHandEdited = "<SkinIndex>3</SkinIndex>\n<InterFaceApiNum>3</InterFaceApiNum>\n"
                                "<InterFaceApi(1)>\n<InterFaceName>second</InterFaceName>\n"
                                "<CommonUrl>http://b.example/</CommonUrl>\n"
                                "<IsPost>true</IsPost>\n<IsGet>True</IsGet>\n"
                                "</InterFaceApi(1)>\n"
                                "<InterFaceApi(0)>\n<InterFaceName>first</InterFaceName>\n"
                                "<CommonUrl>https://a.example/?d=$DOMAIN$</CommonUrl>\n"
                                "<IsPost>True</IsPost>\n<City>\xB1\xB1\xBE\xA9</City>\n"
                                "</InterFaceApi(0)>\n";

// An empty value still yields its pair of tags, so Line("City", "") gives "<City></City>" and CR
// LF. The CR matters: kHandEdited has bare LF, and the resave test compares bytes.
std::string Line(const std::string& tag, const std::string& value) {
    return "<" + tag + ">" + value + "</" + tag + ">\r\n";
}

// What every interface of a converted GBK file carries: its requests keep the GBK bytes.
const std::string kGbkOnTheWire =
    Line("RequestHeader", "Content-Type: application/x-www-form-urlencoded;charset=UTF-8") +
    Line("ParamEncoding", "GBK");

// The canonical block the program writes, for a record with only a few fields set.
std::string CanonicalBlock(int k, const std::string& name, const std::string& url,
                           const std::string& isPost, const std::string& isGet,
                           const std::string& city, const std::string& options) {
    std::string block = "<InterFaceApi(" + std::to_string(k) + ")>\r\n" +
                        Line("InterFaceName", name) + Line("CommonUrl", url) +
                        Line("SuccessValue", "") + Line("FailureValue", "") + Line("PostData", "") +
                        Line("IsPost", isPost) + Line("IsGet", isGet);
    for (const char* tag : {"FirstName", "LastName", "Address", "Provice", "PostCode", "Country",
                            "PhoneNum", "Email", "Organization"}) {
        block += Line(tag, "");
    }
    block += Line("City", city);
    for (const char* tag : {"ApiKey", "ApiName", "ClientIP", "AccountUserName", "RegYear"}) {
        block += Line(tag, "");
    }
    return block + options + "</InterFaceApi(" + std::to_string(k) + ")>\r\n";
}

} // namespace

TEST(InterfacesCommand, ListsTheInterfacesInListOrder) {
    ProgramDir dir;
    dir.Write("system.xml", kHandEdited);
    const auto result = RunCli({"interfaces"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "SkinIndex: 3\n"
                          "0\tfirst\tPOST\thttps://a.example/?d=$DOMAIN$\n"
                          "1\tsecond\tGET\thttp://b.example/\n");
    EXPECT_EQ(result.Err, "接口数目有误：文件记有 3 个接口，只找到 2 个，已加载找到的接口\n");
}

TEST(InterfacesCommand, JsonHoldsEveryFieldByItsOwnName) {
    ProgramDir dir;
    dir.Write("system.xml", kHandEdited);
    const auto result = RunCli({"interfaces", "--json"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const auto json = nlohmann::json::parse(result.Out);
    EXPECT_EQ(json["SkinIndex"], 3);
    ASSERT_EQ(json["interfaces"].size(), 2u);
    const auto& first = json["interfaces"][0];
    // The fields, and the options every interface of a converted GBK file gets.
    ASSERT_EQ(first.size(), regsniper::kApiInfoFields.size() + 1);
    EXPECT_EQ(first["Options"]["ParamEncoding"], "GBK") << first.dump();
    for (const auto& field : regsniper::kApiInfoFields) {
        const std::string name(field.Name);
        ASSERT_TRUE(first.contains(name)) << name;
        EXPECT_EQ(first[name].is_boolean(), field.Flag != nullptr) << name;
    }
    EXPECT_EQ(first["InterFaceName"], "first");
    EXPECT_EQ(first["City"], "北京");
    EXPECT_EQ(first["Enabled"], true);
    EXPECT_EQ(first["IsPost"], true);
    EXPECT_EQ(first["IsGet"], false);
    EXPECT_EQ(json["interfaces"][1]["IsPost"], false) << "lower-case true reads as clear";
    EXPECT_EQ(json["interfaces"][1]["IsGet"], true);
}

TEST(InterfacesCommand, ResaveWritesTheFileInTheWritersLayout) {
    ProgramDir dir;
    dir.Write("system.xml", kHandEdited);
    const auto result = RunCli({"interfaces", "resave"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(
        dir.Read("system.xml"),
        CanonicalBlock(0, "first", "https://a.example/?d=$DOMAIN$", "True", "False", "北京",
                       kGbkOnTheWire) +
            CanonicalBlock(1, "second", "http://b.example/", "False", "True", "", kGbkOnTheWire) +
            "<SkinIndex>3</SkinIndex>\r\n<InterFaceApiNum>2</InterFaceApiNum>\r\n");
    EXPECT_EQ(std::filesystem::status(dir.File("system.xml")).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(InterfacesCommand, MissingFileIsReportedAndNotCreated) {
    ProgramDir dir;
    const auto result = RunCli({"interfaces"});
    EXPECT_EQ(result.ExitCode, 0);
    // The load failure goes to stderr only, so stdout still holds a well-formed listing with no
    // rows.
    EXPECT_EQ(result.Out, "SkinIndex: 0\n");
    EXPECT_EQ(result.Err, "接口加载失败\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("system.xml")));
}

TEST(InterfacesCommand, ResaveOfAReadOnlyFileFails) {
    ProgramDir dir;
    dir.Write("system.xml", kHandEdited);
    std::filesystem::permissions(dir.File("system.xml"), std::filesystem::perms::owner_read);
    const auto result = RunCli({"interfaces", "resave"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("\n接口保存失败: "), std::string::npos) << result.Err;
    EXPECT_EQ(dir.Read("system.xml"), kHandEdited);
}

TEST(InterfacesCommand, WorkdirOptionAndUsageErrors) {
    ProgramDir dir;
    std::filesystem::create_directory(dir.File("elsewhere"));
    dir.Write("elsewhere/system.xml", kHandEdited);
    std::filesystem::copy_file(REGSNIPER_SETTINGS_DB, dir.File("elsewhere/system.mdb"));
    const auto moved = RunCli({"--workdir", dir.File("elsewhere").string(), "interfaces"});
    EXPECT_EQ(moved.ExitCode, 0) << moved.Err;
    EXPECT_EQ(moved.Out.rfind("SkinIndex: 3\n0\tfirst", 0), 0u) << moved.Out;

    for (const std::vector<std::string>& args : {std::vector<std::string>{"interfaces", "bogus"},
                                                 {"interfaces", "resave", "--json"},
                                                 {"interfaces", "--xml"},
                                                 {"interfaces", "resave", "again"}}) {
        const auto result = RunCli(args);
        EXPECT_EQ(result.ExitCode, 2) << args.back();
        EXPECT_NE(result.Err.find("usage:"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("system.xml"))) << "a usage error starts nothing";

    // A folder not there yet is made and set up as a first start sets one up: the settings
    // database comes along, the interfaces of the current directory do not.
    const auto fresh = RunCli({"--workdir", dir.File("fresh/dir").string(), "interfaces"});
    EXPECT_EQ(fresh.ExitCode, 0) << fresh.Err;
    EXPECT_EQ(fresh.Err, "");
    EXPECT_EQ(fresh.Out, "SkinIndex: 0\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("fresh/dir/system.mdb")));
    EXPECT_EQ(std::filesystem::status(dir.File("fresh/dir")).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    dir.Write("blocked", "");
    EXPECT_EQ(RunCli({"--workdir", dir.File("blocked/dir").string(), "interfaces"}).ExitCode, 1);
}
