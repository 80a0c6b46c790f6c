#pragma once
// Small maps for the outline checks: a map file with an adapter set up on its layers
// "Boundary" and "Fault", and makers of polylines and fault blocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/ContourConfig.h"
#include "operations/OvTraceAdapter.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapProperty.h"

namespace checkfixture {

using Points = std::vector<FLOATPOINT>;

inline CQWObjectPolyline* Polyline(const Points& points, int closed, const std::string& name = {}) {
    auto* line = new CQWObjectPolyline();
    line->SetSmooth(0);
    for (const FLOATPOINT& p : points) line->AddPoint(p);
    line->SetClose(closed);
    line->SetName(name);
    return line;
}

// A fault block of two walls; `normal` sets the "正断层" property (a normal block without
// the property is made by passing `withProperty` false). Wall 0 is typed `wall0Type`.
inline CQWObjectBlock* FaultBlock(const Points& wall0, const Points& wall1, bool normal,
                                  const std::string& name = {}, const char* wall0Type = "上盘",
                                  bool withProperty = true) {
    auto* block = new CQWObjectBlock();
    block->SetName(name);
    auto* fill = new CQWObjectFill();
    fill->SetTypeName("断层多边形");
    auto boundary = std::make_unique<CQWFillBoundary>();
    CQWObjectPolyline* line0 = Polyline(wall0, 0);
    line0->SetTypeName(wall0Type);
    boundary->AddObject(line0);
    boundary->AddObject(Polyline(wall1, 0));
    fill->AddBoundary(std::move(boundary));
    block->AddObject(fill);
    if (withProperty) block->GetPropertyManager()->SetBoolProperty("正断层", normal);
    return block;
}

// Names of the selected objects of a layer, in selection order.
inline std::vector<std::string> SelectedNames(const CQWLayer* layer) {
    std::vector<std::string> names;
    if (!layer) return names;
    for (const CQWObject* o : layer->GetSelectedObjects()) names.push_back(o->GetName());
    return names;
}

class MapTest : public ::testing::Test {
protected:
    MapTest() {
        CContourConfig::ResetInstance();
        CContourConfig::Instance()->dGridStep = 0;  // outlines as drawn
        adapter.SetMapFile(&file);
        adapter.SetLayerNames("Well", "Fault", "Boundary");
    }
    ~MapTest() override { CContourConfig::ResetInstance(); }
    CQWMap* map() { return file.GetActiveMap(); }
    CQWLayer* Layer(const std::string& name) {
        CQWLayer* layer = map()->GetLayer(name);
        if (layer) return layer;
        // The outlines as drawn: a smoothing layer would round every line attached to it.
        layer = map()->NewLayer(name, 1);
        layer->SetSmooth(0);
        return layer;
    }

    CQWMapFile file;
    COvTraceAdapter adapter;
};

}  // namespace checkfixture
