// Batch runs on the demo field, from the list that `zelmap demo` leaves, as `zelmap batch`
// runs them: every enabled entry draws on its layers, the disabled one draws nothing, the
// list file survives a read and a save byte for byte, and the entries run alone and merged
// give the serial run's map.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/BatchRun.h"
#include "host/Command.h"
#include "host/FaciesRun.h"
#include "host/HostProject.h"
#include "engine/ScatteredTracer.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/TraceAdapter.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/style/GraphUtility.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ProcessStores.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HostBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        stores.emplace(dir / "work");
        project = host::CreateDemoProject(dir / "demo");
        std::string message;
        // As `zelmap demo` leaves them: the facies settings the facies entry takes, and the list.
        host::SetDemoFaciesSettings(*project.map);
        ASSERT_TRUE(host::SetDemoBatchList(project, message)) << message;
        base = project.map->SaveToString();
    }
    void TearDown() override {
        project = {};
        stores.reset();
    }

    void LoadList(CMutiContourParaManager& list) {
        std::string message;
        ASSERT_TRUE(host::LoadBatchList({}, list, message)) << message;
        ASSERT_EQ(host::CheckBatchList(list), "");
    }

    TempFolder dir;
    std::optional<zeltest::ProcessStores> stores;
    host::Project project;
    std::string base;  // the demo map before any batch entry ran
};

// The area of the boundary ring in a tracer's fill layer and of the fills inside its frame
// (the legend lies outside it).
void ExpectFillsTileTheBoundary(const CQWLayer& layer) {
    const CQWObjectLine* outer = nullptr;
    for (int i = 0; i < layer.GetObjectCount() && !outer; ++i) {
        const auto* line = dynamic_cast<const CQWObjectLine*>(layer.GetObjectG(i));
        if (line && line->GetTypeName() == OUT_BORDER_TYPE_NAME) outer = line;
    }
    ASSERT_NE(outer, nullptr) << layer.GetName();
    std::vector<FLOATPOINT> ring;
    outer->Flatten(ring, 0);
    const double boundaryArea = std::fabs(CGraphUtility::CalculateArea(ring.data(), static_cast<int>(ring.size())));
    const FLOATRECT frame = outer->GetRect();
    double fillArea = 0;
    int fills = 0;
    for (int i = 0; i < layer.GetObjectCount(); ++i) {
        const auto* fill = dynamic_cast<const CQWObjectFill*>(layer.GetObjectG(i));
        if (!fill) continue;
        const FLOATRECT r = fill->GetRect();
        if (std::min(r.left, r.right) < std::min(frame.left, frame.right) - 1 ||
            std::max(r.left, r.right) > std::max(frame.left, frame.right) + 1)
            continue;
        fillArea += fill->GetArea();
        ++fills;
    }
    EXPECT_GT(fills, 2) << layer.GetName();
    EXPECT_NEAR(fillArea, boundaryArea, 1e-6 * boundaryArea) << layer.GetName();
}

TEST_F(HostBatchTest, DemoListDrawsEveryEnabledEntryOnItsLayers) {
    CMutiContourParaManager list;
    LoadList(list);
    ASSERT_EQ(list.GetParaCount(), 5);
    const host::BatchRunResult result = host::RunBatchList(project, list);
    for (const std::string& line : result.lines) std::cout << line << "\n";
    EXPECT_EQ(result.drawn, 4);
    EXPECT_EQ(result.failed, 0);
    ASSERT_EQ(result.lines.size(), 5u);
    EXPECT_NE(result.lines[4].find("未启用"), std::string::npos);

    const CQWMap& map = *project.map->GetActiveMap();
    for (int i = 0; i < 4; ++i)
        for (const std::string& name : host::BatchEntryLayers(*list.GetOnePara(i))) {
            const CQWLayer* layer = map.GetLayer(name);
            ASSERT_NE(layer, nullptr) << name;
            EXPECT_GT(layer->GetObjectCount(), 0) << name;
        }
    EXPECT_EQ(map.GetLayer(list.GetOnePara(4)->strLineLayer), nullptr);
    EXPECT_EQ(map.GetLayer(list.GetOnePara(4)->strFillLayer), nullptr);
    // The contour bands and the zones each cover the boundary once.
    ExpectFillsTileTheBoundary(*map.GetLayer(list.GetOnePara(0)->strFillLayer));
    ExpectFillsTileTheBoundary(*map.GetLayer(list.GetOnePara(1)->strFillLayer));
    // Lines above fills: the fill layer was added first.
    EXPECT_LT(map.GetLayerIndex(list.GetOnePara(0)->strFillLayer), map.GetLayerIndex(list.GetOnePara(0)->strLineLayer));
}

