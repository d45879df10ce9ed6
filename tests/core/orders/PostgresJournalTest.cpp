// What only the shared PostgreSQL journal does: processes of other machines, alive while their
// presence is held; a process whose presence broke; the password kept out of every text; many
// processes making the tables at once.
#include "core/orders/OrderJournal.h"
#include "core/orders/PostgresOrderStore.h"
#include "core/orders/PostgresPresence.h"

#include "core/runtime/EventBus.h"
#include "support/TestPostgres.h"
#include "support/TestWorkDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <filesystem>
#include <thread>

namespace regsniper {
namespace {

using test::TestPostgresDatabase;

// Builds a complete batch order. The interface name is not ASCII, so each write also sends such
// text through the PostgreSQL connection.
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

// A process of another machine: its rows and claims, and its presence while `present` holds.
constexpr const char* kElsewhere = "elsewhere:4242:777";

// `admin_` is a plain libpq session beside the stores under test. The tests use it to play another
// machine, to cut sessions and to look at the tables directly.
class PostgresJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        REGSNIPER_TEST_POSTGRES(database_);
        admin_ = PQconnectdb(database_.Url.c_str());
        ASSERT_EQ(PQstatus(admin_), CONNECTION_OK) << PQerrorMessage(admin_);
    }
    // gtest calls this even when SetUp stopped early; PQfinish accepts the null pointer `admin_`
    // holds until then.
    void TearDown() override { PQfinish(admin_); }

    std::unique_ptr<OrderStore> Open() {
        JournalResult result;
        auto store = OpenPostgresOrderStore(database_.Url, "", result);
        EXPECT_TRUE(store) << result.Error;
        return store;
    }

    // Runs `sql` with text parameters on a session of the test's own; the first value of its
    // first row.
    std::string Sql(const std::string& sql, const std::vector<std::string>& params = {}) {
        // The array only borrows the strings' buffers, so `params` has to outlive the call below,
        // as a reference parameter does. Parameter types are left to the server to infer.
        std::vector<const char*> values;
        for (const std::string& param : params) {
            values.push_back(param.c_str());
        }
        PGresult* result = PQexecParams(admin_, sql.c_str(), static_cast<int>(values.size()),
                                        nullptr, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        EXPECT_TRUE(status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
            << sql << ": " << PQerrorMessage(admin_);
        // The value is copied before PQclear frees the result it points into. No row and an empty
        // first value both come back as an empty string.
        std::string first = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
        PQclear(result);
        return first;
    }

    // Writes straight to the tables, past the store's checks. The same text serves as the domain
    // key, so callers must pass it in lower case for the store to find it.
    void WriteElsewhere(const std::string& claimed, const std::string& open) {
        Sql("INSERT INTO regsniper_claims VALUES($1, $2, 1)", {claimed, kElsewhere});
        Sql("INSERT INTO regsniper_orders(domain, domain_key, interface, engine, run, attempt,"
            " owner, created_ms, state) VALUES($1, $1, 'reg', 'batch', 1, 1, $2, 1, 'open')",
            {open, kElsewhere});
    }

    // PostgreSQL returns a boolean in text form as "t" or "f".
    bool Present(const std::string& owner) { return Sql(PresenceQuery(), {owner}) == "t"; }

    TestPostgresDatabase database_;
    PGconn* admin_ = nullptr;
};

TEST_F(PostgresJournalTest, AProcessOfAnotherMachineRunsWhileItsPresenceIsHeld) {
    auto store = Open();
    ASSERT_TRUE(store);
    WriteElsewhere("theirs.com", "inflight.com");

    // A session-level advisory lock outlasts its statement, so `admin_` holds this owner's
    // presence until it unlocks. The key must be formed as the presence query forms it, which the
    // next line confirms.
    Sql("SELECT pg_advisory_lock(hashtextextended('owner:' || $1, 0))", {kElsewhere});
    ASSERT_TRUE(Present(kElsewhere));
    EXPECT_EQ(store->Claim("THEIRS.com").Status, JournalStatus::Busy);
    int64_t id = 0;
    // The write is tried without holding the claim, which shows that WriteOpen checks claims
    // itself and does not rely on the caller having asked first.
    const JournalResult refused = store->WriteOpen(Draft("theirs.com"), id);
    EXPECT_EQ(refused.Status, JournalStatus::Failed) << "no order of a domain claimed elsewhere";
    // Starts at -1 so that the 0 expected below can only come from the call.
    int64_t changed = -1;
    ASSERT_TRUE(store->RecoverAbandoned(changed).Ok());
    EXPECT_EQ(changed, 0);

    // Its session ends: that machine's process is gone.
    Sql("SELECT pg_advisory_unlock_all()");
    ASSERT_TRUE(store->RecoverAbandoned(changed).Ok());
    // Counts the recovered order only; the claim dropped along with it is not included.
    EXPECT_EQ(changed, 1);
    std::vector<OrderRow> rows;
    ASSERT_TRUE(store->List({.Domain = "inflight.com"}, rows).Ok());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].State, OrderState::Ambiguous);
    // The table is empty because the one claim was the other machine's: this store's own attempt
    // was refused as Busy and left no row.
    EXPECT_EQ(Sql("SELECT count(*) FROM regsniper_claims"), "0") << "its claims are dropped";
    EXPECT_TRUE(store->Claim("theirs.com").Ok());
    EXPECT_TRUE(store->WriteOpen(Draft("theirs.com"), id).Ok());
}

