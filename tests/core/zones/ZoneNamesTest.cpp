// Zone files reduced to their registered names: the records that count, the sorted set on disk
// (in memory and through temporary runs alike), and the gzip checks.
#include "core/zones/NameSetFile.h"
#include "core/zones/NameSorter.h"
#include "core/zones/ZoneRecords.h"
#include "core/zones/ZoneReduce.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <zlib.h>

using namespace regsniper;
using regsniper::test::TestWorkDir;

namespace {

// Covers the way from zone text to a sorted name set, first stage by stage and then as a whole.
// ZoneRecords picks the registered names out of single lines, NameSorter orders them and drops
// repeats, and NameSetWriter and NameSetReader store and read back the result. ReduceZoneFile is
// then run on complete files, gzipped, plain, cut and damaged. ReadAll serves as the common check,
// since it reads a set through and confirms that the reader met no error.
std::string At(const TestWorkDir& dir, const std::string& name) {
    return dir.File(name).string();
}

// One ZoneRecords takes all the lines, because $ORIGIN and the owner of the previous record carry
// over to later lines.
std::vector<std::string> NamesOf(std::string_view zone, const std::vector<std::string>& lines) {
    ZoneRecords records(zone);
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        records.Line(line, [&](std::string_view name) { names.emplace_back(name); });
    }
    return names;
}

TEST(ZoneRecords, KeepsTheOwnersOfDelegationsOneLabelBelowTheApex) {
    const std::vector<std::string> zone = {
        "com.\t900\tin\tsoa\ta.gtld-servers.net. nstld.verisign-grs.com. 1 1800 900 604800 86400",
        "com.\t172800\tin\tns\ta.gtld-servers.net.", // the apex
        "; a comment line",
        "Example.COM.\t172800\tin\tns\tns1.example.net.",
        "example.com.\t172800\tin\tns\tns2.example.net.", // the same name again, other case
        "ns1.example.com.\t172800\tin\ta\t192.0.2.1",     // glue
        "ns1.example.com.\t172800\tin\taaaa\t2001:db8::1",
        "deep.sub.example.com.\t172800\tin\tns\tns.example.net.", // not a registration
        "xn--bcher-kva.com. 172800 IN NS ns1.example.net.",       // an IDN, as zones hold them
        "other.com. IN 86400 NS ns1.example.net.",                // class before TTL
        "ds.com.\t86400\tin\tds\t12345 8 2 ABCDEF",               // no NS record
        "$ORIGIN com.",
        "relative 86400 IN NS ns1.example.net.",
        "\t86400 IN NS ns2.example.net.", // inherits the owner "relative.com"
        "@ 86400 IN NS a.gtld-servers.net.",
        "notcom.net. 86400 IN NS ns1.example.net.", // another zone's name
        "xcom. 86400 IN NS ns1.example.net.",
    };
    // Names come out in the order they are met, not sorted. "relative" is completed by $ORIGIN to
    // relative.com, and the indented line after it repeats that owner without a second entry. "@"
    // stands for com itself, so it is the apex again. xcom ends in the letters "com" but lacks the
    // dot before them, so it is no name of this zone.
    EXPECT_EQ(NamesOf("com", zone), (std::vector<std::string>{"example.com", "xn--bcher-kva.com",
                                                              "other.com", "relative.com"}));
}

TEST(ZoneRecords, AZoneOfTwoLabelsAndOddLines) {
    // The depth is counted from the zone and not from the root: a.co.uk is one label below co.uk,
    // b.a.co.uk is two and is dropped. An owner with no record type gives nothing, while a bare NS
    // is enough even without TTL, class or target.
    EXPECT_EQ(NamesOf("co.uk", {"a.co.uk. 3600 IN NS ns.example.", "co.uk. 3600 IN NS x.",
                                "b.a.co.uk. 3600 IN NS y.", "", "   ", "c.co.uk.", "d.co.uk. NS"}),
              (std::vector<std::string>{"a.co.uk", "d.co.uk"}));
}

