// The two sand maps end to end on the demo field, as `zelmap sand` and `zelmap multi-sand`
// run them after `zelmap demo`: every well of a category lies in a fill of its category,
// and no two fills of one pass overlap.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/HostProject.h"
#include "host/SandRun.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/SandDistributing2.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/style/GraphUtility.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {

// Rings are counted by parity, so holes need no marking: a point inside an outer ring and inside a
// hole's ring counts 2, and 2 % 2 == 0 puts it outside. A fill without rings holds no point.
bool Inside(const CQWObjectFill& fill, FLOATPOINT p) {
    int inside = 0;
    for (const auto& ring : fill.GetOutlines()) {
        double pos;
        const int r = CGraphUtility::PointInRegion(ring.data(), static_cast<int>(ring.size()), p, pos);
        // Result 1 settles the question without parity, so a point that gives 1 on a hole's ring
        // still belongs to the fill.
        if (r == 1) return true;
        if (r == 2) ++inside;
    }
    return inside % 2 == 1;
}

// The settings and stores used here are process-wide, so SetUp resets them before building the
// project and TearDown drops them while the temporary folder still exists.
class HostSandTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetWorkPath((dir / "work").string());
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        CGeneralDataManager::ResetInstance();
        res::InstallDialogTemplates();
        // The options are a static member and would carry one test's choices into the next, so
        // they return to their defaults before the demo settings are applied.
        CScatteredData::m_option = CScatteredDataOption();
        project = host::CreateDemoProject(dir / "demo");
        std::string message;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a half-made
        // project.
        ASSERT_TRUE(host::SetDemoSandSettings(project, message)) << message;
    }
    void TearDown() override {
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        CWellDataManager::ResetInstance();
        CGeneralDataManager::ResetInstance();
        // The dump path is static too and must not outlive the folder that the multi-class test
        // points it into.
        CSandDistributing2::SetTwinsDumpPath({});
        AfxSetWorkPath({});
    }

    // No sample point of the map's extent lies in two fills of one pass.
    static void ExpectNoOverlap(const std::vector<const CQWObjectFill*>& pass, const std::string& what) {
        // Calling front() on an empty pass would be undefined behaviour.
        if (pass.empty()) return;
        FLOATRECT box = pass.front()->GetRect();
        for (const auto* f : pass) {
            const FLOATRECT r = f->GetRect();
            box.left = std::min(box.left, r.left);
            box.right = std::max(box.right, r.right);
            box.top = std::max(box.top, r.top);
            box.bottom = std::min(box.bottom, r.bottom);
        }
        const double lo = std::min(box.bottom, box.top), hi = std::max(box.bottom, box.top);
        int overlaps = 0;
        // This check samples: a box 1000 wide gets 11 columns, from left + 13.7 to left + 986.7,
        // so an overlap narrower than the spacing can slip between them. Smaller steps catch more
        // but cost one ring test per fill and sample.
        for (double x = box.left + 13.7; x < box.right; x += 97.3)
            for (double y = lo + 11.1; y < hi; y += 89.9) {
                int in = 0;
                for (const auto* f : pass) in += Inside(*f, FLOATPOINT(x, y)) ? 1 : 0;
                // Samples are counted, not pairs of fills: a sample in three fills still adds 1.
                overlaps += in > 1 ? 1 : 0;
            }
        EXPECT_EQ(overlaps, 0) << what;
    }

    // Every well of the data set's categories but "NULL" lies in one of the fills `of` names
    // for its category; returns how many were checked.
    static int ExpectWellsInFills(const CScatteredData& d,
                                  const std::function<std::vector<const CQWObjectFill*>(const std::string&)>& of) {
        // Row i of the well heads is read as row i of the data set, so both must list the wells in
        // the same order from row 0.
        const CWellPosition& heads = *CWellDataManager::Instance()->GetWellPosition();
        int checked = 0;
        for (int i = 0; i < heads.GetRecordCount(); ++i) {
            const std::string category = d.GetStringData(i, 0);
            // Skipped rows stay out of the count, so the caller's lower bound catches a data set
            // with hardly a usable well, which would otherwise pass without testing anything.
            if (category.empty() || category == "NULL" || !d.GetPointBuf()[i].IsValidPoint()) continue;
            bool inside = false;
            for (const auto* f : of(category)) inside = inside || Inside(*f, FLOATPOINT(d.GetX(i), d.GetY(i)));
            EXPECT_TRUE(inside) << heads.GetName(i) << " outside " << category;
            ++checked;
        }
        return checked;
    }

    // Members are destroyed in reverse order, so the project goes before its folder does.
    TempFolder dir;
    host::Project project;
    zeltest::ScriptedUi ui;
};

