/*
 * Exercises rings made of pieces, each running along a drawn line or a keyed edge from a head
 * position to an end position. A head greater than the end means the piece runs backwards, which
 * is what lets two pieces cancel. The tests build rings with EdgePiece and LinePiece, then join,
 * split, turn, trim or convert them to a fill boundary. Of turns a ring into plain values for
 * comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/PolygonCreator.h"

namespace {

// The points from and to belong to positions 0 and 1 of the edge, whichever way the piece runs.
// They matter only where coordinates are used, so most tests keep the defaults.
POLYGONCREATORSEGMENT EdgePiece(std::int64_t key, double head, double end, FLOATPOINT from = {0, 0},
                                FLOATPOINT to = {1, 0}) {
    POLYGONCREATORSEGMENT s;
    s.type = PCS_EDGE;
    s.key = key;
    s.head = head;
    s.end = end;
    s.from = from;
    s.to = to;
    return s;
}

POLYGONCREATORSEGMENT LinePiece(CQWObjectLine* line, double head, double end) {
    POLYGONCREATORSEGMENT s;
    s.type = PCS_LINE;
    s.line = line;
    s.head = head;
    s.end = end;
    return s;
}

struct P {
    int type;
    std::int64_t key;
    double head, end;
    // Doubles are compared exactly, so joining must carry head and end positions over unchanged.
    bool operator==(const P&) const = default;
};

std::vector<P> Of(const CPolygonCreatorLine& ring) {
    std::vector<P> out;
    // Type 1 is an edge piece and type 0 a line piece. A line piece gets key 0 and its line is not
    // recorded, so pieces of two different lines can compare equal here.
    for (const auto& s : ring.GetSegmentArray())
        out.push_back({s.GetType(), s.GetType() == PCS_EDGE ? s.GetKey() : 0, s.GetHeadPosition(), s.GetEndPosition()});
    return out;
}

}  // namespace

TEST(PolygonCreator, CombiningJoinsContinuationsAndCancelsReversals) {
    CQWObjectPolyline line, other;
    struct Case {
        const char* name;
        std::vector<POLYGONCREATORSEGMENT> ring;
        int at;
        std::vector<P> expected;
    };
    // The number after each ring is the index handed to TryCombineSegment. In the second case edge
    // 7 runs 0 to 1 and back, vanishes, and edge 4 is left as 0 to 0.5 and 0.5 to 1, which join
    // into 0 to 1. In the last case the final piece ends at 0.5, where the first begins, and the
    // joined piece takes the last place.
    const Case cases[] = {
        {"continuing pieces of a line join",
         {EdgePiece(9, 0, 1), LinePiece(&line, 2.3, 2.7), LinePiece(&line, 2.7, 3.1)}, 2,
         {{1, 9, 0, 1}, {0, 0, 2.3, 3.1}}},
        {"a piece and its reverse cancel, then their neighbours join",
         {EdgePiece(4, 0, 0.5), EdgePiece(7, 0, 1), EdgePiece(7, 1, 0), EdgePiece(4, 0.5, 1)}, 2,
         {{1, 4, 0, 1}}},
        {"folding back leaves what is left",
         {EdgePiece(9, 0, 1), LinePiece(&line, 1, 3), LinePiece(&line, 3, 2)}, 2,
         {{1, 9, 0, 1}, {0, 0, 1, 2}}},
        {"different lines stay apart",
         {EdgePiece(9, 0, 1), LinePiece(&line, 1, 2), LinePiece(&other, 2, 3)}, 2,
         {{1, 9, 0, 1}, {0, 0, 1, 2}, {0, 0, 2, 3}}},
        {"the last piece joins the first round the ring",
         {EdgePiece(5, 0.5, 1), EdgePiece(6, 0, 1), EdgePiece(5, 0, 0.5)}, 2,
         {{1, 6, 0, 1}, {1, 5, 0, 1}}},
    };
    for (const Case& c : cases) {
        CPolygonCreatorLine ring;
        for (const auto& s : c.ring) ring.AddSegment(s, 1);
        ring.TryCombineSegment(c.at);
        EXPECT_EQ(Of(ring), c.expected) << c.name;
    }
}

TEST(PolygonCreator, RingRunningAnEdgeBothWaysSplitsInTwo) {
    CQWObjectPolyline a, b;
    CPolygonCreatorLine ring;
    ring.AddSegment(LinePiece(&a, 0, 4), 1);   // outer ring
    ring.AddSegment(EdgePiece(3, 0.2, 0.8), 1);  // bridge in
    ring.AddSegment(LinePiece(&b, 0, 4), 1);   // inner ring
    ring.AddSegment(EdgePiece(3, 0.8, 0.2), 1);  // bridge out
    EXPECT_EQ(ring.TrySplitLine(0), nullptr) << "a line piece never splits";
    // Piece 1 and its reverse, piece 3, both disappear. What lay between them becomes the returned
    // ring, which the caller owns, and the rest stays in the original.
    std::unique_ptr<CPolygonCreatorLine> inner(ring.TrySplitLine(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Of(ring), (std::vector<P>{{0, 0, 0, 4}}));
    EXPECT_EQ(Of(*inner), (std::vector<P>{{0, 0, 0, 4}}));
    // Both rings look the same through Of, so only the line pointer shows which one is the inner
    // ring.
    EXPECT_EQ(inner->GetSegment(0)->GetLine(), &b);
}

TEST(PolygonCreator, HeadTurningDeletionAndLookUp) {
    CPolygonCreatorLine ring;
    for (int k = 0; k < 4; ++k) ring.AddSegment(EdgePiece(k, 0, 1), 1);
    EXPECT_EQ(ring.AddSegment(POLYGONCREATORSEGMENT{}, 1), -1);
    // Turning keeps the cyclic order: keys 0, 1, 2, 3 become 2, 3, 0, 1.
    ring.SetSegmentAsHead(2);
    EXPECT_EQ(ring.GetSegment(0)->GetKey(), 2);
    EXPECT_EQ(ring.GetSegment(3)->GetKey(), 1);
    // The result is the index of the piece, here key 3 at index 1 after the turn, and -1 if none
    // covers the position.
    EXPECT_EQ(ring.PointInBorder(PCS_EDGE, 3, 0.5), 1);
    EXPECT_EQ(ring.PointInBorder(PCS_EDGE, 3, 1.5), -1);
    ring.DeleteSegment(1, 2);
    EXPECT_EQ(ring.GetSegmentCount(), 2);
    // Only two pieces are left, so the same arguments now reach past the end.
    EXPECT_THROW(ring.DeleteSegment(1, 2), CInvalidArgException);
}

TEST(PolygonCreator, BoundaryFollowsLinesAsDrawnAndEdgesStraight) {
    // The unit square: the bottom and right sides from an edge piece each, the top and the
    // left side as a piece of an L-shaped line running (1,1) -> (0,1) -> (0,0).
    CQWObjectPolyline l;
    // Without smoothing the line keeps its sharp corner at (0,1), which the area of 1 depends on.
    l.SetSmooth(0);
    const FLOATPOINT pts[3] = {{1, 1}, {0, 1}, {0, 0}};
    l.SetPoint(pts, 3);
    CPolygonCreatorLine ring;
    ring.AddSegment(LinePiece(&l, 0, 2), 1);
    ring.AddSegment(EdgePiece(1, 0, 1, {0, 0}, {1, 0}), 1);
    // This edge runs from position 1 at (1,0) back to position 0 at (1,1), closing the square
    // where the line piece began.
    ring.AddSegment(EdgePiece(2, 1, 0, {1, 1}, {1, 0}), 1);
    EXPECT_NEAR(std::fabs(ring.GetArea()), 1.0, 1e-12);
    std::unique_ptr<CQWFillBoundary> boundary(ring.CreateBoundary(nullptr));
    ASSERT_NE(boundary, nullptr);
    double head, end;
    EXPECT_TRUE(boundary->IsLinePiece(0, head, end));
    EXPECT_EQ(boundary->GetObjectCount(), 2) << "consecutive edge pieces share one straight line";
    EXPECT_EQ(CPolygonCreatorLine().CreateBoundary(nullptr), nullptr);

    // Three points give positions 0 to 2; the stretch from 2 to 3 is the closing side, which
    // exists only once the line is closed. The piece refers to the line itself, so closing it
    // later changes the answer without rebuilding the piece.
    POLYGONCREATORSEGMENT whole = LinePiece(&l, 0, 3);
    EXPECT_FALSE(whole.IsWholeClosedLine()) << "the line is open";
    l.SetClose(1);
    EXPECT_TRUE(whole.IsWholeClosedLine());
}
