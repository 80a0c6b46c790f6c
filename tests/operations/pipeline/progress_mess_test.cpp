/*
 * Checks the title rewriting and the progress receiver that long operations report to. Create
 * opens the window and clears old problem reports, Start sets range, step and title, and Step or
 * SetPos moves the position. The scripted ui records the calls that reach the window, in order.
 */
#include <gtest/gtest.h>

#include "operations/ProgressMess.h"
#include "tests/support/ScriptedUi.h"

namespace {

TEST(ProgressTitle, ThreeDotsBecomeOneBlankAndTheMakerNoticeIsNamed) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Each full group of three dots becomes one blank, so six dots give two blanks and two dots
    // stay. The notice case keeps three dots in its result.
    const Case cases[] = {
        {"正在构建三角网...", "正在构建三角网 "},
        {"a...b...", "a b "},
        {"......", "  "},
        {"..", ".."},
        {"", ""},
        {std::string("插值 ") + MESHLINE_MAKER_NOTICE, "插值 (Ovmesh)..."},
    };
    for (const Case& c : cases) EXPECT_EQ(RewriteProgressTitle(c.in), c.out) << c.in;
}

TEST(ProgressMess, StepOneMeansTheStoredStep) {
    zeltest::ScriptedUi ui;
    CProgressMess progress;
    progress.Create();
    progress.Start(100, 5, "追踪...");
    // An argument of 1 advances by the step given to Start, here 5; another value is added as it
    // stands, so 3 leads to 8.
    progress.Step(1);
    EXPECT_EQ(progress.GetPos(), 5);
    progress.Step(3);
    EXPECT_EQ(progress.GetPos(), 8);
    progress.SetPos(50, "x");
    EXPECT_EQ(progress.GetPos(), 50);
    progress.Close();
    EXPECT_EQ(ui->TranscriptOf("progress"),
              (std::vector<std::string>{"progress open 请稍等......", "progress title 追踪 ", "progress max 100",
                                        "progress pos 0", "progress pos 5", "progress pos 8", "progress pos 50",
                                        "progress title x", "progress close"}));
}

// Start and Step work before Create, but nothing reaches the ui.
TEST(ProgressMess, WithoutAWindowOnlyTheCountersMoveAndCreateEmptiesTheReport) {
    zeltest::ScriptedUi ui;
    CProgressMess progress;
    progress.Start(10, 2, "a");
    progress.Step(1);
    progress.SetText("b");
    EXPECT_EQ(progress.GetPos(), 2);
    EXPECT_TRUE(ui->TranscriptOf("progress").empty());
    progress.ReportProblem(1, 7, "fault", {{0, 0}, {1, 1}});
    progress.Create();
    EXPECT_TRUE(progress.m_problemCodes.empty());
    EXPECT_TRUE(progress.m_problemIndexes.empty());
    EXPECT_TRUE(progress.m_problemTexts.empty());
    EXPECT_TRUE(progress.m_problemLines.empty());
    progress.ReportProblem(1, 3, "fault", {{0, 0}, {1, 1}});
    progress.Close();
    EXPECT_FALSE(progress.HasWindow());
    EXPECT_EQ(progress.m_problemIndexes, std::vector<unsigned>{3});  // readable after the window closed
}

}  // namespace
