// interfaces add | set | delete | show | export | import: system.xml checked byte for byte after
// each change, every refusal leaving it untouched, and secrets masked in what show prints.
#include "core/interfaces/ApiInfoFields.h"
#include "core/interfaces/ConfigText.h"
#include "core/interfaces/InterfaceEditor.h"
#include "core/interfaces/InterfacePresets.h"
#include "support/CliRunner.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using namespace regsniper;
using namespace regsniper::test;

namespace {

// An interface that POSTs `data` to `url`, judged by the two markers, as `add NAME --url URL
// --post DATA --success S --failure F` makes one; the other fields as in `api`.
ApiInfo Posting(ApiInfo api, const std::string& name, const std::string& url,
                const std::string& data, const std::string& success, const std::string& failure) {
    api.InterFaceName = name;
    api.CommonUrl = url;
    api.PostData = data;
    SetMethod(api, HttpMethod::Post);
    api.SuccessValue = success;
    api.FailureValue = failure;
    return api;
}

// Secrets in the URL, the POST data and the key; a contact field in Chinese.
ApiInfo Alpha() {
    // Each text pairs a literal secret with a placeholder: key=SECRET-URL beside token=$APIKEY$,
    // and password=hunter2 beside domain=$DOMAIN$. The show test relies on this to check that
    // literals are masked and placeholders are not.
    ApiInfo api =
        Posting({}, "alpha", "https://127.0.0.1/reg?key=SECRET-URL&d=$DOMAIN$&token=$APIKEY$",
                "domain=$DOMAIN$&password=hunter2", "OK", "taken");
    api.ApiKey = "K-ALPHA";
    api.Email = "alpha@example.com";
    api.City = "北京";
    return api;
}

// The plain counterpart of Alpha: no key, no POST data and no failure text. Other tests copy it
// and change a field or two, so a change here alters what they expect.
ApiInfo Beta() {
    ApiInfo api;
    api.InterFaceName = "beta";
    api.CommonUrl = "http://127.0.0.1/b?d=$DOMAIN$";
    api.SuccessValue = "success";
    return api;
}

std::string ConfigOf(const ApiList& interfaces) {
    // The expected file is produced by the program's own writer, so the tests compare complete
    // files and notice a change to any interface, not just to the one being edited.
    return WriteConfigText(interfaces, 2);
}

// Every test starts from a fresh directory whose system.xml lists alpha and then beta. Tests
// change it through the command and compare the result with ConfigOf of the list they expect, in
// which the order counts.
class InterfaceEditCommands : public ::testing::Test {
protected:
    InterfaceEditCommands() { dir_.Write("system.xml", ConfigOf({Alpha(), Beta()})); }
    std::string Config() const { return dir_.Read("system.xml"); }
    // Uses EXPECT and not ASSERT because gtest's fatal checks need a function returning void. It
    // also requires an empty stderr, so a command that succeeds with a warning fails the test.
    static ProgramResult Succeeds(const std::vector<std::string>& args) {
        auto result = RunCli(args);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Err, "");
        return result;
    }

    // `interfaces ARGS` fails (exit 1, nothing on stdout) with `err` on stderr (the whole of it,
    // or a part of it after "…") and leaves system.xml as it was.
    void ExpectRefused(const std::vector<std::string>& args, const std::string& err) const {
        std::vector<std::string> command{"interfaces"};
        command.insert(command.end(), args.begin(), args.end());
        // Names the command in each failure message, as many callers run this in a loop.
        SCOPED_TRACE(testing::PrintToString(command));
        // Has to be read before the command runs, since it is what the file is compared with
        // afterwards.
        const std::string before = Config();
        const auto result = RunCli(command);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Out, "");
        if (err.starts_with("…")) {
            // The ellipsis takes several bytes in UTF-8, so its length is measured and not assumed
            // to be 1.
            EXPECT_NE(result.Err.find(err.substr(std::string("…").size())), std::string::npos)
                << result.Err;
        } else {
            EXPECT_EQ(result.Err, err);
        }
        EXPECT_EQ(Config(), before);
    }

    ProgramDir dir_;
};