// Next returns false both at the end and at a broken record, so Ok is asked again after the loop
// to tell the two apart.
std::vector<std::string> ReadAll(const std::string& path) {
    NameSetReader reader(path);
    EXPECT_TRUE(reader.Ok()) << path;
    std::vector<std::string> names;
    std::string name;
    while (reader.Next(name)) {
        names.push_back(name);
    }
    EXPECT_TRUE(reader.Ok()) << path;
    return names;
}

TEST(NameSorter, TemporaryRunsGiveTheSameSetAsMemory) {
    TestWorkDir dir;
    // The fixed seed gives the same names on every run. 5000 draws from 3000 possible values must
    // hold at least 2000 repeats, so the removal of duplicates is exercised as well as the order.
    std::mt19937 random(7);
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) {
        names.push_back("n" + std::to_string(random() % 3000) + ".com");
    }
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());

    // 64 MiB holds everything in memory. The 5000 names are at least six characters each, 30000
    // bytes together, so a budget of 4096 has to spill to temporary runs.
    for (const size_t memory : {size_t{64} << 20, size_t{4096}}) {
        NameSorter sorter(dir.Path().string(), memory);
        for (const std::string& name : names) {
            ASSERT_TRUE(sorter.Add(name));
        }
        // The budget is part of the file name, which keeps the two results apart and leaves
        // exactly two files to count below.
        const std::string out = At(dir, "set-") + std::to_string(memory);
        ASSERT_TRUE(sorter.Finish(out)) << sorter.Error();
        EXPECT_EQ(ReadAll(out), expected) << memory;
        EXPECT_EQ(sorter.Written(), expected.size());
        EXPECT_EQ(sorter.Runs(), 0u) << "runs are removed once merged";
    }
    // Only the set files are left: every temporary run was removed.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 2u);
}

TEST(NameSetFile, RefusesNamesOutOfOrderAndReadsBrokenFilesAsBroken) {
    TestWorkDir dir;
    const std::string path = At(dir, "set");
    {
        // The inner block ends the writer's life before the same path is read and overwritten.
        NameSetWriter out(path);
        EXPECT_TRUE(out.Add("a.com"));
        EXPECT_TRUE(out.Add("a.com")); // a repeat is skipped
        EXPECT_TRUE(out.Add("ab.com"));
        // "aa.com" sorts before "ab.com", the last name accepted. A refusal does not spoil the
        // file: Close still succeeds and the two good names are kept.
        EXPECT_FALSE(out.Add("aa.com"));
        // A run of x sorts after "ab.com", so it is the length of 256 that is refused here, not
        // the order.
        EXPECT_FALSE(out.Add(std::string(256, 'x')));
        EXPECT_TRUE(out.Close());
        EXPECT_EQ(out.Count(), 2u);
    }
    EXPECT_EQ(ReadAll(path), (std::vector<std::string>{"a.com", "ab.com"}));

    // The bytes are put together by hand because the writer would refuse this order. Each '\5' is
    // the length of the five-character name after it, and the '\0' is added as a char, since
    // inside a literal it would end the string.
    std::string bytes =
        std::string(kNameSetHeader) + '\0' + '\5' + "b.com" + '\0' + '\5' + "a.com"; // out of order
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the reader opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    NameSetReader broken(path);
    std::string name;
    // The first name is handed out before the damage is found, so names already read say nothing
    // about the rest of the file.
    EXPECT_TRUE(broken.Next(name));
    EXPECT_FALSE(broken.Next(name));
    EXPECT_FALSE(broken.Ok());

    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a name set\n";
    // A wrong header is noticed on opening, before any call to Next.
    EXPECT_FALSE(NameSetReader(path).Ok());
}

// The ASSERT macros need a function that returns void, and a failure leaves only this helper: the
// calling test goes on.
void WriteGzip(const std::string& path, const std::string& text) {
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(gzwrite(file, text.data(), static_cast<unsigned>(text.size())),
              static_cast<int>(text.size()));
    // Closing flushes the remaining data and writes the gzip trailer, so an error may show only
    // here.
    ASSERT_EQ(gzclose(file), Z_OK);
}

