#include "core/alerts/AlertDelivery.h"
#include "core/alerts/AlertSink.h"
#include "core/alerts/DesktopNotification.h"
#include "core/alerts/WebhookSigning.h"
#include "core/platform/Environment.h"
#include "support/ChatAlertSettings.h"
#include "support/FakeChatServices.h"
#include "support/FakeRegistrar.h"
#include "support/HistoryEvents.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

constexpr const char* kDingTalkSecret = "SEC-dingtalk-secret";
constexpr const char* kFeishuSecret = "feishu-secret";

// Every chat target switched on and pointed at `fake`, with these secrets.
void PointAt(SettingsTable& settings, const FakeChatServices& fake,
             const std::string& dingTalkSecret, const std::string& feishuSecret) {
    for (const auto& [key, value] : ChatAlertSettings(fake, dingTalkSecret, feishuSecret)) {
        settings.Set(key, value);
    }
}

// The time is in milliseconds and falls in December 2026, far enough from the new year that the
// text shows 2026 in every time zone.
const Alert kSuccess{AlertKind::Success, "好域名.com", "接口甲", 1797000000000};

} // namespace

TEST(WebhookSigning, MatchesTheServicesWorkedExamples) {
    // Worked out with the services' own sample code (Python hmac, base64, quote_plus).
    EXPECT_EQ(DingTalkSign("SECtest", 1700000000000),
              "aZLLrriXgn05YbwaGR7knYsLeJADjr9NwLaNNKpxh4g%3D");
    EXPECT_EQ(DingTalkSign("a", 1700000000000), "7z7j4ji%2FisQ9mhxpYduIKmwk9kHJlz41zsnSjynDgc0%3D");
    EXPECT_EQ(FeishuSign("SECtest", 1700000000), "G7XpBpG8NgG02fJOAhX6FRAObIljmFoxVReo8I62pEk=");
}

TEST(AlertDelivery, EachServiceTakesItsDocumentedMessageSignedOrNot) {
    for (const bool signedRobots : {true, false}) {
        SCOPED_TRACE(signedRobots ? "with secrets" : "without secrets");
        const std::string dingTalk = signedRobots ? kDingTalkSecret : "";
        const std::string feishu = signedRobots ? kFeishuSecret : "";
        // The fake gets the same secrets as the settings, so it accepts a message only if both
        // sides agree; empty ones stand for robots without signing.
        FakeChatServices fake(dingTalk, feishu);
        SettingsTable settings;
        PointAt(settings, fake, dingTalk, feishu);
        const auto targets = EnabledAlertTargets(settings);
        ASSERT_EQ(targets.size(), 5u);
        for (const auto& target : targets) {
            const AlertResult result =
                DeliverAlert(target, kSuccess, AlertDeliveryOptionsFrom(settings));
            EXPECT_TRUE(result.Delivered) << target.Name << ": " << result.Error;
            EXPECT_EQ(result.Tries, 1) << target.Name;
        }
        const auto messages = fake.Messages();
        ASSERT_EQ(messages.size(), 5u);
        for (const auto& message : messages) {
            SCOPED_TRACE(message.Service);
            EXPECT_TRUE(message.Accepted);
            EXPECT_NE(message.Text.find("好域名.com"), std::string::npos);
            EXPECT_NE(message.Text.find("接口甲"), std::string::npos);
            EXPECT_NE(message.Text.find("2026"), std::string::npos);
            // A secret may only be used to compute the signature and must not turn up in the body
            // that is sent.
            for (const char* secret : {kDingTalkSecret, kFeishuSecret}) {
                EXPECT_EQ(message.RawBody.find(secret), std::string::npos);
            }
        }
        // The targets were served one after another, so message 0 belongs to the first of them,
        // the webhook, whose body carries the verdict as a JSON field.
        EXPECT_NE(messages[0].RawBody.find("\"verdict\":\"success\""), std::string::npos);
    }
}

// A webhook behind a private CA is reached once ca_file trusts it, as the registrars are.
TEST(AlertDelivery, AWebhookTrustsTheExtraCaFile) {
    FakeRegistrar hook(FakeRegistrar::Tls::Trusted); // trusts the test CA through ca_file's route
    AlertTarget target;
    target.Kind = AlertTargetKind::Webhook;
    target.Name = "webhook";
    target.Url = hook.Url("/hook");
    const AlertResult result = DeliverAlert(target, kSuccess, {.Tries = 1});
    EXPECT_TRUE(result.Delivered) << result.Error;
    ASSERT_EQ(hook.RequestCount(), 1u);
    EXPECT_EQ(hook.Requests()[0].Target, "/hook");
}

