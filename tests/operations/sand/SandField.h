#pragma once
// A small sand field written in code: eight wells, the sediment units U1 and U2 (grade 4),
// sands with net valid thickness, connections and the fluids of U1, with a map that holds
// the boundary, the well points and the layers the runs write.
//
//   W4 ---- W7 (far)          W5 (sand only in U2)
//   |
//   W6          W1 == W2 -- W3        W8 (no sand, a fluid)
//
// W1 has two sands in U1 that the connections join through W3 (one body, one ordinal);
// W4's second sand joins W7 (class (0, 1)); W4-W5 joins in U2 only.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"

namespace sandtest {

struct FieldWell {
    const char* name;
    double x, y;
    const char* fluid;  // of U1, null for none
};

inline const std::vector<FieldWell>& FieldWells() {
    static const std::vector<FieldWell> wells = {
        {"W1", 1000, 0, "油层"},   {"W2", 1100, 0, "油层"}, {"W3", 1200, 0, "水层"}, {"W4", 0, 300, "油层"},
        {"W5", 400, 300, nullptr}, {"W6", 0, 0, "油层"},    {"W7", 300, 300, "油层"}, {"W8", 1500, 300, "水层"},
    };
    return wells;
}

inline void WriteSandField(const std::string& path) {
    CWellDatabaseWriter w(path);
    const std::string g4 = CWellDataManager::GetStratumTableName(4);
    w.DefineColumn(g4, "电测解释", "解释", COLUMN_TYPE_TEXT);
    w.AddStratumName(4, "U1");
    w.AddStratumName(4, "U2");
    w.SetSedimentUnitGrade(4);
    for (const FieldWell& f : FieldWells()) {
        w.AddWell(f.name, f.x, f.y);
        if (f.fluid) w.AddStratum(4, f.name, "U1", 990, {{"电测解释", CQWVariant::Text(f.fluid)}});
    }
    w.AddFineStratum("W1", 4, 1000, 5, "U1", "U1", 3);
    w.AddFineStratum("W1", 4, 1010, 3, "U1", "U1", 1);
    w.AddFineStratum("W2", 4, 1002, 4, "U1", "U1", 2);
    w.AddFineStratum("W3", 4, 1011, 3, "U1", "U1", 2);
    w.AddFineStratum("W4", 4, 1000, 4, "U1", "U1", 2);
    w.AddFineStratum("W4", 4, 1010, 3, "U1", "U1", 1);
    w.AddFineStratum("W5", 4, 1000, 4, "U2", "U2", 1);
    w.AddFineStratum("W6", 4, 1001, 4, "U1", "U1", 0);
    w.AddFineStratum("W7", 4, 1000, 4, "U1", "U1", 1);
    w.AddConnection("W1", "W2", 1002, 1003);
    w.AddConnection("W3", "W2", 1012, 1004);  // stored with W3 first
    w.AddConnection("W1", "W3", 1011, 1012);
    w.AddConnection("W4", "W5", 1002, 1002);  // W5's sand lies in U2
    w.AddConnection("W4", "W6", 1002, 1003);
    w.AddConnection("W4", "W7", 1011, 1002);
    w.Commit();
}

// The map: a boundary round the wells, a well point per well but W8's position kept for
// the fluid test, and the given extra layers.
inline std::unique_ptr<CQWMapFile> SandFieldMap(bool withWellLayer = true) {
    auto file = std::make_unique<CQWMapFile>();
    CQWMap* map = file->GetActiveMap();
    CQWLayer* boundary = map->NewLayer("Boundary", QW_COORDINATE_MAP);
    boundary->SetSmooth(0);
    auto* outline = AfxGetObjectFactory()->CreateLine();
    outline->SetLayer(boundary);
    const FLOATPOINT ring[] = {{-200, -200}, {-200, 500}, {1700, 500}, {1700, -200}};
    outline->SetPoint(ring, 4);
    outline->SetClose(1);
    outline->SetSmooth(0);
    boundary->AddObject(outline);
    if (withWellLayer) {
        CQWLayer* wells = map->NewLayer("Well", QW_COORDINATE_MAP);
        for (const FieldWell& f : FieldWells()) {
            auto* p = static_cast<CQWObjectPoint*>(AfxGetObjectFactory()->CreateObject("CQWObjectPoint"));
            p->SetLayer(wells);
            p->SetPosition(FLOATPOINT(f.x, f.y));
            p->SetName(f.name);
            p->SetTypeName("井位");
            wells->AddObject(p);
        }
    }
    return file;
}

}  // namespace sandtest
