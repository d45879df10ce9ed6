/*
 * Loads program settings from an SQLite file in a temporary working directory and checks the
 * values, the return codes and the messages shown to the user. Each test writes its own
 * system.mdb, then runs the full load or reads a single name. The two differ on a missing row: the
 * load leaves an empty path, while a single read leaves the caller's text alone. Messages are
 * compared as whole lists, so a repeated message fails too.
 */
#include "core/settings/Settings.h"
#include "support/SettingsDb.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace regsniper;
using regsniper::test::ScopedMessageRecorder;
using regsniper::test::SettingsSql;
using regsniper::test::TestWorkDir;
using regsniper::test::WriteSettingsDb;

namespace {

// A working directory with its own settings file, and the program's state built in it.
struct SettingsFixture : ::testing::Test {
    // Declaration order matters: the directory must be in place before State is built, since
    // AppState captures the working directory in its constructor. Destruction runs in reverse, so
    // the state goes first and the directory last.
    TestWorkDir Dir;
    ScopedMessageRecorder Messages;
    std::unique_ptr<AppState> State = std::make_unique<AppState>();

    void Db(const std::string& sql) { WriteSettingsDb(Dir.File("system.mdb"), sql); }

    // What ReadSetting leaves in a text that held `value` before: a read that fails, fails the
    // test.
    std::string Read(const std::string& name, std::string value = "") {
        // The result 1 also covers a name without a row; only the text tells whether one was
        // found.
        EXPECT_EQ(ReadSetting(*State, name, value), 1) << name;
        return value;
    }
};

std::string Repeat(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

} // namespace

TEST_F(SettingsFixture, ShippedFileLoadsWithoutAMessage) {
    // The load runs on a copy, so the shipped file itself is not touched by the test.
    std::filesystem::copy_file(REGSNIPER_SETTINGS_DB, Dir.File("system.mdb"));
    EXPECT_EQ(LoadSettings(*State), 1);
    EXPECT_EQ(State->DatabasePath, "system.mdb");
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_EQ(State->Settings.Get("access_password"), "915302");
}

TEST_F(SettingsFixture, MissingFileGivesOneMessageAndIsNotCreated) {
    // A marker value makes an untouched path distinguishable from one that was overwritten with an
    // empty text.
    State->DatabasePath = "before";
    EXPECT_EQ(LoadSettings(*State), 0);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"unable to open database file"});
    EXPECT_EQ(State->DatabasePath, "before") << "a failed load keeps the old value";
    EXPECT_FALSE(std::filesystem::exists(Dir.File("system.mdb")));
    // The built-in defaults stay usable although nothing could be loaded.
    EXPECT_EQ(State->Settings.Get("caption"), "RegSniper");
}

TEST_F(SettingsFixture, UnreadableFileGivesTheDatabasesOwnTextOnce) {
    struct Case {
        std::string Name;
        std::string Sql; // empty: a file that is no database at all
        std::string Message;
    };
    const Case cases[] = {
        {"no table", "CREATE TABLE other (a TEXT);", "no such table: info"},
        {"no value column", "CREATE TABLE info (select_name TEXT);",
         "no such column: select_value"},
        {"not a database", "", "file is not a database"},
    };
    for (const Case& c : cases) {
        // A recorder for each round keeps the messages of one case out of the comparison for the
        // next.
        ScopedMessageRecorder messages;
        if (c.Sql.empty()) {
            // SQLite accepts a file of zero bytes as an empty database, so 1900 bytes of plain
            // text are written to get the error about the file format.
            Dir.Write("system.mdb", Repeat("this is not sqlite ", 100));
        } else {
            Db(c.Sql);
        }
        AppState state;
        EXPECT_EQ(LoadSettings(state), 0) << c.Name;
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.Message}) << c.Name;
    }
}

TEST_F(SettingsFixture, MissingKeyReadsAsEmpty) {
    Db("CREATE TABLE info (select_name TEXT, select_value TEXT);"
       "INSERT INTO info VALUES ('softname', 'x'), ('vision', '1');");
    // The table has no database_path row. The load still succeeds and replaces this marker with an
    // empty text, so an old path does not survive a successful load.
    State->DatabasePath = "before";
    EXPECT_EQ(LoadSettings(*State), 1);
    EXPECT_EQ(State->DatabasePath, "");
    EXPECT_TRUE(Messages.Texts().empty());

    EXPECT_EQ(Read("nothing", "kept"), "kept") << "with no row the caller's text stays";
}

