// Where an attempt's order stands after a real exchange with the fake registrar: a reply read
// stands by its verdict; without one, the order is not_sent only when no byte of the request can
// have left, and ambiguous whenever the registrar may have received it.
#include "core/interfaces/Registration.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/FakeRegistrar.h"
#include "support/ScopedTimeouts.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

OrderState Attempt(const ApiInfo& api) {
    const RegistrationReply reply = SubmitRegistration(api, "example.com");
    return OrderOutcomeOf(reply, JudgeReply(api, reply));
}

ApiInfo Interface(const FakeRegistrar& registrar) {
    ApiInfo api = RegistrarInterface(registrar, "reg", "OK", "ERR");
    api.Options.Pending = {RuleKind::Marker, "WAIT"};
    return api;
}

} // namespace

TEST(OrderOutcome, AReadReplyStandsByItsVerdictAndALostOneByWhetherTheRequestLeft) {
    struct Case {
        const char* Name;
        FakeReply Reply;
        OrderState Expected;
    };
    const Case cases[] = {
        {"success", FakeReply::Text("code=OK"), OrderState::Success},
        {"failure", FakeReply::Text("code=ERR"), OrderState::Failure},
        {"queued", FakeReply::Text("code=WAIT"), OrderState::Queued},
        {"a complete reply matching no marker", FakeReply::Text("what?"), OrderState::Unknown},
        {"a complete error status", FakeReply::Text("OK").WithStatus(500), OrderState::Unknown},
        {"reset before any reply", FakeReply::Reset(), OrderState::Ambiguous},
        {"reset in the middle of the reply", FakeReply::Reset("co"), OrderState::Ambiguous},
        {"the failure marker before a reset", FakeReply::Reset("code=ERR\n"), OrderState::Failure},
        {"no reply within the receive time-out", FakeReply::Text("OK").WithDelay(5s),
         OrderState::Ambiguous},
    };
    for (const auto& c : cases) {
        // Only the reply that never comes meets a short time-out: the others take what they take.
        std::optional<ScopedTimeouts> timeouts;
        if (c.Reply.Delay > 0ms) {
            timeouts.emplace(HttpTimeouts{.ReceiveQuiet = 300ms});
        }
        FakeRegistrar registrar;
        registrar.SetReply(c.Reply);
        EXPECT_EQ(Attempt(Interface(registrar)), c.Expected) << c.Name;
    }
}

TEST(OrderOutcome, NothingCanHaveLeftWhenTheConnectionWasNeverMade) {
    int closedPort = 0;
    {
        FakeRegistrar gone;
        closedPort = gone.Port();
    }
    FakeRegistrar untrusted(FakeRegistrar::Tls::UntrustedIssuer);
    ApiInfo refused = Interface(untrusted);
    refused.CommonUrl = "http://127.0.0.1:" + std::to_string(closedPort) + "/reg?d=$DOMAIN$";
    ApiInfo noHost = refused;
    noHost.CommonUrl = "http://registrar.invalid/reg";
    const ApiInfo badCertificate = Interface(untrusted);
    SetProcessCaFile(TestCaFile());
    EXPECT_EQ(Attempt(refused), OrderState::NotSent) << "connection refused";
    EXPECT_EQ(Attempt(noHost), OrderState::NotSent) << "host not found";
    EXPECT_EQ(Attempt(badCertificate), OrderState::NotSent) << "TLS handshake refused";
    EXPECT_EQ(untrusted.RequestCount(), 0u);
}

TEST(OrderOutcome, AStopBeforeTheSendIsNotSentAndOneDuringTheExchangeIsAmbiguous) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Hang());
    const ApiInfo api = Interface(registrar);

    Threads().StopAll();
    EXPECT_EQ(Attempt(api), OrderState::NotSent);
    Threads().Reset();
    EXPECT_EQ(registrar.RequestCount(), 0u);

    auto inFlight = std::async(std::launch::async, [&] { return Attempt(api); });
    ASSERT_TRUE(registrar.WaitForRequests(1, 5s));
    Threads().StopAll();
    ASSERT_EQ(inFlight.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(inFlight.get(), OrderState::Ambiguous);
    Threads().Reset();
}

TEST(OrderOutcome, EveryStateAndResolutionHasItsWord) {
    for (const auto state :
         {OrderState::Open, OrderState::Success, OrderState::Failure, OrderState::Unknown,
          OrderState::Queued, OrderState::NotSent, OrderState::Ambiguous}) {
        EXPECT_EQ(OrderStateFromName(OrderStateName(state)), state);
    }
    EXPECT_STREQ(OrderStateName(OrderState::NotSent), "not_sent");
    for (const auto resolution :
         {OrderResolution::Won, OrderResolution::Lost, OrderResolution::Retry}) {
        EXPECT_EQ(OrderResolutionFromName(OrderResolutionName(resolution)), resolution);
    }
    EXPECT_FALSE(OrderStateFromName("pending"));
    EXPECT_FALSE(OrderResolutionFromName(""));
}
