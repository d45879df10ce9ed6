// Prices and budgets as exact units: what reads, what is refused, and the way back.
#include "core/text/Decimal.h"

#include <gtest/gtest.h>

using namespace regsniper;

TEST(Decimal, ReadsPlainDecimalsExactlyAndRefusesEverythingElse) {
    const struct {
        const char* Text;
        std::optional<int64_t> Units;
    } cases[] = {
        {"8.99", 89900},
        {"12", 120000},
        {" 3.5 ", 35000},
        {"0.0001", 1},
        {".5", 5000},
        {"7.", 70000},
        {"0", 0},
        {"1000000000000", 1000000000000 * kDecimalScale},
        {"0.00001", {}},
        {"-1", {}},
        {"+1", {}},
        {"1e3", {}},
        {"", {}},
        {".", {}},
        {"1.2.3", {}},
        {"8,99", {}},
        {"10000000000000", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDecimal(c.Text), c.Units) << c.Text;
    }
}

TEST(Decimal, FormatsAsAPersonWritesIt) {
    EXPECT_EQ(FormatDecimal(89900), "8.99");
    EXPECT_EQ(FormatDecimal(120000), "12");
    EXPECT_EQ(FormatDecimal(1), "0.0001");
    EXPECT_EQ(FormatDecimal(0), "0");
    EXPECT_EQ(FormatDecimal(*ParseDecimal("19.9")), "19.9");
}