// The editor's three refusals as the command reports them.
std::string AlreadyNamed(const std::string& name) {
    return "regsniper-cli: 接口已经存在: an interface is already named \"" + name + "\"\n";
}
// The same text, hint included, is expected from add, set and import. ExpectRefused compares it
// whole, so the closing line break is part of it.
std::string NoSuccessText(const std::string& name) {
    return "regsniper-cli: 返回值为空: \"" + name +
           "\" would have no success text (--success TEXT)\n";
}
std::string NoSuchInterface(const std::string& name) {
    return "regsniper-cli: 选择错误接口: no interface is named \"" + name + "\"\n";
}

} // namespace

TEST_F(InterfaceEditCommands, AddSetAndDeleteWriteTheListAsTheProgramDoes) {
    // The steps of this test build on one another: each starts from the file the last one left.
    // The final field is given as a single word, where the option ends at the first equals sign
    // and RegYear=2 remains as its value.
    EXPECT_EQ(Succeeds({"interfaces", "add", "gamma", "--url", "http://127.0.0.1/g", "--post",
                        "d=$DOMAIN$", "--success", "OK", "--failure", "NO", "--field", "ApiKey=K-9",
                        "--field", "City=杭州", "--field=RegYear=2"})
                  .Out,
              "");
    ApiInfo gamma = Posting({}, "gamma", "http://127.0.0.1/g", "d=$DOMAIN$", "OK", "NO");
    gamma.ApiKey = "K-9";
    gamma.City = "杭州";
    gamma.RegYear = "2";
    EXPECT_EQ(Config(), ConfigOf({Alpha(), Beta(), gamma}));

    // set changes what it is told, keeps the rest (the POST data too when it goes back to GET).
    Succeeds({"interfaces", "set", "gamma", "--rename", "delta", "--get", "--success", "YES",
              "--field", "Email=d@example.com"});
    // Starting from a copy of gamma states that the key, the city, the year and the failure text
    // survive the change, and that a renamed interface keeps its place in the list.
    ApiInfo delta = gamma;
    delta.InterFaceName = "delta";
    SetMethod(delta, HttpMethod::Get);
    delta.SuccessValue = "YES";
    delta.Email = "d@example.com";
    EXPECT_EQ(Config(), ConfigOf({Alpha(), Beta(), delta}));

    Succeeds({"interfaces", "set", "alpha", "--url", "http://127.0.0.1/new"});
    ApiInfo alpha = Alpha();
    alpha.CommonUrl = "http://127.0.0.1/new";
    EXPECT_EQ(Config(), ConfigOf({alpha, Beta(), delta})) << "the method stays as it was";

    Succeeds({"interfaces", "delete", "beta"});
    EXPECT_EQ(Config(), ConfigOf({alpha, delta}));
}

