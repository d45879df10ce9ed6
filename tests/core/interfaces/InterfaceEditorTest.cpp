// The rules for changing InterfaceList, on a bare state: refusals change nothing, the page's
// leniency (warn, allow a second name) against the command line's refusals, and imports that
// are all or nothing.
#include "core/interfaces/InterfaceEditor.h"

#include <gtest/gtest.h>

using namespace regsniper;

namespace {

// The success marker defaults to "OK" so a record passes the empty-marker check unless a test
// hands in "" to trip it. The URL follows the name, and neither method flag is set here.
ApiInfo Named(const std::string& name, const std::string& success = "OK") {
    ApiInfo api;
    api.InterFaceName = name;
    api.CommonUrl = "http://127.0.0.1/" + name;
    api.SuccessValue = success;
    return api;
}

// Keeps list order and duplicates, so one comparison shows both which records exist and where they
// stand.
std::vector<std::string> Names(const AppState& state) {
    std::vector<std::string> names;
    for (const ApiInfo& api : state.InterfaceList) {
        names.push_back(api.InterFaceName);
    }
    return names;
}

// Looks at the result alone; whether the list stayed as it was is for the calling test to compare.
void ExpectRefused(const InterfaceEditResult& result, InterfaceEditStatus status,
                   const char* message, const std::string& subject) {
    EXPECT_EQ(result.Status, status);
    EXPECT_EQ(result.Error, message);
    EXPECT_EQ(result.Subject, subject);
    EXPECT_FALSE(result.Changed);
}

class InterfaceEditorTest : public ::testing::Test {
protected:
    // Index 0 is alpha, 1 and 2 share the name beta, and 3 is the first index out of range. The
    // shared name lets the tests tell the first of a name from a later one.
    void SetUp() override { state_.InterfaceList = {Named("alpha"), Named("beta"), Named("beta")}; }
    AppState state_;
};

} // namespace

TEST_F(InterfaceEditorTest, AddAppendsAndRefusesATakenName) {
    const auto added = AddInterface(state_, Named("gamma"), EditChecks::Refuse);
    EXPECT_TRUE(added.Ok());
    EXPECT_TRUE(added.Changed);
    EXPECT_TRUE(added.Warnings.empty());
    EXPECT_EQ(state_.InterfaceList.back(), Named("gamma"));

    // Taken after gamma went in, so the comparison below covers the two refused adds alone.
    const ApiList before = state_.InterfaceList;
    // Adding under a taken name is refused in either mode; the page's leniency about second names
    // is for renames. The marker "other" would make an overwritten alpha show up in the
    // comparison.
    for (EditChecks checks : {EditChecks::Warn, EditChecks::Refuse}) {
        ExpectRefused(AddInterface(state_, Named("alpha", "other"), checks),
                      InterfaceEditStatus::NameExists, "接口已经存在", "alpha");
    }
    EXPECT_EQ(state_.InterfaceList, before);
}

TEST_F(InterfaceEditorTest, EmptySuccessMarkerWarnsOnThePageAndIsRefusedElsewhere) {
    // Under Warn the record is stored and the remark comes back in Warnings, with Ok() still true.
    const auto warned = AddInterface(state_, Named("gamma", ""), EditChecks::Warn);
    EXPECT_TRUE(warned.Ok());
    EXPECT_EQ(warned.Warnings, std::vector<std::string>{"返回值为空"});
    EXPECT_EQ(Names(state_).back(), "gamma");

    const ApiList before = state_.InterfaceList;
    ExpectRefused(AddInterface(state_, Named("delta", ""), EditChecks::Refuse),
                  InterfaceEditStatus::EmptySuccessValue, "返回值为空", "delta");
    const auto clear = [](ApiInfo& api) { api.SuccessValue.clear(); };
    // The edit itself empties the marker, so the refusal has to leave the stored alpha without any
    // trace of that edit.
    ExpectRefused(UpdateInterface(state_, 0, "alpha", clear, EditChecks::Refuse),
                  InterfaceEditStatus::EmptySuccessValue, "返回值为空", "alpha");
    EXPECT_EQ(state_.InterfaceList, before);

    // The same edit passes under Warn: the marker is really emptied and the result carries the
    // warning.
    const auto saved = UpdateInterface(state_, 0, "alpha", clear, EditChecks::Warn);
    EXPECT_EQ(saved.Warnings, std::vector<std::string>{"返回值为空"});
    EXPECT_EQ(state_.InterfaceList[0].SuccessValue, "");
}