TEST_F(HostSandTest, OilWaterMapOnTheDemoField) {
    ui->AnswerDialog(res::IDD_TRACE_SAND).Press(IDOK);
    ui->AnswerDialog(res::IDD_STEP_VALUE).Press(IDOK);
    CScatteredData data;
    const host::SandRunResult result = host::RunSandMap(project, {}, data);
    ASSERT_TRUE(result.done) << result.message;
    const CQWLayer* fills = project.map->GetActiveMap()->GetLayer("OilWaterFill");
    ASSERT_NE(fills, nullptr);
    // The layer keeps its fills; these are borrowed pointers, valid only while the project's map
    // is.
    std::vector<const CQWObjectFill*> all;
    std::map<std::string, std::vector<const CQWObjectFill*>> byName;
    for (int i = 0; i < fills->GetObjectCount(); ++i)
        if (const auto* f = dynamic_cast<const CQWObjectFill*>(fills->GetObjectG(i))) {
            all.push_back(f);
            byName[f->GetName()].push_back(f);
        }
    EXPECT_GT(byName.size(), 3u);
    ExpectNoOverlap(all, "oil-water fills");
    const int wells = CWellDataManager::Instance()->GetWellPosition()->GetRecordCount();
    // A category without a fill gets an empty list from byName[c], so its wells fail as outside.
    // The bound uses integer division: with 100 wells, at least 34 must have been checked.
    EXPECT_GT(ExpectWellsInFills(data, [&](const std::string& c) { return byName[c]; }), wells / 3);
}

TEST_F(HostSandTest, MultiClassMapOnTheDemoField) {
    ui->AnswerDialog(res::IDD_TRANS_MULTI_SAND).Press(IDOK);
    ui->AnswerDialog(res::IDD_TRACE_SAND_STYLES).Press(IDOK);
    ui->SetUserName("demo");
    host::SandRunOptions options;
    options.multi = true;
    options.twinsDump = (dir / "twins.txt").string();
    CScatteredData data;
    const host::SandRunResult result = host::RunSandMap(project, options, data);
    ASSERT_TRUE(result.done) << result.message;
    EXPECT_TRUE(std::filesystem::exists(dir / "twins.txt"));
    const CQWLayer* target = project.map->GetActiveMap()->GetLayer("Sand");
    ASSERT_NE(target, nullptr);
    // Fills are grouped by name and type name because the overlap rule holds within one pass only;
    // a class and its effective area are not compared with each other.
    std::map<std::pair<std::string, std::string>, std::vector<const CQWObjectFill*>> passes;
    for (int i = 0; i < target->GetObjectCount(); ++i)
        if (const auto* f = dynamic_cast<const CQWObjectFill*>(target->GetObjectG(i)))
            passes[{f->GetName(), f->GetTypeName()}].push_back(f);
    EXPECT_GE(passes.size(), 4u) << "two classes, each with its effective area";
    for (const auto& [key, pass] : passes) ExpectNoOverlap(pass, key.first + " " + key.second);
    // The data set holds the last pass: class 1's effective area.
    EXPECT_GT(ExpectWellsInFills(data, [&](const std::string&) { return passes[{"1", "有效区域"}]; }), 10);
}

}  // namespace
