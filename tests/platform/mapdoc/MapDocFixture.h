/*
 * Builds small map documents in code, so that tests need no sample files. Polyline, Ring and
 * Square make the bare geometry; AddBand, AddContour and AddLegend put a finished object into a
 * layer and return it for further changes; EveryKind combines them into one document with many
 * kinds of object. Objects refer to one another there, so the order in which they are made
 * matters.
 */
#pragma once
// Small documents built in code for the map-document tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/ColorMark.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"

namespace mapdoc_test {

// The message of the CFileException that f raises, or "(no exception)".
inline std::string MessageOf(const std::function<void()>& f) {
    // Only CFileException is turned into text. Any other exception passes through and fails the
    // calling test, so a wrong type is not mistaken for a message.
    try {
        f();
    } catch (const CFileException& e) {
        return e.GetErrorMessage();
    }
    return "(no exception)";
}

inline std::unique_ptr<CQWObjectPolyline> Polyline(std::vector<FLOATPOINT> pts, bool closed, CQWLayer* layer = nullptr) {
    std::unique_ptr<CQWObjectPolyline> line(AfxGetObjectFactory()->CreateLine());
    if (layer) line->SetLayer(layer);
    line->SetClose(closed ? 1 : 0);
    line->AddPoint(pts.data(), static_cast<int>(pts.size()));
    return line;
}

inline std::unique_ptr<CQWFillBoundary> Ring(std::vector<FLOATPOINT> pts) {
    auto b = std::make_unique<CQWFillBoundary>();
    auto line = Polyline(std::move(pts), true);
    // Has to happen before the line is handed to the boundary, as line is null after the move.
    line->NoSmoothLine();
    b->AddObject(std::move(line));
    return b;
}

inline std::vector<FLOATPOINT> Square(double x0, double y0, double side) {
    // Runs anticlockwise from the lower left corner when y points up. The first point is not
    // repeated at the end; Ring closes the outline through the closed flag.
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

// A 10 x 10 band with a 4 x 4 hole, in the given layer.
inline CQWObjectFill* AddBand(CQWLayer* layer, COLORREF color) {
    CQWObjectFill* fill = AfxGetObjectFactory()->CreateFill();
    fill->SetLayer(layer);
    fill->SetTypeName("等值线填充");
    fill->SetName("1500");
    QWLOGBRUSH brush;
    brush.lbColor = brush.lbColor2 = color;
    fill->SetLogBrush(&brush);
    fill->AddBoundary(Ring(Square(0, 0, 10)));
    // The hole spans 3 to 7 both ways, well inside the outer ring from 0 to 10, leaving an area of
    // 100 - 16 = 84.
    fill->AddBoundary(Ring(Square(3, 3, 4)));
    // Goes to the front of the layer, unlike the contour and legend, which are appended. A test
    // that finds objects by index has to allow for this.
    layer->InsertObject(0, fill);
    return fill;
}

// A labelled contour along y = 5 from x = 0 to 10.
inline CQWObjectContour* AddContour(CQWLayer* layer, const char* label) {
    // CreateObject picks the class by name and the cast is not checked at run time, so the text
    // and the cast type must be changed together.
    auto* c = static_cast<CQWObjectContour*>(AfxGetObjectFactory()->CreateObject("CQWObjectContour"));
    c->SetLayer(layer);
    c->SetTypeName("等值线");
    c->SetName(label);
    QWLOGPEN pen;
    pen.lopnColor = pen.lopnColor2 = RGB(0, 0, 255);
    pen.lopnWidth = 5;
    c->SetLogPen(&pen);
    const FLOATPOINT pts[] = {{0, 5}, {4, 6}, {8, 4}, {10, 5}};
    c->AddPoint(pts, 4);
    c->SetLabel(label);
    c->SetLabelDistance(20);
    c->SetStartDistance(2);
    // Takes no arguments and can only work from what the line already holds, so points, label text
    // and distances are set before it.
    c->BuildLabel();
    layer->AddObject(c);
    return c;
}

inline CQWObjectColorMark* AddLegend(CQWLayer* layer) {
    auto* mark = static_cast<CQWObjectColorMark*>(AfxGetObjectFactory()->CreateObject("CQWObjectColorMark"));
    mark->SetLayer(layer);
    mark->SetCenter({13, 5});
    mark->SetRadiusA(0.5);
    mark->SetRadiusB(5);
    CQWPalette palette;
    palette.SetType(1);
    palette.AddColorItem("1000", 1000, 20, RGB(0, 128, 255));
    palette.AddColorItem("1500", 1500, 21, RGB(255, 200, 0));
    mark->SetPalette(&palette);
    QWLOGFONT font;
    font.lfMapHeight = 0.5f;
    mark->SetLogFont(&font);
    mark->SetDecimal(2);
    layer->AddObject(mark);
    return mark;
}

// A document holding every kind of object, series and properties.
inline std::unique_ptr<CQWMapFile> EveryKind() {
    auto doc = std::make_unique<CQWMapFile>();
    doc->SetFileName("area.map");
    doc->GetPropertyManager()->SetStringProperty("WellGroupName", "东区井组");
    doc->GetPropertyManager()->SetBoolProperty("ISTraceFaciesUseFault", true);
    doc->GetPropertyManager()->SetIntProperty("TraceFaciesAbsence", 2);
    CQWMap* map = doc->GetActiveMap();
    map->SetWorldToMap(QWAFFINE{0.001, 0, -20000, 0, 0.001, -4500});

    CQWLayer* fills = map->NewLayer("Fill", 1);
    CQWLayer* lines = map->NewLayer("Contour", 1);
    CQWLayer* wells = map->NewLayer("Well", 1);
    CQWLayer* faults = map->NewLayer("Fault", 1);
    fills->SetFlag(7);
    faults->SetVisible(0);

    CQWObjectFill* band = AddBand(fills, RGB(255, 200, 0));
    band->GetPropertyManager()->SetBoolProperty("Locked", true);
    // The pointer is kept because a fill further down borrows part of this contour, which must
    // therefore exist first.
    CQWObjectContour* contour = AddContour(lines, "1500.00");
    AddLegend(fills);

    // A line built on a point series, and a fill that borrows a piece of the contour.
    CQWPointSeries* series = map->GetSeriesManager()->NewSeries();
    const FLOATPOINT sp[] = {{0, 0}, {5, 1}, {10, 0}};
    series->SetPointArray(sp, 3, 1);
    // Covers points 0 to 2, which is the whole series.
    CQWSegment* seg = AfxGetSegmentFactory()->NewSegment(map->GetSeriesManager(), series, 0, 2, 1);
    seg->NoSmoothPoint(1, 1);
    auto onSeries = std::make_unique<CQWObjectPolyline>();
    onSeries->SetLayer(lines);
    onSeries->SetPoint(seg);
    // The segment came from this factory and goes back to it. The line must have been given its
    // points before this, and seg may not be used afterwards.
    AfxGetSegmentFactory()->DeleteSegment(seg);
    lines->AddObject(std::move(onSeries));
    CQWObjectFill* borrowed = AfxGetObjectFactory()->CreateFill();
    borrowed->SetLayer(fills);
    auto ring = std::make_unique<CQWFillBoundary>();
    // The limits count in points, with fractions between them. On the straight chords, 0.5 lies
    // halfway from (0,5) to (4,6), at x = 2, and 2.5 halfway from (8,4) to (10,5), at x = 9. The
    // closing line therefore starts at x = 9 and comes back up at x = 2.
    ring->AddLinePiece(contour, 0.5, 2.5);
    auto closing = Polyline({{9, 5}, {9, 0}, {2, 0}, {2, 5}}, false);
    ring->AddObject(std::move(closing));
    borrowed->AddBoundary(std::move(ring));
    fills->AddObject(borrowed);

    auto* rect = static_cast<CQWObjectRect*>(AfxGetObjectFactory()->CreateObject("CQWObjectRect"));
    rect->SetCenter({5, 5});
    rect->SetRadiusA(6);
    rect->SetRadiusB(6);
    rect->SetAngle(15);
    rect->SetTypeName("外边界");
    map->NewLayer("Boundary", 1)->AddObject(rect);

    auto* well = static_cast<CQWObjectPoint*>(AfxGetObjectFactory()->CreateObject("CQWObjectPoint"));
    well->SetName("井位1");
    well->SetTypeName("井位");
    well->SetPosition({2, 8});
    wells->AddObject(well);
    auto* text = static_cast<CQWObjectText*>(AfxGetObjectFactory()->CreateObject("CQWObjectText"));
    // Mixes Chinese text with the characters that XML requires to be escaped.
    text->SetText("标注 <&> \"quoted\"");
    text->SetPosition({1, 1});
    wells->AddObject(text);

    auto* block = static_cast<CQWObjectBlock*>(AfxGetObjectFactory()->CreateObject("CQWObjectBlock"));
    block->SetLayer(faults);
    auto wall1 = Polyline({{1, 9}, {9, 1}}, false);
    wall1->SetTypeName("上盘");
    // Runs the opposite way to the first wall, so the two join head to tail: (9,1) is followed by
    // (9.5,1.5), and (1.5,9.5) leads back to (1,9).
    auto wall2 = Polyline({{9.5, 1.5}, {1.5, 9.5}}, false);
    wall2->SetTypeName("下盘");
    auto polygon = std::make_unique<CQWObjectFill>();
    polygon->SetTypeName("断层多边形");
    auto walls = std::make_unique<CQWFillBoundary>();
    // The polygon gets clones because the walls themselves go into the block as separate objects.
    // Cloning must come before those moves, which leave wall1 and wall2 null.
    walls->AddObject(wall1->Clone().release());
    walls->AddObject(wall2->Clone().release());
    polygon->AddBoundary(std::move(walls));
    block->AddObject(std::move(wall1));
    block->AddObject(std::move(wall2));
    block->AddObject(std::move(polygon));
    faults->AddObject(block);

    map->SetSelectedLayer("Contour");
    return doc;
}

}  // namespace mapdoc_test
