/*
 * Loads a line of five points into a CScatteredData, runs Interpolate on it and checks both the
 * returned value and the neighbour list the search left in the interpolator. Filters for missing
 * values, facies and walls decide which points enter that list, and the value is then computed
 * from it. The list outlives the query, so several tests check when a later query may reuse it and
 * when it must search again. Neighbour count and calculation method are set on the interpolator
 * before the query.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "tests/model/search/SearchFixtures.h"

using namespace search_test;

namespace {

// Five origin points on the x axis at 1..5 with two value columns; facies codes 1, 1, 2, 2, 2.
// Column 0 has no value at x = 1; column 1 has every value.
void LoadLine(CScatteredData& d) {
    // Row i sits at x = i + 1, so the expected lists below hold rows, not coordinates: row 2 is
    // the point at x = 3.
    d.Initialize(5, 2);
    for (int i = 0; i < 5; ++i) {
        d.SetPoint(i, i + 1, 0);
        d.SetData(i, 0, i == 0 ? NO_VALUE : 10.0 * (i + 1));
        d.SetData(i, 1, 100.0 + i);
    }
    const int codes[] = {1, 1, 2, 2, 2};
    d.SetFacies(codes, 5);
}

// Reads the list left by the latest Interpolate, so call it only after a query.
std::vector<int> Neighbours(CScatteredData& d) {
    const CInterpolator* in = d.GetInterpolator();
    return Indexes(in->GetInterpolateDataIndexArray(), in->GetInterpolatePoint());
}

}  // namespace

TEST(ScatteredDataSearch, NeighbourListByFilters) {
    struct Case {
        const char* name;
        int column, faciesKey, skipMissing, useFacies;
        // Rows run nearest first, and -1 marks a slot that found no point.
        std::vector<int> expected;  // neighbour count 3, query at (0, 0)
    };
    // The second pass does not top up a partly filled list. Facies 1 covers rows 0 and 1, row 0
    // has no value in column 0, and the result stays at row 1 alone.
    const Case cases[] = {
        {"nearest three", 0, 0, 0, 0, {0, 1, 2}},
        {"skip missing", 0, 0, 1, 0, {1, 2, 3}},
        {"skip missing in a full column", 1, 0, 1, 0, {0, 1, 2}},
        {"facies 2", 0, 2, 0, 1, {2, 3, 4}},
        {"facies 1, missing skipped", 0, 1, 1, 1, {1, -1, -1}},
        // No point of code 7: the second pass takes the nearest points that have a value.
        {"unknown facies, second pass", 0, 7, 1, 1, {1, 2, 3}},
        {"unknown facies without skip-missing: no second pass", 0, 7, 0, 1, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScatteredData d;
        LoadLine(d);
        d.GetInterpolator()->SetInterpolatePoint(3);
        d.GetInterpolator()->SetCalculateMethod(0);
        d.Interpolate(0, 0, c.column, c.faciesKey, c.skipMissing, c.useFacies, 0);
        EXPECT_EQ(Neighbours(d), c.expected);
    }
}

TEST(ScatteredDataSearch, SeparatedPointsAreSkippedAndTheSecondPassIgnoresWalls) {
    CScatteredData d;
    LoadLine(d);
    // The wall crosses the x axis between rows 1 and 2. A query at x = 0 reaches only rows 0 and
    // 1, while one at x = 6 reaches rows 4, 3 and 2.
    const FLOATPOINT wall[] = {{2.5, -1}, {2.5, 1}};
    d.GetPointSearcher()->AddPolygon(wall, 2);
    d.GetInterpolator()->SetInterpolatePoint(3);
    d.GetInterpolator()->SetCalculateMethod(0);

    d.Interpolate(0, 0, 1, 0, 0, 0, 1);
    EXPECT_EQ(Neighbours(d), (std::vector<int>{0, 1, -1}));
    d.Interpolate(6, 0, 1, 0, 0, 0, 1);
    EXPECT_EQ(Neighbours(d), (std::vector<int>{4, 3, 2}));
    // Everything beyond a wall and skip-missing set: the second pass crosses it.
    const FLOATPOINT fence[] = {{0.5, -1}, {0.5, 1}};
    d.GetPointSearcher()->AddPolygon(fence, 2);
    d.Interpolate(0, 0, 1, 0, 1, 0, 1);
    EXPECT_EQ(Neighbours(d), (std::vector<int>{0, 1, 2}));
}

TEST(ScatteredDataSearch, RepeatedQueriesSearchOnlyWhenTheyMust) {
    struct Case {
        const char* name;
        int skipMissing;
        bool searchesAgain;  // second query: same position, other column
    };
    const Case cases[] = {{"skip-missing off: one search", 0, false}, {"skip-missing on: two searches", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScatteredData d;
        LoadLine(d);
        d.GetInterpolator()->SetCalculateMethod(0);
        const double first = d.Interpolate(0, 0, 0, 0, c.skipMissing, 0, 0);
        // The generation must be read between the two queries. With skip-missing on, the list for
        // column 0 starts at row 1; reusing it for column 1 would give 101 instead of 100.
        const auto generation = d.GetInterpolator()->GetListGeneration();
        const double second = d.Interpolate(0, 0, 1, 0, c.skipMissing, 0, 0);
        EXPECT_EQ(d.GetInterpolator()->GetListGeneration() != generation, c.searchesAgain);
        EXPECT_EQ(first, c.skipMissing ? 20.0 : NO_VALUE);
        EXPECT_EQ(second, 100.0);
    }
}

TEST(ScatteredDataSearch, ChangesBetweenQueriesForceANewSearch) {
    struct Case {
        const char* name;
        void (*change)(CScatteredData&);
        double expected;  // nearest value in column 1 at (0, 0) after the change
    };
    // Overwriting slot 0 with row 4 would yield 104 if the next query trusted the stored list, so
    // 100 proves a new search.
    const Case cases[] = {
        {"nothing changed", [](CScatteredData&) {}, 100.0},
        {"point added nearer",
         [](CScatteredData& d) {
             const int row = d.AddOriginPoint(0.5, 0);
             d.SetData(row, 1, 7.0);
         },
         7.0},
        {"point moved away", [](CScatteredData& d) { d.SetPoint(0, 9, 0); }, 101.0},
        {"value changed", [](CScatteredData& d) { d.SetData(0, 1, -4.0); }, -4.0},
        {"neighbour count changed", [](CScatteredData& d) { d.GetInterpolator()->SetInterpolatePoint(2); }, 100.0},
        {"list refilled by another caller",
         [](CScatteredData& d) { d.GetInterpolator()->GetInterpolateDataIndexArray()[0] = {4, 1.0}; }, 100.0},
        {"reloaded", [](CScatteredData& d) {
             d.Initialize(1, 2);
             d.SetPoint(0, 3, 0);
             d.SetData(0, 1, 55.0);
         },
         55.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScatteredData d;
        LoadLine(d);
        d.GetInterpolator()->SetCalculateMethod(0);
        // This first query fills the list that the change then has to invalidate.
        EXPECT_EQ(d.Interpolate(0, 0, 1, 0, 0, 0, 0), 100.0);
        c.change(d);
        EXPECT_EQ(d.Interpolate(0, 0, 1, 0, 0, 0, 0), c.expected);
    }
}

TEST(ScatteredDataSearch, InverseDistanceOverTheSearch) {
    CScatteredData d;
    LoadLine(d);
    d.GetInterpolator()->SetInterpolatePoint(2);
    // Column 0 at (0, 0): nearest is x = 1 without a value, so no value at all; with
    // skip-missing the points at 2 and 3 give (20/4 + 30/9) / (1/4 + 1/9).
    EXPECT_EQ(d.Interpolate(0, 0, 0, 0, 0, 0, 0), NO_VALUE);
    EXPECT_DOUBLE_EQ(d.Interpolate(0, 0, 0, 0, 1, 0, 0), (20.0 / 4 + 30.0 / 9) / (1.0 / 4 + 1.0 / 9));
    // The distance is zero here, so an inverse-distance weight would divide by zero; the stored
    // value of row 2 must come back exactly.
    EXPECT_EQ(d.Interpolate(3, 0, 1, 0, 0, 0, 0), 102.0) << "on a data point";
}

TEST(ScatteredDataSearch, EmptyDataSetAndBadColumns) {
    CScatteredData d;
    // With nothing loaded, column 0 gives NO_VALUE rather than an exception.
    EXPECT_EQ(d.Interpolate(0, 0, 0, 0, 1, 1, 1), NO_VALUE);
    LoadLine(d);
    EXPECT_THROW(d.Interpolate(0, 0, 2, 0, 0, 0, 0), CInvalidArgException);
    EXPECT_THROW(d.Interpolate(0, 0, -1, 0, 0, 0, 0), CInvalidArgException);
}

TEST(ScatteredDataSearch, SearcherSitsAtTheStartAndPointsBack) {
    CScatteredData d;
    EXPECT_EQ(static_cast<void*>(d.GetPointSearcher()), static_cast<void*>(&d));
    LoadLine(d);
    EXPECT_EQ(d.GetPointSearcher()->GetDataIndex(0, 0)[0].index, 0);
}
