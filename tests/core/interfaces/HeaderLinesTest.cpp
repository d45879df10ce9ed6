/*
 * Checks how MergeHeaderLines lays extra header lines over a block of CR LF lines. Names match in
 * any letter case, a match replaces the existing line where it stands, new names are appended in
 * order, and text that is no header line is dropped.
 */
#include "core/interfaces/HeaderLines.h"

#include <gtest/gtest.h>

using namespace regsniper;

namespace {

constexpr const char* kFixed = "Content-Type: application/x-www-form-urlencoded;charset=UTF-8\r\n"
                               "Pragma: no-cache\r\n"
                               "User-Agent: Mozilla/5.0\r\n";

TEST(HeaderLines, NoLinesKeepTheBlockByteForByte) {
    EXPECT_EQ(MergeHeaderLines(kFixed, {}), kFixed);
}

TEST(HeaderLines, SameNameReplacesInPlaceOthersAppend) {
    EXPECT_EQ(MergeHeaderLines(kFixed, {"content-type: application/json", "X-Key: k",
                                        "User-Agent: RegSniper", "not a header"}),
              "content-type: application/json\r\n"
              "Pragma: no-cache\r\n"
              "User-Agent: RegSniper\r\n"
              "X-Key: k\r\n");
    // A later line for the same name wins over an earlier own line.
    EXPECT_EQ(MergeHeaderLines("", {"X-A: 1", "x-a: 2"}), "x-a: 2\r\n");
}

} // namespace
