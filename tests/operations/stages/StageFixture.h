#pragma once
// A 1000 m square field for the single stages: nine wells on a 3 x 3 grid with values 10 to
// 20 in the well-head column "poro" (W5 in the middle holds the blank value -9999), the
// boundary a closed square round them, and an empty fault layer.
//
//   (0,1000) W7 15.0   W8 17.5   W9 20.0
//            W4 12.5   W5 -9999  W6 17.5
//   (0,0)    W1 10.0   W2 12.5   W3 15.0
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "operations/OvTracerUser.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ProcessStores.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace stagefixture {

inline CQWObjectPolyline* Line(std::vector<std::pair<double, double>> points, int closed, const std::string& name = {}) {
    CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
    for (auto [x, y] : points) line->AddPoint(FLOATPOINT(x, y));
    line->SetClose(closed);
    line->NoSmoothLine();
    if (!name.empty()) line->SetName(name);
    return line;
}

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string db = (work / "field.db").string();
        {
            CWellDatabaseWriter w(db);
            w.DefineColumn("井位数据", "poro", "孔隙度", COLUMN_TYPE_NUMBER);
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) {
                    const double value = row == 1 && col == 1 ? -9999 : 10 + 2.5 * (row + col);
                    w.AddWell("W" + std::to_string(row * 3 + col + 1), 100 + 400.0 * col, 100 + 400.0 * row,
                              {{"poro", CQWVariant::Number(value)}});
                }
            w.Commit();
        }
        CWellDataManager::Instance()->Open(db);
        CQWMap* map = mapFile.GetActiveMap();
        if (!map) map = mapFile.NewMap("Map");
        map->NewLayer("Boundary", QW_COORDINATE_MAP)->AddObject(Line({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 1));
        map->NewLayer("Fault", QW_COORDINATE_MAP);
        map->NewLayer("Line", QW_COORDINATE_MAP);
        map->NewLayer("Fill", QW_COORDINATE_MAP);
        data.SetMapFile(&mapFile);
        data.SetWellDataManager(CWellDataManager::Instance());

        CContourConfig& c = *CContourConfig::Instance();
        c.strCurFieldA = "井位数据.poro";
        c.iCurUnitA = -1;
        c.bUseB = 0;
        c.strCurLineLayer = "Line";
        c.strCurFillLayer = "Fill";
        c.bUseFault = 1;
        c.bUseOrigionPt = 1;
        c.iSelDealNull = 0;  // the blank well is left out
        c.strNullValue = "-9999";
        c.strGridName = "Net";
        c.strPropName = "Poro";
        c.iSelMethod = 4;  // inverse distance
        c.dLineStep = 20;
        c.StepValue.clear();
        for (int k = 0; k <= 5; ++k) {
            CONTOURSTEPVALUE s;
            s.dValue = 10 + 2 * k;
            c.StepValue.push_back(s);
        }
    }
    void TearDown() override {
        Adapter().GetTracerUser()->WaitForWorker();
    }

    COvTraceAdapter& Adapter() { return *data.GetOvTraceAdapter(); }
    CQWMap* Map() { return mapFile.GetActiveMap(); }
    CTriangleGridManager* Networks() { return CGeneralDataManager::Instance()->GetGridDataManager(); }
    CTriangleGridManager* Properties() { return CGeneralDataManager::Instance()->GetPropDataManager(); }
    // The stage's outcome once its worker has ended and what it made is registered: 2 success.
    int Finish() {
        const int result = Adapter().GetTracerUser()->WaitForWorker();
        EXPECT_TRUE(Adapter().FinishStage());
        return result;
    }
    // A network built by the network stage from the dialog's remembered values.
    void BuildNetwork(const std::string& name = "Net") {
        CContourConfig::Instance()->strGridName = name;
        ui->AnswerDialog(res::IDD_CONTOUR_NET).Set("6516", "50").Press(IDOK);
        ASSERT_EQ(data.OnlyCreateTriNet(), 1);
        ASSERT_EQ(Finish(), 2);
    }

    TempFolder work;
    zeltest::ProcessStores stores{work.Path()};
    zeltest::ScriptedUi ui;
    CQWMapFile mapFile;
    CScatteredData data;
};

}  // namespace stagefixture
