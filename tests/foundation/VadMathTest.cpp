/*
 * Checks that FloorMod takes the divisor's sign and FloorDiv rounds down, so -40 by 24 gives 8 and
 * -2 (-2 * 24 + 8), and that halves round to the even neighbour.
 */
#include "foundation/VadMath.h"
#include <gtest/gtest.h>

TEST(VadMath, FloorModKeepsDivisorSign)
{
    struct { int a, m, mod, div; } rows[] = {
        {7, 3, 1, 2}, {-7, 3, 2, -3}, {-3, 3, 0, -1}, {0, 12, 0, 0}, {-40, 24, 8, -2}, {7, -3, -2, -3},
    };
    for (auto r : rows) {
        EXPECT_EQ(FloorMod(r.a, r.m), r.mod) << r.a << " mod " << r.m;
        EXPECT_EQ(FloorDiv(r.a, r.m), r.div) << r.a << " div " << r.m;
    }
    EXPECT_EQ(RoundHalfEven(2.5), 2.0);
    EXPECT_EQ(RoundHalfEven(3.5), 4.0);
    EXPECT_EQ(RoundHalfEven(-2.5), -2.0);
}
