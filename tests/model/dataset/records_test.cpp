/*
 * Checks the plain geometry and index structs for hit testing, sizes, arithmetic, truncating
 * conversion to the Windows integer types and defaults. The static assertions run at compile time,
 * so a struct that stops being trivially copyable breaks the build before a test can run. Structs
 * are compared exactly, with no tolerance.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "model/ScatteredRecords.h"

static_assert(std::is_trivially_copyable_v<FLOATPOINT>);
static_assert(std::is_trivially_copyable_v<FLOATRECT>);
static_assert(std::is_trivially_copyable_v<SCATTEREDDATAINDEX>);

TEST(FloatRect, PointInRectIsInclusiveAndNotNormalised) {
    struct Case {
        FLOATRECT rect;
        FLOATPOINT point;
        int expected;
    };
    // Sides are given as left, top, right, bottom with y growing upwards, so (0, 10, 20, 0) spans
    // x 0 to 20 and y 0 to 10.
    const Case cases[] = {
        {FLOATRECT(0, 10, 20, 0), FLOATPOINT(20, 10), 1},        // corner included
        {FLOATRECT(0, 10, 20, 0), FLOATPOINT(0, 0), 1},
        {FLOATRECT(0, 10, 20, 0), FLOATPOINT(20.000001, 5), 0},
        {FLOATRECT(0, 10, 20, 0), FLOATPOINT(10, -1e-12), 0},
        {FLOATRECT(20, 0, 0, 10), FLOATPOINT(10, 5), 0},         // swapped sides: nothing is inside
    };
    for (const auto& c : cases) EXPECT_EQ(c.rect.PointInRect(c.point), c.expected) << c.rect << " " << c.point;
}

TEST(FloatRect, SizesCentreMovesAndCorners) {
    // Sizes are absolute differences, |0 - 20| = 20, so swapped sides matter to PointInRect but
    // not here.
    FLOATRECT swapped(20, 0, 0, 10);
    EXPECT_EQ(swapped.GetWidth(), 20);
    EXPECT_EQ(swapped.GetHeight(), 10);
    EXPECT_EQ(swapped.GetSize(), FLOATSIZE(20, 10));
    EXPECT_EQ(swapped.GetCenter(), FLOATPOINT(10, 5));

    FLOATPOINT corners[4];
    FLOATRECT(1, 4, 3, 2).GetNodePointArray(corners);
    const FLOATPOINT expected[4] = {{1, 4}, {3, 4}, {3, 2}, {1, 2}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(corners[i], expected[i]);

    FLOATRECT r(1, 4, 3, 2);
    r += FLOATSIZE(10, 100);
    EXPECT_EQ(r, FLOATRECT(11, 104, 13, 102));
    r *= 0.5;
    EXPECT_EQ(r, FLOATRECT(5.5, 52, 6.5, 51));
    EXPECT_NE(r, FLOATRECT(5.5, 52, 6.5, 50));
    // Conversion cuts towards zero: -1.5 gives -1 and -0.5 gives 0, where rounding down would give
    // -2 and -1.
    EXPECT_EQ(FLOATRECT(-1.5, 2.5, 3.99, -0.5).ConvertToRECT(), (RECT{-1, 2, 3, 0}));
}

TEST(FloatPoint, ArithmeticAndTruncation) {
    FLOATPOINT p(1, 2);
    p += FLOATPOINT(0.5, 0.5);
    p += FLOATSIZE(1, -1);
    EXPECT_EQ(p, FLOATPOINT(2.5, 1.5));
    p *= -2;
    EXPECT_EQ(p, FLOATPOINT(-5, -3));
    EXPECT_EQ(FLOATPOINT(-2.7, 3.9).ConvertToPOINT(), (POINT{-2, 3}));
    EXPECT_EQ(FLOATSIZE(2.9, -2.9).ConvertToSIZE(), (SIZE{2, -2}));
    EXPECT_NE(FLOATPOINT(0, 0), FLOATPOINT(0, 1e-300));
}

TEST(ScatteredPointIndex, DefaultsToEmpty) {
    SCATTEREDPOINTINDEX i;
    EXPECT_EQ(i.index, -1);
    EXPECT_EQ(i.value, NO_VALUE);
    SCATTEREDDATAINDEX d{40000, 1.0};  // past 32,767 without wrapping
    EXPECT_EQ(d.index, 40000);
}
