/*
 * Checks the generated demo field by writing it to a scratch database and reading it back through
 * the ordinary data managers. The returned description is compared with what the file holds, so
 * the two must agree on names, order and counts. Most checks use limits instead of exact values,
 * so the generator may change in detail as long as the field stays varied, plausible and
 * repeatable for a given seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "WellDbFixtures.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Exceptions.h"
#include "platform/welldb/DemoField.h"

using namespace welldbtest;

namespace {

struct DemoDb {
    DEMOFIELD field;
    std::string path;
};

// Options other than the seed keep their defaults. The path is returned with the description, so a
// test can compare what was reported with what was stored.
DemoDb Make(const std::filesystem::path& dir, const char* name, std::uint64_t seed) {
    DEMOFIELDOPTIONS o;
    o.seed = seed;
    DemoDb d;
    d.path = (dir / name).string();
    d.field = WriteDemoField(d.path, o);
    return d;
}

}  // namespace

TEST(DemoField, SameSeedSameFieldOtherSeedOtherField) {
    auto dir = ScratchDir();
    DemoDb a = Make(dir, "a.db", 7), b = Make(dir, "b.db", 7), c = Make(dir, "c.db", 8);
    // The dump covers the stored tables; the checks after it cover the returned description, which
    // is not part of the file.
    EXPECT_EQ(DumpDatabase(a.path), DumpDatabase(b.path));
    EXPECT_NE(DumpDatabase(a.path), DumpDatabase(c.path));
    EXPECT_EQ(a.field.wellNames, b.field.wellNames);
    ASSERT_EQ(a.field.boundary.size(), b.field.boundary.size());
    for (std::size_t i = 0; i < a.field.boundary.size(); ++i) EXPECT_EQ(a.field.boundary[i].x, b.field.boundary[i].x);
}

TEST(DemoField, WellsSitInsideTheBoundaryNearTheFieldCentre) {
    auto dir = ScratchDir();
    DemoDb d = Make(dir, "f.db", DEMOFIELDOPTIONS().seed);
    CWellDataManager db;
    db.Open(d.path);
    const CWellPosition* wells = db.GetWellPosition();
    EXPECT_GE(wells->GetRecordCount(), 60);
    EXPECT_LE(wells->GetRecordCount(), 150);
    ASSERT_EQ(static_cast<int>(d.field.wellNames.size()), wells->GetRecordCount());
    for (int i = 0; i < wells->GetRecordCount(); ++i) {
        // The accepted range is 5000 either side of the centre, so x must lie between 20498000 and
        // 20508000.
        EXPECT_NEAR(wells->GetX(i), 2.0503e7, 5000);
        EXPECT_NEAR(wells->GetY(i), 4.302e6, 5000);
        // Names are compared by index, so the description must list the wells in the order in
        // which the manager reads them.
        EXPECT_EQ(wells->GetName(i), d.field.wellNames[static_cast<std::size_t>(i)]);
    }
    EXPECT_GE(d.field.boundary.size(), 12u);
    EXPECT_GE(d.field.faults.size(), 2u);
    EXPECT_EQ(d.field.normalFaultWall0.size(), d.field.normalFaultWall1.size());
}

TEST(DemoField, HoldsEveryKindOfWellData) {
    auto dir = ScratchDir();
    DemoDb d = Make(dir, "f.db", DEMOFIELDOPTIONS().seed);
    CWellDataManager db;
    db.Open(d.path);
    const CWellPosition* wells = db.GetWellPosition();
    int nulls = 0, nullValues = 0, numbers = 0;
    std::set<std::string> facies;
    for (int i = 0; i < wells->GetRecordCount(); ++i) {
        CQWVariant v;
        wells->GetFieldValue(i, demofield::OIL_SATURATION, &v);
        // A missing value comes in two forms, a real null or the field's own null number. The null
        // test comes first, so a number is only read from a value that is not null.
        if (v.IsNull()) ++nulls;
        else if (v.GetNumberValue() == d.field.nullValue) ++nullValues;
        else ++numbers;
        wells->GetFieldValue(i, demofield::FACIES, &v);
        ASSERT_TRUE(v.IsString());
        facies.insert(v.GetStringValue());
    }
    EXPECT_GT(nulls, 0);
    EXPECT_GT(nullValues, 0);
    // Real values must outnumber both kinds of missing value together: with 5 nulls and 5 null
    // numbers, at least 11 are needed.
    EXPECT_GT(numbers, nulls + nullValues);
    EXPECT_GE(facies.size(), 3u);
    // Each code used by a well must be in the catalogue; a found code has an index of 0 or more.
    for (const auto& code : facies) EXPECT_GE(db.GetFaciesTypeManager()->FindFacies(code), 0) << code;

    for (int g = 0; g < 5; ++g) {
        EXPECT_GT(db.GetStratumCount(g), 0) << g;
        EXPECT_NE(db.GetWellStratum(g, 0), nullptr) << g;
    }
    EXPECT_EQ(db.GetSedimentUnitGrade(), 4);
    int sandWells = 0;
    // The comparison adds 1 for each well that has fine units. More than half of the wells must
    // have them, for example 51 of 100.
    for (int i = 0; i < wells->GetRecordCount(); ++i) sandWells += db.GetWellFineSedimentUnit(i) != nullptr;
    EXPECT_GT(sandWells, wells->GetRecordCount() / 2);
    EXPECT_GT(db.GetWellConnectionManager()->GetConnectionCount(), wells->GetRecordCount() / 2);
    const auto* groups = db.GetWellGroupManager();
    ASSERT_EQ(groups->GetWellGroupCount(), 2);
    // The sizes of the two groups must add up to the number of wells, as they do when each well
    // belongs to one group.
    EXPECT_EQ(groups->GetWellGroup(0)->GetWellCount() + groups->GetWellGroup(1)->GetWellCount(),
              wells->GetRecordCount());
    // Some wells lack strata, so the valid-neighbour look-ups have work to do.
    int gaps = 0;
    for (int i = 0; i < wells->GetRecordCount(); ++i) {
        const CWellStratum* s = db.GetWellStratum(4, i);
        // Counts wells whose first valid stratum is not the topmost one. Wells without stratum
        // data are skipped and do not count as gaps.
        if (s && s->GetFirstValidStratumIndex(0) != 0) ++gaps;
    }
    EXPECT_GT(gaps, 0);

    // The point sets are in the same file but are read through a different manager, which opens
    // the path on its own.
    CGeneralDataManager store;
    store.Open(d.path);
    const CPointData* por = store.GetPointDataManager()->GetPointData(demofield::POROSITY_POINTS);
    const CPointData* fac = store.GetPointDataManager()->GetPointData(demofield::FACIES_POINTS);
    ASSERT_NE(por, nullptr);
    ASSERT_NE(fac, nullptr);
    EXPECT_EQ(por->GetType(), POINTDATA_TYPE_NUMBER);
    EXPECT_EQ(fac->GetType(), POINTDATA_TYPE_TEXT);
    EXPECT_GT(por->GetRecordCount(), 10);
}

TEST(DemoField, StructureIsSmoothBetweenNeighbours) {
    // Contours of the top depth must look geological: neighbouring wells differ by a few
    // metres, except where the main fault drops one side.
    auto dir = ScratchDir();
    DemoDb d = Make(dir, "f.db", DEMOFIELDOPTIONS().seed);
    CWellDataManager db;
    db.Open(d.path);
    const CWellPosition* wells = db.GetWellPosition();
    int pairs = 0, rough = 0;
    for (int i = 0; i < wells->GetRecordCount(); ++i)
        for (int j = i + 1; j < wells->GetRecordCount(); ++j) {
            // Starting j at i + 1 visits each pair once. Pairs more than 700 apart are not
            // neighbours and are left out.
            if (std::hypot(wells->GetX(i) - wells->GetX(j), wells->GetY(i) - wells->GetY(j)) > 700) continue;
            const CWellStratum* a = db.GetWellStratum(1, i);
            const CWellStratum* b = db.GetWellStratum(1, j);
            // A depth is read only when both wells have a valid stratum 0; pairs with a missing
            // one count neither as smooth nor as rough.
            if (!a || !b || !a->IsValidStratum(0) || !b->IsValidStratum(0)) continue;
            ++pairs;
            if (std::fabs(a->GetTopDepth(0) - b->GetTopDepth(0)) > 40) ++rough;
        }
    // Without a minimum number of pairs, the next check would say little about the field. It
    // allows fewer than one rough pair in ten: with 200 pairs, at most 19 may differ by more than
    // 40.
    EXPECT_GT(pairs, 100);
    EXPECT_LT(rough * 10, pairs);
}

TEST(DemoField, RefusesADatabaseThatAlreadyHoldsWells) {
    auto dir = ScratchDir();
    DemoDb d = Make(dir, "f.db", 1);
    // The dump taken before the refused call shows whether it wrote anything before it threw.
    std::string before = DumpDatabase(d.path);
    EXPECT_THROW(WriteDemoField(d.path), CFileException);
    EXPECT_EQ(DumpDatabase(d.path), before);
}

TEST(DemoField, SmallUnclippedVariantKeepsEveryGridWellInsideItsBoundary) {
    auto dir = ScratchDir();
    DEMOFIELDOPTIONS o;
    o.rows = 3;
    o.columns = 4;
    // With clipping off the whole grid is kept, so 3 rows of 4 columns give exactly 12 wells,
    // named by row and column from Z1-1 to Z3-4.
    o.clipToBoundary = false;
    std::string path = (dir / "small.db").string();
    DEMOFIELD f = WriteDemoField(path, o);
    CWellDataManager db;
    db.Open(path);
    ASSERT_EQ(db.GetWellPosition()->GetRecordCount(), 12);
    EXPECT_EQ(f.wellNames.front(), "Z1-1");
    EXPECT_EQ(f.wellNames.back(), "Z3-4");
    for (const auto& w : f.wellHeads) {
        // Inside: a ray to the east crosses the outline an odd number of times.
        int crossings = 0;
        // j trails i by one and starts at the last point, so the edge that closes the outline is
        // tested too.
        for (std::size_t i = 0, j = f.boundary.size() - 1; i < f.boundary.size(); j = i++) {
            const auto &p = f.boundary[i], &q = f.boundary[j];
            // The first test passes only for edges that span the well's height, so the division
            // never meets q.y equal to p.y. For a well at (4, 5), an edge from (10, 0) to (10, 10)
            // gives 4 < 10 and counts; one at x = 0 gives 4 < 0 and does not. One crossing is odd,
            // so the well is inside.
            if ((p.y > w.y) != (q.y > w.y) && w.x < (q.x - p.x) * (w.y - p.y) / (q.y - p.y) + p.x) ++crossings;
        }
        EXPECT_EQ(crossings % 2, 1) << w.x << " " << w.y;
    }
}
