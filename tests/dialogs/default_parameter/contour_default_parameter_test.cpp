#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "dialogs/ContourDefaultParameter.h"
#include "model/ScatteredData.h"

namespace {

struct NiceCase {
    const char* name;
    double min, max;
    double start, end, interval;
};

// Every row is worked by hand from the rounding rule: the exponent of the raw interval
// (max - min) / 10 is rounded half up above 1 and floored (one lower for an exact power)
// below 1; then the closest of 1, 2 and 5 times that power wins, ties keeping the smaller.
const NiceCase kNiceCases[] = {
    {"raw4_takes_ten", 0, 40, 0, 40, 10},
    {"raw3_takes_two", 0, 30, 0, 30, 2},
    {"raw_tenth_takes_five_hundredths", 0, 1, 0, 1, 0.05},
    {"raw10", 0, 100, 0, 100, 10},
    {"widened_to_multiples", 12.3, 87.9, 10, 90, 10},
    {"negative_minimum", -17, 42, -20, 50, 10},
    {"equal_bounds", 5, 5, 5, 5, 0},
    {"no_value_minimum", FLT_MAX, 3, FLT_MAX, 3, (3 - double(FLT_MAX)) / 10},
    {"descending_range", 100, 0, 100, 0, -10},
    {"oilfield_depths", 2013.7, 2187.2, 2000, 2200, 20},
};

class NiceInterval : public ::testing::TestWithParam<NiceCase> {};

TEST_P(NiceInterval, MatchesHandWorkedRounding) {
    const NiceCase& c = GetParam();
    double start = -1, end = -1, interval = -1;
    CContourDefaultParameter::GetNiceInterval(c.max, c.min, &start, &end, &interval);
    EXPECT_DOUBLE_EQ(start, c.start);
    EXPECT_DOUBLE_EQ(end, c.end);
    EXPECT_DOUBLE_EQ(interval, c.interval);
}

INSTANTIATE_TEST_SUITE_P(Cases, NiceInterval, ::testing::ValuesIn(kNiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NiceInterval, RangeFarBeyondThirtyTwoBitMultiplesStillWidens) {
    // 1e12 / 0.05 overflows a 32-bit integer part; the range must still cover the data.
    double start = 0, end = 0, interval = 0;
    CContourDefaultParameter::GetNiceInterval(1e12 + 0.7, 1e12, &start, &end, &interval);
    EXPECT_DOUBLE_EQ(interval, 0.05);
    EXPECT_LE(start, 1e12);
    EXPECT_GE(end, 1e12 + 0.7);
    EXPECT_LT(end - start, 0.7 + 2 * interval + 1e-3);
}

struct DecimalCase {
    double x;
    int decimals;
};

const DecimalCase kDecimalCases[] = {
    {2.5, 1},      {100, 0},     {0.125, 3},   {-0.125, 3},  {10.0, 0},  {0.1, 1},
    {1e-05, 5},    // "%g" prints 1e-05: counted in fixed notation, not as "no point"
    {1.5e-05, 6},  {2.25e-7, 9}, {1e+20, 0},   {123456789.0, 0},
    {1e-30, CContourDefaultParameter::kMaxDecimalCount},
    {NAN, 0},      {INFINITY, 0},
};

TEST(DecimalCount, CountsFixedNotationDecimalsOfSixSignificantDigits) {
    for (const DecimalCase& c : kDecimalCases)
        EXPECT_EQ(CContourDefaultParameter::GetDecimalCount(c.x), c.decimals) << c.x;
}

TEST(DecimalCount, MaxOfThreeTakesTheLargest) {
    EXPECT_EQ(CContourDefaultParameter::GetMaxDecimalCount(10, 0.25, 2.5), 2);
    EXPECT_EQ(CContourDefaultParameter::GetMaxDecimalCount(0, 0, 0), 0);
}

TEST(MeanPointSpacing, WithoutPointsIsNoValue) {
    CScatteredData empty;
    EXPECT_EQ(CContourDefaultParameter(&empty).GetMeanPointSpacing(), double(FLT_MAX));
    EXPECT_EQ(CContourDefaultParameter(nullptr).GetMeanPointSpacing(), double(FLT_MAX));
}

TEST(MeanPointSpacing, BoxOfPointsInUseOverEveryPoint) {
    // Four corners of a 400 x 100 box plus one removed point far away: the box ignores the
    // removed point, the count does not.
    CScatteredData data;
    data.Initialize(0, 1);
    data.AddOriginPoint(0, 0);
    data.AddOriginPoint(400, 0);
    data.AddOriginPoint(0, 100);
    data.AddOriginPoint(400, 100);
    const int removed = data.AddOriginPoint(1e6, 1e6);
    data.GetPointBuf()[removed].kind = 0;
    EXPECT_DOUBLE_EQ(CContourDefaultParameter(&data).GetMeanPointSpacing(), 0.5 * std::sqrt(400.0 * 100.0 / 5.0));
}

TEST(MeanPointSpacing, NoPointInUseGivesHugeSpacing) {
    CScatteredData data;
    data.Initialize(3, 1);  // three points, none of them in use
    EXPECT_GT(CContourDefaultParameter(&data).GetMeanPointSpacing(), 1073741823.5);
}

}  // namespace
