/*
 * Exercises the point table: rows of coordinates, kind bits and facies codes beside a grid of
 * values with a range and a text enumeration per column. Initialize sizes the table and has to
 * come before values can be stored; the Add methods then either merge a point into a near row,
 * append a row or refuse. The tests go through the public methods and reach into the raw buffers
 * to set up states such as a removed point. Several of them check state after a raise, because a
 * refused call must leave rows, ranges and enumerations as they were.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"

namespace {

// Three origin points at (0,0), (10,0), (0,10) with one value column.
void LoadTriangle(CScatteredData& d) {
    d.Initialize(3, 1);
    d.SetPoint(0, 0, 0);
    d.SetPoint(1, 10, 0);
    d.SetPoint(2, 0, 10);
}

}  // namespace

TEST(ScatteredData, AddingPointsHonoursEachTolerance) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop drive the four Add methods, which share this
        // signature.
        int (CScatteredData::*add)(double, double);
        double offset;
        int expectedIndex;  // 0: merged into the origin point; 1: new point; -1: refused
        BYTE expectedKind;  // kind of the affected point
    };
    // Neighbouring doubles near 2.05e7 are about 3.7e-9 apart, so the offsets are rounded when
    // added. 5e-10 vanishes, 2e-9 becomes 3.7e-9, 5e-9 also becomes 3.7e-9, and 1e-8 becomes about
    // 1.1e-8. Changing the base coordinate changes these distances and can flip an expected
    // result.
    const Case cases[] = {
        {"border within 1e-9", &CScatteredData::AddBorderPoint, 5e-10, 0, SPK_ORIGIN | SPK_BORDER},
        {"border beyond 1e-9", &CScatteredData::AddBorderPoint, 2e-9, 1, SPK_BORDER},
        {"cell node within 1e-8", &CScatteredData::AddCellNodePoint, 5e-9, 0, SPK_ORIGIN | SPK_CELLNODE},
        {"cell node at exactly 1e-8 is new", &CScatteredData::AddCellNodePoint, 1e-8, 1, SPK_CELLNODE},
        {"origin within 1e-8", &CScatteredData::AddOriginPoint, 5e-9, 0, SPK_ORIGIN},
        {"origin beyond 1e-8", &CScatteredData::AddOriginPoint, 3e-8, 1, SPK_ORIGIN},
        {"appended on top is refused", &CScatteredData::AddAppendedPoint, 5e-9, -1, SPK_ORIGIN},
        {"appended apart", &CScatteredData::AddAppendedPoint, 1e-6, 1, SPK_ORIGIN | SPK_APPENDED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScatteredData d;
        d.Initialize(1, 2);
        d.SetPoint(0, 2.05e7, 4.3e6);
        // The sum is rounded once here, so the later comparison with p.x uses the very double that
        // was passed in.
        const double x = 2.05e7 + c.offset, y = 4.3e6;
        int got = (d.*c.add)(x, y);
        EXPECT_EQ(got, c.expectedIndex);
        // A refusal must not add a row or move the point that was in the way.
        if (got == -1) {
            EXPECT_EQ(d.GetDataCount(), 1);
            EXPECT_EQ(d.GetX(0), 2.05e7);
            continue;
        }
        CScatteredPoint p;
        d.GetPoint(got, p);
        EXPECT_EQ(p.kind, c.expectedKind);
        EXPECT_EQ(p.x, x);  // a merged point takes the new coordinates
        EXPECT_EQ(d.GetDataCount(), got == 0 ? 1 : 2);
        if (got == 1) {
            // Appended rows start with NO_VALUE in their columns, whereas the rows made by
            // Initialize start with 0.0.
            EXPECT_EQ(d.GetData(1, 0), NO_VALUE);
            EXPECT_EQ(d.GetData(1, 1), NO_VALUE);
        }
    }
}

TEST(ScatteredData, NearDuplicateMatchesTheLowestRow) {
    CScatteredData d;
    d.Initialize(0, 1);
    EXPECT_EQ(d.AddCellNodePoint(1.0, 1.0), 0);
    // 1.5e-8 is beyond the 1e-8 tolerance, so this becomes a row of its own. The next point lies
    // 0.75e-8 from both.
    EXPECT_EQ(d.AddCellNodePoint(1.0 + 1.5e-8, 1.0), 1);
    // Within tolerance of both: the scan in row order finds row 0 first.
    EXPECT_EQ(d.AddCellNodePoint(1.0 + 0.75e-8, 1.0), 0);
}

TEST(ScatteredData, RemovedPointNeverMatchesAndNewRowsStartClean) {
    CScatteredData d;
    d.Initialize(5, 2);
    for (int i = 0; i < 5; ++i) {
        d.SetPoint(i, i, 0);
        d.SetData(i, 0, 100 + i);
        d.SetData(i, 1, 200 + i);
        d.SetFacies(i, 7);
    }
    // A tracer removes a point by clearing its kind and keeps its coordinates.
    d.GetPointBuf()[3].kind = 0;
    // Row 3 still holds (3, 0), but a kind of 0 keeps it out of the search, so the point goes
    // behind the five existing rows.
    int revived = d.AddOriginPoint(3, 0);
    EXPECT_EQ(revived, 5);
    EXPECT_EQ(d.GetData(5, 0), NO_VALUE);

    // Cutting back to two rows drops rows 2 to 5. Their old values and facies must not show
    // through when row 2 is used again.
    d.SetDataReserve(2);
    EXPECT_EQ(d.GetDataCount(), 2);
    int added = d.AddCellNodePoint(2, 0);  // where the dropped row 2 stood
    EXPECT_EQ(added, 2);
    EXPECT_EQ(d.GetData(2, 0), NO_VALUE);
    EXPECT_EQ(d.GetData(2, 1), NO_VALUE);
    EXPECT_EQ(d.GetFacies(2), 0);  // not the dropped point's code
    CScatteredPoint p;
    d.GetPoint(2, p);
    EXPECT_EQ(p.kind, SPK_CELLNODE);
}

TEST(ScatteredData, SetDataReserveWithNegativeCountChangesNothing) {
    CScatteredData d;
    LoadTriangle(d);
    // The count is checked before anything is dropped, so the three rows survive the raise.
    EXPECT_THROW(d.SetDataReserve(-1), CInvalidArgException);
    EXPECT_EQ(d.GetDataCount(), 3);
    d.SetDataReserve(10);  // more than there are: all stay
    EXPECT_EQ(d.GetDataCount(), 3);
}

TEST(ScatteredData, InitializeFillsZerosAndEmptyRanges) {
    CScatteredData d;
    d.Initialize(3, 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.GetDataBuf()[i], 0.0);
    // An empty range is stored inverted, minimum at NO_VALUE and maximum at -NO_VALUE, so that the
    // first real value replaces both. The zeros written by Initialize do not count: after 5.0 is
    // set the minimum is 5.0, not 0.
    EXPECT_EQ(d.GetMinValue(1), NO_VALUE);
    EXPECT_EQ(d.GetMaxValue(1), -NO_VALUE);
    d.SetData(0, 1, 5.0);
    // Storing NO_VALUE leaves the range alone; otherwise the maximum below would not stay at 5.0.
    d.SetData(1, 1, NO_VALUE);
    EXPECT_EQ(d.GetMinValue(1), 5.0);
    EXPECT_EQ(d.GetMaxValue(1), 5.0);
    d.SetData(2, 1, -3.0);
    EXPECT_EQ(d.GetMinValue(1), -3.0);
    EXPECT_EQ(d.GetMaxValue(1), 5.0);
    EXPECT_EQ(d.GetTypeCount(), 2);
}

TEST(ScatteredData, OutOfRangeAccessRaisesAndChangesNothing) {
    CScatteredData d;
    d.Initialize(3, 2);
    d.SetData(0, 0, 1.0);
    // A copy of all 3 x 2 cells, because a wrong index can hit a valid cell elsewhere: with two
    // columns, (0, 2) falls on offset 2, which is cell (1, 0).
    const std::vector<double> before(d.GetDataBuf(), d.GetDataBuf() + 6);

    struct Case {
        const char* name;
        int row, column;
    };
    const Case cases[] = {
        {"column past the last would write into the next row", 0, 2},
        {"negative column", 1, -1},
        {"row past the table", 3, 0},
        {"negative row", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(d.SetData(c.row, c.column, 42.0), CInvalidArgException);
        EXPECT_THROW(d.GetData(c.row, c.column), CInvalidArgException);
        EXPECT_THROW(d.SetStringData(c.row, c.column, "A"), CInvalidArgException);
    }
    const std::vector<double> after(d.GetDataBuf(), d.GetDataBuf() + 6);
    EXPECT_EQ(before, after);
    // 42.0 must not reach the range either, and the refused text must not enter the enumeration or
    // turn the column into a string column.
    EXPECT_EQ(d.GetMaxValue(0), 1.0);
    EXPECT_EQ(d.GetStringDataEnumCount(0), 0);
    EXPECT_EQ(d.IsStringData(0), 0);

    EXPECT_THROW(d.GetX(3), CInvalidArgException);
    EXPECT_THROW(d.GetFacies(3), CInvalidArgException);
    EXPECT_THROW(d.GetMinValue(2), CInvalidArgException);
    CScatteredPoint p;
    EXPECT_THROW(d.GetPoint(-1, p), CInvalidArgException);
}

TEST(ScatteredData, RangesDoNotExistBeforeInitializeOrAfterClear) {
    CScatteredData fresh;
    // A new object has no columns, so even column 0 is out of range.
    EXPECT_THROW(fresh.GetMinValue(0), CInvalidArgException);
    EXPECT_THROW(fresh.GetMaxValue(0), CInvalidArgException);

    CScatteredData d;
    LoadTriangle(d);
    d.Clear();
    EXPECT_EQ(d.GetDataCount(), 0);
    EXPECT_THROW(d.GetMinValue(0), CInvalidArgException);
    // A point added after Clear has a row, but its column has no range to follow.
    int row = d.AddOriginPoint(1, 1);
    EXPECT_EQ(d.GetData(row, 0), NO_VALUE);
    EXPECT_THROW(d.SetData(row, 0, 3.0), CInvalidArgException);
    EXPECT_EQ(d.GetData(row, 0), NO_VALUE);  // the raise came before the store
    // NO_VALUE takes no part in the range, so it can be stored where no range exists.
    EXPECT_NO_THROW(d.SetData(row, 0, NO_VALUE));
}

TEST(ScatteredData, StringColumnsEnumerateInOrderOfFirstAppearance) {
    CScatteredData d;
    d.Initialize(4, 1);
    d.SetStringData(0, 0, "A");
    d.SetStringData(1, 0, "B");
    d.SetStringData(2, 0, "A");
    // Empty text is stored as NO_VALUE and gets no code, which is why the enumeration below has
    // two entries and the range runs from 0 to 1.
    d.SetStringData(3, 0, "");
    EXPECT_EQ(d.GetData(0, 0), 0);
    EXPECT_EQ(d.GetData(1, 0), 1);
    EXPECT_EQ(d.GetData(2, 0), 0);
    EXPECT_EQ(d.GetData(3, 0), NO_VALUE);
    EXPECT_EQ(d.IsStringData(0), 1);
    EXPECT_EQ(d.GetStringDataEnumCount(0), 2);
    EXPECT_EQ(d.GetMinValue(0), 0);
    EXPECT_EQ(d.GetMaxValue(0), 1);

    struct ToText {
        double value;
        const char* text;
    };
    // The fraction is dropped, so 1.7 gives code 1. A code of 2 is past the last entry, and -0.5
    // must not be cut to 0, which would give A.
    const ToText toText[] = {{1.7, "B"}, {0, "A"}, {2, ""}, {-0.5, ""}, {NO_VALUE, ""}};
    for (const auto& c : toText) EXPECT_EQ(d.ConvertDataToStringData(0, c.value), c.text) << c.value;

    struct ToValue {
        const char* text;
        double value;
    };
    // Unknown text gives -1.0, while empty or null text gives NO_VALUE. Matching respects case, so
    // a is not A.
    const ToValue toValue[] = {{"C", -1.0}, {"", NO_VALUE}, {nullptr, NO_VALUE}, {"B", 1}, {"a", -1.0}};
    for (const auto& c : toValue) EXPECT_EQ(d.ConvertStringDataToData(0, c.text), c.value);

    EXPECT_EQ(d.GetStringData(1, 0), "B");
    EXPECT_EQ(d.GetStringData(3, 0), "");
    std::vector<std::string> list = {"keep"};
    d.GetStringDataTypeArray(0, list);  // appends, does not empty
    EXPECT_EQ(list, (std::vector<std::string>{"keep", "A", "B"}));
    EXPECT_EQ(d.GetStringDataEnumIndex(0, "B"), 1);
    EXPECT_EQ(d.GetStringDataEnumIndex(0, "Z"), -1);
}

TEST(ScatteredData, NumericColumnConversionsAndEnumerationEdits) {
    CScatteredData d;
    d.Initialize(2, 2);
    // A column without an enumeration knows no text, so the lookup ends in the same -1.0 as any
    // unknown word.
    EXPECT_EQ(d.ConvertStringDataToData(1, "A"), -1.0);
    EXPECT_EQ(d.ConvertDataToStringData(1, 0), "");
    d.AddStringDataEnum(1, "X");
    d.AddStringDataEnum(1, "X");
    EXPECT_EQ(d.GetStringDataEnumCount(1), 1);
    EXPECT_EQ(d.IsStringData(1), 0);  // adding to the enumeration does not make a string column
    // Setting the list replaces the old entries. Had X been kept in front, code 2 would read Q and
    // not R.
    d.SetStringDataTypeArray(1, {"P", "Q", "R"});
    d.SetData(0, 1, 2);
    EXPECT_EQ(d.GetStringData(0, 1), "R");
    d.SetData(1, 1, 3);
    // Reading a cell raises for a code past the enumeration, whereas ConvertDataToStringData gave
    // empty text for such a code in the test above.
    EXPECT_THROW(d.GetStringData(1, 1), CInvalidArgException);  // index past the enumeration
    EXPECT_THROW(d.IsStringData(2), CInvalidArgException);
}

TEST(ScatteredData, SetPointKeepsOnlyTheLastRowAtOnePosition) {
    CScatteredData d;
    d.Initialize(3, 1);
    d.SetPoint(0, 10, 20);
    d.SetPoint(1, 11, 20);
    d.GetPointBuf()[1].mark = 1;
    // Row 2 takes the position held by row 0, so row 0 is blanked: coordinates become NO_VALUE and
    // the kind 0, but the row itself stays and later rows keep their numbers.
    d.SetPoint(2, 10, 20);
    CScatteredPoint p;
    d.GetPoint(0, p);
    EXPECT_EQ(p.x, NO_VALUE);
    EXPECT_EQ(p.y, NO_VALUE);
    EXPECT_EQ(p.kind, 0);
    d.GetPoint(2, p);
    EXPECT_EQ(p.kind, SPK_ORIGIN);
    // Setting a row again gives it new coordinates without resetting the mark put there through
    // the buffer.
    d.SetPoint(1, 12, 20);
    d.GetPoint(1, p);
    EXPECT_EQ(p.mark, 1);  // the mark is not changed
    // The removed row is gone from the duplicate search too.
    EXPECT_EQ(d.AddOriginPoint(10, 20), 2);
}

TEST(ScatteredData, ExchangeSwapsPointsAndRowsButNotFacies) {
    CScatteredData d;
    d.Initialize(2, 2);
    d.SetPoint(0, 1, 1);
    d.SetPoint(1, 2, 2);
    d.SetData(0, 0, 10);
    d.SetData(0, 1, 11);
    d.SetData(1, 0, 20);
    d.SetData(1, 1, 21);
    d.SetFacies(0, 5);
    d.GetPointBuf()[0].mark = 1;
    // The point with its mark and the value row change places. Facies codes stay with the row
    // number, so code that needs them to follow the point has to move them itself.
    d.ExchangeData(0, 1);
    EXPECT_EQ(d.GetX(0), 2);
    EXPECT_EQ(d.GetX(1), 1);
    EXPECT_EQ(d.GetPointBuf()[1].mark, 1);
    EXPECT_EQ(d.GetData(0, 0), 20);
    EXPECT_EQ(d.GetData(1, 1), 11);
    EXPECT_EQ(d.GetFacies(0), 5);
    // The duplicate search follows the moved points.
    EXPECT_EQ(d.AddOriginPoint(1, 1), 1);
    // After the swap row 0 holds (2, 2), so the point merges there and no third row appears.
    EXPECT_EQ(d.AddOriginPoint(2, 2), 0);
}

TEST(ScatteredData, PointKindsAndFlags) {
    CScatteredPoint p;
    EXPECT_EQ(p.x, NO_VALUE);
    EXPECT_EQ(p.IsValidPoint(), 0);
    p.kind = SPK_ORIGIN | SPK_APPENDED;
    EXPECT_NE(p.IsOriginPoint(), 0);
    EXPECT_NE(p.IsAppendedPoint(), 0);
    EXPECT_EQ(p.IsBorderPoint(), 0);
    // The result is the kind bits, not 0 or 1: origin and appended together make 9. Callers should
    // test it against 0.
    EXPECT_EQ(p.IsValidPoint(), 9);
    p.SetFlag();
    EXPECT_EQ(p.GetFlag(), 1);
    p.ClearFlag();
    EXPECT_EQ(p.GetFlag(), 0);

    CScatteredData d;
    LoadTriangle(d);
    for (int i = 0; i < 3; ++i) d.GetPointBuf()[i].SetFlag();
    d.ClearPointFlag();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.GetPointBuf()[i].GetFlag(), 0);
}

TEST(ScatteredData, FaciesCodesAndStratum) {
    CScatteredData d;
    LoadTriangle(d);
    const int codes[] = {4, 5};
    // The count covers the first two rows only, so row 2 keeps its initial 0.
    d.SetFacies(codes, 2);
    EXPECT_EQ(d.GetFacies(0), 4);
    EXPECT_EQ(d.GetFacies(1), 5);
    EXPECT_EQ(d.GetFacies(2), 0);
    // Four codes do not fit three rows. The array holds just two, so the count has to be refused
    // before the codes are read.
    EXPECT_THROW(d.SetFacies(codes, 4), CInvalidArgException);
    d.SetStratum(2, "S1");
    EXPECT_EQ(d.GetStratumGrade(), 2);
    EXPECT_EQ(d.GetStratumName(), "S1");
}

// Two counters let a caller notice changes: a value write moves only the value counter, and a new
// point moves the point counter.
TEST(ScatteredData, GenerationsMoveWithEveryChange) {
    CScatteredData d;
    LoadTriangle(d);
    auto points = d.GetPointGeneration();
    auto values = d.GetValueGeneration();
    d.SetData(0, 0, 1);
    EXPECT_EQ(d.GetPointGeneration(), points);
    EXPECT_GT(d.GetValueGeneration(), values);
    d.AddBorderPoint(5, 5);
    EXPECT_GT(d.GetPointGeneration(), points);
    points = d.GetPointGeneration();
    // Initializing with the same size still raises the counter and does not restart it, so a
    // number remembered earlier cannot pass as current.
    d.Initialize(3, 1);
    EXPECT_GT(d.GetPointGeneration(), points);
}

TEST(ScatteredData, ManyPointsAddWithoutQuadraticScan) {
    // 200,000 lattice nodes: a scan over all points per add would take minutes.
    CScatteredData d;
    d.Initialize(0, 1);
    // ASSERT_EQ stops at the first wrong row; EXPECT_EQ could print up to 200,000 failures.
    for (int i = 0; i < 400; ++i)
        for (int j = 0; j < 500; ++j) ASSERT_EQ(d.AddCellNodePoint(2.05e7 + i * 10.0, 4.3e6 + j * 10.0), i * 500 + j);
    // Near the last node, i = 399 and j = 499. The 4e-9 offset rounds to about 3.7e-9, under the
    // 1e-8 tolerance, so the point merges into row 199,999.
    EXPECT_EQ(d.AddCellNodePoint(2.05e7 + 3990.0 + 4e-9, 4.3e6 + 4990.0), 399 * 500 + 499);
}