TEST(AlertDelivery, ARefusalIsTriedThreeTimesAndReportedInTheServicesWords) {
    FakeChatServices fake(kDingTalkSecret, kFeishuSecret);
    SettingsTable settings;
    // Each target is spoiled in its own way: wrong signing secrets here, then a wrong token, a
    // wrong address, and a port where nothing listens.
    PointAt(settings, fake, "wrong", "wrong");
    settings.Set("alert_telegram_token", "999:wrong");
    settings.Set("alert_wecom_url", fake.WeComUrl() + "-wrong");
    settings.Set("alert_webhook_url", "http://127.0.0.1:1/nobody-listens");
    // In the order of EnabledAlertTargets, since the loop pairs both lists by index. Three
    // services refuse with HTTP 200 and an error code in the body, so the status alone does not
    // decide whether an alert was delivered.
    const struct {
        const char* Target;
        std::ptrdiff_t Received; // requests that reached the fake: a try, where one listens
        const char* Error;
    } expected[] = {
        {"webhook", 0, "Couldn't connect to server"},
        {"dingtalk", 3, "HTTP 200: 310000 \"sign not match\""},
        {"wecom", 3, "HTTP 200: 93000 \"invalid webhook url\""},
        {"feishu", 3, "HTTP 200: 19021 \"sign match fail"},
        {"telegram", 3, "HTTP 401: 401 \"Unauthorized\""},
    };
    const auto targets = EnabledAlertTargets(settings);
    ASSERT_EQ(targets.size(), 5u);
    for (size_t i = 0; i < targets.size(); ++i) {
        const AlertResult result =
            DeliverAlert(targets[i], kSuccess, AlertDeliveryOptionsFrom(settings));
        EXPECT_EQ(result.Target, expected[i].Target);
        EXPECT_FALSE(result.Delivered);
        EXPECT_EQ(result.Tries, 3);
        // Only the start is compared, so the expected text may stop early, as the one for feishu
        // does.
        EXPECT_EQ(result.Error.rfind(expected[i].Error, 0), 0u) << result.Error;
    }
    const auto messages = fake.Messages();
    for (const auto& target : expected) {
        // The webhook also made three tries, but none could connect, so the fake counts 0 for it
        // and 3 for each of the others.
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const auto& m) { return m.Service == target.Target; }),
                  target.Received)
            << target.Target;
    }
    EXPECT_EQ(messages.size(), 12u) << "three tries for each of the four that listen";
    for (const auto& message : messages) {
        EXPECT_FALSE(message.Accepted) << message.Service;
    }
}

TEST(AlertSink, ASuccessReachesEveryTargetAndAnEmptyEndOnlyThoseThatAskForIt) {
    FakeChatServices fake(kDingTalkSecret, kFeishuSecret);
    SettingsTable settings;
    PointAt(settings, fake, kDingTalkSecret, kFeishuSecret);
    settings.Set("alert_wecom_on_end", "1");
    settings.Set("alert_desktop", "1");
    settings.Set("alert_desktop_on_end", "1");
    // No session bus here: the desktop alert goes to the fallback (the tray message).
    SetEnvironmentValue("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    std::mutex mutex;
    std::vector<std::string> tray;
    SetDesktopFallback([&](const std::string& title, const std::string& body) {
        std::lock_guard lock(mutex);
        tray.push_back(title + "|" + body);
    });
    AlertSink sink(settings);
    const SampleAttempt fail{"a.com", "甲", AttemptVerdict::Failure, 1797000000000, 5, 9, 200,
                             "",      "no"};
    SampleAttempt win = fail;
    win.Verdict = AttemptVerdict::Success;
    for (const auto& e : SnipeRun(1, "a.com", {fail, win}, RunEndReason::Success, 1)) {
        sink.OnEvent(e);
    }
    ASSERT_TRUE(fake.WaitFor(5));
    for (const auto& e : SnipeRun(2, "b.com", {fail}, RunEndReason::Stopped, 1)) {
        sink.OnEvent(e);
    }
    for (const auto& e : SnipeRun(3, "c.com", {}, RunEndReason::Refused, 1)) {
        sink.OnEvent(e);
    }
    ASSERT_TRUE(fake.WaitFor(6));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return tray.size() >= 2;
    }));
    std::this_thread::sleep_for(50ms); // anything more would arrive now
    const auto messages = fake.Messages();
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_EQ(messages.back().Service, "wecom");
    EXPECT_EQ(messages.back().Text.rfind("任务结束，未抢注成功：b.com，接口：甲", 0), 0u);
    std::lock_guard lock(mutex);
    ASSERT_EQ(tray.size(), 2u);
    std::sort(tray.begin(), tray.end()); // delivered on threads of their own: any order
    EXPECT_EQ(tray[0].rfind("任务结束，未抢注成功|任务结束，未抢注成功：b.com，接口：甲", 0), 0u);
    EXPECT_EQ(tray[1].rfind("抢注成功|抢注成功：a.com，接口：甲，时间：", 0), 0u);
    SetDesktopFallback({});
}
