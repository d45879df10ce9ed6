/*
 * Checks a list of domains that refuses exact duplicates. One test works through it on a single
 * thread, each step relying on the rows the last one left. The other lets a writer thread add and
 * remove records while the main thread reads, and looks for records caught half changed.
 */
#include "core/batch/PendingList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace regsniper;

namespace {

DomainInfo Domain(const std::string& name) {
    DomainInfo d;
    d.Domain = name;
    return d;
}

std::vector<std::string> Names(const PendingList& list) {
    std::vector<std::string> names;
    for (const auto& d : list.Snapshot()) {
        names.push_back(d.Domain);
    }
    return names;
}

} // namespace

TEST(PendingList, KeepsInsertionOrderAndRefusesAnExactDuplicate) {
    PendingList list;
    EXPECT_TRUE(list.Append(Domain("b.com")));
    EXPECT_TRUE(list.Append(Domain("a.com")));
    EXPECT_TRUE(list.Append(Domain("A.com"))) << "letter case makes another domain";
    EXPECT_FALSE(list.Append(Domain("b.com")));
    EXPECT_TRUE(list.Append(Domain("b.com "))) << "no trimming";
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b.com", "a.com", "A.com", "b.com "}));
    EXPECT_EQ(list.At(2)->Domain, "A.com");
    EXPECT_FALSE(list.At(4).has_value());

    // Four rows stand here, since the refused append added none. Removing one leaves indexes 0 to
    // 2, so index 3 is refused next.
    EXPECT_TRUE(list.RemoveAt(0));
    EXPECT_FALSE(list.RemoveAt(3));
    EXPECT_EQ(list.At(0)->Domain, "a.com") << "later rows move up";
    EXPECT_FALSE(list.ContainsDomain("b.com"));
    EXPECT_TRUE(list.Append(Domain("b.com"))) << "a removed domain may come back";
    EXPECT_EQ(list.Size(), 4u);

    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_TRUE(list.Append(Domain("a.com")));
}

TEST(PendingList, ReadersSeeWholeRecordsWhileThePageChangesTheList) {
    PendingList list;
    std::atomic<bool> done{false};
    std::thread page([&] {
        for (int i = 0; i < 2000; ++i) {
            DomainInfo d = Domain("d" + std::to_string(i) + ".com");
            // Two fields hold the same text, so a record read halfway through a change shows up as
            // a mismatch.
            d.Status = d.Domain;
            list.Append(d);
            // 667 of the 2000 rounds remove the front row, so the row that At(0) reads keeps
            // changing while the list grows.
            if (i % 3 == 0) {
                list.RemoveAt(0);
            }
        }
        done = true;
    });
    size_t reads = 0;
    while (!done) {
        // The list may still be empty here, and then there is nothing to compare.
        if (auto record = list.At(0)) {
            EXPECT_EQ(record->Status, record->Domain);
        }
        for (const auto& d : list.Snapshot()) {
            ASSERT_EQ(d.Status, d.Domain);
        }
        ++reads;
    }
    page.join();
    EXPECT_GT(reads, 0u);
}
