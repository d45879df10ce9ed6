/*
 * Drives the import command from each kind of source (a file name, a list given as the argument,
 * and stdin) and compares its whole output, as tab-separated rows or as JSON. The later tests
 * check what is turned away: a list that cannot be read fails with exit code 1, a wrong command
 * line with 2, and input that would block or never end must be refused within a time limit.
 */
#include "support/CliRunner.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

using regsniper::test::RunCli;
using regsniper::test::RunProgram;
using regsniper::test::TestWorkDir;

TEST(ImportCommand, PrintsTheViewRowsOfAPlainListUnderTheGivenFilter) {
    TestWorkDir dir;
    // The list mixes line endings and holds a blank line, which yields no row. "A.COM" is
    // lower-cased and kept as a second a.com, so import does not remove duplicates.
    dir.Write("list.txt", "a.com\r\nbb.net\r\n\r\nlong-name.com\r\nx.com.cn\r\nA.COM\n");
    auto result = RunCli({"import", "list.txt"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "0\ta.com\t\t\t\t\t\t\t\n"
                          "1\tbb.net\t\t\t\t\t\t\t\n"
                          "2\tlong-name.com\t\t\t\t\t\t\t\n"
                          "3\tx.com.cn\t\t\t\t\t\t\t\n"
                          "4\ta.com\t\t\t\t\t\t\t\n");

    // Length counts the whole name and the limit is inclusive: x.com.cn has 8 characters and
    // stays, long-name.com has 13 and goes. COM covers .com.cn as well. Rows are numbered after
    // filtering, so x.com.cn moves from 3 to 1.
    result = RunCli({"import", "list.txt", "--suffix", "COM", "--max-length", "8"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "0\ta.com\t\t\t\t\t\t\t\n"
                          "1\tx.com.cn\t\t\t\t\t\t\t\n"
                          "2\ta.com\t\t\t\t\t\t\t\n");

    // The lower limit is inclusive too: bb.net has exactly 6 characters. x.com.cn is long enough
    // but belongs to neither 其它 nor NET.
    result = RunCli({"import", "list.txt", "--suffix", "其它,NET", "--min-length", "6"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "0\tbb.net\t\t\t\t\t\t\t\n");
}

TEST(ImportCommand, ExportFileWithAConditionAsJson) {
    TestWorkDir dir;
    dir.Write("out.xml", "<qiv_domain=a.com><qiv_baidu_shoulu=9><qiv_register=已注册>\n"
                         "<qiv_domain=b.cn><qiv_baidu_shoulu=10><qiv_beianhao=京ICP备1号>\n");
    // A value equal to the threshold passes: b.cn with 10 is kept at threshold 10, a.com with 9 is
    // dropped.
    const auto result =
        RunCli({"import", "out.xml", "--condition", "收录大于", "--threshold", "10", "--json"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const auto rows = nlohmann::json::parse(result.Out);
    ASSERT_EQ(rows.size(), 1u);
    // Tags absent from the export line appear as empty strings, so a row has the same keys
    // whatever its source gave.
    EXPECT_EQ(rows[0], nlohmann::json::parse(R"({"Domain":"b.cn","BaiduIndexed":"10",
        "BaiduBacklinks":"","BaiduWeight":"","PageRank":"","FilingNo":"京ICP备1号",
        "CreateDate":"","RegStatus":""})"));
}

TEST(ImportCommand, TextArgumentAndStdinArePastedLists) {
    TestWorkDir dir;
    auto result = RunCli({"import", "one.com\ntwo.net"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "0\tone.com\t\t\t\t\t\t\t\n1\ttwo.net\t\t\t\t\t\t\t\n");

    // The doubled backslashes leave \r and \n for the shell's printf to expand; "-" makes import
    // read the pipe.
    result = RunProgram("/bin/sh", {"-c", std::string("printf 'p.org\\r\\nq.cc\\n' | ") +
                                              REGSNIPER_CLI_PATH + " import - --json"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const auto rows = nlohmann::json::parse(result.Out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["Domain"], "q.cc");
}

TEST(ImportCommand, FailuresAndUsageErrors) {
    TestWorkDir dir;
    auto result = RunCli({"import", "missing.txt"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("missing.txt: No such file or directory"), std::string::npos)
        << result.Err;
    EXPECT_EQ(result.Out, "");

    result = RunCli({"import", "输入域名：\r\n1、拖入Varnolt软件导出结果"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("需要清空默认说明文字"), std::string::npos) << result.Err;

    // Only the first element spells out its type: the list's element type is deduced from it,
    // since a bare braced list gives the compiler nothing to deduce from.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"import"},
                                                 {"import", "a.com", "--suffix", "COM,XYZ"},
                                                 {"import", "a.com", "--condition", "大于"},
                                                 {"import", "a.com", "--max-length", "ten"},
                                                 {"import", "a.com", "b.com"}}) {
        EXPECT_EQ(RunCli(args).ExitCode, 2) << args.back();
    }
}

TEST(ImportCommand, OddInputIsRefusedPromptly) {
    using namespace std::string_literals;
    TestWorkDir dir;
    // The literal is split after \x7F because E and F are hex digits and would otherwise join the
    // escape. The s suffix keeps the text beyond the first NUL byte.
    dir.Write("binary.dat", "\x7F"
                            "ELF\x02\x01\x01\0\0\0 a.com\n"s);
    // Only the first CSV column is used, without its quotes and in lower case.
    dir.Write("domains.csv", "Ab.com,12\n\"c.net\",3\n");
    // Nothing ever writes to this pipe, so a plain open for reading would hang until the 20 second
    // limit below.
    mkfifo(dir.File("pipe").c_str(), 0600);
    struct Case {
        std::string Argument;
        int ExitCode;
        std::string Err; // a part of stderr
        std::string Out;
    };
    const Case cases[] = {
        {"binary.dat", 1, "binary.dat: 不是文本列表", ""},
        {"pipe", 1, "pipe: 不是普通文件", ""},
        {"/dev/zero", 1, "/dev/zero: 不是普通文件", ""},
        {"domains.csv", 0, "", "0\tab.com\t\t\t\t\t\t\t\n1\tc.net\t\t\t\t\t\t\t\n"},
    };
    for (const Case& c : cases) {
        const auto result = RunCli({"import", c.Argument}, std::chrono::seconds(20));
        EXPECT_EQ(result.ExitCode, c.ExitCode) << c.Argument;
        // An empty Err is found at position 0, so the domains.csv case sets no condition on
        // stderr.
        EXPECT_NE(result.Err.find(c.Err), std::string::npos) << c.Argument << ": " << result.Err;
        EXPECT_EQ(result.Out, c.Out) << c.Argument;
    }

    // An endless stdin is cut off at the cap instead of filling the memory.
    const auto endless = RunProgram(
        "/bin/sh", {"-c", std::string("yes endless.com | ") + REGSNIPER_CLI_PATH + " import -"},
        std::chrono::seconds(60));
    // The shell returns the status of the last command in the pipe, so this is the program's own
    // code and not that of yes.
    EXPECT_EQ(endless.ExitCode, 1);
    EXPECT_NE(endless.Err.find("stdin: 超过 256 MiB，未导入"), std::string::npos) << endless.Err;
    EXPECT_EQ(endless.Out, "");
}