TEST_F(SettingsFixture, LastOfDuplicateRowsWinsAndNullReadsEmpty) {
    Db(SettingsSql("INSERT INTO info VALUES ('dup', 'first'), ('dup', 'second'), ('dup', 'third');"
                   "INSERT INTO info VALUES ('null', NULL), ('number', 42);"));
    EXPECT_EQ(Read("dup"), "third");
    // A NULL row clears the caller's "x", unlike a missing row, which would have kept it.
    EXPECT_EQ(Read("null", "x"), "");
    EXPECT_EQ(Read("number"), "42");
}

TEST_F(SettingsFixture, LongValuesAreCutAt1021BytesOnACharacterBoundary) {
    // The limit counts bytes, and each of these Chinese characters takes 3 in UTF-8. 340 of them
    // make 1020 bytes and the next would end at 1023, so the cut falls back to 1020. With one "a"
    // in front, 1 + 340 * 3 = 1021 just fits and nothing is lost.
    struct Case {
        std::string Stored;
        std::string Read;
    };
    const std::string chinese = Repeat("域", 341); // 1023 bytes: the 341st character crosses 1021
    const Case cases[] = {
        {Repeat("a", 1021), Repeat("a", 1021)},
        {Repeat("a", 1022), Repeat("a", 1021)},
        {Repeat("a", 5000), Repeat("a", 1021)},
        {chinese, Repeat("域", 340)},
        {"a" + Repeat("域", 340), "a" + Repeat("域", 340)}, // exactly 1021 bytes
    };
    for (const Case& c : cases) {
        Db(SettingsSql() + "UPDATE info SET select_value = '" + c.Stored +
           "' WHERE select_name = 'database_path';");
        // A new state for each case keeps the path read in one round from passing for the result
        // of the next.
        AppState state;
        EXPECT_EQ(LoadSettings(state), 1);
        EXPECT_EQ(state.DatabasePath, c.Read) << c.Stored.size() << " bytes stored";
    }
}

TEST_F(SettingsFixture, NamesAreBoundNeverPastedIntoTheStatement) {
    // The doubled quote is SQL escaping, so the stored name is it's with a single quote.
    Db(SettingsSql("INSERT INTO info VALUES ('it''s', 'quoted');"));
    EXPECT_EQ(Read("it's"), "quoted");
    // Pasted into the statement, this name would turn the condition into one that is true for
    // every row. Bound as a value it matches no row, and the caller's "none" stays.
    EXPECT_EQ(Read("x' OR '1'='1", "none"), "none");
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(SettingsFixture, RowsOfOurOwnSettingsOverrideTheDefaults) {
    // whois_port appears twice to show that the last row wins in the full load as well, giving
    // 4444. The unknown name must not become a setting.
    Db(SettingsSql("INSERT INTO info VALUES ('caption', '域名抢注'), ('whois_port', '4343'),"
                   " ('whois_port', '4444'), ('not_a_setting', 'ignored');"));
    EXPECT_EQ(LoadSettings(*State), 1);
    EXPECT_EQ(State->Settings.Get("caption"), "域名抢注");
    EXPECT_EQ(State->Settings.GetNumber("whois_port"), 4444);
    EXPECT_EQ(State->Settings.Get("whois_alias_zone"), "whois-servers.net") << "no row: default";
    EXPECT_EQ(State->Settings.Get("not_a_setting"), "");
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(SettingsFixture, TheFileIsOnlyRead) {
    Db(SettingsSql());
    const auto before = Dir.Read("system.mdb");
    // The bytes are taken before write permission is removed; the load then has to succeed on a
    // file that its owner may only read.
    std::filesystem::permissions(Dir.File("system.mdb"), std::filesystem::perms::owner_read);
    EXPECT_EQ(LoadSettings(*State), 1);
    EXPECT_EQ(Dir.Read("system.mdb"), before);
    EXPECT_TRUE(Messages.Texts().empty());
}
