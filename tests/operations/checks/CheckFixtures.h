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
#include "tests/support/FaultObjects.h"

namespace checkfixture {

using namespace zeltest::faultobjects;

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