TEST_F(InterfaceEditCommands, ShowMasksSecretsUnlessRevealed) {
    const auto masked = Succeeds({"interfaces", "show", "alpha"});
    // Compared in full, which fixes the order of the fields and the printing of empty ones.
    // Masking replaces only the value inside a URL or POST data, so the parameter names stay
    // readable; contact fields such as Email are not masked.
    EXPECT_EQ(masked.Out,
              "InterFaceName: alpha\n"
              "CommonUrl: https://127.0.0.1/reg?key=********&d=$DOMAIN$&token=$APIKEY$\n"
              "Enabled: true\nIsPost: true\nIsGet: false\n"
              "SuccessValue: OK\nFailureValue: taken\n"
              "PostData: domain=$DOMAIN$&password=********\n"
              "FirstName: \nLastName: \nAddress: \nProvice: \nPostCode: \nCountry: \n"
              "PhoneNum: \nEmail: alpha@example.com\nOrganization: \nCity: 北京\n"
              "ApiKey: ********\nApiName: \nClientIP: \nAccountUserName: \nRegYear: \n");
    EXPECT_EQ(masked.Out.find("SECRET"), std::string::npos);

    const auto json =
        nlohmann::json::parse(Succeeds({"interfaces", "show", "alpha", "--json"}).Out);
    // Alpha has no request options, so the object holds exactly the plain fields and no further
    // key.
    ASSERT_EQ(json.size(), kApiInfoFields.size());
    EXPECT_EQ(json["ApiKey"], "********");
    EXPECT_EQ(json["PostData"], "domain=$DOMAIN$&password=********");
    EXPECT_EQ(json["Email"], "alpha@example.com");

    const auto revealed =
        nlohmann::json::parse(Succeeds({"interfaces", "show", "alpha", "--json", "--reveal"}).Out);
    EXPECT_EQ(revealed["ApiKey"], "K-ALPHA");
    EXPECT_EQ(revealed["CommonUrl"], Alpha().CommonUrl);
    EXPECT_EQ(revealed["PostData"], Alpha().PostData);
    // The method flags are JSON booleans, not the words "true" and "false".
    EXPECT_EQ(revealed["IsPost"], true);

    // A key that is not set shows as empty: nothing to hide.
    EXPECT_NE(Succeeds({"interfaces", "show", "beta"}).Out.find("\nApiKey: \n"), std::string::npos);
}