TEST_F(PostgresJournalTest, AProcessWhosePresenceBrokeComesBackButOrdersNothingTakenFromIt) {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Claim("kept.com").Ok());
    ASSERT_TRUE(store->Claim("lost.com").Ok());
    ASSERT_TRUE(Present(store->Owner()));

    // The presence session is cut (a dropped network), and another process takes a claim over.
    EXPECT_EQ(Sql("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                  " WHERE application_name = $1",
                  {"regsniper presence " + store->Owner()}),
              "1");
    // Terminating a backend only signals it, and its advisory lock is freed when it really ends,
    // so the test polls before going on.
    ASSERT_TRUE(test::WaitUntil([&] { return !Present(store->Owner()); }));
    // Only this claim changes hands. The row for kept.com still names the store, which is what
    // separates the two writes below.
    Sql("UPDATE regsniper_claims SET owner = $1 WHERE domain_key = 'lost.com'", {kElsewhere});

    int64_t id = 0;
    // Nothing is called in between to reconnect, so the write itself has to bring the presence
    // back.
    const JournalResult kept = store->WriteOpen(Draft("kept.com"), id);
    EXPECT_TRUE(kept.Ok()) << kept.Error;
    EXPECT_TRUE(Present(store->Owner())) << "present again";
    // Having its presence back is not enough: the claim now belongs to another owner, so the order
    // is refused and the error names the domain.
    const JournalResult lost = store->WriteOpen(Draft("lost.com"), id);
    EXPECT_EQ(lost.Status, JournalStatus::Failed);
    EXPECT_NE(lost.Error.find("lost.com"), std::string::npos) << lost.Error;
}

TEST_F(PostgresJournalTest, ThePasswordNeverShowsInAnError) {
    const std::string wrong = "Wr0ng-Secret-42";
    // The URL of a database of its own for each case, as the password role, with `inUrl` as
    // the URL's password when not empty.
    const auto url = [](const std::string& inUrl) {
        // Every call makes a new database, so no case can profit from a session or table another
        // one left. The URL carries a user name but no password.
        const std::string plain = test::MakeTestPostgresDatabase().PasswordRoleUrl;
        const size_t at = plain.find('@');
        // Puts the password in front of the first '@': u@h with "pw" becomes u:pw@h.
        return inUrl.empty() ? plain : plain.substr(0, at) + ":" + inUrl + plain.substr(at);
    };
    struct Case {
        std::string Url;
        std::string Password;
        bool Opens;
    };
    const Case cases[] = {
        {url(""), test::kTestPostgresPassword, true},
        {url(""), wrong, false},
        {url(wrong), "", false},
        {url(wrong), test::kTestPostgresPassword, true}, // the setting wins
        {url(test::kTestPostgresPassword), "", true},
    };
    for (const Case& c : cases) {
        JournalResult result;
        auto store = OpenPostgresOrderStore(c.Url, c.Password, result);
        EXPECT_EQ(store != nullptr, c.Opens) << result.Error;
        if (!c.Opens) {
            // The user name must be followed directly by '@'. This shows that the URL is still
            // reported for diagnosis, with just the password taken out of it.
            EXPECT_NE(result.Error.find("regsniper_password@"), std::string::npos) << result.Error;
            EXPECT_EQ(result.Error.find(wrong), std::string::npos) << result.Error;
        }
    }
}

TEST_F(PostgresJournalTest, AJournalUrlOpensTheSharedJournalAndNeverTheLocalFile) {
    test::TestWorkDir dir;
    // %2F is an escaped slash, so the host decodes to a path, which libpq takes as a Unix socket
    // directory. It does not exist, so connecting fails without any network traffic.
    const std::string unreachable = "postgresql://regsniper@%2Fnowhere%2Fat%2Fall/none";
    for (const std::string& url : {database_.Url, unreachable}) {
        JournalResult result;
        auto store = OpenOrderJournal({dir.Path().string(), url, ""}, result);
        EXPECT_EQ(store != nullptr, url == database_.Url) << result.Error;
        // Checked for both URLs: neither a working nor a failing shared journal may create the
        // local file.
        EXPECT_FALSE(std::filesystem::exists(dir.File(kOrdersFileName)));
    }
    int64_t id = 0;
    JournalResult result;
    // The store is a temporary that lives to the end of this statement. The row is then read
    // through `admin_`, which proves it reached the shared database.
    ASSERT_TRUE(OpenOrderJournal({dir.Path().string(), database_.Url, ""}, result)
                    ->WriteOpen(Draft("shared.com"), id)
                    .Ok());
    EXPECT_EQ(Sql("SELECT domain FROM regsniper_orders WHERE id = $1", {std::to_string(id)}),
              "shared.com");
}

TEST_F(PostgresJournalTest, ManyProcessesStartingAtOnceShareOneSchema) {
    constexpr int kStores = 8;
    // Both vectors get their full size before the threads start, so each thread writes only its
    // own element and nothing is reallocated under it.
    std::vector<std::unique_ptr<OrderStore>> stores(kStores);
    std::vector<std::string> errors(kStores);
    std::vector<std::thread> openers;
    for (int i = 0; i < kStores; ++i) {
        openers.emplace_back([&, i] {
            JournalResult result;
            // In PostgreSQL, sessions creating the same table at once can collide even with IF NOT
            // EXISTS. Eight openers on an empty database provoke that race.
            stores[i] = OpenPostgresOrderStore(database_.Url, "", result);
            errors[i] = result.Error;
        });
    }
    for (std::thread& opener : openers) {
        // All threads are joined before the results are read, which makes the unlocked reads below
        // valid.
        opener.join();
    }
    for (int i = 0; i < kStores; ++i) {
        EXPECT_TRUE(stores[i]) << errors[i];
    }
}

} // namespace
} // namespace regsniper