// Two NS records per name check that a name is counted once. The owners run in numeric order,
// which is not byte order: name10.net sorts before name2.net, so the reduction has real sorting to
// do.
std::string ZoneText(int names) {
    std::string text = "net. 900 in soa a.gtld-servers.net. x. 1 2 3 4 5\n";
    for (int i = 0; i < names; ++i) {
        const std::string owner = "name" + std::to_string(i) + ".net.";
        text += owner + "\t172800\tin\tns\tns1.example.com.\n";
        text += owner + "\t172800\tin\tns\tns2.example.com.\n";
    }
    return text;
}

TEST(ReduceZoneFile, ReadsGzipAndPlainAndRefusesACutOrBrokenFile) {
    TestWorkDir dir;
    const std::string text = ZoneText(2000);
    const std::string gz = At(dir, "net.zone.gz");
    WriteGzip(gz, text);
    const ZoneReduceResult reduced = ReduceZoneFile(gz, "net", At(dir, "net.names"));
    ASSERT_EQ(reduced.Status, ZoneReduceStatus::Ok) << reduced.Error;
    EXPECT_EQ(reduced.Names, 2000u);
    // One SOA line and two NS lines for each of the 2000 names: 1 + 2 * 2000 = 4001.
    EXPECT_EQ(reduced.Lines, 4001u);
    const std::vector<std::string> names = ReadAll(At(dir, "net.names"));
    ASSERT_EQ(names.size(), 2000u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    const std::string plain = At(dir, "net.zone");
    std::ofstream(plain, std::ios::binary) << text;
    EXPECT_EQ(ReduceZoneFile(plain, "net", At(dir, "plain.names")).Names, 2000u);

    // A download cut short, and one with a byte changed in the middle.
    std::ifstream in(gz, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string cut = At(dir, "cut.zone.gz");
    // A gzip file ends in an 8-byte trailer with checksum and length. Cutting 6 bytes leaves the
    // compressed data whole, so every line can still be read, yet the file must count as corrupt.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 6);
    EXPECT_EQ(ReduceZoneFile(cut, "net", At(dir, "cut.names")).Status, ZoneReduceStatus::Corrupt);
    std::string flipped = bytes;
    // The changed byte lies in the compressed data, so either the decoding fails or the checksum
    // no longer matches; both have to end as Corrupt.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
    const std::string bad = At(dir, "bad.zone.gz");
    std::ofstream(bad, std::ios::binary) << flipped;
    EXPECT_EQ(ReduceZoneFile(bad, "net", At(dir, "bad.names")).Status, ZoneReduceStatus::Corrupt);

    EXPECT_EQ(ReduceZoneFile(At(dir, "missing.gz"), "net", At(dir, "m")).Status,
              ZoneReduceStatus::CannotOpen);
}

TEST(ReduceZoneFile, ATinyMemoryBudgetGivesTheSameSet) {
    TestWorkDir dir;
    const std::string gz = At(dir, "net.zone.gz");
    WriteGzip(gz, ZoneText(3000));
    ZoneReduceOptions tiny;
    tiny.MemoryBytes = 4096;
    const ZoneReduceResult small = ReduceZoneFile(gz, "net", At(dir, "small.names"), tiny);
    ASSERT_EQ(small.Status, ZoneReduceStatus::Ok) << small.Error;
    // Shows that the small budget really went through temporary runs; without them the comparison
    // below would set two in-memory results side by side. This is the number of runs used, whereas
    // NameSorter itself reports 0 after its merge.
    EXPECT_GT(small.Runs, 10u);
    ReduceZoneFile(gz, "net", At(dir, "big.names"));
    // The default budget gives the reference set. ReadAll also checks that both files can be read
    // to the end.
    EXPECT_EQ(ReadAll(At(dir, "small.names")), ReadAll(At(dir, "big.names")));
}

} // namespace
