/*
 * Checks oracle::format::roundSignificant against a reference that prints a double with fifteen
 * significant digits and parses it back. It runs sums that a double misses, then values near digit
 * and precision edges, then 200000 rounds of seeded random money amounts, sums of them and values
 * across many magnitudes.
 */
#include "OraFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// The plain definition: what the value prints as with fifteen significant digits; whole numbers
// that a double holds exactly stay as they are.
double throughText(double value)
{
    // Whole values under 9e15 skip the text step, so a sixteen-digit integer such as
    // 1234567890123456 keeps its last digit.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return value;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return std::strtod(buf, nullptr);
}

TEST(RoundSignificant, SameAsFifteenDigitText)
{
    using oracle::format::roundSignificant;
    EXPECT_EQ(roundSignificant(0.1 + 0.2), 0.3);
    EXPECT_EQ(roundSignificant(1.0 - 0.9), 0.1);
    EXPECT_EQ(roundSignificant(1234.56 * 3), 3703.68);

    // A fixed seed makes every run test the same values.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<long long> cents(-10000000000LL, 10000000000LL);
    std::uniform_real_distribution<double> any(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 20);
    const double near[] = {1 - 1e-16, 1 + 2.2e-16, 9.999999999999999, 99999.99999999999, 1e15 - 0.5,
                           4.5e15 + 0.5, 1e-9, 1.0000000000000002e-8, 123456789.01234567};
    for (double v : near)
        EXPECT_EQ(roundSignificant(v), throughText(v)) << v;
    for (int i = 0; i < 200000; ++i) {
        // Amounts in cents, up to 1e8 either way.
        const double money = double(cents(random)) / 100;
        const double sum = money + double(cents(random)) / 100 - 0.1;
        const double wide = any(random) * std::pow(10.0, exponent(random));
        for (double v : {money, sum, wide, -sum * 3})
            ASSERT_EQ(roundSignificant(v), throughText(v)) << v;
    }
}

} // namespace
