// The one rule of what is a credential: which fields, parameters, members and headers of an
// interface are hidden when it is shown, and which values a request, a reply or an event hides.
#include "core/interfaces/Credentials.h"
#include "core/interfaces/AttemptEvent.h"
#include "core/interfaces/InterfacePresets.h"
#include "core/interfaces/RequestBuilder.h"
#include "core/text/Digests.h"

#include <gtest/gtest.h>

using namespace regsniper;

TEST(Credentials, ShownInterfacesHideEveryCredentialAndKeepTheRest) {
    ApiInfo api;
    api.InterFaceName = "key-named interface";
    api.ApiKey = "K-1";
    api.ApiName = "sk1_secret";
    api.AccountUserName = "alice";
    api.Email = "token@example.com";
    api.CommonUrl = "https://r/reg?d=$DOMAIN$&apikey=LITERAL&Sign=abc&user=alice&key=$APIKEY$";
    api.PostData = "domain=$DOMAIN$&passwd=hunter2&note=open";
    api.Options.Headers = {"Authorization: Bearer tok-1", "X-Api-Key: 123", "X-Trace: 9",
                           "X-Auth-Token: $APIKEY$"};
    const ApiInfo shown = MaskCredentials(api);
    EXPECT_EQ(shown.ApiKey, kSecretMask);
    EXPECT_EQ(shown.ApiName, kSecretMask);
    EXPECT_EQ(shown.AccountUserName, "alice") << "a user name sent as a user name is no secret";
    EXPECT_EQ(shown.InterFaceName, api.InterFaceName);
    EXPECT_EQ(shown.Email, api.Email);
    EXPECT_EQ(shown.CommonUrl,
              "https://r/reg?d=$DOMAIN$&apikey=********&Sign=********&user=alice&key=$APIKEY$");
    EXPECT_EQ(shown.PostData, "domain=$DOMAIN$&passwd=********&note=open");
    EXPECT_EQ(shown.Options.Headers,
              (std::vector<std::string>{"Authorization: Bearer ********", "X-Api-Key: ********",
                                        "X-Trace: 9", "X-Auth-Token: $APIKEY$"}));
}

TEST(Credentials, TheAccountNameIsACredentialWhereTheInterfaceSendsItAsOne) {
    struct Case {
        const char* Name;
        std::string Url;
        std::string Header;
        bool Secret;
    };
    const Case cases[] = {
        {"in a URL user parameter", "https://r/?user=$ACCOUNTUSERNAME$", "", false},
        {"in a URL secret parameter", "https://r/?secret=$ACCOUNTUSERNAME$", "", true},
        {"in a Basic credential", "https://r/",
         "Authorization: Basic ${base64:$ACCOUNTUSERNAME$:x}", true},
        {"in a plain header", "https://r/", "X-User: $ACCOUNTUSERNAME$", false},
    };
    for (const Case& c : cases) {
        ApiInfo api;
        api.AccountUserName = "acct-9";
        api.CommonUrl = c.Url;
        if (!c.Header.empty()) {
            api.Options.Headers = {c.Header};
        }
        const auto values = CredentialValuesOf(api);
        EXPECT_EQ(std::find(values.begin(), values.end(), "acct-9") != values.end(), c.Secret)
            << c.Name;
        EXPECT_EQ(MaskCredentials(api).AccountUserName == kSecretMask, c.Secret) << c.Name;
    }
    const InterfacePreset* namecom = FindInterfacePreset("namecom-core-v1");
    ASSERT_NE(namecom, nullptr);
    ApiInfo fromPreset = namecom->Record;
    fromPreset.AccountUserName = "acct-9";
    EXPECT_EQ(MaskCredentials(fromPreset).AccountUserName, kSecretMask);
}

TEST(Credentials, JsonBodiesHideSecretMembersOnly) {
    EXPECT_EQ(MaskJsonMembers(R"({"apikey": "pk1_x", "secretapikey":"$APINAME$", "d":"key",)"
                              R"( "token":"a\"b", "n": 5, "password":""})"),
              R"({"apikey": "********", "secretapikey":"$APINAME$", "d":"key",)"
              R"( "token":"********", "n": 5, "password":""})");
    EXPECT_EQ(MaskJsonMembers(R"({"key":"open)"), R"({"key":"open)") << "an open string stays";
}

TEST(Credentials, TheDryRunHidesEachCredentialInEveryFormItTakes) {
    ApiInfo api;
    api.IsPost = true;
    api.ApiKey = "K-secret-1";
    api.ApiName = "N-secret-2";
    api.CommonUrl = "https://r.example/reg?k=$APIKEY$&d=$DOMAIN$&login_pwd=pw1";
    api.PostData = "user=me&password=hunter2&n=$APINAME$";
    RequestOptions options;
    options.EncodeFieldValues = true;
    options.Headers = {"X-Digest: ${base64:$APIKEY$}", "X-Api-Key: static-123",
                       "Authorization: Basic ${base64:me:$APINAME$}"};
    const HttpRequestInfo request =
        BuildRegistrationRequest(api, options, "example.com", AttemptContext{}, "");
    const std::string shown = DescribeRequest(request, options.Encoding, CredentialValuesOf(api));
    for (const std::string& secret :
         {std::string("K-secret-1"), std::string("N-secret-2"), Base64Of("K-secret-1"),
          std::string("pw1"), std::string("hunter2"), std::string("static-123"),
          Base64Of("me:N-secret-2")}) {
        EXPECT_EQ(shown.find(secret), std::string::npos) << secret << " in\n" << shown;
    }
    EXPECT_NE(shown.find("d=example.com"), std::string::npos) << shown;
    EXPECT_NE(shown.find("user=me&"), std::string::npos) << shown;
}

TEST(Credentials, AReplyThatEchoesAKeyCarriesTheMaskInItsEvent) {
    ApiInfo api;
    api.InterFaceName = "echo";
    api.ApiKey = "K-echoed";
    RegistrationReply reply;
    reply.Text = "bad key K-echoed for you";
    reply.Reason = "HTTP 403 K-echoed";
    const AttemptFinished event =
        AttemptFinishedEvent("a.com", api, 1, reply, AttemptVerdict::Failure);
    EXPECT_EQ(event.Interface, "echo");
    EXPECT_EQ(event.ReplyHead, "bad key ******** for you");
    EXPECT_EQ(event.Error, "HTTP 403 ********");
}
