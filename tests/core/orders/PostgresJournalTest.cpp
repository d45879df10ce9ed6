// What only the shared PostgreSQL journal does: claims held by database sessions (another
// process's, a dead one's, one whose connection broke), the password kept out of every text, and
// many processes making the tables at once.
#include "core/orders/PostgresOrderStore.h"

#include "core/runtime/EventBus.h"
#include "support/TestPostgres.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <map>
#include <thread>

namespace regsniper {
namespace {

using test::TestPostgresDatabase;

OrderDraft Draft(const std::string& domain, int64_t plannedMs = 0) {
    OrderDraft draft;
    draft.Domain = domain;
    draft.Interface = "主接口";
    draft.Engine = EngineKind::Batch;
    draft.Run = 1;
    draft.Attempt = 1;
    draft.PlannedMs = plannedMs;
    return draft;
}

class PostgresJournalTest : public ::testing::Test {
protected:
    void SetUp() override { REGSNIPER_TEST_POSTGRES(database_); }

    std::unique_ptr<OrderStore> Open() {
        JournalResult result;
        auto store = OpenPostgresOrderStore(database_.Url, "", result);
        EXPECT_TRUE(store) << result.Error;
        return store;
    }

    // Ends `store`'s database session from the server's side, as a dropped network would.
    void CutSession(const OrderStore& store) {
        PGconn* admin = PQconnectdb(database_.Url.c_str());
        const std::string name = "regsniper " + store.Owner();
        const char* params[] = {name.c_str()};
        PGresult* result = PQexecParams(admin,
                                        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                        " WHERE application_name = $1",
                                        1, nullptr, params, nullptr, nullptr, 0);
        ASSERT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(admin);
        ASSERT_EQ(PQntuples(result), 1);
        PQclear(result);
        PQfinish(admin);
    }

