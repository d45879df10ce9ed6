/*
 * Checks how a list of domains is divided into shards: the hash of a name, the test whether a name
 * falls in a shard, and the parser that turns text such as "3/4" into an index and a count. For a
 * given count a name belongs to exactly one index, so machines that agree on hash and count cover
 * a list without overlap or gap. The functions work on their arguments alone, so the tests need no
 * fixture.
 */
#include "core/batch/BatchShard.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace regsniper {
namespace {

// A different hash would move names between shards: two machines that disagreed could both take a
// name, or both leave it out.
TEST(BatchShard, HashIsTheStandardFnv1a64) {
    // Published test vectors of FNV-1a 64: every machine must agree on them.
    EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ull);
}

// Domain names ignore letter case, so two spellings of one name must not end up on two machines.
// Each index is compared, which covers the shards that refuse the name as well as the one that
// takes it.
TEST(BatchShard, ANameAndItsUpperCaseFormLandInOneShard) {
    const std::pair<const char*, const char*> names[] = {{"Example.COM", "example.com"},
                                                         {"ABC.cn", "abc.cn"},
                                                         {"XN--fiqs8s.中国", "xn--fiqs8s.中国"}};
    for (const auto& [upper, lower] : names) {
        for (uint64_t count : {2u, 3u, 7u, 64u}) {
            for (uint64_t index = 0; index < count; ++index) {
                EXPECT_EQ(InShard(upper, {index, count}), InShard(lower, {index, count}))
                    << upper << " " << index << "/" << count;
            }
        }
    }
}

TEST(BatchShard, ShardsSplitALargeListEvenly) {
    constexpr int kNames = 100000;
    struct Case {
        uint64_t count;
        const char* suffix;
    };
    for (const Case& c :
         {Case{2, ".com"}, Case{4, ".com"}, Case{8, ".cn"}, Case{10, ".net"}, Case{16, ".com"}}) {
        std::vector<int> sizes(c.count, 0);
        for (int i = 0; i < kNames; ++i) {
            const std::string name = "name" + std::to_string(i) + c.suffix;
            // Counts the shards that claim the name: 0 would mean a lost domain, 2 one that is
            // worked on twice.
            int owners = 0;
            for (uint64_t index = 0; index < c.count; ++index) {
                if (InShard(name, {index, c.count})) {
                    ++sizes[index];
                    ++owners;
                }
            }
            ASSERT_EQ(owners, 1) << name;
        }
        const double fair = static_cast<double>(kNames) / static_cast<double>(c.count);
        for (uint64_t index = 0; index < c.count; ++index) {
            // Allows 2 percent either way: with 16 shards the fair share is 6250 names, so 6125 to
            // 6375 pass. The names are fixed, so the result is the same on each run.
            EXPECT_NEAR(sizes[index], fair, fair * 0.02)
                << "shard " << index << "/" << c.count << " of " << c.suffix;
        }
    }
}

// The job index supplies the number when the text says "auto": "auto/8" with "5" gives shard 5 of
// 8. An index must stay below its count, so "7" is accepted and "8" refused. Signs, spaces and
// trailing characters are refused, and a count too large for 64 bits is an error, not a wrapped
// number.
TEST(BatchShard, ParsesIndexOverCountAndTheJobIndex) {
    struct Case {
        const char* text;
        const char* jobIndex;
        bool valid;
        uint64_t index;
        uint64_t count;
    };
    const Case cases[] = {
        {"0/4", nullptr, true, 0, 4},
        {"3/4", nullptr, true, 3, 4},
        {"0/1", nullptr, true, 0, 1},
        {"auto/8", "5", true, 5, 8},
        {"auto/8", "7", true, 7, 8},
        {"4/4", nullptr, false, 0, 0},
        {"1/0", nullptr, false, 0, 0},
        {"-1/4", nullptr, false, 0, 0},
        {"+1/4", nullptr, false, 0, 0},
        {"1/4x", nullptr, false, 0, 0},
        {" 1/4", nullptr, false, 0, 0},
        {"1", nullptr, false, 0, 0},
        {"/4", nullptr, false, 0, 0},
        {"1/", nullptr, false, 0, 0},
        {"1/99999999999999999999999", nullptr, false, 0, 0},
        {"auto/8", nullptr, false, 0, 0},
        {"auto/8", "8", false, 0, 0},
        {"auto/8", "", false, 0, 0},
        {"auto/8", "x", false, 0, 0},
        {"AUTO/8", "1", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto shard = ParseBatchShard(c.text, c.jobIndex, error);
        // Has to be an ASSERT: the lines below read through shard, which holds no value after a
        // refusal.
        ASSERT_EQ(shard.has_value(), c.valid) << c.text << " " << (c.jobIndex ? c.jobIndex : "");
        if (c.valid) {
            EXPECT_EQ(shard->Index, c.index) << c.text;
            EXPECT_EQ(shard->Count, c.count) << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

} // namespace
} // namespace regsniper