TEST_F(InterfaceEditCommands, ExportThenImportGivesBackTheSameFile) {
    const std::string original = Config();
    std::filesystem::create_directory(dir_.File("elsewhere"));
    std::filesystem::copy_file(dir_.File("system.mdb"), dir_.File("elsewhere/system.mdb"));
    std::filesystem::copy_file(dir_.File("system.xml"), dir_.File("elsewhere/system.xml"));
    // FILE is taken from where the command was started, not from --workdir.
    Succeeds({"--workdir", "elsewhere", "interfaces", "export", "all.json", "--reveal"});
    ASSERT_TRUE(std::filesystem::exists(dir_.File("all.json")));
    EXPECT_EQ(std::filesystem::status(dir_.File("all.json")).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "it holds the API keys";
    const auto exported = nlohmann::json::parse(dir_.Read("all.json"));
    ASSERT_EQ(exported.size(), 2u);
    EXPECT_EQ(exported[0].size(), kApiInfoFields.size());
    EXPECT_EQ(exported[0]["ApiKey"], "K-ALPHA");

    // The output of `interfaces --json --reveal` imports as well.
    dir_.Write("listed.json", Succeeds({"interfaces", "--json", "--reveal"}).Out);
    for (const char* file : {"all.json", "listed.json"}) {
        SCOPED_TRACE(file);
        dir_.Write("system.xml", ConfigOf({}));
        Succeeds({"interfaces", "import", file});
        EXPECT_EQ(Config(), original);
    }
}

TEST_F(InterfaceEditCommands, ListingsAndExportsMaskSecretsWhichImportRefusesToStore) {
    Succeeds({"interfaces", "export", "masked.json"});
    const auto exported = nlohmann::json::parse(dir_.Read("masked.json"));
    EXPECT_EQ(exported[0]["ApiKey"], "********");
    EXPECT_EQ(exported[0]["CommonUrl"],
              "https://127.0.0.1/reg?key=********&d=$DOMAIN$&token=$APIKEY$");
    const auto listed = nlohmann::json::parse(Succeeds({"interfaces", "--json"}).Out);
    EXPECT_EQ(listed["interfaces"][0]["PostData"], "domain=$DOMAIN$&password=********");
    const std::string table = Succeeds({"interfaces"}).Out;
    EXPECT_EQ(table.find("SECRET-URL"), std::string::npos) << table;

    const std::string original = Config();
    const auto refused = RunCli({"interfaces", "import", "masked.json"});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_NE(refused.Err.find("interface alpha holds masked secrets (export with --reveal)"),
              std::string::npos)
        << refused.Err;
    EXPECT_EQ(Config(), original);
}

TEST_F(InterfaceEditCommands, ImportWithReplaceTakesThePlaceOfTheSameName) {
    ApiInfo newBeta = Beta();
    newBeta.SuccessValue = "replaced";
    ApiInfo gamma = Beta();
    gamma.InterFaceName = "gamma";
    // gamma, which is new, stands before beta, which clashes. Without --replace the import fails
    // at the second entry, and gamma must not have been saved by then.
    dir_.Write("more.json", "[{\"InterFaceName\": \"gamma\", \"CommonUrl\": \"" + gamma.CommonUrl +
                                "\", \"SuccessValue\": \"success\"},\n"
                                " {\"InterFaceName\": \"beta\", \"CommonUrl\": \"" +
                                newBeta.CommonUrl + "\", \"SuccessValue\": \"replaced\"}]");
    ExpectRefused({"import", "more.json"}, AlreadyNamed("beta"));

    Succeeds({"interfaces", "import", "more.json", "--replace"});
    // The replaced beta keeps its second place and gamma goes to the end, although the import file
    // lists them the other way round.
    EXPECT_EQ(Config(), ConfigOf({Alpha(), newBeta, gamma}));
}

TEST_F(InterfaceEditCommands, RefusalsLeaveTheFileUntouched) {
    // These commands are well formed and fail against the list, hence exit code 1. Leaving out
    // --success belongs here and not with the usage errors, and an empty --success counts as
    // given: it would clear alpha's text and is refused.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"add", "alpha", "--url", "u", "--success", "s"}, AlreadyNamed("alpha")},
        {{"add", "gamma", "--url", "u"}, NoSuccessText("gamma")},
        {{"set", "alpha", "--success", ""}, NoSuccessText("alpha")},
        {{"set", "beta", "--rename", "alpha"}, AlreadyNamed("alpha")},
        {{"set", "nope", "--get"}, NoSuchInterface("nope")},
        {{"delete", "nope"}, NoSuchInterface("nope")},
        {{"show", "nope"}, NoSuchInterface("nope")},
        {{"import", "missing.json"}, "…missing.json: cannot be read\n"},
    };
    for (const auto& [args, err] : cases) {
        ExpectRefused(args, err);
    }
}

TEST_F(InterfaceEditCommands, AnImportFileWithAFaultChangesNothing) {
    // Entries are counted from 1, and the name is added to the message when there is one. Field
    // names are case-sensitive: "Apikey" is unknown. That entry lacks a success text too, yet the
    // field is what gets reported, so the form of an entry is checked before the editor's rules.
    const std::pair<const char*, std::string> cases[] = {
        {R"([{"InterFaceName": "x", "Apikey": "k"}])",
         "…import.json: interface 1 (\"x\"): unknown field \"Apikey\"\n"},
        {R"([{"InterFaceName": "x", "SuccessValue": "ok"},)"
         R"( {"InterFaceName": "y", "IsPost": "yes"}])",
         "…import.json: interface 2 (\"y\"): field \"IsPost\" must be true or false\n"},
        {R"({"interfaces": [{"CommonUrl": 5}]})",
         "…import.json: interface 1: field \"CommonUrl\" must be a string\n"},
        {R"({"interfaces": [], "Skin": 1})", "…import.json: unknown top-level field \"Skin\"\n"},
        {R"({"InterFaceName": "x"})", "…import.json: not a JSON array of interfaces\n"},
        {R"([{"InterFaceName": "x", "SuccessValue": "ok"},)"
         R"( {"InterFaceName": "x", "SuccessValue": "ok"}])",
         AlreadyNamed("x")},
        {R"([{"InterFaceName": "x"}])", NoSuccessText("x")},
        {R"([{"InterFaceName": "x")", "…import.json: [json.exception.parse_error"},
    };
    // In the case with two entries named x neither is in system.xml, so they clash with each
    // other: names are compared within the file as well. The first x would be valid alone and
    // still must not be saved.
    for (const auto& [json, err] : cases) {
        SCOPED_TRACE(json);
        dir_.Write("import.json", json);
        ExpectRefused({"import", "import.json"}, err);
    }
}

