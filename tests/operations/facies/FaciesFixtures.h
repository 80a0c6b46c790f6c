#pragma once
// A small facies field: wells on a grid inside a square boundary, each with a facies code
// by where it stands, a catalogue with pens and brushes, and a map document with the
// "Boundary" and "Well" layers; the facies map's settings point at it.
//
//   y
//   1000 +------------------------+
//        |  A   A   A | B   B   B |    A west of x = 500, B east of it,
//        |  A   A  (C C)  B   B   |    C (unknown to the catalogue) round (500, 500)
//        |  A   A   A | B   B   B |
//      0 +------------------------+ x 1000
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/ScatteredData.h"
#include "operations/AppendControlPointManager.h"
#include "operations/FaciesTracer.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/style/GraphUtility.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace faciestest {

constexpr const char* kFacies = "沉积相";
inline const std::string kGrade2Table = CWellDataManager::GetStratumTableName(2);

inline std::string FaciesAt(double x, double y) {
    if (std::hypot(x - 500, y - 500) < 130) return "C";
    return x < 500 ? "A" : "B";
}

struct FIELDWELL {
    std::string name;
    double x, y;
    std::string facies;  // empty: no cell
};

// Wells on an n × n grid with spacing 1000 / (n + 1), named W<i>.
inline std::vector<FIELDWELL> GridWells(int n) {
    std::vector<FIELDWELL> wells;
    const double step = 1000.0 / (n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            // A small jitter keeps the triangulation free of cocircular ties.
            const double x = i * step + 3.0 * std::sin(i * 7.0 + j), y = j * step + 3.0 * std::cos(i + j * 5.0);
            wells.push_back({"W" + std::to_string(wells.size()), x, y, FaciesAt(x, y)});
        }
    return wells;
}

class FaciesWorld : public ::testing::Test {
public:
    void SetUp() override {
        CGeneralDataManager::ResetInstance();
        saved = CScatteredData::m_option;
        CScatteredDataOption& o = CScatteredData::m_option;
        o.strTraceFaciesDataName = std::string(welldb::WELL_TABLE) + "." + kFacies;
        o.strTraceFaciesLineLayer = "FaciesLine";
        o.strTraceFaciesPolygonLayer = "FaciesPolygon";
        o.bTraceFaciesUseFault = 0;
        o.iTraceFaciesAbsence = 0;
        o.strTraceFaciesAbsenceValue.clear();
        mapFile.SetFileName((folder / "area.map").string());
        Layer("Boundary")->AddObject(Square(0, 0, 1000, 1000));
        data.SetMapFile(&mapFile);
        data.SetWellDataManager(&wells);
    }
    void TearDown() override {
        CScatteredData::m_option = saved;
        CGeneralDataManager::ResetInstance();
    }

    // Writes and opens the database; `extra` may add to it before the commit.
    void WriteField(const std::vector<FIELDWELL>& field,
                    const std::function<void(CWellDatabaseWriter&)>& extra = {}) {
        const std::string path = (folder / "wells.db").string();
        {
            CWellDatabaseWriter w(path);
            w.DefineColumn(welldb::WELL_TABLE, kFacies, "沉积相", COLUMN_TYPE_TEXT);
            w.DefineColumn(kGrade2Table, kFacies, "沉积相", COLUMN_TYPE_TEXT);
            w.AddStratumName(2, "S1");
            AddCatalogue(w);
            for (const FIELDWELL& well : field) {
                std::vector<WELLCELL> cells;
                if (!well.facies.empty()) cells.push_back({kFacies, CQWVariant::Text(well.facies)});
                w.AddWell(well.name, well.x, well.y, cells);
            }
            if (extra) extra(w);
            w.Commit();
        }
        wells.Open(path);
    }

    // The catalogue lists B before A; C is unknown; N is the null facies.
    static void AddCatalogue(CWellDatabaseWriter& w) {
        auto add = [&](const char* code, const char* name, COLORREF color, bool null) {
            QWLOGPEN pen;
            pen.lopnColor = pen.lopnColor2 = color;
            QWLOGBRUSH brush;
            brush.lbColor = brush.lbColor2 = color;
            w.AddFacies(code, name, pen, brush, null);
        };
        add("B", "河道边缘", RGB(250, 170, 80), false);
        add("A", "河道", RGB(255, 220, 60), false);
        add("N", "泥岩", RGB(190, 190, 190), true);
    }

    CQWLayer* Layer(const std::string& name) {
        CQWMap& map = *mapFile.GetActiveMap();
        CQWLayer* layer = map.GetLayer(name);
        return layer ? layer : map.NewLayer(name, QW_COORDINATE_MAP);
    }

    static CQWObjectPolyline* Square(double x0, double y0, double x1, double y1) {
        CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
        const FLOATPOINT pts[5] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
        line->SetPoint(pts, 5);
        line->SetClose(1);
        line->NoSmoothLine();
        return line;
    }

    std::vector<const CQWObjectFill*> Fills() {
        std::vector<const CQWObjectFill*> out;
        CQWLayer* layer = mapFile.GetActiveMap()->GetLayer("FaciesPolygon");
        if (!layer) return out;
        for (int i = 0; i < layer->GetObjectCount(); ++i)
            if (auto* fill = dynamic_cast<const CQWObjectFill*>(layer->GetObjectG(i))) out.push_back(fill);
        return out;
    }

    // Area per fill name.
    std::map<std::string, double> Areas() {
        std::map<std::string, double> areas;
        for (const CQWObjectFill* fill : Fills()) areas[fill->GetName()] += fill->GetArea();
        return areas;
    }

    // Names of the fills that hold the point (even-odd over each fill's rings).
    std::vector<std::string> FillsAt(double x, double y) {
        std::vector<std::string> names;
        for (const CQWObjectFill* fill : Fills()) {
            int crossings = 0;
            for (const auto& ring : fill->GetOutlines()) {
                double pos;
                crossings += CGraphUtility::PointInRegion(ring.data(), static_cast<int>(ring.size()), FLOATPOINT(x, y), pos) == 2;
            }
            if (crossings % 2) names.push_back(fill->GetName());
        }
        return names;
    }

    // The fill name a facies code gets: the catalogue's name, else the code.
    std::string FillNameOf(const std::string& code) {
        const std::string name = wells.GetFaciesTypeManager()->GetFaciesName(code);
        return name.empty() ? code : name;
    }

    CScatteredDataOption saved;
    TempFolder folder;
    CWellDataManager wells;
    CQWMapFile mapFile;
    CScatteredData data;  // after the map: it is destroyed first
};

}  // namespace faciestest