    TestPostgresDatabase database_;
};

TEST_F(PostgresJournalTest, AClaimStopsEveryOtherProcessUntilItIsGivenBack) {
    auto first = Open();
    auto second = Open();
    ASSERT_TRUE(first && second);
    ASSERT_NE(first->Owner(), second->Owner());

    EXPECT_TRUE(first->Claim("example.com").Ok());
    EXPECT_TRUE(first->Claim("example.com").Ok()) << "taking it again";
    EXPECT_EQ(second->Claim("Example.COM").Status, JournalStatus::Busy) << "case does not matter";
    EXPECT_TRUE(second->Claim("other.com").Ok());

    EXPECT_TRUE(first->Release("example.com").Ok());
    EXPECT_TRUE(second->Claim("example.com").Ok());
    EXPECT_EQ(first->Claim("example.com").Status, JournalStatus::Busy);
}

TEST_F(PostgresJournalTest, ADeadProcessesClaimsEndAndItsOpenOrdersBecomeAmbiguous) {
    auto survivor = Open();
    auto dying = Open();
    ASSERT_TRUE(survivor && dying);
    int64_t sent = 0, prepared = 0, live = 0;
    ASSERT_TRUE(dying->Claim("example.com").Ok());
    ASSERT_TRUE(dying->WriteOpen(Draft("example.com"), sent).Ok());
    // A prepared order for a moment still to come was never let go.
    ASSERT_TRUE(dying->WriteOpen(Draft("later.com", WallClockMs() + 3600000), prepared).Ok());
    ASSERT_TRUE(survivor->WriteOpen(Draft("mine.com"), live).Ok());

    int64_t changed = -1;
    ASSERT_TRUE(survivor->RecoverAbandoned(changed).Ok());
    EXPECT_EQ(changed, 0) << "the other process still runs";
    EXPECT_EQ(survivor->Claim("example.com").Status, JournalStatus::Busy);

    // Its session ends without a word, as a killed process's does; the server lets its locks
    // go a moment later.
    dying.reset();
    EXPECT_TRUE(test::WaitUntil([&] { return survivor->Claim("example.com").Ok(); }));
    auto restarted = Open();
    ASSERT_TRUE(restarted);
    ASSERT_TRUE(restarted->RecoverAbandoned(changed).Ok());
    EXPECT_EQ(changed, 2);

    std::vector<OrderRow> rows;
    ASSERT_TRUE(restarted->List({}, rows).Ok());
    std::map<int64_t, OrderState> states;
    for (const OrderRow& row : rows) {
        states[row.Id] = row.State;
    }
    EXPECT_EQ(states[sent], OrderState::Ambiguous);
    EXPECT_EQ(states[prepared], OrderState::NotSent);
    EXPECT_EQ(states[live], OrderState::Open) << "the survivor's order is still in flight";
}

TEST_F(PostgresJournalTest, ABrokenConnectionTakesItsClaimsBackOrLosesThem) {
    auto store = Open();
    auto other = Open();
    ASSERT_TRUE(store && other);
    ASSERT_TRUE(store->Claim("kept.com").Ok());
    ASSERT_TRUE(store->Claim("lost.com").Ok());
    CutSession(*store);
    // While the session is gone another process takes one of the domains.
    ASSERT_TRUE(other->Claim("lost.com").Ok());

    int64_t id = 0;
    JournalResult first = store->WriteOpen(Draft("kept.com"), id);
    if (!first.Ok()) { // the cut was seen by this call: the next one connects again
        first = store->WriteOpen(Draft("kept.com"), id);
    }
    EXPECT_TRUE(first.Ok()) << first.Error;
    EXPECT_EQ(other->Claim("kept.com").Status, JournalStatus::Busy) << "taken back";

    const JournalResult lost = store->WriteOpen(Draft("lost.com"), id);
    EXPECT_EQ(lost.Status, JournalStatus::Failed);
    EXPECT_NE(lost.Error.find("lost.com"), std::string::npos) << lost.Error;
}

TEST_F(PostgresJournalTest, ThePasswordNeverShowsInAnError) {
    const std::string wrong = "Wr0ng-Secret-42";
    struct Case {
        std::string Url;
        std::string Password;
        bool Opens;
        std::string Secret;
    };
    const std::string withUrlPassword =
        "postgresql://regsniper_password:" + wrong + "@" +
        database_.PasswordRoleUrl.substr(database_.PasswordRoleUrl.find('@') + 1);
    const Case cases[] = {
        {database_.PasswordRoleUrl, test::kTestPostgresPassword, true, ""},
        {database_.PasswordRoleUrl, wrong, false, wrong},
        {withUrlPassword, "", false, wrong},
        {withUrlPassword, test::kTestPostgresPassword, true, ""}, // the setting wins
    };
    for (const Case& c : cases) {
        JournalResult result;
        auto store = OpenPostgresOrderStore(c.Url, c.Password, result);
        EXPECT_EQ(store != nullptr, c.Opens) << c.Url << " " << result.Error;
        if (!c.Opens) {
            EXPECT_NE(result.Error.find("regsniper_password@"), std::string::npos) << result.Error;
            EXPECT_EQ(result.Error.find(c.Secret), std::string::npos) << result.Error;
        }
    }
}

TEST_F(PostgresJournalTest, ManyProcessesStartingAtOnceShareOneSchema) {
    constexpr int kStores = 8;
    std::vector<std::unique_ptr<OrderStore>> stores(kStores);
    std::vector<std::string> errors(kStores);
    std::vector<std::thread> openers;
    for (int i = 0; i < kStores; ++i) {
        openers.emplace_back([&, i] {
            JournalResult result;
            stores[i] = OpenPostgresOrderStore(database_.Url, "", result);
            errors[i] = result.Error;
        });
    }
    for (std::thread& opener : openers) {
        opener.join();
    }
    for (int i = 0; i < kStores; ++i) {
        EXPECT_TRUE(stores[i]) << errors[i];
    }
}

} // namespace
} // namespace regsniper
