// Map files made to break the reader: each is refused with the file and the place, and the
// document keeps what it held.
#include <gtest/gtest.h>

#include <string>

#include "MapDocFixture.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapPainter.h"

using namespace mapdoc_test;

namespace {

// A map with a closed square line and a fill whose ring is a piece of it from 0.5 to 3.5.
std::unique_ptr<CQWMapFile> FillOnLine() {
    auto doc = std::make_unique<CQWMapFile>();
    CQWLayer* layer = doc->GetActiveMap()->NewLayer("L", QW_COORDINATE_MAP);
    auto line = Polyline(Square(0, 0, 10), true, layer);
    line->NoSmoothLine();
    line->SetName("edge");
    CQWObjectPolyline* raw = line.get();
    layer->AddObject(line.release());
    CQWObjectFill* fill = AfxGetObjectFactory()->CreateFill();
    fill->SetLayer(layer);
    auto ring = std::make_unique<CQWFillBoundary>();
    ring->AddLinePiece(raw, 0.5, 3.5);
    fill->AddBoundary(std::move(ring));
    layer->AddObject(fill);
    return doc;
}

// Blocks nested `depth` levels, the innermost holding one point.
std::unique_ptr<CQWMapFile> NestedBlocks(int depth) {
    auto doc = std::make_unique<CQWMapFile>();
    CQWLayer* layer = doc->GetActiveMap()->NewLayer("B", QW_COORDINATE_MAP);
    CQWObject* inner = new CQWObjectPoint();
    for (int i = 0; i < depth; ++i) {
        auto* block = new CQWObjectBlock();
        block->AddObject(inner);
        inner = block;
    }
    layer->AddObject(inner);
    return doc;
}

// The text with the first `from` after `after` replaced by `to`.
std::string Replace(std::string text, const std::string& after, const std::string& from, const std::string& to) {
    const size_t at = text.find(from, text.find(after));
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A document of blocks nested as deep as the text shows, written out by hand: no document
// in memory could be saved that deep.
std::string DeepText(int depth) {
    std::string text = R"({"format": "zelmap-document", "version": 1, "activeMap": 0, "properties": [], "maps": [{)"
                       R"("name": "M", "number": 1, "worldToMap": [1,0,0,0,1,0],)"
                       R"("view": {"originX": 0, "originY": 0, "scale": 1, "zoom": 1}, "selectedLayer": null,)"
                       R"("series": [], "layers": [{"name": "B", "coordinateType": 0, "layerType": 0, "smooth": 0,)"
                       R"("visible": 1, "flag": 0, "objects": [)";
    std::string block = R"({"class": "CQWObjectBlock", "name": "", "typeName": "", "visible": true, "members": [)";
    for (int i = 0; i < depth; ++i) text += block;
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}]}]}";
}

TEST(MapFileHostile, RefusedWithFileAndPointerAndNothingLoaded) {
    const std::string fill = FillOnLine()->SaveToString();
    const std::string blocks = NestedBlocks(3)->SaveToString();
    auto palette = std::make_unique<CQWMapFile>();
    {
        auto* mark = new CQWObjectColorMark();
        CQWPalette p;
        p.AddColorItem("a", 1, 0, RGB(1, 2, 3));
        mark->SetPalette(p);
        palette->GetActiveMap()->NewLayer("P", QW_COORDINATE_MAP)->AddObject(mark);
    }
    const std::string colour = palette->SaveToString();
    struct Case {
        const char* fault;
        std::string text;
        std::string message;  // must appear in the message
    };
    const Case cases[] = {
        {"blocks nested 10,000 deep", DeepText(10000), "/maps/0/layers/0/objects/0/members/0/members/0/members/0"},
        {"blocks nested 10,000 deep, limit named", DeepText(10000), "nested deeper than 256 levels"},
        {"blocks nested 101 deep", DeepText(101), "blocks nested deeper than 100 levels"},
        {"piece end 1e308 on a closed line", Replace(fill, "\"head\"", "3.5", "1e308"),
         "/maps/0/layers/0/objects/1/boundaries/0/0/end: position 1e+308 is off the line \"edge\""},
        {"piece head before the line", Replace(fill, "\"head\"", "0.5", "-1"), "/boundaries/0/0/head: position -1"},
        {"piece past one turn", Replace(fill, "\"head\"", "3.5", "8.5"), "positions 0..8"},
        {"number beyond double", Replace(fill, "\"nodes\"", "10", "1e999"), "number overflow parsing '1e999'"},
        {"number beyond double has its line", Replace(fill, "\"nodes\"", "10", "1e999"), "line 28, column 165: at /maps/0/layers/0/objects/0/nodes/1/0"},
        {"negative number beyond double", Replace(fill, "\"head\"", "0.5", "-1e309"), "/maps/0/layers/0/objects/1/boundaries/0/0/head"},
        {"palette colour 1e300", Replace(colour, "\"items\"", "197121", "1e300"), "/palette/items/0/3: colour out of range"},
        {"palette colour negative", Replace(colour, "\"items\"", "197121", "-5"), "colour out of range"},
        {"whole number beyond int", Replace(blocks, "\"flag\"", "0", "4294967296"), "/flag: whole number out of range"},
        {"block members not a list", Replace(blocks, "\"members\"", "[", "7,\"x\":["), "/members: expected a list"},
    };
    for (const Case& c : cases) {
        auto doc = EveryKind();
        const std::string before = doc->SaveToString();
        const std::string msg = MessageOf([&] { doc->LoadFromString(c.text, "area.map"); });
        EXPECT_NE(msg.find(c.message), std::string::npos) << c.fault << ": " << msg.substr(0, 400);
        EXPECT_NE(msg.find("area.map"), std::string::npos) << c.fault;
        EXPECT_EQ(doc->SaveToString(), before) << c.fault;
    }
}

TEST(MapFileHostile, BlocksAtTheStatedDepthLoadSaveAndDraw) {
    const std::string text = NestedBlocks(CQWObjectBlock::kMaxNesting)->SaveToString();
    CQWMapFile doc;
    doc.LoadFromString(text, "deep.map");
    EXPECT_EQ(doc.SaveToString(), text);
    EXPECT_NE(RenderMapToSvg(doc).find("<svg"), std::string::npos);
    // One deeper is refused on saving too: it would write a file that cannot be read.
    EXPECT_NE(MessageOf([] { NestedBlocks(CQWObjectBlock::kMaxNesting + 1)->SaveToString(); })
                  .find("at /maps/0/layers/0/objects/0: blocks nested deeper than 100 levels"),
              std::string::npos);
}

TEST(MapFileHostile, PiecesWithinOneTurnStillLoad) {
    // 3.5 to 5.5 runs through the closing node of a four-node line: a ring's normal piece.
    const std::string text = Replace(FillOnLine()->SaveToString(), "\"head\"", "0.5", "5.5");
    CQWMapFile doc;
    doc.LoadFromString(text, "ok.map");
    EXPECT_EQ(doc.SaveToString(), text);
}

}  // namespace
