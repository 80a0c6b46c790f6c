/*
 * Exercises the map document in memory: layers and their objects, properties, polylines, point
 * series, contour labels, fills and locking. Most tests build a small document or a single object
 * with round coordinates, change it, and compare the result with values that can be worked out by
 * hand. Ownership runs through many of them: a layer, block or ring takes over what it is given,
 * refuses what another holder owns, and hands it back only through RemoveObject. Drawing order is
 * observed through a recording canvas, and smoothing by comparing the point buffer with a full
 * recomputation. The last test changes a layer from a second thread while the main thread saves.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <sstream>
#include <thread>

#include "MapDocFixture.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapPainter.h"
#include "platform/style/RecordingCanvas.h"

using namespace mapdoc_test;

namespace {

TEST(MapLayer, InsertAtFrontIsDrawnFirst) {
    CQWMapFile doc;
    CQWLayer* layer = doc.GetActiveMap()->NewLayer("L", 1);
    auto* a = Polyline({{0, 0}, {1, 0}}, false).release();
    a->SetName("a");
    auto* b = Polyline({{0, 1}, {1, 1}}, false).release();
    b->SetName("b");
    layer->AddObject(a);
    layer->InsertObject(0, b);
    ASSERT_EQ(layer->GetObjectCount(), 2);
    EXPECT_EQ(layer->GetObjectG(0), b);
    EXPECT_EQ(layer->GetObjectG(1), a);
    EXPECT_EQ(a->GetLayer(), layer);

    CRecordingCanvas canvas;
    CQWMapPainter(*doc.GetActiveMap()).Draw(canvas);
    std::vector<std::string> moves;
    for (const auto& c : canvas.Calls()) {
        // rfind with start position 0 can match only at the beginning, so this picks the calls
        // that start with "move", one for each line drawn here.
        if (c.rfind("move", 0) == 0) moves.push_back(c);
    }
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], "move 0 -1");  // b, at y = 1, comes first (view y runs down)
    EXPECT_EQ(moves[1], "move 0 0");
}

TEST(MapLayer, RemoveObjectHandsItBackAndDeleteObjectDestroysIt) {
    CQWMapFile doc;
    CQWLayer* layer = doc.GetActiveMap()->NewLayer("L", 1);
    CQWObjectPolyline* kept = Polyline({{0, 0}, {1, 0}}, false).release();
    CQWObjectPolyline* gone = Polyline({{0, 0}, {2, 0}}, false).release();
    layer->AddObject(kept);
    layer->AddObject(gone);
    // The object is selected before it is removed, so that the removal also has to take it out of
    // the selection; otherwise the layer would keep pointing at an object it no longer owns.
    layer->SetSelectedObject(kept);
    // A life token outlives its object and holds null once the object is destroyed. That lets the
    // checks below ask whether an object is alive without touching freed memory, but the token
    // must be fetched while the object still exists.
    auto keptLife = kept->GetLifeToken();
    auto goneLife = gone->GetLifeToken();

    // RemoveObject passes ownership to the returned pointer. Dropping that result would destroy
    // the object.
    std::unique_ptr<CQWObject> back = layer->RemoveObject(kept);
    ASSERT_EQ(back.get(), kept);
    EXPECT_EQ(*keptLife, kept);  // still alive, now the caller's
    EXPECT_EQ(layer->GetObjectCount(), 1);
    EXPECT_TRUE(layer->GetSelectedObjects().empty());
    EXPECT_EQ(layer->RemoveObject(kept), nullptr);  // no longer here

    EXPECT_EQ(layer->DeleteObject(gone), 1);
    EXPECT_EQ(*goneLife, nullptr);
    EXPECT_EQ(layer->DeleteObject(gone), 0);

    // A removed object can go into another layer; one still in a layer cannot.
    CQWLayer* other = doc.GetActiveMap()->NewLayer("M", 1);
    other->AddObject(std::move(back));
    EXPECT_THROW(layer->AddObject(kept), CInvalidArgException);
    // The refused AddObject must leave ownership where it was: the object is alive and still the
    // first one in the other layer.
    EXPECT_EQ(*keptLife, kept);
    EXPECT_EQ(other->GetObjectG(0), kept);
    // The layer is empty by now, so index 5 lies past the end. An insert position is not clamped,
    // unlike the position given to SetLayerOrder.
    EXPECT_THROW(layer->InsertObject(5, Polyline({{0, 0}}, false)), CInvalidArgException);
}

// Absence is answered in two ways. Names, a layer index and a boundary index that match nothing
// give null, while an object index out of range in a layer throws CInvalidArgException, so callers
// must check the count before using GetObjectG with an index.
TEST(MapLayer, LookUpsGiveNullWhenAbsent) {
    auto doc = EveryKind();
    CQWMap* map = doc->GetActiveMap();
    EXPECT_EQ(map->GetLayer("NoSuchLayer"), nullptr);
    EXPECT_EQ(map->GetLayer(99), nullptr);
    CQWLayer* wells = map->GetLayer("Well");
    ASSERT_NE(wells, nullptr);
    EXPECT_NE(wells->GetObjectG("井位1"), nullptr);
    EXPECT_NE(wells->GetObjectG("井位1", "井位"), nullptr);
    // When a type name is given as well, both must match: the object exists under this name but
    // has another type.
    EXPECT_EQ(wells->GetObjectG("井位1", "其他"), nullptr);
    EXPECT_EQ(wells->GetObjectG("井位2"), nullptr);
    EXPECT_EQ(wells->GetObjectByTypeName("断层多边形"), nullptr);
    EXPECT_THROW(wells->GetObjectG(7), CInvalidArgException);

    auto* block = dynamic_cast<CQWObjectBlock*>(map->GetLayer("Fault")->GetObjectG(0));
    ASSERT_NE(block, nullptr);
    EXPECT_NE(block->GetObjectByTypeName("断层多边形"), nullptr);
    EXPECT_EQ(block->GetObjectByTypeName("边界"), nullptr);
    auto* fill = dynamic_cast<CQWObjectFill*>(block->GetObjectByTypeName("断层多边形"));
    ASSERT_NE(fill, nullptr);
    EXPECT_NE(fill->GetBoundary(0), nullptr);
    EXPECT_EQ(fill->GetBoundary(1), nullptr);
    EXPECT_EQ(fill->GetBoundary(0)->GetObjectCount(), 2);

    EXPECT_EQ(wells->GetObjectG(0)->GetProperty("Locked"), nullptr);
    std::string out;
    EXPECT_EQ(doc->GetPropertyManager()->GetStringProperty("Missing", out), 0);
}

TEST(MapLayer, ClassTests) {
    CQWObjectContour contour;
    // IsKindOf accepts the object's own class and its bases. A contour is a polyline, a line and
    // an object, whereas a rect is a line but not a polyline, so code that needs nodes has to test
    // for CQWObjectPolyline.
    EXPECT_TRUE(contour.IsKindOf(RUNTIME_CLASS(CQWObjectPolyline)));
    EXPECT_TRUE(contour.IsKindOf(RUNTIME_CLASS(CQWObjectLine)));
    EXPECT_TRUE(contour.IsKindOf(RUNTIME_CLASS(CQWObject)));
    EXPECT_FALSE(contour.IsKindOf(RUNTIME_CLASS(CQWObjectFill)));
    CQWObjectRect rect;
    EXPECT_TRUE(rect.IsKindOf(RUNTIME_CLASS(CQWObjectLine)));
    EXPECT_FALSE(rect.IsKindOf(RUNTIME_CLASS(CQWObjectPolyline)));
    EXPECT_STREQ(contour.GetClassName(), "CQWObjectContour");
    // Walks the names the factory reports, so a class registered under a name other than its own
    // fails here. The caller owns what CreateObject returns, hence the unique_ptr.
    for (const std::string& name : AfxGetObjectFactory()->GetClassNames()) {
        std::unique_ptr<CQWObject> o(AfxGetObjectFactory()->CreateObject(name));
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->GetClassName(), name);
    }
    EXPECT_EQ(AfxGetObjectFactory()->CreateObject("CQWObjectNone"), nullptr);
    auto line = Polyline({{0, 0}, {1, 0}, {1, 1}}, true);
    line->SetName("1500");
    line->SetTypeName("等值线");
    line->SetVisible(false);
    std::ostringstream text;
    text << *line;
    EXPECT_EQ(text.str(), "CQWObjectPolyline '1500' <等值线> closed, 3 nodes, hidden");
}

TEST(CQWMap, EmptyMapRectHasItsSidesAtTheFarEnds) {
    CQWMapFile doc;
    CQWMap* map = doc.GetActiveMap();
    map->NewLayer("Empty", 1);
    const FLOATRECT r = map->GetMapRect();
    // The sides are inverted on purpose: left starts at the largest value and right at the
    // smallest, so taking minimum and maximum with the first real point replaces them all. Callers
    // must recognise this state before computing a width. Top is the larger y, so it starts at
    // -FLT_MAX.
    EXPECT_EQ(r.left, FLT_MAX);
    EXPECT_EQ(r.right, -FLT_MAX);
    EXPECT_EQ(r.top, -FLT_MAX);
    EXPECT_EQ(r.bottom, FLT_MAX);
    map->GetLayer("Empty")->AddObject(Polyline({{-3, 2}, {7, -1}}, false));
    EXPECT_EQ(map->GetMapRect(), FLOATRECT(-3, 2, 7, -1));
    // A layer kept in world coordinates counts where it lands on the map.
    map->SetWorldToMap(QWAFFINE{0.001, 0, -20000, 0, 0.001, -4500});
    // The far end lands at x = 0.001 * 20010000 - 20000 = 10 and y = 0.001 * 4525000 - 4500 = 25,
    // and the near end at 0, 0. The union therefore grows to the right and upwards while left
    // stays at -3. 0.001 has no exact binary form, hence the tolerance below.
    map->NewLayer("World", QW_COORDINATE_WORLD)->AddObject(Polyline({{2.0e7, 4.5e6}, {2.001e7, 4.525e6}}, false));
    const FLOATRECT both = map->GetMapRect();
    EXPECT_NEAR(both.right, 10, 1e-9);
    EXPECT_NEAR(both.top, 25, 1e-9);
    EXPECT_EQ(both.left, -3);
}

TEST(CQWMap, LayersByNameAndOrder) {
    CQWMapFile doc;
    CQWMap* map = doc.GetActiveMap();
    CQWLayer* a = map->NewLayer("A", 1);
    map->NewLayer("B", 0);
    map->NewLayer("C", 1);
    EXPECT_EQ(map->NewLayer("A", 0), a);  // the name is taken: the same layer
    EXPECT_EQ(map->GetLayerCount(), 3);
    // Moving C to the front gives C, A, B. Position 99 is then cut to the last place, which gives
    // A, B, C, and 1 is still returned. Only an unknown name gives 0.
    EXPECT_EQ(map->SetLayerOrder("C", 0), 1);
    EXPECT_EQ(map->GetLayer(0)->GetName(), "C");
    EXPECT_EQ(map->SetLayerOrder("C", 99), 1);
    EXPECT_EQ(map->GetLayer(2)->GetName(), "C");
    EXPECT_EQ(map->SetLayerOrder("X", 0), 0);
    // B is selected first so that deleting it must also clear the selection, which would otherwise
    // point at a destroyed layer.
    EXPECT_EQ(map->SetSelectedLayer("B"), 1);
    EXPECT_EQ(map->DeleteLayer("B"), 1);
    EXPECT_EQ(map->GetSelectedLayer(), nullptr);
    EXPECT_EQ(map->DeleteLayer("B"), 0);
    EXPECT_EQ(map->GetLayerCount(), 2);
}

TEST(Properties, CreateOrReplaceAndReadInAnyKind) {
    CQWPropertyManager pm;
    pm.SetStringProperty("TraceFaciesLineLayerName", "沉积相线");
    pm.SetBoolProperty("ISTraceFaciesUseBoundary", true);
    pm.SetIntProperty("TraceFaciesAbsence", 2);
    std::string out;
    ASSERT_EQ(pm.GetStringProperty("TraceFaciesLineLayerName", out), 1);
    EXPECT_EQ(out, "沉积相线");
    ASSERT_EQ(pm.GetStringProperty("TraceFaciesAbsence", out), 1);
    EXPECT_EQ(out, "2");
    EXPECT_TRUE(pm.GetProperty("ISTraceFaciesUseBoundary")->GetBoolValue());
    pm.SetBoolProperty("ISTraceFaciesUseBoundary", false);
    EXPECT_FALSE(pm.GetProperty("ISTraceFaciesUseBoundary")->GetBoolValue());
    // Setting a name again replaces the value and its kind, here from whole number to string,
    // without adding an entry. After five calls on three names the count is still 3.
    pm.SetStringProperty("TraceFaciesAbsence", "x");
    EXPECT_EQ(pm.GetProperty("TraceFaciesAbsence")->GetKind(), QWPropertyKind::String);
    EXPECT_EQ(pm.GetPropertyCount(), 3);
}

TEST(CQWObjectPolyline, InsertPointAtTheCountAppends) {
    CQWObjectPolyline line;
    line.InsertPoint(0, FLOATPOINT(1, 1));
    line.InsertPoint(1, FLOATPOINT(3, 3));
    // Inserting at 1 moves (3, 3) up to index 2, so the middle node is (2, 2). The buffer holds
    // three entries per node, the node and its two controls, which makes 9 for three nodes.
    line.InsertPoint(1, FLOATPOINT(2, 2));
    EXPECT_EQ(line.GetPointCount(), 3);
    EXPECT_EQ(line.GetPointBufferSize(), 9);
    EXPECT_EQ(line.GetControlNodePoint(1), QWPOINT(2, 2));
    // Insertion allows indexes 0 to the count, here 3, while reading a node allows only 0 to the
    // count less one. That is why 5 is refused here and 3 is refused below.
    EXPECT_THROW(line.InsertPoint(5, FLOATPOINT(0, 0)), CInvalidArgException);
    EXPECT_THROW(line.GetControlNodePoint(3), CInvalidArgException);
}

// Distances are measured from the last node kept, not from the previous neighbour. In the crowd
// case 3 and 6 lie within 10 of node 0 and go; 12 is only 6 from its neighbour but 12 from node 0,
// so it stays. A node is dropped only when strictly nearer than the distance, and the last node
// stays even at distance 1.
TEST(CQWObjectPolyline, DeleteNearPointKeepsBothEnds) {
    struct Case {
        const char* name;
        std::vector<FLOATPOINT> in;
        double distance;
        std::vector<FLOATPOINT> out;
    };
    const Case cases[] = {
        {"nothing near", {{0, 0}, {20, 0}, {40, 0}}, 10, {{0, 0}, {20, 0}, {40, 0}}},
        {"a crowd after the start", {{0, 0}, {3, 0}, {6, 0}, {12, 0}, {30, 0}}, 10, {{0, 0}, {12, 0}, {30, 0}}},
        {"last point near the one before stays", {{0, 0}, {20, 0}, {21, 0}}, 10, {{0, 0}, {20, 0}, {21, 0}}},
        {"two points stay", {{0, 0}, {1, 0}}, 10, {{0, 0}, {1, 0}}},
        {"exactly the distance stays", {{0, 0}, {10, 0}, {30, 0}}, 10, {{0, 0}, {10, 0}, {30, 0}}},
    };
    for (const Case& c : cases) {
        auto line = Polyline(c.in, false);
        line->DeleteNearPoint(c.distance);
        std::vector<QWPOINT> nodes;
        line->GetControlNodePointArray(nodes);
        ASSERT_EQ(nodes.size(), c.out.size()) << c.name;
        for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(FLOATPOINT(nodes[i].x, nodes[i].y), c.out[i]) << c.name;
    }
}

TEST(CQWObjectPolyline, LayerSmoothingSwitchDecidesAtAttachTime) {
    CQWMapFile doc;
    CQWLayer* layer = doc.GetActiveMap()->NewLayer("L", 1);
    layer->SetSmooth(0);
    // The line takes the layer's setting as it is at this moment. Switching the layer to smooth
    // afterwards must not bend a line that is already attached, as the GetSmooth checks show.
    auto straight = Polyline({{0, 0}, {10, 10}, {20, 0}}, false, layer);
    layer->SetSmooth(1);
    auto smooth = Polyline({{0, 0}, {10, 10}, {20, 0}}, false, layer);
    EXPECT_EQ(straight->GetSmooth(), 0);
    EXPECT_EQ(smooth->GetSmooth(), 1);
    // The middle node of the smoothed line has controls off the node; the straight one not.
    EXPECT_EQ(straight->GetPointBuffer()[5], QWPOINT(10, 10));
    // Entries 3 to 5 belong to node 1, and entry 5 is one of its controls. It leaves the node when
    // the line is smoothed and falls back onto it once the node is marked as not smoothed.
    EXPECT_NE(smooth->GetPointBuffer()[5], QWPOINT(10, 10));
    smooth->NoSmoothNode(1);
    EXPECT_EQ(smooth->IsNoSmoothNode(1), 1);
    EXPECT_EQ(smooth->GetPointBuffer()[5], QWPOINT(10, 10));
}

TEST(CQWObjectPolyline, EditsPointByPointSmoothAsAWholeLineWould) {
    // Differential: after every random edit, the controls kept up node by node equal
    // those of a full recomputation (switching smoothing off and on again).
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-100, 100);
    for (int closed = 0; closed < 2; ++closed) {
        CQWObjectPolyline line;
        line.SetClose(closed);
        for (int step = 0; step < 400; ++step) {
            const int n = line.GetNodeCount();
            // Below two nodes only insertion is chosen, so the line can grow from empty and the
            // modulo by n is never taken with zero. Inserting draws from n + 1 places because the
            // count itself appends.
            const int op = n < 2 ? 0 : static_cast<int>(rng() % 4);
            const FLOATPOINT p(coord(rng), coord(rng));
            if (op == 0) line.InsertPoint(static_cast<int>(rng() % (n + 1)), p);
            else if (op == 1) line.DeletePoint(static_cast<int>(rng() % n));
            else if (op == 2) line.SetPoint(static_cast<int>(rng() % n), p);
            else if (rng() % 5 == 0) line.NoSmoothNode(static_cast<int>(rng() % n));
            else line.AddPoint(p);
            // The recomputation runs on a copy, so the edited line keeps its own controls for the
            // next step. The copy must also carry the nodes marked by NoSmoothNode through the
            // switching, or the buffers would differ.
            CQWObjectPolyline whole(line);
            whole.SetSmooth(0);
            whole.SetSmooth(1);
            ASSERT_EQ(whole.GetPointBufferSize(), line.GetPointBufferSize());
            for (int k = 0; k < line.GetPointBufferSize(); ++k) {
                ASSERT_EQ(whole.GetPointBuffer()[k], line.GetPointBuffer()[k]) << "closed " << closed << " step " << step << " k " << k;
            }
        }
    }
}

TEST(PointSeries, LinesBuiltFromSeriesAndSegments) {
    CQWMapFile doc;
    CQWMap* map = doc.GetActiveMap();
    CQWLayer* layer = map->NewLayer("L", 1);
    CQWPointSeries* s = map->GetSeriesManager()->NewSeries();
    const FLOATPOINT pts[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    s->SetPointArray(pts, 4, 1);
    EXPECT_EQ(s->m_bShared, 1);
    EXPECT_EQ(map->GetSeriesManager()->GetSeries(s->GetID()), s);
    EXPECT_EQ(map->GetSeriesManager()->GetSeries(POINTSERIESID(9, 9, 9)), nullptr);

    // The segment covers points 1 to 3, both ends included, and direction -1 walks them as 3, 2,
    // 1. Point 0 of the segment is counted along that walk, so the mark set on it belongs to
    // series point 3 and shows up on node 0 of the line.
    CQWSegment* seg = AfxGetSegmentFactory()->NewSegment(map->GetSeriesManager(), s, 1, 3, -1);
    seg->NoSmoothPoint(0, 1);
    CQWObjectPolyline line;
    line.SetLayer(layer);
    line.SetPoint(seg);
    // The segment is destroyed before the line is examined, which shows that the line took over
    // the points, marks and identities and does not refer back to the segment.
    AfxGetSegmentFactory()->DeleteSegment(seg);
    ASSERT_EQ(line.GetPointCount(), 3);
    EXPECT_EQ(line.GetControlNodePoint(0), QWPOINT(3, 0));  // direction -1 walks back
    EXPECT_EQ(line.GetControlNodePoint(2), QWPOINT(1, 0));
    EXPECT_EQ(line.IsNoSmoothNode(0), 1);
    EXPECT_EQ(line.GetSeriesIndexes()[0], POINTINDEX(s->GetID(), 3));

    std::vector<POINTINDEX> ids = {POINTINDEX(s->GetID(), 0), POINTINDEX(s->GetID(), 2)};
    EXPECT_EQ(line.BuildLineByIndexArray(ids), 1);
    EXPECT_EQ(line.GetPointCount(), 2);
    ids.push_back(POINTINDEX(s->GetID(), 4));  // past the series: nothing changes
    // The whole list is checked before the line is touched: two of the three entries are valid,
    // yet the line keeps its earlier two nodes.
    EXPECT_EQ(line.BuildLineByIndexArray(ids), 0);
    EXPECT_EQ(line.GetPointCount(), 2);
    CQWObjectPolyline unattached;
    EXPECT_EQ(unattached.BuildLineByIndexArray(ids), 0);
    EXPECT_THROW(AfxGetSegmentFactory()->NewSegment(map->GetSeriesManager(), s, 0, 4, 1), CInvalidArgException);

    // A series no line uses goes on CompactSeries; the one the line was built on stays.
    std::unique_ptr<CQWSegment> whole(AfxGetSegmentFactory()->NewSegment(map->GetSeriesManager(), s, 0, 1, 1));
    line.SetPoint(whole.get());
    layer->AddObject(std::make_unique<CQWObjectPolyline>(line));
    // This second series has no user, so compaction removes exactly one and the count falls from 2
    // to 1.
    map->GetSeriesManager()->NewSeries();
    EXPECT_EQ(map->CompactSeries(), 1);
    EXPECT_EQ(map->GetSeriesManager()->GetSeriesCount(), 1);
    EXPECT_NE(map->GetSeriesManager()->GetSeries(s->GetID()), nullptr);
}

TEST(CQWObjectContour, LabelsAlongTheDrawnLine) {
    struct Case {
        const char* name;
        std::vector<FLOATPOINT> pts;
        double start, every;
        std::vector<FLOATPOINT> at;
        double angle;
    };
    const Case cases[] = {
        {"every 30 from 10", {{0, 0}, {100, 0}}, 10, 30, {{10, 0}, {40, 0}, {70, 0}}, 0},
        {"right to left reads upright", {{100, 0}, {0, 0}}, 50, 1000, {{50, 0}}, 0},
        {"upwards", {{0, 0}, {0, 10}}, 5, 100, {{0, 5}}, 90},
        {"shorter than the start distance", {{0, 0}, {8, 0}}, 50, 30, {{4, 0}}, 0},
    };
    for (const Case& c : cases) {
        CQWObjectContour contour;
        // Smoothing is off so that distances run along the straight segments and the label
        // positions can be worked out by hand.
        contour.NoSmoothLine();
        contour.AddPoint(c.pts.data(), static_cast<int>(c.pts.size()));
        contour.SetLabel("1500.00");
        contour.SetStartDistance(c.start);
        contour.SetLabelDistance(c.every);
        // Labels are computed on this call, after the text and both distances are set. From 10
        // with a step of 30 they fall at 10, 40 and 70, and the end at 100 gets none. A line of
        // length 8 cannot reach its start distance of 50 and gets a single label at its middle, 4.
        // Text on the line running from right to left is turned from 180 to 0 degrees to stay
        // upright.
        contour.BuildLabel();
        ASSERT_EQ(contour.GetLabels().size(), c.at.size()) << c.name;
        for (size_t i = 0; i < c.at.size(); ++i) {
            EXPECT_NEAR(contour.GetLabels()[i].point.x, c.at[i].x, 1e-9) << c.name;
            EXPECT_NEAR(contour.GetLabels()[i].point.y, c.at[i].y, 1e-9) << c.name;
            EXPECT_NEAR(contour.GetLabels()[i].angle, c.angle, 1e-9) << c.name;
        }
    }
    CQWObjectContour unlabelled;
    unlabelled.AddPoint(FLOATPOINT(0, 0));
    unlabelled.AddPoint(FLOATPOINT(9, 0));
    unlabelled.BuildLabel();
    EXPECT_TRUE(unlabelled.GetLabels().empty());
}

// Whether a ring adds or subtracts depends on how deeply it is nested, not on when it was added:
// 100 - 16 = 84 either way, and the island of 1 inside the hole brings it to 85.
TEST(CQWObjectFill, AreaTakesTheHoleOutWhateverTheOrder) {
    CQWObjectFill band;
    band.AddBoundary(Ring(Square(0, 0, 10)));
    band.AddBoundary(Ring(Square(3, 3, 4)));
    EXPECT_DOUBLE_EQ(band.GetArea(), 84);
    CQWObjectFill holeFirst;
    holeFirst.AddBoundary(Ring(Square(3, 3, 4)));
    holeFirst.AddBoundary(Ring(Square(0, 0, 10)));
    EXPECT_DOUBLE_EQ(holeFirst.GetArea(), 84);
    // An island inside the hole counts again.
    holeFirst.AddBoundary(Ring(Square(4, 4, 1)));
    EXPECT_DOUBLE_EQ(holeFirst.GetArea(), 85);
    // At oil-field coordinates.
    CQWObjectFill far;
    // Products of these coordinates reach about 9e13, far beyond the roughly seven digits of
    // single precision, so an exact 84 depends on double arithmetic.
    far.AddBoundary(Ring(Square(2.0e7, 4.5e6, 10)));
    far.AddBoundary(Ring(Square(2.0e7 + 3, 4.5e6 + 3, 4)));
    EXPECT_DOUBLE_EQ(far.GetArea(), 84);
}

TEST(CQWFillBoundary, RingOfOwnedLinesAndBorrowedPieces) {
    CQWMapFile doc;
    CQWLayer* layer = doc.GetActiveMap()->NewLayer("L", 1);
    // Upper side borrowed from a line in the layer, from position 0.5 to 2.5.
    auto top = Polyline({{0, 10}, {4, 10}, {8, 10}, {12, 10}}, false, layer);
    top->NoSmoothLine();
    CQWObjectPolyline* topLine = top.get();
    layer->AddObject(std::move(top));
    CQWFillBoundary ring;
    // A position counts nodes, with the fraction running along the segment that follows. 0.5 is
    // halfway between (0, 10) and (4, 10), giving (2, 10), and 2.5 gives (10, 10). The two whole
    // nodes between them are kept.
    ring.AddLinePiece(topLine, 0.5, 2.5);
    auto rest = Polyline({{10, 10}, {10, 0}, {2, 0}, {2, 10}}, false);  // drawn back to the start
    rest->NoSmoothLine();
    ring.AddObject(std::move(rest));
    std::vector<FLOATPOINT> outline;
    ring.GetOutline(outline);
    // The piece ends where the owned line begins, so (10, 10) appears once, and the closing return
    // to (2, 10) is left out. The outline has six points instead of eight.
    const std::vector<FLOATPOINT> expected = {{2, 10}, {4, 10}, {8, 10}, {10, 10}, {10, 0}, {2, 0}};
    EXPECT_EQ(outline, expected);
    double head, end;
    EXPECT_TRUE(ring.IsLinePiece(0, head, end));
    EXPECT_EQ(head, 0.5);
    EXPECT_FALSE(ring.IsLinePiece(1, head, end));
    CQWObjectPoint point;
    // The point lives on the stack, so a ring that kept it despite the refusal would later delete
    // memory it does not own.
    EXPECT_THROW(ring.AddObject(&point), CInvalidArgException);  // refused, still the caller's
    // A line that a holder owns cannot be given to another one.
    CQWObjectLine* own = ring.GetObjectG(1);
    EXPECT_TRUE(own->IsOwned());
    EXPECT_THROW(layer->AddObject(own), CInvalidArgException);
    EXPECT_THROW(ring.AddObject(own), CInvalidArgException);
    CQWObjectBlock block;
    EXPECT_THROW(block.AddObject(own), CInvalidArgException);
    EXPECT_EQ(ring.GetObjectCount(), 2);

    // The borrowed line is deleted: its piece leaves the ring, nothing dangles.
    layer->DeleteObject(topLine);
    // The piece's entry now answers null, so code that walks a ring has to check each object
    // before using it.
    EXPECT_EQ(ring.GetObjectG(0), nullptr);
    ring.GetOutline(outline);
    // Only the owned line is left, with its four nodes. Its last node no longer repeats the start
    // of the outline, so it now counts.
    EXPECT_EQ(outline.size(), 4u);
}

TEST(CQWMapFile, WriterThreadHoldsTheLock) {
    CQWMapFile doc;
    CQWLayer* layer = doc.GetActiveMap()->NewLayer("L", 1);
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            // The lock is taken anew for each object and released at the end of the pass, which
            // lets saves fall between additions. The main thread takes no lock itself, so
            // SaveToString has to hold it while it reads the layer.
            auto lock = doc.Lock();
            layer->AddObject(Polyline({{0, 0}, {double(i), 1}}, false));
        }
    });
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(doc.SaveToString().empty());
    // The join must come before the count is read and before the document goes out of scope,
    // because the worker holds references to both locals.
    worker.join();
    EXPECT_EQ(layer->GetObjectCount(), 200);
}

}  // namespace