TEST_F(InterfaceEditorTest, UpdateEditsOnlyTheInterfaceStillShownUnderItsName) {
    const auto rename = [](ApiInfo& api) {
        api.InterFaceName = "alpha2";
        api.ApiKey = "K";
    };
    struct Case {
        int index;
        const char* name;
    };
    // Index 1 exists but holds beta, -1 lies before the list and 3 just past its end. Checking the
    // name as well as the index catches a list that has moved since the caller read it.
    for (const Case c : {Case{1, "alpha"}, Case{-1, "alpha"}, Case{3, "alpha"}}) {
        ExpectRefused(UpdateInterface(state_, c.index, c.name, rename, EditChecks::Warn),
                      InterfaceEditStatus::WrongInterface, "选择错误接口", c.name);
    }
    const auto result = UpdateInterface(state_, 0, "alpha", rename, EditChecks::Refuse);
    EXPECT_TRUE(result.Ok());
    EXPECT_TRUE(result.Changed);
    // A renamed record keeps its place; it is not removed and appended again.
    EXPECT_EQ(Names(state_), (std::vector<std::string>{"alpha2", "beta", "beta"}));
    EXPECT_EQ(state_.InterfaceList[0].ApiKey, "K");

    // An edit that alters nothing is accepted even under Refuse: the record's own name does not
    // count as taken. Changed stays false, which tells the caller there is nothing to save.
    const auto same = UpdateInterface(
        state_, 0, "alpha2", [](ApiInfo&) {}, EditChecks::Refuse);
    EXPECT_TRUE(same.Ok());
    EXPECT_FALSE(same.Changed) << "nothing to save";
}

TEST_F(InterfaceEditorTest, RenameOntoATakenNameIsAllowedOnThePageOnly) {
    const auto toBeta = [](ApiInfo& api) { api.InterFaceName = "beta"; };
    // The subject is the name that clashes, beta, and not alpha, under which the record was
    // addressed.
    ExpectRefused(UpdateInterface(state_, 0, "alpha", toBeta, EditChecks::Refuse),
                  InterfaceEditStatus::NameExists, "接口已经存在", "beta");
    EXPECT_EQ(Names(state_), (std::vector<std::string>{"alpha", "beta", "beta"}));
    EXPECT_TRUE(UpdateInterface(state_, 0, "alpha", toBeta, EditChecks::Warn).Ok());
    EXPECT_EQ(Names(state_), (std::vector<std::string>{"beta", "beta", "beta"}));
}

TEST_F(InterfaceEditorTest, DeleteRemovesTheFirstOfItsNameAndReadFindsIt) {
    // Marks the later beta, so the key on the survivor tells which of the two was deleted.
    state_.InterfaceList[2].ApiKey = "second";
    EXPECT_TRUE(DeleteInterface(state_, "beta").Changed);
    // Stops the test on a mismatch, because the next line reads element 1 of the shortened list.
    ASSERT_EQ(Names(state_), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(state_.InterfaceList[1].ApiKey, "second");
    ExpectRefused(DeleteInterface(state_, "gamma"), InterfaceEditStatus::WrongInterface,
                  "选择错误接口", "gamma");

    ApiInfo read;
    EXPECT_TRUE(ReadInterface(state_, "beta", read).Ok());
    EXPECT_EQ(read.ApiKey, "second");
    EXPECT_EQ(ReadInterface(state_, "gamma", read).Status, InterfaceEditStatus::WrongInterface);
    // With one beta gone, the other sits at index 1 behind alpha; -1 stands for a name that is not
    // in the list.
    EXPECT_EQ(FindInterface(state_, "beta"), 1);
    EXPECT_EQ(FindInterface(state_, "gamma"), -1);
}

TEST_F(InterfaceEditorTest, MethodChoiceSetsOneFlagAndClearsTheOther) {
    state_.InterfaceList[1].IsGet = true;
    state_.InterfaceList[1].IsPost = true; // as a hand-edited file may have it
    const auto post = ChooseInterfaceMethod(state_, 1, HttpMethod::Post);
    // IsPost was already true, so it is the clearing of IsGet that counts as the change here.
    EXPECT_TRUE(post.Changed);
    EXPECT_TRUE(state_.InterfaceList[1].IsPost);
    EXPECT_FALSE(state_.InterfaceList[1].IsGet);
    EXPECT_FALSE(ChooseInterfaceMethod(state_, 1, HttpMethod::Post).Changed);
    EXPECT_TRUE(ChooseInterfaceMethod(state_, 1, HttpMethod::Get).Changed);
    EXPECT_TRUE(state_.InterfaceList[1].IsGet);
    EXPECT_FALSE(state_.InterfaceList[1].IsPost);
    EXPECT_EQ(ChooseInterfaceMethod(state_, 3, HttpMethod::Post).Status,
              InterfaceEditStatus::WrongInterface);
}

TEST_F(InterfaceEditorTest, ImportIsAllOrNothing) {
    // Shares its name with a stored record but has another marker, so a replacement can be told
    // from the original.
    ApiInfo newAlpha = Named("alpha", "replaced");
    struct Case {
        const char* name;
        ApiList records;
        bool replace;
        InterfaceEditStatus status;
        const char* subject;
    };
    // Each case puts a sound gamma first, so an import that wrote records as it went would leave
    // it behind. The replace flag lifts the refusal for names already in the list, not for a name
    // that occurs twice within one import.
    const Case refused[] = {
        {"a name in the list",
         {Named("gamma"), newAlpha},
         false,
         InterfaceEditStatus::NameExists,
         "alpha"},
        {"one name twice",
         {Named("gamma"), Named("gamma")},
         true,
         InterfaceEditStatus::NameExists,
         "gamma"},
        {"no success marker",
         {Named("gamma"), Named("delta", "")},
         true,
         InterfaceEditStatus::EmptySuccessValue,
         "delta"},
    };
    const ApiList before = state_.InterfaceList;
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const auto result = ImportInterfaces(state_, c.records, c.replace);
        EXPECT_EQ(result.Status, c.status);
        EXPECT_EQ(result.Subject, c.subject);
        EXPECT_EQ(state_.InterfaceList, before);
    }

    // The stored alpha is overwritten in place and gamma goes to the end, although the import
    // gives them the other way round.
    const auto replaced = ImportInterfaces(state_, {Named("gamma"), newAlpha}, true);
    EXPECT_TRUE(replaced.Changed);
    EXPECT_EQ(Names(state_), (std::vector<std::string>{"alpha", "beta", "beta", "gamma"}));
    EXPECT_EQ(state_.InterfaceList[0].SuccessValue, "replaced");
    // Replacing a record with an identical one, or importing nothing, is no change.
    EXPECT_FALSE(ImportInterfaces(state_, {newAlpha}, true).Changed);
    EXPECT_FALSE(ImportInterfaces(state_, {}, false).Changed);
}

