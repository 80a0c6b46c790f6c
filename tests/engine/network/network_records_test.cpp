/*
 * Checks the small records the triangle network is made of, without building a network: edge keys
 * that name an edge whichever way it is walked, the border record, and the triangle record with
 * its three borders. Corner k is where border k starts and also where the border before it ends,
 * so the tests write corners through the setter and read them back by corner, by border and as an
 * array. Each test makes its own records.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/ScatteredTriangle.h"

// Fails the build if the record gains a member with its own copying or destruction, so triangles
// can be copied as raw memory.
static_assert(std::is_trivially_copyable_v<CScatteredTriangle>);

TEST(EdgeKey, SameFromBothSidesWithPositionsInKeyDirection) {
    EDGEKEY a, b;
    CalculateEdgeKey(7, 3, a);
    CalculateEdgeKey(3, 7, b);
    EXPECT_EQ(a, b);
    // Positions follow the key from the smaller index to the larger: walking 7 to 3 runs from 1 to
    // 0, walking 3 to 7 from 0 to 1.
    double head, end;
    CalculateEdgeKeyRange(7, 3, a, head, end);
    EXPECT_EQ(head, 1.0);
    EXPECT_EQ(end, 0.0);
    CalculateEdgeKeyRange(3, 7, a, head, end);
    EXPECT_EQ(head, 0.0);
    EXPECT_EQ(end, 1.0);
}

TEST(EdgeKey, StaysUniqueAndOrderedPastAMillionPoints) {
    // With a double min*1e6+max these two edges would share a key.
    EDGEKEY a, b, c;
    // The sums would be 0*1e6+1000001 and 1*1e6+1, both 1000001.
    CalculateEdgeKey(0, 1000001, a);
    CalculateEdgeKey(1, 1, b);
    EXPECT_NE(a, b);
    // Ordered by the smaller index first, then the larger.
    CalculateEdgeKey(1, 2, a);
    // The same sum would also break the order: 4000000 for this edge against 2000003 for the edge
    // 2-3 that must follow it.
    CalculateEdgeKey(1, 3000000, b);
    CalculateEdgeKey(2, 3, c);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
}

TEST(ScatteredBorder, DefaultsAndReverse) {
    CScatteredBorder e;
    EXPECT_EQ(e.IsValid(), 1);  // -1 is not the invalid marker
    EXPECT_EQ(e.m_neighbor, -1);
    EXPECT_EQ(e.m_neighborEdge, 255);
    EXPECT_EQ(e.IsBorderBorder(), 0);
    EXPECT_EQ(e.m_cutPosition, 0.5);
    EXPECT_EQ(e.m_attachedPoint.x, NO_VALUE);

    e.m_startPoint = 4;
    e.m_startPosition = 1.25;
    e.m_endPoint = 9;
    e.m_endPosition = 2.5;
    e.m_neighbor = 3;
    CScatteredBorder original = e;
    e.Reverse();
    EXPECT_EQ(e.GetPointIndex(0), 9);
    EXPECT_EQ(e.GetPointIndex(1), 4);
    EXPECT_EQ(e.m_startPosition, 2.5);
    EXPECT_EQ(e.m_neighbor, 3);
    e.Reverse();
    EXPECT_EQ(e.m_startPoint, original.m_startPoint);
    EXPECT_EQ(e.m_endPosition, original.m_endPosition);

    e.m_endPoint = INVALID_POINT_INDEX;
    EXPECT_EQ(e.IsValid(), 0);
    // The border's own address serves as a non-null pointer. No polyline lives there, so it must
    // not be followed.
    e.m_pBorderLine = reinterpret_cast<CQWObjectPolyline*>(&e);
    EXPECT_EQ(e.IsBorderBorder(), 1);
    e.SetNoBorderBorder();
    EXPECT_EQ(e.IsBorderBorder(), 0);
    EXPECT_EQ(e.m_startPosition, NO_VALUE);
}

TEST(ScatteredTriangle, CornersAreStoredTwiceAndKeptEqual) {
    CScatteredTriangle t;
    for (BYTE k = 0; k < 3; ++k) t.SetPointIndex(k, 10 + k);
    // Both stored copies have to change: border 1 must now end at 9, not 12.
    t.SetPointIndex(2, 9);
    EXPECT_EQ(t.GetPointIndex(2), 9);
    int s, e;
    t.GetBorderPointIndex(1, s, e);
    EXPECT_EQ(s, 11);
    EXPECT_EQ(e, 9);
    int all[3];
    t.GetPointIndex(all);
    EXPECT_EQ(all[0], 10);
    EXPECT_EQ(all[2], 9);

    t.SetValue(1, 5.0);
    t.SetValue(2, 7.0);
    double a, b;
    t.GetBorderValue(1, a, b);
    EXPECT_EQ(a, 5.0);
    EXPECT_EQ(b, 7.0);
    EXPECT_EQ(t.GetValue(0), NO_VALUE);
}

TEST(ScatteredTriangle, NeighbourSeesTheSharedEdgeReversed) {
    //  p1 +----+ p2        A = (p0, p1, p2) clockwise, B = (p0, p2, p3)
    //     | A /|           A's edge 1 (p1->p2)... shared edge is A's edge 2 (p2->p0)
    //     |  / |           and B's edge 0 (p0->p2).
    //  p0 +----+ p3
    CScatteredTriangle A, B;
    const int a[3] = {0, 1, 2}, b[3] = {0, 2, 3};
    for (BYTE k = 0; k < 3; ++k) {
        A.SetPointIndex(k, a[k]);
        B.SetPointIndex(k, b[k]);
    }
    // A's edge 2 runs from 2 to 0 and B's edge 0 from 0 to 2, so they match. A's edge 1 runs from
    // 1 to 2 and shares just one point.
    EXPECT_EQ(A.IsSameBorder(2, B, 0), 1);
    EXPECT_EQ(A.IsSameBorder(1, B, 0), 0);
    A.SetNeighbor(2, 1, 0);
    int n;
    BYTE ne;
    A.GetNeighbor(2, n, ne);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ne, 0);
    A.ClearNeighbors();
    A.GetNeighbor(2, n, ne);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(ne, 0);  // the neighbour edge stays

    A.SetBorderFlag(1, 255);
    EXPECT_EQ(A.GetBorderFlag(1), 255);
    A.ClearBorderFlag();
    EXPECT_EQ(A.GetBorderFlag(1), 0);
    A.SetFlag();
    EXPECT_EQ(A.GetFlag(), 1);
}
