/*
 * Renders a small map built in memory and checks what reaches the canvas. SmallMap gives a fresh
 * document on each call, so a test may hide parts of it without touching the others. The map tests
 * go through the painter or the SVG helpers, and the result is parsed as XML, counted on a
 * recording canvas or searched as text. Escaping and rubber-band lines are tested on the SVG
 * canvas directly, without a map.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "MapDocFixture.h"
#include "platform/mapdoc/MapPainter.h"
#include "platform/style/RecordingCanvas.h"
#include "platform/mapdoc/SvgCanvas.h"
#include "tests/support/TempFolder.h"

using namespace mapdoc_test;

namespace {

// A filled band with a hole, a labelled contour over it, a legend and a named well.
std::unique_ptr<CQWMapFile> SmallMap() {
    auto doc = std::make_unique<CQWMapFile>();
    CQWMap* map = doc->GetActiveMap();
    CQWLayer* fills = map->NewLayer("Fill", 1);
    CQWLayer* lines = map->NewLayer("Contour", 1);
    CQWLayer* wells = map->NewLayer("Well", 1);
    AddBand(fills, RGB(255, 200, 0));
    AddLegend(fills);
    AddContour(lines, "1500.00");
    // The cast is unchecked, so the class name in the string and the type in the cast must stay
    // the same class.
    auto* well = static_cast<CQWObjectPoint*>(AfxGetObjectFactory()->CreateObject("CQWObjectPoint"));
    well->SetName("井位1");
    well->SetPosition({2, 8});
    wells->AddObject(well);
    return doc;
}

TEST(MapPicture, SvgHoldsTheBandTheLabelledContourAndTheLegend) {
    const std::string svg = RenderMapToSvg(*SmallMap());
    pugi::xml_document xml;
    const pugi::xml_parse_result ok = xml.load_string(svg.c_str());
    ASSERT_TRUE(ok) << ok.description() << "\n" << svg;
    const pugi::xml_node root = xml.child("svg");
    ASSERT_TRUE(root);

    int bands = 0, strokes = 0, circles = 0;
    std::vector<std::string> texts;
    // Only direct children of the root are visited, so the counts rely on shapes not being wrapped
    // in groups.
    for (pugi::xml_node n : root.children()) {
        const std::string name = n.name();
        if (name == "path" && std::string(n.attribute("fill-rule").value()) == "evenodd") {
            // The band: two rings (outer and hole) in its brush colour.
            if (std::string(n.attribute("fill").value()) == "#ffc800") {
                // Each closed ring ends in Z. Two of them in one path show that the hole is part
                // of the band's own path, where the even-odd rule leaves it open, and not a second
                // shape painted over it.
                const std::string d = n.attribute("d").value();
                if (std::count(d.begin(), d.end(), 'Z') == 2) ++bands;
            }
        }
        if (name == "path" && std::string(n.attribute("stroke").value()) == "#0000ff") ++strokes;
        if (name == "circle") ++circles;
        if (name == "text") texts.push_back(n.child_value());
    }
    EXPECT_EQ(bands, 1);
    EXPECT_EQ(strokes, 1);
    EXPECT_EQ(circles, 1);
    // Whole strings are compared, so the contour's "1500.00" cannot stand in for the legend's
    // "1500" below.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1500.00"), texts.end());  // contour label
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1000"), texts.end());     // legend items
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1500"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "井位1"), texts.end());    // Chinese as it is
}

TEST(MapPicture, TextIsEscapedForXml) {
    CSvgCanvas canvas(100, 100);
    // The trailing control character is not allowed in XML 1.0. The expected text lacks it, so the
    // canvas has to drop it, while the other special characters come back once the parser decodes
    // them.
    canvas.DrawText({1, 1}, "a<b & \"c\"\x01", 0, QWTextAlign::Left);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(canvas.GetSvg().c_str()));
    EXPECT_STREQ(xml.child("svg").child("text").child_value(), "a<b & \"c\"");
}

TEST(MapPicture, HiddenLayersAndObjectsAreNotDrawn) {
    auto doc = SmallMap();
    // Drawing everything first shows that the circle and fills exist, so the zero counts after
    // hiding mean something.
    CRecordingCanvas all;
    CQWMapPainter(*doc->GetActiveMap()).Draw(all);
    doc->GetActiveMap()->GetLayer("Fill")->SetVisible(0);
    doc->GetActiveMap()->GetLayer("Well")->GetObjectG(0)->SetVisible(false);
    CRecordingCanvas some;
    CQWMapPainter(*doc->GetActiveMap()).Draw(some);
    EXPECT_EQ(all.Count("circle"), 1);
    EXPECT_EQ(some.Count("circle"), 0);
    EXPECT_GT(all.Count("fill"), 0);
    EXPECT_EQ(some.Count("fill"), 0);
    // The legend's texts go with the Fill layer and the well's name with its object, which leaves
    // only the contour label.
    EXPECT_EQ(some.Texts(), std::vector<std::string>{"1500.00"});
}

TEST(MapPicture, RubberBandDrawnTwiceIsGone) {
    CSvgCanvas canvas(100, 100);
    canvas.RubberBandLine({0, 0}, {10, 10});
    canvas.RubberBandLine({0, 0}, {20, 20});
    // Drawing a line again removes it: the lines on the canvas go from {10} to {10, 20} to {20}.
    // Order does not matter, as the pair need not be consecutive.
    canvas.RubberBandLine({0, 0}, {10, 10});
    const std::string svg = canvas.GetSvg();
    EXPECT_EQ(svg.find("x2=\"10\""), std::string::npos);
    EXPECT_NE(svg.find("x2=\"20\""), std::string::npos);
}

TEST(MapPicture, SvgFileIsWritten) {
    TempFolder dir;
    const auto path = dir / "area.svg";
    SaveMapAsSvg(*SmallMap(), path.string());
    EXPECT_NE(TempFolder::Read(path).find("</svg>"), std::string::npos);
}

}  // namespace
