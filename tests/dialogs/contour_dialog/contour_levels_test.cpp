/*
 * Checks the arithmetic behind contour levels apart from any dialog. MakeContourLevels turns a
 * start, end and interval into a list and reports whether that worked, AfxModifyStepValue rounds
 * such a triple to tidy numbers in place, and AfxGetStepValueLabelDecimalDigits finds how many
 * decimals the labels need.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/ContourLevels.h"
#include "platform/toolbelt/StepValueTools.h"

namespace {

TEST(ContourLevels, EndLevelSurvivesRoundingDrift) {
    // Adding 0.1 ten times in doubles gives slightly less than 1, so the last level is compared
    // exactly with 1.0.
    std::vector<double> levels;
    ASSERT_EQ(MakeContourLevels(0, 1, 0.1, levels), LevelsResult::Ok);
    ASSERT_EQ(levels.size(), 11u);
    EXPECT_DOUBLE_EQ(levels[3], 0.3);
    EXPECT_EQ(levels.back(), 1.0);
}

TEST(ContourLevels, Cases) {
    struct Case {
        double start, end, interval;
        LevelsResult result;
        std::size_t count;
    };
    // The limit is 10000 levels: 0 to 9999 just reaches it, 0 to 10000 would make 10001. A refused
    // triple must leave the list empty.
    const Case cases[] = {
        {0, 100, 10, LevelsResult::Ok, 11},
        {40, 60, 10, LevelsResult::Ok, 3},
        {5, 5, 1, LevelsResult::Ok, 1},
        {0, 100, -10, LevelsResult::Ok, 11},       // a negative interval counts by its size
        {0, 100, 0, LevelsResult::NoLevel, 0},
        {10, 0, 1, LevelsResult::NoLevel, 0},
        {0, 1, 1e-12, LevelsResult::TooMany, 0},   // would never end by repeated addition
        {0, 9999, 1, LevelsResult::Ok, 10000},
        {0, 10000, 1, LevelsResult::TooMany, 0},
    };
    for (const Case& c : cases) {
        std::vector<double> levels;
        EXPECT_EQ(MakeContourLevels(c.start, c.end, c.interval, levels), c.result) << c.start << " " << c.end << " " << c.interval;
        EXPECT_EQ(levels.size(), c.count) << c.start << " " << c.end << " " << c.interval;
    }
}

TEST(ModifyStepValue, TidyTriples) {
    struct Case {
        double start, end, interval;
        double tStart, tEnd, tInterval;
    };
    // The start moves down and the end up to a multiple of the new interval: 12.3 and 87.9 become
    // 10 and 90.
    const Case cases[] = {
        {0, 100, 10, 0, 100, 10},
        {12.3, 87.9, 7.56, 10, 90, 10},
        {0, 3.3, 0.33, 0, 3.4, 0.2},
        {-17, 42, 5.9, -20, 45, 5},
        {5, 5, 0, 5, 5, 0},
    };
    for (const Case& c : cases) {
        double s = c.start, e = c.end, i = c.interval;
        AfxModifyStepValue(s, e, i);
        EXPECT_DOUBLE_EQ(s, c.tStart) << c.start;
        EXPECT_DOUBLE_EQ(e, c.tEnd) << c.start;
        EXPECT_DOUBLE_EQ(i, c.tInterval) << c.start;
    }
}

TEST(ModifyStepValue, LabelDecimals) {
    EXPECT_EQ(AfxGetStepValueLabelDecimalDigits(0, 100, 10), 0);
    EXPECT_EQ(AfxGetStepValueLabelDecimalDigits(0, 3.5, 0.25), 2);
    EXPECT_EQ(AfxGetStepValueLabelDecimalDigits(0, 1e-4, 1e-5), 5);
}

}  // namespace
