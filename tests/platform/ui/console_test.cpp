/*
 * Runs dialogs, message boxes, pickers, menus and progress windows through the console services,
 * which take replies from an answers text instead of waiting for a user. The Console helper parses
 * that text, installs the services and collects what they print; dialogs and Afx calls then reach
 * them through the current services, so a test creates its Console before it shows anything.
 * Answers are used up as they are matched, which makes their number and order matter. Further
 * tests cover the parser's refusals, the host set-up and the recorder, whose output must parse
 * again as answers and lead to the same values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/framework/Exceptions.h"
#include "platform/ui/ConsoleServices.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProcessDialog.h"
#include "platform/ui/StylePickers.h"

namespace {

using K = ui::ControlKind;

// An answers line can address a control by its number, its caption or its field name: 6516, 网格大小
// and dGridStep are the same edit box. The caption is also what messages and recordings show to a
// reader.
constexpr ui::ControlTemplate kNetControls[] = {
    ui::Ctl(6516, K::Edit, "网格大小", "dGridStep"),
    ui::Ctl(6526, K::Edit, "网格名称", "strGridName"),
    ui::Ctl(6561, K::CheckBox, "数据控制构网", "bUseOrigionPt"),
    ui::Ctl(IDOK, K::PushButton, "确定"),
    ui::Ctl(IDCANCEL, K::PushButton, "取消"),
};
// The id 9014 is what an answers line for this dialog starts with.
const ui::DialogTemplate kNetTemplate{9014, "构建三角网", 0, 0, kNetControls};

class CNetDialog : public CDialog {
public:
    CNetDialog() : CDialog(kNetTemplate) {}
    double m_dGridStep = 60;
    std::string m_strGridName = "Default";
    int m_bUseOrigionPt = 1;
    // The range check comes directly after the exchange of the field it guards, so a refusal is
    // reported for that field and the later fields are not read.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 6516, m_dGridStep);
        DDV_MinMaxDouble(pDX, m_dGridStep, 1, 1000);
        DDX_Text(pDX, 6526, m_strGridName);
        DDX_Check(pDX, 6561, m_bUseOrigionPt);
    }
};

// Holds one set of console services together with the text they print. The defaults give no
// answers, plain output, no recording, and cancelling rather than stopping on a bad answer.
struct Console {
    explicit Console(std::string answers = {}, bool terminal = false, std::ostream* record = nullptr,
                     bool stopOnBadAnswer = false, bool showDialogs = false) {
        ui::ConsoleOptions options;
        options.terminal = terminal;
        // Ten cells keep the expected bars short: position 2 of 4 fills five of them.
        options.barWidth = 10;
        options.record = record;
        options.stopOnBadAnswer = stopOnBadAnswer;
        options.showDialogs = showDialogs;
        services = std::make_shared<ui::ConsoleServices>(out, options, ui::AnswersFile::Parse(answers));
        scope = std::make_unique<ui::ScopedServices>(services);
    }
    // Members are destroyed in reverse order, so the stream declared first outlives the scope and
    // the pointer to the services that write to it.
    std::ostringstream out;
    std::shared_ptr<ui::ConsoleServices> services;
    std::unique_ptr<ui::ScopedServices> scope;
};

TEST(ConsoleServices, ProgressOnANonTerminalIsPlainLines) {
    Console console;
    CProcessDialog progress;
    progress.Initialize("请稍等......");
    progress.SetTitle("插值 ");
    progress.SetMaxValue(200);
    // These are 21 calls in steps of 5%, yet 11 progress lines are expected: a line appears only
    // when another tenth is reached, which keeps a log file short.
    for (int i = 0; i <= 200; i += 10) progress.SetPos(i);
    progress.DestroyWindow();
    EXPECT_EQ(console.out.str(),
              "请稍等......\n"
              "插值 \n"
              "插值  0/200 0%\n"
              "插值  20/200 10%\n"
              "插值  40/200 20%\n"
              "插值  60/200 30%\n"
              "插值  80/200 40%\n"
              "插值  100/200 50%\n"
              "插值  120/200 60%\n"
              "插值  140/200 70%\n"
              "插值  160/200 80%\n"
              "插值  180/200 90%\n"
              "插值  200/200 100%\n");
}

TEST(ConsoleServices, ProgressOnATerminalIsRedrawnInPlace) {
    Console console({}, true);
    CProcessDialog progress;
    progress.Initialize("追踪");
    // Initialize has already drawn the bar with its starting range of 100, so the new maximum
    // causes a second drawing, 0/4.
    progress.SetMaxValue(4);
    progress.SetPos(2);
    progress.SetPos(2);  // nothing new to draw
    // A message in the middle of a bar first ends the bar's line, prints on its own line and then
    // has the bar drawn again; otherwise the two would run into each other.
    AfxMessageBox("填充失败!");
    progress.SetPos(4);
    // Closing ends the line that was being redrawn, so later output starts on a fresh one.
    progress.DestroyWindow();
    EXPECT_EQ(console.out.str(),
              "\r追踪 [..........] 0/100\x1b[K"
              "\r追踪 [..........] 0/4\x1b[K"
              "\r追踪 [#####.....] 2/4\x1b[K"
              "\n[OK] 填充失败!\n"
              "\r追踪 [#####.....] 2/4\x1b[K"
              "\r追踪 [##########] 4/4\x1b[K"
              "\n");
}

TEST(ConsoleServices, AnswersFileSetsAFieldAndPressesOk) {
    // The step is addressed by field name and the grid name by caption. The quotes keep the blank
    // inside the value, and the line starting with # is skipped.
    Console console(
        "# network dialog\n"
        "9014 dGridStep 25\n"
        "9014 网格名称 \"my grid\"\n"
        "9014 IDOK\n");
    CNetDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_dGridStep, 25.0);
    EXPECT_EQ(dialog.m_strGridName, "my grid");
    EXPECT_EQ(console.out.str(), "dialog 9014 构建三角网 -> OK\n");
}

TEST(ConsoleServices, DialogWithoutAnswersKeepsRememberedValues) {
    Console console;
    CNetDialog dialog;
    dialog.m_strGridName = "上次";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strGridName, "上次");
    // The extra line tells the reader of the log that OK was pressed without any answers for this
    // dialog.
    EXPECT_EQ(console.out.str(), "dialog 9014 构建三角网: remembered values\ndialog 9014 构建三角网 -> OK\n");
}

TEST(ConsoleServices, EachShowingTakesItsOwnRound) {
    // A button line closes a round. The first showing takes 30 and is cancelled, so the member
    // stays 60; the second takes 40 and, with no button named, is accepted with OK.
    Console console("9014 6516 30\n9014 IDCANCEL\n9014 6516 40\n");
    CNetDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_dGridStep, 60.0);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_dGridStep, 40.0);
}

TEST(ConsoleServices, RefusedValueCancelsInsteadOfWaiting) {
    // 5000 is above the limit of 1000, so OK leaves the dialog open. No further answer could
    // correct it, and waiting would hang the run, so the dialog is cancelled and the log names the
    // answers line.
    Console console("9014 6516 5000\n");
    CNetDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(console.out.str(),
              "[OK] 请输入一个介于 1 和 1000 之间的数字。\n"
              "dialog 9014 \"构建三角网\" stayed open after its button (answers line 1 (网格大小): 请输入一个介于 1 和 1000 之间的数字。); cancelled\n"
              "dialog 9014 构建三角网 -> Cancel\n");
}

TEST(ConsoleServices, UnknownControlCancelsTheDialog) {
    Console console("9014 m_nothing 1\n");
    CNetDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The name that was not found is quoted in the output, so a misspelt line can be located.
    EXPECT_NE(console.out.str().find("no control \"m_nothing\""), std::string::npos);
}

TEST(ConsoleServices, QuestionsTakeTheAnswersFileElseTheDefault) {
    Console console(
        "message 没有边界 No\n"
        "message * Cancel\n");
    EXPECT_EQ(AfxMessageBox("没有边界，是否自动创建一个缺省边界？", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("相同名称的网格已经存在，是否覆盖？", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("没有边界，是否自动创建一个缺省边界？", MB_YESNO), IDYES);
    EXPECT_EQ(console.out.str(),
              "[Yes/No] 没有边界，是否自动创建一个缺省边界？ -> No (answers line 1)\n"
              "[OK/Cancel] 相同名称的网格已经存在，是否覆盖？ -> Cancel (answers line 2)\n"
              "[Yes/No] 没有边界，是否自动创建一个缺省边界？ -> Yes (default)\n");
}

TEST(ConsoleServices, PickersFilesAndMenusTakeAnswersElseCancel) {
    // The pick answer is a pen in the text form of SaveToString. Its colour 0x000000FF is red
    // because red is the low byte.
    Console console(
        "pick 等值线 \"PEN 0 0x000000FF 0x000000FF 5 0\"\n"
        "file FKT /data/a.FKT\n"
        "menu 删除 32961\n");
    QWLOGPEN pen;
    EXPECT_EQ(AfxSelectLineStyle(pen, "等值线线型"), 1);
    EXPECT_EQ(pen.lopnColor, RGB(255, 0, 0));
    QWLOGBRUSH brush;
    // The title would match the pick line too, but the pen picker has used it up, so this one
    // counts as cancelled.
    EXPECT_EQ(AfxSelectFillStyle(brush, "等值线填充"), 0);
    std::string path;
    // The file line names FKT, so a request for Clr leaves it for the formula dialog below and is
    // cancelled.
    EXPECT_EQ(AfxGetSaveFileName(path, "Color Map", "Clr", "等值线颜色"), 0);
    CFileDialog formula(true, "FKT", "Test.fkt", OFN_HIDEREADONLY, "Formula (*.FKT)|*.FKT|All Files (*.*)|*.*||");
    EXPECT_EQ(formula.DoModal(), IDOK);
    EXPECT_EQ(formula.GetPathName(), "/data/a.FKT");
    CPopupMenu menu;
    menu.AppendMenu(MF_STRING, 32961, "删除虚拟井");
    EXPECT_EQ(menu.TrackPopupMenu({0, 0}), 32961u);
    // The single menu answer is gone, and 0 means that no item was chosen.
    EXPECT_EQ(menu.TrackPopupMenu({0, 0}), 0u);
}

TEST(Services, DefaultIsTheConsoleAndCanBeReplaced) {
    auto mine = std::make_shared<ui::ConsoleServices>(std::cerr);
    // The previous services are kept so that the last line can put them back; the current services
    // outlast a test, and the next one would otherwise run with these.
    auto previous = ui::SetServices(mine);
    EXPECT_EQ(ui::CurrentServices(), mine);
    // Null does not leave the program without services: a console one takes over, and it is not
    // the object installed above.
    ui::SetServices(nullptr);
    EXPECT_NE(dynamic_cast<ui::ConsoleServices*>(ui::CurrentServices().get()), nullptr);
    EXPECT_NE(ui::CurrentServices(), mine);
    ui::SetServices(previous);
}

TEST(AnswersFile, MalformedLinesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"9014 6516 25\nbogus 6516 1\n",
         "answers line 2: a line starts with a dialog id, message, file, menu or pick: bogus 6516 1"},
        {"\n\n9014\n", "answers line 3: a control or text is missing: 9014"},
        {"message 没有边界 Maybe\n", "answers line 1: a message answer is OK, Cancel, Yes or No: message 没有边界 Maybe"},
        {"9014 \"网格 名称 1\n", "answers line 1: unterminated quote: 9014 \"网格 名称 1"},
        {"9014 IDOK now\n", "answers line 1: a button press takes no value: 9014 IDOK now"},
        {"menu * delete\n", "answers line 1: a menu answer is an item id: menu * delete"},
        {"# ok\nfile *\n", "answers line 2: the answer is missing: file *"},
    };
    for (const Case& c : cases) {
        try {
            ui::AnswersFile::Parse(c.text);
            // Reached only if the text was accepted; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const CInvalidArgException& e) {
            EXPECT_EQ(e.GetErrorMessage(), c.message);
        }
    }
}

// The host's set-up refuses a malformed file, naming the file and the line, and keeps the
// services it had.
TEST(AnswersFile, HostSetupRefusesAMalformedFileWithItsLine) {
    auto before = ui::CurrentServices();
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zel_ui_answers_test.txt";
    {
        // The stream lives in its own block so that the file is flushed and closed before the
        // set-up reads it.
        std::ofstream out(path);
        out << "6513 dGridStep 200\n6513 IDOK\nmessage * Perhaps\n";
    }
    try {
        ui::InstallConsoleServices({}, &path);
        ADD_FAILURE() << "accepted";
    } catch (const CInvalidArgException& e) {
        EXPECT_EQ(e.GetErrorMessage(),
                  path.string() + " line 3: a message answer is OK, Cancel, Yes or No: message * Perhaps");
    }
    // Compares the objects themselves: the file has to be parsed before anything is installed, or
    // the old services would already be gone.
    EXPECT_EQ(ui::CurrentServices(), before);
    std::filesystem::remove(path);
}

TEST(AnswersFile, MissingFileIsAFileError) {
    // A file that cannot be opened raises another type than a malformed one, so a caller can tell
    // the two apart.
    EXPECT_THROW(ui::AnswersFile::Load("/nonexistent/answers.txt"), CFileException);
}

TEST(AnswersFile, FieldsQuotesAndRest) {
    // Runs of blanks separate the first fields without making empty ones. An unquoted third field
    // takes the rest of the line, blanks included, as 井位数据 x shows below.
    EXPECT_EQ(ui::SplitAnswerFields("6513  6519   200"), (std::vector<std::string>{"6513", "6519", "200"}));
    EXPECT_EQ(ui::SplitAnswerFields("6513 \"表  A\" 井位数据 x"), (std::vector<std::string>{"6513", "表  A", "井位数据 x"}));
    EXPECT_EQ(ui::SplitAnswerFields("message \"构三角网异常 \" OK"),
              (std::vector<std::string>{"message", "构三角网异常 ", "OK"}));
    // Inside quotes a backslash makes the next quote part of the value.
    EXPECT_EQ(ui::SplitAnswerFields("6513 6579 \"1,1=a \\\"b\\\"\""), (std::vector<std::string>{"6513", "6579", "1,1=a \"b\""}));
}

}  // namespace

namespace {

TEST(ConsoleRecording, ARecordedRunReplaysToTheSameValues) {
    // Declared outside the block so that it outlives the console writing to it; the first run is
    // over before the replay starts.
    std::ostringstream recorded;
    {
        Console console("9014 6516 30\n9014 strGridName \"a grid\"\nmessage 是否 No\n", false, &recorded);
        CNetDialog dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(AfxMessageBox("是否覆盖？", MB_YESNO), IDNO);
    }
    const std::string text = recorded.str();
    EXPECT_NE(text.find("# 网格大小\n9014 dGridStep 30\n"), std::string::npos) << text;
    EXPECT_NE(text.find("9014 strGridName a grid\n"), std::string::npos) << text;  // the rest of the line
    // The check box had no answer, yet its value is recorded. A replay therefore does not depend
    // on what the dialog remembers.
    EXPECT_NE(text.find("9014 bUseOrigionPt 1\n9014 IDOK\n"), std::string::npos) << text;
    // The answer was matched by 是否 alone, but the recording holds the whole question.
    EXPECT_NE(text.find("message 是否覆盖？ No\n"), std::string::npos) << text;

    // Replayed on a dialog that remembers other values, the recording gives the first run's.
    Console replay(text);
    CNetDialog dialog;
    dialog.m_dGridStep = 500;
    dialog.m_strGridName = "other";
    dialog.m_bUseOrigionPt = 0;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_dGridStep, 30.0);
    EXPECT_EQ(dialog.m_strGridName, "a grid");
    EXPECT_EQ(dialog.m_bUseOrigionPt, 1);
    EXPECT_EQ(AfxMessageBox("是否覆盖？", MB_YESNO), IDNO);
}

TEST(ConsoleRecording, FieldsThatWouldReadBackOtherwiseAreQuoted) {
    // These are fields with something after them, where a bare blank would end the field. The last
    // value on a line may stay bare, as in the recording above.
    struct Case {
        const char* field;
        const char* written;
    } cases[] = {{"plain", "plain"}, {"two words", "\"two words\""}, {"", "\"\""},
                 {"say \"x\"", "\"say \\\"x\\\"\""}, {"#note", "\"#note\""}, {"a\\b", "\"a\\\\b\""}};
    for (const Case& c : cases) {
        EXPECT_EQ(ui::QuoteAnswerField(c.field), c.written) << c.field;
        // What the reader makes of it is the field itself.
        auto fields = ui::SplitAnswerFields(std::string("message ") + ui::QuoteAnswerField(c.field) + " OK");
        EXPECT_EQ(fields[1], c.field);
    }
}

TEST(ConsoleRecording, BadAnswersStopTheRunWithTheirLine) {
    struct Case {
        const char* answers;
        const char* said;
    } cases[] = {
        {"9014 nosuch 3\n", "answers line 1"},
        {"\n9014 6516 5000\n", "answers line 2 (网格大小)"},
        {"9014 dGridStep 30\n9014 bUseOrigionPt maybe\n", "takes 0 or 1"},
    };
    for (const Case& c : cases) {
        Console console(c.answers, false, nullptr, true);
        CNetDialog dialog;
        try {
            // With stopping switched on, the refusal leaves DoModal as an exception instead of
            // turning into IDCANCEL.
            dialog.DoModal();
            ADD_FAILURE() << c.answers << " did not stop the run";
        } catch (const ui::AnswersRefused& e) {
            EXPECT_NE(e.GetErrorMessage().find(c.said), std::string::npos) << e.GetErrorMessage();
        }
        EXPECT_EQ(dialog.m_dGridStep, 60.0) << c.answers;  // the members keep their values
    }
    // Without answers for it, a dialog whose remembered value is refused is cancelled as before.
    Console console("", false, nullptr, true);
    CNetDialog dialog;
    dialog.m_dGridStep = 5000;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(ConsoleRecording, ShownDialogsListTheirEnabledControls) {
    Console console("9014 6516 30\n", false, nullptr, false, true);
    CNetDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const std::string out = console.out.str();
    // The listing is made after the answers are applied: it shows 30, not the remembered 60.
    // Fields without an answer show what they hold.
    EXPECT_NE(out.find("dialog 9014 构建三角网\n  网格大小: 30\n  网格名称: Default\n  数据控制构网: 1\n"), std::string::npos)
        << out;
}

}  // namespace
