/*
 * Exercises the step that turns fault problems reported during a run into a selection on the fault
 * layer. Load builds the adapter's fault input and its index list, Report files problems with the
 * tracer user's progress, and SelectReportedFaults maps each reported index through the list to a
 * layer object. Load must come before the layer is changed, since the list describes the layer as
 * it then stands.
 */
#include <gtest/gtest.h>

#include "operations/OvTracerUser.h"
#include "operations/ProgressMess.h"
#include "tests/operations/checks/CheckFixtures.h"
#include "tests/support/ScriptedUi.h"

using namespace checkfixture;

namespace {

// An adapter whose barrier count a test can set, as if barriers stood at the head.
struct BarrierAdapter : COvTraceAdapter {
    void SetBarrierCount(int n) { m_barrierCount = n; }
};

class SelectReportedTest : public MapTest {
protected:
    SelectReportedTest() {
        CQWLayer* faults = Layer("Fault");
        faults->AddObject(Polyline({{0, 0}, {10, 0}}, 0, "line0"));                           // 0
        faults->AddObject(Polyline({{0, 0}, {0.01, 0}}, 0, "dot"));                            // 1: skipped
        faults->AddObject(Polyline({{0, 20}, {10, 20}}, 0, "line2"));                          // 2
        faults->AddObject(FaultBlock({{0, 40}, {10, 40}}, {{0, 45}, {10, 45}}, false, "rev3"));  // 3
        // Fault input: line0, line2 (fault lines), rev3 (reverse pair): indexes 0, 1, 2.
    }
    // Names and fault use are set before SetupBorders, which builds the fault input from them. The
    // repeated map file and names matter for an adapter other than the fixture's own, which has
    // not been given them.
    void Load(COvTraceAdapter& a) {
        a.SetMapFile(&file);
        a.SetLayerNames("Well", "Fault", "Boundary");
        a.SetUseFault(1);
        a.SetupBorders(nullptr);
    }
    static void Report(COvTraceAdapter& a, unsigned code, unsigned index) {
        a.GetTracerUser()->GetProgress()->ReportProblem(code, index, "");
    }
};

TEST_F(SelectReportedTest, ProblemIndexesGoThroughTheFaultIndexList) {
    zeltest::ScriptedUi ui;
    Load(adapter);
    ASSERT_EQ(adapter.GetFaultIndexes(), (std::vector<int>{0, 2, 3}));
    // Index 2 leads to object 3, rev3, and index 1 to object 2, line2; the selection keeps the
    // order of the reports.
    Report(adapter, kProblemFault, 2);
    Report(adapter, kProblemDataPoint, 0);  // not a fault
    Report(adapter, kProblemFault, 1);
    Report(adapter, kProblemFault, 7);      // past the list
    Report(adapter, kProblemFault, 2);      // named twice
    adapter.SelectReportedFaults();
    EXPECT_EQ(map()->GetSelectedLayer(), map()->GetLayer("Fault"));
    EXPECT_EQ(SelectedNames(map()->GetLayer("Fault")), (std::vector<std::string>{"rev3", "line2"}));
}

TEST_F(SelectReportedTest, BarriersAtTheHeadShiftTheIndexesAndSelectNothingThemselves) {
    zeltest::ScriptedUi ui;
    BarrierAdapter shifted;
    Load(shifted);
    // With two barriers ahead of the faults, reported index 3 becomes list entry 3 - 2 = 1, which
    // is object 2, line2.
    shifted.SetBarrierCount(2);
    Report(shifted, kProblemFault, 1);  // the second barrier
    Report(shifted, kProblemFault, 3);  // line2
    Report(shifted, kProblemFault, 0);  // the first barrier: said once only
    ui->ExpectMessage("空白值井点周围的隔离边界无法构网，请检查空白值井点");
    shifted.SelectReportedFaults();
    EXPECT_EQ(SelectedNames(map()->GetLayer("Fault")), (std::vector<std::string>{"line2"}));
}

TEST_F(SelectReportedTest, AnIndexPastTheLayerOfAChangedMapSelectsNothing) {
    zeltest::ScriptedUi ui;
    Load(adapter);
    CQWLayer* faults = map()->GetLayer("Fault");
    // Deleted from the back, so that removing rev3 does not shift line2; the list still says 3 for
    // index 2, past the two objects left.
    faults->DeleteObject(3);
    faults->DeleteObject(2);
    Report(adapter, kProblemFault, 2);  // rev3, no longer there
    Report(adapter, kProblemFault, 0);  // line0
    adapter.SelectReportedFaults();
    EXPECT_EQ(SelectedNames(faults), (std::vector<std::string>{"line0"}));
}

TEST_F(SelectReportedTest, NoFaultLayerOrAnEmptyOneSelectsNothingAndSaysNothing) {
    zeltest::ScriptedUi ui;
    Load(adapter);
    Report(adapter, kProblemFault, 0);
    map()->GetLayer("Fault")->DeleteAllObject();
    adapter.SelectReportedFaults();
    EXPECT_TRUE(map()->GetLayer("Fault")->GetSelectedObjects().empty());
    adapter.SetLayerNames("Well", "NoSuchLayer", "Boundary");
    adapter.SelectReportedFaults();
    EXPECT_EQ(map()->GetSelectedLayer(), nullptr);
}

TEST(RemoveDuplicates, KeepsFirstOccurrencesInOrder) {
    // The list holds pointers, so these three count as different by address although their
    // contents are alike.
    CQWObjectPolyline a, b, c;
    std::vector<CQWObject*> list{&b, &a, &b, &c, &a, &b};
    COvTraceAdapter::RemoveDuplicates(list);
    EXPECT_EQ(list, (std::vector<CQWObject*>{&b, &a, &c}));
}

}  // namespace
