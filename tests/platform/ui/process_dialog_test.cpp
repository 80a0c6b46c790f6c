/*
 * Checks the lifetime of the progress window through the transcript that the scripted UI records.
 * A window is opened by Initialize or by the first setter, and closed by DestroyWindow,
 * Uninitialize or the destructor.
 */
#include <gtest/gtest.h>

#include "platform/ui/ProcessDialog.h"
#include "tests/support/ScriptedUi.h"

namespace {

using Lines = std::vector<std::string>;

TEST(ProcessDialog, WindowExistsBetweenInitializeAndDestroy) {
    zeltest::ScriptedUi ui;
    CProcessDialog dialog;
    EXPECT_FALSE(dialog.HasWindow());
    // Without a window the call returns 0. Neither this nor the later successful ShowWindow leaves
    // a transcript line.
    EXPECT_EQ(dialog.ShowWindow(1), 0);
    dialog.Initialize("请稍等......");
    EXPECT_EQ(dialog.ShowWindow(1), 1);
    dialog.SetMaxValue(10);
    dialog.SetPos(4);
    EXPECT_EQ(dialog.GetPos(), 4);
    EXPECT_EQ(dialog.DestroyWindow(), 1);
    EXPECT_EQ(dialog.DestroyWindow(), 0);
    EXPECT_EQ(ui->Transcript(), (Lines{"progress open 请稍等......", "progress max 10", "progress pos 4", "progress close"}));
}

// The shared dialog is used without an explicit start: the first setter opens it.
TEST(ProcessDialog, SharedDialogOpensOnFirstSetterAndClosesOnUninitialize) {
    zeltest::ScriptedUi ui;
    CProcessDialog* shared = AfxGetProcessDialog();
    EXPECT_EQ(shared, AfxGetProcessDialog());
    shared->SetTitle("追踪等值线......");
    shared->SetMaxValue(5);
    shared->Uninitialize();
    // The title outlives the closed window, so this setter reopens it under the same title. The
    // maximum of 5 is not sent again.
    shared->SetPos(1);
    shared->Uninitialize();
    EXPECT_EQ(ui->Transcript(), (Lines{"progress open 追踪等值线......", "progress max 5", "progress close",
                                      "progress open 追踪等值线......", "progress pos 1", "progress close"}));
}

TEST(ProcessDialog, DestructorClosesAnOpenWindow) {
    zeltest::ScriptedUi ui;
    { CProcessDialog dialog; dialog.Initialize("x"); }
    EXPECT_EQ(ui->TranscriptOf("progress close").size(), 1u);
}

}  // namespace
