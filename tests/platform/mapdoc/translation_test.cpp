/*
 * Checks the conversions between world, map and view coordinates on a document's active map. An
 * affine transform links world to map; an origin, scale and zoom link map to view. Points are sent
 * out and back and compared within a tolerance, at coordinates large enough for double rounding to
 * show. Settings without an inverse must be refused and leave the earlier ones in force.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapFile.h"

namespace {

TEST(Translations, IdentityByDefault) {
    CQWMapFile doc;
    CQWMap* map = doc.GetActiveMap();
    double x, y;
    map->WorldToMap(20563412.25, 4512345.5, x, y);
    EXPECT_EQ(x, 20563412.25);
    EXPECT_EQ(y, 4512345.5);
}

TEST(Translations, WorldMapRoundTripsAtOilFieldCoordinates) {
    // Each row gives x' = a*x + b*y + c, then y' likewise. The second one takes (20563412.25,
    // 4512345.5) to (563412.25, 12345.5).
    const QWAFFINE transforms[] = {
        {1, 0, 0, 0, 1, 0},
        {1, 0, -20000000, 0, 1, -4500000},        // shift to a local origin
        {0.001, 0, -20000, 0, 0.001, -4500},       // metres to kilometres
        {0.8660254, -0.5, 1234.5, 0.5, 0.8660254, -987.25},  // turned 30 degrees
    };
    const FLOATPOINT worlds[] = {{20563412.25, 4512345.5}, {19999999.875, 4500000.125}, {2.0e7, 0}};
    for (const QWAFFINE& t : transforms) {
        CQWMapFile doc;
        CQWMap* map = doc.GetActiveMap();
        map->SetWorldToMap(t);
        for (const FLOATPOINT& w : worlds) {
            const FLOATPOINT back = map->MapToWorld(map->WorldToMap(w));
            // Doubles near 2e7 lie about 3.7e-9 apart, so exact equality is too much to ask after
            // two conversions; 1e-7 allows some 27 such steps.
            EXPECT_NEAR(back.x, w.x, 1e-7) << w;
            EXPECT_NEAR(back.y, w.y, 1e-7) << w;
        }
    }
}

TEST(Translations, MapViewRoundTripsAtOilFieldCoordinates) {
    CQWMapFile doc;
    CQWMap* map = doc.GetActiveMap();
    QWVIEWTRANSFORM view;
    view.originX = 20560000;
    view.originY = 4520000;
    view.scale = 10;  // 0.1 mm per metre: 1:10000
    view.zoom = 2.5;
    map->SetViewTransform(view);
    const FLOATPOINT maps[] = {{20563412.25, 4512345.5}, {20560000, 4520000}, {20570000.125, 4510000.875}};
    for (const FLOATPOINT& m : maps) {
        double vx, vy, mx, my;
        map->MapToView(m.x, m.y, vx, vy);
        map->ViewToMap(vx, vy, mx, my);
        EXPECT_NEAR(mx, m.x, 1e-8) << m;
        EXPECT_NEAR(my, m.y, 1e-8) << m;
    }
    // View y runs down; a whole view point lands within half a unit.
    double vx, vy;
    // Scale 10 times zoom 2.5 gives 25 view units per map unit, so 4 to the right is 100 and 2
    // below the origin is 50.
    map->MapToView(20560000 + 4, 4520000 - 2, vx, vy);
    EXPECT_DOUBLE_EQ(vx, 100);
    EXPECT_DOUBLE_EQ(vy, 50);
    const POINT p = map->MapToViewPoint({20563412.25, 4512345.5});
    const FLOATPOINT back = map->ViewPointToMap(p);
    // Rounding to whole view units costs at most half a unit, which is 0.5 / 25 = 0.02 in map
    // units.
    EXPECT_NEAR(back.x, 20563412.25, 0.5 / 25);
    EXPECT_NEAR(back.y, 4512345.5, 0.5 / 25);
}

TEST(Translations, TransformsThatCannotBeInvertedAreRefused) {
    CQWMapFile doc;
    CQWMap* map = doc.GetActiveMap();
    const QWAFFINE good{2, 0, 5, 0, 2, 7};
    map->SetWorldToMap(good);
    // The determinant is 1*4 - 2*2 = 0, so no inverse exists. The NaN case below needs its own
    // check, since a NaN determinant never compares equal to zero.
    EXPECT_THROW(map->SetWorldToMap(QWAFFINE{1, 2, 0, 2, 4, 0}), CInvalidArgException);
    EXPECT_THROW(map->SetWorldToMap(QWAFFINE{NAN, 0, 0, 0, 1, 0}), CInvalidArgException);
    EXPECT_EQ(map->GetWorldToMap(), good);
    EXPECT_THROW(map->SetZoom(0), CInvalidArgException);
    // Zoom was never set here, so 1 is the default surviving the refused call.
    EXPECT_EQ(map->GetZoom(), 1);
}

}  // namespace
