/*
 * Tests the scripted UI services that stand in for the user in other tests. A test queues answers
 * first, then runs code that opens message boxes, dialogs, menus, file choosers or pickers; each
 * takes a queued answer and adds a line to the transcript. Interactions without a fitting answer
 * are recorded as failures and still return, so a test cannot hang. The transcript is shared by
 * all threads, which is why some tests call it from workers.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/framework/Exceptions.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/ProcessDialog.h"
#include "platform/ui/StylePickers.h"
#include "tests/support/ScriptedUi.h"

namespace {

using K = ui::ControlKind;
using Lines = std::vector<std::string>;

// The edit control can be addressed by its id 6623 or by the name "m_dRadius"; the tests below use
// both ways.
constexpr ui::ControlTemplate kRadiusControls[] = {
    ui::Ctl(6623, K::Edit, "圆半径(mm)", "m_dRadius"),
    ui::Ctl(IDOK, K::PushButton, "确定"),
    ui::Ctl(IDCANCEL, K::PushButton, "取消"),
};
const ui::DialogTemplate kRadiusTemplate{9002, "虚拟井显示设置", 0, 0, kRadiusControls};

class CRadiusDialog : public CDialog {
public:
    CRadiusDialog() : CDialog(kRadiusTemplate) {}
    double m_dRadius = 0;
    // The order matters: the range check works on the value that DDX_Text has just read from the
    // control. An entry of 0 is below 0.0001, so it raises a message box and keeps the dialog
    // open.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 6623, m_dRadius);
        DDV_MinMaxDouble(pDX, m_dRadius, 0.0001, 100000);
    }
};

TEST(ScriptedServices, TranscriptKeepsEveryInteractionInOrder) {
    zeltest::ScriptedUi ui;
    // All answers are queued before the code runs, in the order in which the interactions will
    // come.
    ui->AnswerMessage(IDNO, "没有边界，是否自动创建一个缺省边界？");
    ui->AnswerDialog(9002).Set("m_dRadius", "2.5").Press(IDOK);
    ui->AnswerMenu(32961);

    {
        // The wait cursor lasts as long as this block. Its destructor runs after Uninitialize, so
        // "cursor arrow" must follow "progress close" in the transcript.
        CWaitCursor wait;
        CProcessDialog* progress = AfxGetProcessDialog();
        progress->SetTitle("生成网格......");
        progress->SetMaxValue(100);
        progress->SetPos(20);
        progress->Uninitialize();
    }
    EXPECT_EQ(AfxMessageBox("没有边界，是否自动创建一个缺省边界？", MB_YESNO), IDNO);
    CRadiusDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_dRadius, 2.5);
    CPopupMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 32961, "删除虚拟井");
    unsigned passed = 0;
    // The chosen id goes to the callback and is also the return value, so both are checked.
    EXPECT_EQ(menu.TrackPopupMenu({10, 20}, [&](unsigned id) { passed = id; }), 32961u);
    EXPECT_EQ(passed, 32961u);

    EXPECT_EQ(ui->Transcript(), (Lines{
                                    "cursor wait",
                                    "progress open 生成网格......",
                                    "progress max 100",
                                    "progress pos 20",
                                    "progress close",
                                    "cursor arrow",
                                    "message [Yes/No] 没有边界，是否自动创建一个缺省边界？ -> No",
                                    "dialog 9002 虚拟井显示设置 -> OK",
                                    "menu 32961:删除虚拟井 -> 32961",
                                }));
}

// An interaction nobody expected is a failure with a report and a cautious answer, never a wait.
TEST(ScriptedServices, UnexpectedInteractionsFailClearly) {
    // The failures are the expected result here, so the test installs its own services and
    // collects the reports through a handler.
    auto services = std::make_shared<ui::ScriptedServices>();
    ui::ScopedServices scope(services);
    std::vector<std::string> reported;
    services->SetFailureHandler([&](const std::string& f) { reported.push_back(f); });

    EXPECT_EQ(AfxMessageBox("构网失败!"), IDOK);
    // The fallback answer depends on the buttons: a box with only OK returns IDOK, while OK/Cancel
    // returns IDCANCEL, so an unplanned question never agrees to overwrite something.
    EXPECT_EQ(AfxMessageBox("相同名称的网格已经存在，是否覆盖？", MB_OKCANCEL), IDCANCEL);
    // An answer queued for a different text does not count as a match. The box still returns, and
    // the mismatch becomes the third failure.
    services->AnswerMessage(IDOK, "插值失败!");
    EXPECT_EQ(AfxMessageBox("填充失败!"), IDOK);
    CRadiusDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    ASSERT_EQ(services->Failures().size(), 4u);
    EXPECT_EQ(services->Failures()[0], "unexpected message box \"构网失败!\" [OK]; next answer: none");
    EXPECT_EQ(services->Failures()[2], "message box \"填充失败!\" shown where \"插值失败!\" was expected");
    EXPECT_EQ(services->Failures()[3], "unexpected dialog 9002 \"虚拟井显示设置\"; next answer: none");
    // Each failure must reach the handler as well as the stored list.
    EXPECT_EQ(reported.size(), services->Failures().size());
    EXPECT_EQ(services->TranscriptOf("message")[1],
              "message [OK/Cancel] 相同名称的网格已经存在，是否覆盖？ -> Cancel (unexpected)");
}

TEST(ScriptedServices, InfoMessagesCanBeAcknowledged) {
    zeltest::ScriptedUi ui;
    // Boxes with only an OK button are now answered without the queue. The IDYES queued next
    // therefore waits for the Yes/No question; it names no text, so it fits any.
    ui->AcknowledgeInfoMessages(true);
    ui->AnswerMessage(IDYES);
    EXPECT_EQ(AfxMessageBox("计算完成"), IDOK);
    EXPECT_EQ(AfxMessageBox("是否覆盖？", MB_YESNO), IDYES);
    EXPECT_EQ(ui->MessagesShown(), (Lines{"计算完成", "是否覆盖？"}));
}

// A refused value keeps the dialog open; the next queued round for the same dialog goes on.
TEST(ScriptedServices, DialogThatStaysOpenTakesTheNextRound) {
    zeltest::ScriptedUi ui;
    // The first round enters 0, which is refused with the message expected below. The dialog then
    // stays open, and the second round enters 3, which passes, all within one DoModal call.
    ui->AnswerDialog(9002).Set(6623, "0").Press(IDOK);
    ui->ExpectMessage("请输入一个介于 0.0001 和 100000 之间的数字。");
    ui->AnswerDialog(9002).Set(6623, "3").Press(IDOK);
    CRadiusDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_dRadius, 3.0);
    EXPECT_EQ(ui->TranscriptOf("dialog"),
              (Lines{"dialog 9002 虚拟井显示设置 stays open", "dialog 9002 虚拟井显示设置 -> OK"}));
}

TEST(ScriptedServices, StuckDialogIsCancelledAndReported) {
    auto services = std::make_shared<ui::ScriptedServices>();
    ui::ScopedServices scope(services);
    // The value -1 is refused and no second round is queued. The dialog is then cancelled instead
    // of looping, and the failure text quotes the refusal message.
    services->AnswerDialog(9002).Set(6623, "-1").Press(IDOK);
    services->ExpectMessage("请输入一个介于 0.0001 和 100000 之间的数字。");
    CRadiusDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(services->Failures().size(), 1u);
    EXPECT_EQ(services->Failures()[0],
              "dialog 9002 \"虚拟井显示设置\" stayed open after its button (请输入一个介于 0.0001 和 100000 之间的数字。)");
}

// Workers show message boxes and progress; they reach the same transcript.
TEST(ScriptedServices, WorkerThreadMessagesAndProgressReachTheTranscript) {
    zeltest::ScriptedUi ui;
    ui->ExpectMessage("构网失败!");
    std::thread worker([] {
        AfxSetCursor(IDC_WAIT);
        CProcessDialog progress;
        progress.Initialize("请稍等......");
        progress.ShowWindow(1);
        // The window is already open here, so the call is logged as a title change. On a closed
        // shared dialog the first SetTitle shows up as the opening line instead.
        progress.SetTitle("插值 ");
        progress.SetMaxValue(3);
        for (int i = 1; i <= 3; ++i) progress.SetPos(i);
        progress.DestroyWindow();
        AfxSetCursor(IDC_ARROW);
        AfxMessageBox("构网失败!");
    });
    // The transcript is read only after the join, when the worker has written its last line.
    worker.join();
    EXPECT_EQ(ui->Transcript(), (Lines{"cursor wait", "progress open 请稍等......", "progress title 插值 ",
                                      "progress max 3", "progress pos 1", "progress pos 2", "progress pos 3",
                                      "progress close", "cursor arrow", "message [OK] 构网失败! -> OK"}));
}

TEST(ScriptedServices, ManyWorkersNeverLoseALine) {
    zeltest::ScriptedUi ui;
    ui->AcknowledgeInfoMessages(true);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < 50; ++i) AfxMessageBox("插值失败!");
        });
    for (auto& w : workers) w.join();
    // Four threads with 50 boxes each make 200 lines. A smaller count would mean that concurrent
    // writes to the transcript overwrote each other.
    EXPECT_EQ(ui->TranscriptOf("message").size(), 200u);
}

TEST(ScriptedServices, FilesMenusAndPickers) {
    zeltest::ScriptedUi ui;
    ui->AnswerFile(std::string("/tmp/scale"));
    // An empty optional stands for Cancel in file choosers and pickers; for menus the same is said
    // with 0.
    ui->AnswerFile(std::nullopt);
    ui->AnswerMenu(0);
    QWLOGPEN red;
    red.lopnColor = RGB(255, 0, 0);
    ui->AnswerLineStyle(red);
    ui->AnswerFillStyle(std::nullopt);

    std::string path;
    // The extension "Clr" is added to the returned path, while the transcript keeps the answer as
    // it was queued, "/tmp/scale".
    EXPECT_EQ(AfxGetSaveFileName(path, "Color Map", "Clr", "等值线颜色"), 1);
    EXPECT_EQ(path, "/tmp/scale.Clr");
    CFileDialog open(true, "FKT", "Test.fkt", OFN_HIDEREADONLY, "Formula (*.FKT)|*.FKT|All Files (*.*)|*.*||");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    CPopupMenu menu;
    menu.AppendMenu(MF_STRING, 32961, "删除虚拟井");
    EXPECT_EQ(menu.TrackPopupMenu({0, 0}), 0u);
    QWLOGPEN pen;
    EXPECT_EQ(AfxSelectLineStyle(pen, "等值线线型"), 1);
    EXPECT_EQ(pen, red);
    QWLOGBRUSH brush, before;
    // A cancelled pick returns 0 and must not touch the brush passed in.
    EXPECT_EQ(AfxSelectFillStyle(brush, "等值线填充"), 0);
    EXPECT_EQ(brush, before);

    EXPECT_EQ(ui->Transcript(), (Lines{"file save 等值线颜色 -> /tmp/scale",
                                      "file open Formula (*.FKT)|*.FKT|All Files (*.*)|*.*|| -> Cancel",
                                      "menu 32961:删除虚拟井 -> 0", "pen 等值线线型 -> " + red.SaveToString(),
                                      "brush 等值线填充 -> Cancel"}));
}

TEST(ScriptedServices, CaptureAndUserName) {
    zeltest::ScriptedUi ui;
    ui->SetUserName("Korvanta");
    EXPECT_EQ(AfxGetUserName(), "Korvanta");
    // The return value is the previous holder of the capture, 0 when there was none. Reading the
    // capture leaves no transcript line.
    EXPECT_EQ(SetCapture(7), 0);
    EXPECT_EQ(GetCapture(), 7);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(ui->Transcript(), (Lines{"capture 7", "capture release"}));
}

TEST(MessageBox, OnlyTheSystemsButtonSetsAreAccepted) {
    zeltest::ScriptedUi ui;
    EXPECT_THROW(AfxMessageBox("?", 0x3 /* yes/no/cancel */), CInvalidArgException);
}

}  // namespace