// A template fault shows when the interface is saved, on the page as in a script, naming where
// it is; nothing of the list changes.
TEST_F(InterfaceEditorTest, AMalformedTemplateOrOptionIsRefusedAtTheSave) {
    struct Case {
        const char* Name;
        void (*Edit)(ApiInfo&);
        const char* Message;
    };
    const Case cases[] = {
        {"url", [](ApiInfo& a) { a.CommonUrl += "?s=${md4:x}"; }, "[网址] 未知的函数：${md4:x}"},
        {"body", [](ApiInfo& a) { a.PostData = "sig=${hmac_sha1:key}"; },
         "[POST数据] 密钥与文本之间缺少冒号：${hmac_sha1:key}"},
        {"header", [](ApiInfo& a) { a.Options.Headers = {"X-Sign: ${sha256:abc"}; },
         "[请求头] 函数缺少右括号 }：${sha256:abc"},
        {"header without a name", [](ApiInfo& a) { a.Options.Headers = {"no colon"}; },
         "[高级设置] 请求头应为一行“名称: 值”：no colon"},
        // A value past 64 KiB is no registrar's, and a template naming it many times would make
        // a request of megabytes.
        {"value too long", [](ApiInfo& a) { a.ApiName = std::string(64 * 1024 + 1, 'n'); },
         "[ApiName] 内容超过 64 KiB"},
        {"header too long",
         [](ApiInfo& a) { a.Options.Headers = {"X-Big: " + std::string(64 * 1024, 'h')}; },
         "[请求头] 内容超过 64 KiB"},
    };
    const ApiList before = state_.InterfaceList;
    for (const auto& c : cases) {
        ApiInfo record = Named("gamma");
        c.Edit(record);
        for (EditChecks checks : {EditChecks::Warn, EditChecks::Refuse}) {
            ExpectRefused(AddInterface(state_, record, checks), InterfaceEditStatus::BadTemplate,
                          c.Message, "gamma");
            ExpectRefused(UpdateInterface(state_, 0, "alpha", c.Edit, checks),
                          InterfaceEditStatus::BadTemplate, c.Message, "alpha");
        }
        ExpectRefused(ImportInterfaces(state_, {record}, false), InterfaceEditStatus::BadTemplate,
                      c.Message, "gamma");
    }
    EXPECT_EQ(state_.InterfaceList, before);
    // A sound signed template goes through.
    ApiInfo signed_ = Named("signed");
    signed_.CommonUrl += "?t=$TIMESTAMP$&s=${md5:$APINAME$${sha1:{\"a\":1}}}";
    signed_.Options.Headers = {"Authorization: Bearer $APIKEY$"};
    EXPECT_TRUE(AddInterface(state_, signed_, EditChecks::Refuse).Ok());
}
