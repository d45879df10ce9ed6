// The reading of a command's words against its declaration, in-process.
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

#include <climits>

using namespace regsniper::cli;

namespace {

// Checks option reading in two layers: ParseWholeNumber for a single value, then CliArgs for a
// whole command line held against kDeclared. CheckUsage looks for the user's mistakes and throws
// UsageError, the Take calls hand out values and use them up, and ExpectEmpty closes the reading.
// A std::logic_error means instead that the command's own code does not match its declaration.
TEST(ParseWholeNumber, DigitsOnlyWithinTheRange) {
    constexpr NumberRange kRange{1, INT32_MAX};
    EXPECT_EQ(ParseWholeNumber("--passes", "1", kRange), 1);
    EXPECT_EQ(ParseWholeNumber("--passes", "007", kRange), 7);
    EXPECT_EQ(ParseWholeNumber("--passes", "2147483647", kRange), INT32_MAX);
    // Leading zeros do not count towards the size, so a length limit on the text would be wrong.
    EXPECT_EQ(ParseWholeNumber("--passes", "000000000000000000000000042", kRange), 42);
    // 2147483648 is one past the range, the twenty nines do not fit 64 bits either, and the last
    // entry is a full-width digit, which is not ASCII.
    for (const char* text : {"", "0", "1x", "9x", "x1", "-1", "+1", " 1", "1 ", "1.0", "1e3",
                             "0x10", "2147483648", "99999999999999999999", "１"}) {
        SCOPED_TRACE(text);
        try {
            ParseWholeNumber("--passes", text, kRange);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("--passes takes a whole number from 1 to 2147483647: ") + text);
        }
    }
}

const std::vector<OptionSpec> kDeclared{
    Operand("DOMAIN", "the domain"),
    Value("--name", "NAME", "a name").Required(),
    Value("--tag", "TAG", "a tag").Repeatable(),
    Number("--count", "N", {1, 9}, "a count"),
    Flag("--json", "JSON"),
};

// Returns the message of the usage error, or an empty text when the words are accepted.
std::string Problem(std::vector<std::string> words) {
    CliArgs args("demo", kDeclared, std::move(words));
    try {
        args.CheckUsage();
    } catch (const UsageError& error) {
        return error.what();
    }
    return "";
}

TEST(CliArgs, RefusesWhatTheDeclarationDoesNotAllow) {
    struct Case {
        std::vector<std::string> words;
        std::string problem;
    };
    // Mistakes in the words come before missing ones: the last case lacks DOMAIN and --name too,
    // yet is told about --count. A repeated option has each value checked, so the 10 is refused
    // although a valid 1 precedes it.
    const Case cases[] = {
        {{"a.com", "--name", "n"}, ""},
        {{"--name=n", "a.com", "--count=3", "--json"}, ""},
        {{"a.com", "--name", "n", "--xml"}, "unknown option of demo: --xml"},
        {{"a.com", "--name", "n", "--json=1"}, "--json takes no value"},
        {{"a.com", "--name"}, "--name needs a value"},
        {{"a.com"}, "demo needs --name NAME"},
        {{"a.com", "b.com", "--name", "n"}, "unexpected argument: b.com"},
        {{"a.com", "--name", "n", "--count", "9x"}, "--count takes a whole number from 1 to 9: 9x"},
        {{"a.com", "--name", "n", "--count", "1", "--count", "10"},
         "--count takes a whole number from 1 to 9: 10"},
        // The first problem in the order of the words is the one told.
        {{"--count", "0", "--xml"}, "--count takes a whole number from 1 to 9: 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Problem(c.words), c.problem) << testing::PrintToString(c.words);
    }
}

TEST(CliArgs, HelpIsAnsweredWhateverElseIsWrong) {
    // The x is taken as the value of --count, and --help is still found between two mistakes. A
    // caller must therefore ask HelpAsked before CheckUsage.
    CliArgs args("demo", kDeclared, {"--count", "x", "--help", "--xml"});
    EXPECT_TRUE(args.HelpAsked());
    EXPECT_THROW(args.CheckUsage(), UsageError);
}

TEST(CliArgs, HandsOutTheDeclaredValues) {
    CliArgs args("demo", kDeclared,
                 {"--tag", "t1", "a.com", "--name", "old", "--tag=t2", "--name", "new", "--count",
                  "07", "-"});
    EXPECT_EQ(args.TakeOption("--name"), "new") << "the last one given wins";
    // Both spellings, with a space and with =, land in one list in the order given.
    EXPECT_EQ(args.TakeOptions("--tag"), (std::vector<std::string>{"t1", "t2"}));
    EXPECT_EQ(args.TakeNumber("--count"), 7);
    EXPECT_FALSE(args.TakeFlag("--json"));
    EXPECT_EQ(args.TakePositional(), "a.com");
    // The options have all been read by now, so what is left to complain about is the operand. The
    // throw takes nothing away: the next call still gets the dash.
    EXPECT_THROW(args.ExpectEmpty(), UsageError) << "a lone - is an operand: one too many here";
    EXPECT_EQ(args.TakePositional(), "-");
    EXPECT_NO_THROW(args.ExpectEmpty());
}

TEST(CliArgs, ACommandReadsExactlyWhatItDeclares) {
    CliArgs undeclared("demo", kDeclared, {"a.com", "--name", "n"});
    EXPECT_THROW(undeclared.TakeFlag("--yes"), std::logic_error);
    // Being declared is not enough, the kind of the option must fit the call as well.
    EXPECT_THROW(undeclared.TakeFlag("--name"), std::logic_error)
        << "a value option read as a flag";
    EXPECT_THROW(undeclared.TakeNumber("--name"), std::logic_error) << "no range declared";

    CliArgs unread("demo", kDeclared, {"a.com", "--name", "n"});
    unread.TakeOption("--name");
    unread.TakePositional();
    // The user gave none of these three, but the command must still ask for them. This is how an
    // option that is declared but ignored by its command gets noticed.
    EXPECT_THROW(unread.ExpectEmpty(), std::logic_error) << "--tag, --count and --json unread";
}

} // namespace