TEST_F(HostBatchTest, AnEntryRunAgainInTheSameListDrawsTheSame) {
    CMutiContourParaManager list;
    LoadList(list);
    for (int k = 0; k < 4; ++k) {
        list.InsertOnePara(-1);
        *list.GetOnePara(list.GetParaCount() - 1) = *list.GetOnePara(k);
    }
    const host::BatchRunResult result = host::RunBatchList(project, list);
    ASSERT_EQ(result.lines.size(), 9u);
    // The tracers outlive an entry; what an earlier entry handed them must not add up.
    for (int k = 0; k < 4; ++k) {
        const std::string& first = result.lines[static_cast<std::size_t>(k)];
        const std::string& again = result.lines[static_cast<std::size_t>(k + 5)];
        EXPECT_EQ(first.substr(first.find(':')), again.substr(again.find(':'))) << k;
    }
}

TEST_F(HostBatchTest, ListFileReadAndSavedAgainIsTheSame) {
    CMutiContourParaManager list;
    LoadList(list);
    const std::filesystem::path again = dir / "again.txt";
    ASSERT_TRUE(list.SaveParas(again.string()));
    EXPECT_EQ(Slurp(again), Slurp(host::RememberedBatchListPath()));
}

TEST_F(HostBatchTest, EntriesRunAloneAndMergedGiveTheSerialMap) {
    CMutiContourParaManager list;
    LoadList(list);
    host::RunBatchList(project, list);
    const std::string serial = project.map->SaveToString();

    // Each entry from the unchanged project, as a separate process would see it.
    std::vector<std::filesystem::path> results;
    for (int k = 4; k >= 1; --k) {
        project.map->LoadFromString(base);
        const host::BatchRunResult one = host::RunBatchList(project, list, k);
        ASSERT_EQ(one.drawn, 1) << k;
        results.push_back(dir / ("entry" + std::to_string(k) + ".map"));
        host::WriteBatchEntryResult(project, *list.GetOnePara(k - 1), k, results.back());
    }
    project.map->LoadFromString(base);
    std::string message;
    ASSERT_TRUE(host::MergeBatchEntryResults(project, results, message)) << message;
    EXPECT_EQ(project.map->SaveToString(), serial);
}

TEST_F(HostBatchTest, BadEntryIsNamedBeforeAnyMapIsTouched) {
    CMutiContourParaManager list;
    LoadList(list);
    list.GetOnePara(1)->iSelDealNull = 5;
    const std::string why = host::CheckBatchList(list);
    EXPECT_NE(why.find("第 2 项"), std::string::npos) << why;
    EXPECT_NE(why.find("空值处理 5"), std::string::npos) << why;
    list.GetOnePara(3)->strFillLayer = "Boundary";
    list.GetOnePara(1)->iSelDealNull = 0;
    EXPECT_NE(host::CheckBatchList(list).find("第 4 项"), std::string::npos);
    EXPECT_NE(host::CheckBatchList(list, 9).find("not in the list"), std::string::npos);
    EXPECT_EQ(project.map->SaveToString(), base);
}

TEST_F(HostBatchTest, DialogOpensOnTheRememberedListAndItsRunGivesTheList) {
    zeltest::ScriptedUi ui;
    ui->AnswerDialog(res::IDD_MULTI_CONTOUR).Set(6519, "150").Press(IDOK);
    host::BatchListSource source;
    source.dialog = true;
    CMutiContourParaManager list;
    std::string message;
    ASSERT_TRUE(host::LoadBatchList(source, list, message)) << message;
    ASSERT_EQ(list.GetParaCount(), 5);
    EXPECT_EQ(list.GetOnePara(4)->bEnable, 0);
    EXPECT_EQ(list.GetOnePara(2)->iCalcType, 2);
    EXPECT_EQ(list.GetOnePara(3)->iCalcType, 3);
    EXPECT_EQ(list.GetOnePara(3)->strWellData.empty(), false);
}

}  // namespace
