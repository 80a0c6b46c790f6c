#include <gtest/gtest.h>

#include <string>

#include "platform/style/DeviceContext.h"
#include "platform/style/RecordingCanvas.h"
#include "tests/operations/stages/StageFixture.h"

using namespace stagefixture;

namespace {

// Halfway between A and the centre of gravity, truncated toward zero as C++ (and the host's
// compiler) divides integers.
POINT ExpectedQ(POINT a, POINT b, POINT c) {
    return POINT{((a.x + b.x + c.x) / 3 + a.x) / 2, ((a.y + b.y + c.y) / 3 + a.y) / 2};
}

std::string Text(POINT at, const char* text) {
    return "text " + std::to_string(at.x) + " " + std::to_string(at.y) + " 0 " + text;
}

class OvmeshTest : public StageTest {
protected:
    // One region of four nodes and three triangle records: a good one, one with the corner
    // index n (= 4) and one with -1.
    void SetNetwork(GRIDNODES nodes) {
        CTriangleGrid& network = Adapter().GetNetwork();
        network.Clear();
        network.AddRegion(std::move(nodes), {},
                          {{0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 0, 0, 1, 0, 0, 4, 0, 0}, {-1, 0, 0, 1, 0, 0, 2, 0, 0}});
    }
};

TEST_F(OvmeshTest, BeforeAnyRunNothingIsDrawnAndTheFontComesBack) {
    CRecordingCanvas canvas;
    CDC dc(canvas);
    CFont* before = dc.GetCurrentFont();
    data.DrawOvmesh(&dc, nullptr, Map());
    EXPECT_EQ(dc.GetCurrentFont(), before);
    EXPECT_EQ(canvas.Count("line"), 0);
    EXPECT_EQ(canvas.Count("text"), 0);
    // The created font was selected and then the old one put back.
    ASSERT_EQ(canvas.Count("font"), 2);
    EXPECT_EQ(canvas.Calls().front().rfind("font 400 ", 0), 0u);
}

TEST_F(OvmeshTest, TrianglesWithACornerOutsideTheNodeListAreSkipped) {
    SetNetwork({{10, 10, 1.234}, {50, 10, 2}, {10, 60, 3}, {70, 70, 4}});
    CRecordingCanvas canvas;
    CDC dc(canvas);
    data.DrawOvmesh(&dc, nullptr, Map());
    EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"1.23"}));
    EXPECT_EQ(canvas.Count("line"), 4);  // three edges and the line to Q
    EXPECT_EQ(canvas.CurrentPen().lopnColor, 0u);  // the context's own pen drew last
}

TEST_F(OvmeshTest, TheLabelPointUsesIntegerArithmeticWithNegativeViewCoordinates) {
    // Nodes whose view x are -1, -1, -3 and view y -2, -1, -1 at a scale of 1: the centre's
    // sums are not multiples of 3, so truncation and flooring differ.
    QWVIEWTRANSFORM view;
    view.scale = 1;
    Map()->SetViewTransform(view);
    GRIDNODES nodes;
    for (POINT v : {POINT{-1, -2}, POINT{-1, -1}, POINT{-3, -1}}) {
        const FLOATPOINT m = Map()->ViewPointToMap(v);
        nodes.push_back({m.x, m.y, -0.005});
    }
    nodes.push_back({0, 0, 0});
    SetNetwork(nodes);
    const POINT a = Map()->MapToViewPoint(FLOATPOINT(nodes[0][0], nodes[0][1]));
    const POINT b = Map()->MapToViewPoint(FLOATPOINT(nodes[1][0], nodes[1][1]));
    const POINT c = Map()->MapToViewPoint(FLOATPOINT(nodes[2][0], nodes[2][1]));
    ASSERT_EQ(a, (POINT{-1, -2}));
    const POINT q = ExpectedQ(a, b, c);
    EXPECT_EQ(q, (POINT{-1, -1}));  // flooring would give (-2, -2)
    CRecordingCanvas canvas;
    CDC dc(canvas);
    data.DrawOvmesh(&dc, nullptr, Map());
    EXPECT_EQ(canvas.Count(Text(q, "-0.01")), 1);
}

TEST_F(OvmeshTest, AReportedPolylineOfNPointsIsNMinusOneSegments) {
    Adapter().GetReportedPolylines() = {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{5, 5}}};
    CRecordingCanvas canvas;
    CDC dc(canvas);
    data.DrawOvmesh(&dc, nullptr, Map());
    EXPECT_EQ(canvas.Count("line"), 3);
    EXPECT_EQ(canvas.CurrentPen().lopnColor, 255u);
    EXPECT_EQ(canvas.CurrentPen().lopnStyle, 1001);
}

TEST_F(OvmeshTest, DrawingWhileTheNetworkWorkerRunsReadsWholeStates) {
    // The view paints on the thread that started the stage while its worker fills the
    // network and the reported polylines: each drawing sees them before or after a write
    // (checked by the thread sanitizer when built with it).
    int drawings = 0;
    for (int run = 0; run < 5; ++run) {
        CContourConfig::Instance()->strGridName = "Net" + std::to_string(run);
        ui->AnswerDialog(res::IDD_CONTOUR_NET).Set("6516", "50").Press(IDOK);
        ASSERT_EQ(data.OnlyCreateTriNet(), 1);
        do {
            CRecordingCanvas canvas;
            CDC dc(canvas);
            auto lock = mapFile.Lock();
            data.DrawOvmesh(&dc, nullptr, Map());
            ++drawings;
        } while (Adapter().GetTracerUser()->IsBusy());
        EXPECT_EQ(Finish(), 2);
    }
    EXPECT_GE(drawings, 5);
    EXPECT_EQ(Networks()->GetGridCount(), 5);
}

}  // namespace