TEST_F(InterfaceEditCommands, AChangeThatCannotBeSavedFails) {
    const std::string before = Config();
    // The list can still be loaded, so the command gets as far as the save and fails there.
    std::filesystem::permissions(dir_.File("system.xml"), std::filesystem::perms::owner_read);
    const auto result = RunCli({"interfaces", "delete", "beta"});
    EXPECT_EQ(result.ExitCode, 1);
    // Only the start of the message is checked; what follows the colon is left open.
    EXPECT_EQ(result.Err.rfind("接口保存失败: ", 0), 0u) << result.Err;
    EXPECT_EQ(Config(), before);
}

TEST_F(InterfaceEditCommands, UsageErrorsStartNothing) {
    // Each line breaks a rule of the command line itself. --field refuses CommonUrl, a real field,
    // because the URL has its own option, and it refuses ApiKey without an equals sign. --get and
    // --post exclude each other, and delete takes a single name.
    const std::vector<std::string> cases[] = {
        {"add", "gamma"},
        {"add", "--url", "u"},
        {"add", "gamma", "--url", "u", "--success", "s", "--field", "Nope=1"},
        {"add", "gamma", "--url", "u", "--success", "s", "--field", "CommonUrl=u"},
        {"add", "gamma", "--url", "u", "--success", "s", "--field", "ApiKey"},
        {"add", "gamma", "--url", "u", "--success", "s", "--get", "--post", "x"},
        {"set"},
        {"set", "alpha", "--url"},
        {"delete", "alpha", "beta"},
        {"show", "alpha", "--xml"},
        {"export"},
        {"import"},
        {"import", "a.json", "--merge"},
    };
    // With the file gone beforehand, its absence at the end shows that none of these commands
    // wrote an interface list.
    std::filesystem::remove(dir_.File("system.xml"));
    for (const auto& words : cases) {
        std::vector<std::string> args{"interfaces"};
        args.insert(args.end(), words.begin(), words.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const auto result = RunCli(args);
        EXPECT_EQ(result.ExitCode, 2);
        EXPECT_NE(result.Err.find("usage:"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.File("system.xml")));
}

// The request options: set with --option in the words of system.xml, shown by show (secrets in
// header lines masked), carried by export and import, and written as the extra tags.
TEST_F(InterfaceEditCommands, RequestOptionsAreSetShownAndCarried) {
    Succeeds({"interfaces", "set", "beta", "--option", "RequestHeader=X-Api-Key: LITERAL-KEY",
              "--option", "RequestHeader=Authorization: Bearer $APIKEY$", "--option",
              "BodyType=Json", "--option", "SuccessRule=JsonPointer", "--success",
              "/status=SUCCESS", "--option", "MaxPerMinute=60"});
    ApiInfo expected = Beta();
    expected.SuccessValue = "/status=SUCCESS";
    expected.Options.Headers = {"X-Api-Key: LITERAL-KEY", "Authorization: Bearer $APIKEY$"};
    expected.Options.Body = BodyType::Json;
    expected.Options.SuccessKind = RuleKind::JsonPointer;
    expected.Options.MaxPerMinute = 60;
    const std::string written = ConfigOf({Alpha(), expected});
    EXPECT_EQ(Config(), written);

    const std::string shown = Succeeds({"interfaces", "show", "beta"}).Out;
    EXPECT_NE(shown.find("\nRegYear: \nRequestHeader: X-Api-Key: ********\n"
                         "RequestHeader: Authorization: Bearer $APIKEY$\nBodyType: Json\n"
                         "SuccessRule: JsonPointer\nMaxPerMinute: 60\n"),
              std::string::npos)
        << shown;

    // Header lines given again replace the list; a default word sets an option back.
    Succeeds({"interfaces", "set", "beta", "--option", "RequestHeader=Accept: */*", "--option",
              "BodyType=Form"});
    expected.Options.Headers = {"Accept: */*"};
    expected.Options.Body = BodyType::Form;
    EXPECT_EQ(Config(), ConfigOf({Alpha(), expected}));

    Succeeds({"interfaces", "export", "all.json", "--reveal"});
    const auto exported = nlohmann::json::parse(dir_.Read("all.json"));
    EXPECT_FALSE(exported[0].contains("Options")) << "a plain interface looks as it always did";
    EXPECT_EQ(exported[1]["Options"], nlohmann::json::parse(R"({"RequestHeader":["Accept: */*"],
                                        "SuccessRule":"JsonPointer","MaxPerMinute":"60"})"));
    const std::string before = Config();
    dir_.Write("system.xml", ConfigOf({}));
    Succeeds({"interfaces", "import", "all.json"});
    EXPECT_EQ(Config(), before);

    // A word the option does not have is a usage error, a bad option in a file a refusal.
    EXPECT_EQ(RunCli({"interfaces", "set", "beta", "--option", "BodyType=Yaml"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"interfaces", "set", "beta", "--option", "Nope=1"}).ExitCode, 2);
    dir_.Write("bad.json", R"([{"InterFaceName":"x","Options":{"MaxPerSecond":"-1"}}])");
    EXPECT_EQ(RunCli({"interfaces", "import", "bad.json"}).ExitCode, 1);
    EXPECT_EQ(Config(), before);
}

TEST_F(InterfaceEditCommands, AMalformedFunctionIsRefusedAtTheSave) {
    const std::string before = Config();
    // The command line is in order, so this is a failure (1) and not a usage error (2). The
    // message gives the field in brackets, quotes the unknown function whole and names the
    // interface, and the changed URL must not reach the file.
    const auto result =
        RunCli({"interfaces", "set", "beta", "--url", "http://127.0.0.1/b?s=${md4:$DOMAIN$}"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "regsniper-cli: [网址] 未知的函数：${md4:$DOMAIN$}: \"beta\" cannot be "
                          "saved as written\n");
    EXPECT_EQ(Config(), before);
}

TEST_F(InterfaceEditCommands, PresetsAreListedAndAddAnInterfaceToFillIn) {
    const std::string list = Succeeds({"interfaces", "presets"}).Out;
    // Each preset has one line of identifier, title and source, separated by tabs; the identifier
    // is what --preset takes.
    for (const InterfacePreset& preset : InterfacePresets()) {
        EXPECT_NE(list.find(preset.Id + "\t" + preset.Title + "\t" + preset.Source + "\n"),
                  std::string::npos)
            << list;
    }
    const InterfacePreset& first = InterfacePresets().front();
    const auto added =
        Succeeds({"interfaces", "add", "mine", "--preset", first.Id, "--field", "ApiKey=MY-KEY"});
    // A plain add prints nothing, but with a preset it prints the preset's note.
    EXPECT_EQ(added.Out, first.Note + "\n");
    // Everything but the name and the key comes from the preset's record, which is why the command
    // above needs neither --url nor --success.
    ApiInfo expected = first.Record;
    expected.InterFaceName = "mine";
    expected.ApiKey = "MY-KEY";
    EXPECT_EQ(Config(), ConfigOf({Alpha(), Beta(), expected}));
    // An unknown preset is a usage error, unlike an unknown interface name, which fails with 1.
    EXPECT_EQ(RunCli({"interfaces", "add", "other", "--preset", "no-such"}).ExitCode, 2);
}
