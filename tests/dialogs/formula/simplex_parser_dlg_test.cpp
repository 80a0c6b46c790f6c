/*
 * Drives CSimplexParserDlg as a user would, by typing into controls and pressing buttons, and
 * checks the result text, the selection and the property grids. Grids added to the manager before
 * the dialog opens supply the names a formula can use in angle brackets. The test button evaluates
 * the formula with 1 for each property; OK evaluates it node by node and adds a new grid, or shows
 * a message and stays open. Message boxes, file choices and modal runs are scripted through ui
 * before the action that meets them. The last tests save and load formula files.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/SimplexParserDlg.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Encoding.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kDialog = 6503;
constexpr int kEdit = CSimplexParserDlg::kFormulaEdit;
constexpr int kResult = CSimplexParserDlg::kResultText;
constexpr int kList = CSimplexParserDlg::kPropertyList;
constexpr int kName = CSimplexParserDlg::kNewPropertyName;
constexpr int kTest = CSimplexParserDlg::kTestButton;

using Values = std::vector<std::vector<double>>;  // per part, per node

// A property grid whose nodes carry the values (FLT_MAX: a node without value).
std::unique_ptr<CTriangleGrid> MakeGrid(const std::string& name, const Values& parts) {
    auto grid = std::make_unique<CTriangleGrid>();
    grid->SetName(name);
    for (const auto& values : parts) {
        GRIDNODES nodes;
        for (std::size_t i = 0; i < values.size(); ++i)
            nodes.push_back({double(i), 0.0, values[i]});  // FLT_MAX: no value
        grid->AddRegion(std::move(nodes), {}, {});
    }
    grid->UpdateValueRange();
    return grid;
}

Values ValuesOf(const CTriangleGrid& grid) {
    // Keeps the split into parts, so one comparison covers the number of parts, their node counts
    // and the values, FLT_MAX included.
    Values out;
    for (int p = 0; p < grid.GetRegionCount(); ++p) {
        out.emplace_back();
        for (int k = 0; k < grid.GetNodeCount(p); ++k) out.back().push_back(grid.GetNodeValue(p, k));
    }
    return out;
}

class SimplexParserDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager pointer comes from the instance that exists after this reset, so it is
        // fetched afterwards and must not be used once TearDown has run.
        CGeneralDataManager::ResetInstance();
        res::InstallDialogTemplates();
        manager = CGeneralDataManager::Instance()->GetPropDataManager();
    }
    void TearDown() override { CGeneralDataManager::ResetInstance(); }

    void AddProperty(const std::string& name, const Values& parts) { manager->AddGrid(MakeGrid(name, parts)); }
    // Opens the dialog model without running it modally, so that a test can act step by step.
    void Open() { dlg.BeginModal(); }
    std::string Formula() { return dlg.GetDlgItemText(kEdit); }
    std::pair<int, int> Selection() {
        int s = 0, e = 0;
        dlg.Edit(kEdit).GetSel(s, e);
        return {s, e};
    }

    zeltest::ScriptedUi ui;
    TempFolder folder;
    CTriangleGridManager* manager = nullptr;
    // Constructed with the fixture, before SetUp installs the templates and before a test adds its
    // grids, so the dialog has to pick up both when it opens. Being declared after ui, it is
    // destroyed before it.
    CSimplexParserDlg dlg;
};

TEST_F(SimplexParserDlgTest, OpensWithDefaultsAndTheManagersPropertiesAndTestsTheDefaultFormula) {
    AddProperty("A", {{1}});
    AddProperty("B", {{2}});
    Open();
    EXPECT_EQ(dlg.GetWindowText(), "属性计算公式编辑");
    EXPECT_EQ(Formula(), "2+3");
    EXPECT_EQ(dlg.GetDlgItemText(kResult), "显示测试结果，属性值都用1代替!");
    EXPECT_EQ(dlg.GetDlgItemText(kName), "Default");
    EXPECT_EQ(dlg.ComboBox(kList).GetItems(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(dlg.ComboBox(kList).GetCurSel(), 0);
    EXPECT_EQ(dlg.m_PropertyNames, (std::vector<std::string>{"A", "B"}));

    ASSERT_TRUE(dlg.ClickButton(kTest));
    EXPECT_EQ(dlg.GetDlgItemText(kResult), "5.000000");
    EXPECT_EQ(dlg.GetFocus(), kEdit);
    EXPECT_EQ(Selection(), std::make_pair(3, 3));
    EXPECT_TRUE(dlg.m_UsedVariables.empty());
}

TEST_F(SimplexParserDlgTest, EveryInsertButtonAppendsItsText) {
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {
        {6639, "sin("},   {6640, "arcsin("}, {6641, "sinh("}, {6642, "arsinh("}, {6643, "cos("},  {6644, "arccos("},
        {6645, "cosh("},  {6646, "arcosh("}, {6647, "tan("},  {6648, "arctan("}, {6649, "tanh("}, {6650, "artanh("},
        {6651, "exp("},   {6652, "ln("},     {6653, "int("},  {6654, "abs("},    {6655, "10^"},   {6656, "log("},
        {6657, "rad("},   {6658, "deg("},    {6659, "^2"},    {6660, "sqr("},    {6661, "("},     {6662, ")"},
        {6663, "/"},      {6664, "*"},       {6666, "-"},     {6667, "+"},       {6668, "."},     {6669, "^"},
        {6671, "0"},      {6672, "1"},       {6673, "2"},     {6674, "3"},       {6675, "4"},     {6676, "5"},
        {6677, "6"},      {6678, "7"},       {6679, "8"},     {6680, "9"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // TypeText replaces the whole text, so each button starts from "x" and the expected text
        // does not grow from case to case. That "x" must also be kept as the text to undo to.
        dlg.TypeText(kEdit, "x");
        ASSERT_TRUE(dlg.ClickButton(c.id));
        EXPECT_EQ(Formula(), std::string("x") + c.text);
        EXPECT_EQ(dlg.m_strPrevFormula, "x");
        const int length = dlg.Edit(kEdit).GetTextLength();
        EXPECT_EQ(Selection(), std::make_pair(length, length));
    }
}

TEST_F(SimplexParserDlgTest, ClearUndoAndPropertySelection) {
    AddProperty("孔隙度", {{1}});
    AddProperty("B", {{1}});
    Open();
    dlg.TypeText(kEdit, "1+");
    // Entry 0 is already current when the dialog opens, yet choosing it must still insert its name
    // in angle brackets.
    ASSERT_TRUE(dlg.SelectItem(kList, 0));
    EXPECT_EQ(Formula(), "1+<孔隙度>");
    ASSERT_TRUE(dlg.ClickButton(CSimplexParserDlg::kClearButton));
    EXPECT_EQ(Formula(), "");
    // Undo swaps the text with the one kept before the last change instead of walking back through
    // a history, which is why the third undo gives the same text as the first.
    ASSERT_TRUE(dlg.ClickButton(CSimplexParserDlg::kUndoButton));
    EXPECT_EQ(Formula(), "1+<孔隙度>");
    ASSERT_TRUE(dlg.ClickButton(CSimplexParserDlg::kUndoButton));  // a second undo restores
    EXPECT_EQ(Formula(), "");
    ASSERT_TRUE(dlg.ClickButton(CSimplexParserDlg::kUndoButton));
    EXPECT_EQ(Formula(), "1+<孔隙度>");
}

TEST_F(SimplexParserDlgTest, TestShowsValueErrorOrPositionWithTheCharacterSelected) {
    struct Case {
        const char* formula;
        const char* result;
        std::pair<int, int> selection;
    };
    // The grids hold 3 and 4, yet <A>*<B> gives 1 * 1 = 1. A value error leaves the caret at the
    // end, while a text fault selects the character at fault. For "  2+3)" the evaluator reports
    // 4, the two leading blanks make it character 6 of the edit, and the selection runs from 5 to
    // 6.
    const Case cases[] = {
        {"<A>*<B>", "1.000000", {7, 7}},
        {"1/0", "计算错误: (分母为0)", {3, 3}},
        {"2+3)", "错误：在第 4 个字符处！!", {3, 4}},
        // The evaluator counts from the trimmed text; the selection is in the edit's text.
        {"  2+3)", "错误：在第 4 个字符处！!", {5, 6}},
        {"<孔隙度>7", "错误：在第 6 个字符处！!", {5, 6}},
    };
    AddProperty("A", {{3}});
    AddProperty("B", {{4}});
    AddProperty("孔隙度", {{4}});
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        dlg.TypeText(kEdit, c.formula);
        ASSERT_TRUE(dlg.ClickButton(kTest));
        EXPECT_EQ(dlg.GetDlgItemText(kResult), c.result);
        EXPECT_EQ(Formula(), c.formula);
        EXPECT_EQ(Selection(), c.selection);
    }
    // Index 2, used by the last case above, must be gone from the set, and <B> is listed once
    // although it occurs twice.
    dlg.TypeText(kEdit, "<B>+<A>*<B>");
    dlg.ClickButton(kTest);
    EXPECT_EQ(dlg.m_UsedVariables, (std::set<int>{0, 1}));
}

TEST_F(SimplexParserDlgTest, ComputesTheNodeWiseProductIntoANewCurrentGrid) {
    AddProperty("A", {{1, 2, 3}, {4, 5}});
    AddProperty("B", {{10, 20, 30}, {40, 50}});
    AddProperty("Other", {{7}});
    // An older grid is made current first, so that the move to the new grid at index 3 can be
    // seen.
    manager->SetCurrentGrid(2);
    ui->ExpectMessage("计算完成");
    Open();
    dlg.TypeText(kEdit, "<A>*<B>");
    dlg.TypeText(kName, "C");
    ASSERT_TRUE(dlg.ClickButton(IDOK));
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    EXPECT_EQ(dlg.GetDlgItemText(kResult), "1.000000");

    ASSERT_EQ(manager->GetGridCount(), 4);
    EXPECT_EQ(manager->GetCurrentGridIndex(), 3);
    const CTriangleGrid& c = *manager->GetGrid(3);
    EXPECT_EQ(c.GetName(), "C");
    EXPECT_EQ(c.GetDataManager(), manager);
    // Nodes are paired by part and index: 1*10, 2*20 and 3*30 in the first part, 4*40 and 5*50 in
    // the second.
    EXPECT_EQ(ValuesOf(c), (Values{{10, 40, 90}, {160, 250}}));
    EXPECT_EQ(c.GetMinValue(), 10);
    EXPECT_EQ(c.GetMaxValue(), 250);
    EXPECT_EQ(ValuesOf(*manager->GetGrid(0)), (Values{{1, 2, 3}, {4, 5}}));  // the sources unchanged
    EXPECT_EQ(dlg.m_nNodeIndex, -1);
    EXPECT_EQ(dlg.m_nPartIndex, -1);
    const auto progress = ui->TranscriptOf("progress");
    // Each part gets its own progress window with its node count as the maximum, 3 for the first
    // and 2 for the second.
    const std::vector<std::string> expected = {
        "progress open 场数据计算......", "progress max 3", "progress pos 1", "progress pos 2", "progress pos 3",
        "progress close",                 "progress open 场数据计算......", "progress max 2", "progress pos 1",
        "progress pos 2",                 "progress close"};
    EXPECT_EQ(progress, expected);
}

TEST_F(SimplexParserDlgTest, NodesWithoutInputOrWithFailedEvaluationGetNoValue) {
    AddProperty("A", {{2, FLT_MAX, 0, 4}});
    ui->ExpectMessage("计算完成，其中 1 个网格点计算出错（如分母为0），这些点没有值!");
    Open();
    dlg.TypeText(kEdit, "8/<A>");
    dlg.TypeText(kName, "Q");
    ASSERT_TRUE(dlg.ClickButton(IDOK));
    // The formula passes the trial with 1, so the computation starts. 8/2 = 4 and 8/4 = 2 are
    // stored. The second node has no input and is not counted as an error, while the third divides
    // by zero and is the 1 in the message. Both get FLT_MAX, which must stay out of the value
    // range, so the maximum is 4.
    EXPECT_EQ(ValuesOf(*manager->GetGrid(1)), (Values{{4, FLT_MAX, FLT_MAX, 2}}));
    EXPECT_EQ(manager->GetGrid(1)->GetMaxValue(), 4);
}

TEST_F(SimplexParserDlgTest, ComputeRefusalsKeepTheDialogOpenAndTheStoreUnchanged) {
    struct Case {
        const char* label;
        const char* formula;
        const char* name;
        const char* message;
    };
    // A name of blanks counts as empty. <Short> has one node against the two of <A>; <TwoParts>
    // matches <A> in its first part but has one part more.
    const Case cases[] = {
        {"faulty text", "<A>*<B", "C", "公式有错误，不能生成新的场数据！"},
        {"unknown name", "<A>*<X>", "C", "公式有错误，不能生成新的场数据！"},
        {"empty name", "<A>", "  ", "新生成的属性名不能为空!"},
        {"existing name", "<A>", "B", "场数据不能重名!"},
        {"no property", "2+3", "C", "没有属性参与计算，不能生成新的场数据！"},
        {"no grid", "<A>+<Ghost>", "C", "没有数据场参与计算!"},
        {"node counts differ", "<A>+<Short>", "C", "场数据的网格点的个数不一样多，不能计算!"},
        {"part counts differ", "<A>+<TwoParts>", "C", "场数据的网格点的个数不一样多，不能计算!"},
    };
    AddProperty("A", {{1, 2}});
    AddProperty("B", {{1, 2}});
    AddProperty("Short", {{1}});
    AddProperty("TwoParts", {{1, 2}, {3}});
    Open();
    dlg.m_PropertyNames.push_back("Ghost");  // a name whose grid has gone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ui->ExpectMessage(c.message);
        dlg.TypeText(kEdit, c.formula);
        dlg.TypeText(kName, c.name);
        ASSERT_TRUE(dlg.ClickButton(IDOK));
        EXPECT_TRUE(dlg.IsOpen());
        EXPECT_EQ(manager->GetGridCount(), 4);
    }
    // No progress window was opened, so each of these refusals comes before the computation
    // starts.
    EXPECT_TRUE(ui->TranscriptOf("progress").empty());
}

TEST_F(SimplexParserDlgTest, ModalRunComputesAfterARefusal) {
    AddProperty("A", {{1, 2}});
    AddProperty("B", {{3, 4}});
    ui->AnswerDialog(kDialog).Set(kEdit, "<A>+<B>").Set(kName, "B").Press(IDOK);
    ui->ExpectMessage("场数据不能重名!");
    // The dialog is still open after the refusal and is answered a second time. Only the name is
    // set, so the formula typed before must have survived.
    ui->AnswerDialog(kDialog).Set(kName, "Sum").Press(IDOK);
    ui->ExpectMessage("计算完成");
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(manager->GetGridCount(), 3);
    EXPECT_EQ(manager->GetGridName(2), "Sum");
    EXPECT_EQ(ValuesOf(*manager->GetGrid(2)), (Values{{4, 6}}));
}

TEST_F(SimplexParserDlgTest, ReopeningListsThePropertiesOnce) {
    AddProperty("A", {{1}});
    ui->AnswerDialog(kDialog).Press(IDCANCEL);
    ui->AnswerDialog(kDialog).Press(IDCANCEL);
    // The same object runs twice. The names have to be listed anew at each opening, or the second
    // run would leave A twice.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_PropertyNames, (std::vector<std::string>{"A"}));
    EXPECT_EQ(manager->GetGridCount(), 1);
}

// ---- formula files ----

TEST_F(SimplexParserDlgTest, SavedFormulaIsCodePage936AndLoadsBack) {
    const auto path = folder / "f.FKT";
    Open();
    dlg.TypeText(kEdit, "<孔隙度>*2");
    ui->AnswerFile(path.string());
    ASSERT_TRUE(dlg.ClickButton(CSimplexParserDlg::kSaveButton));
    // The file is a header line and then the formula, converted from the edit's UTF-8, each ended
    // by carriage return and line feed.
    EXPECT_EQ(TempFolder::Read(path), "PARA_PARSE_FILE_HDR\r\n" + Utf8ToCp936("<孔隙度>*2") + "\r\n");

    dlg.TypeText(kEdit, "1+1");
    dlg.TypeText(kName, "typed, not yet read");
    ui->AnswerFile(path.string());
    ASSERT_TRUE(dlg.ClickButton(CSimplexParserDlg::kLoadButton));
    EXPECT_EQ(Formula(), "<孔隙度>*2");
    EXPECT_EQ(dlg.GetDlgItemText(kName), "typed, not yet read");
    ASSERT_TRUE(dlg.ClickButton(CSimplexParserDlg::kUndoButton));  // the replaced formula is one undo away
    EXPECT_EQ(Formula(), "1+1");
    const auto files = ui->TranscriptOf("file");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "file save Formula (*.FKT)|*.FKT|All Files (*.*)|*.*|| -> " + path.string());
}

TEST_F(SimplexParserDlgTest, FormulaWithLineBreaksRoundTrips) {
    const auto path = folder / "multi.fkt";
    Open();
    // The formula has line ends of its own and saving adds one more. Loading takes off just that
    // last one, so the text comes back unchanged.
    dlg.TypeText(kEdit, "2+\r\n3\r\n");
    ui->AnswerFile(path.string());
    dlg.ClickButton(CSimplexParserDlg::kSaveButton);
    dlg.TypeText(kEdit, "");
    ui->AnswerFile(path.string());
    dlg.ClickButton(CSimplexParserDlg::kLoadButton);
    EXPECT_EQ(Formula(), "2+\r\n3\r\n");
    dlg.ClickButton(kTest);
    // After "2+" an operand is due, but character 3 is the line break, so the message holds both
    // the position and the calculation error.
    EXPECT_EQ(dlg.GetDlgItemText(kResult), "错误：在第 3 个字符处！(出现计算错误)!");  // the evaluator stops at the break
}

TEST_F(SimplexParserDlgTest, MalformedFilesAreReportedAndLeaveTheFormula) {
    struct Case {
        const char* label;
        std::string bytes;
        std::string message;  // empty: loads
        std::string formula;  // after loading
    };
    // The header must match in case. After it, a missing line is refused, but an empty line is a
    // valid empty formula, so one more line end decides between the two. In code page 936 the byte
    // 0x81 opens a two-byte character, which the line end cannot complete.
    const Case cases[] = {
        {"other header", "para_parse_file_hdr\r\n1+1\r\n", "不是公式文本文件!", "keep"},
        {"empty file", "", "不是公式文本文件!", "keep"},
        {"header only", "PARA_PARSE_FILE_HDR\r\n", "公式文件中没有公式!", "keep"},
        {"header without line end", "PARA_PARSE_FILE_HDR", "公式文件中没有公式!", "keep"},
        {"bad text", "PARA_PARSE_FILE_HDR\r\n1+\x81\r\n", "公式文件中有不能识别的文字!", "keep"},
        {"empty formula", "PARA_PARSE_FILE_HDR\r\n\r\n", "", ""},
        {"line feeds only", "PARA_PARSE_FILE_HDR\n3*3\n", "", "3*3"},
        {"no last line end", "PARA_PARSE_FILE_HDR\r\n3*3", "", "3*3"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto path = folder / "case.fkt";
        TempFolder::Write(path, c.bytes);
        // Typed anew for each case, so finding "keep" afterwards shows that a refused load left
        // the edit alone.
        dlg.TypeText(kEdit, "keep");
        ui->AnswerFile(path.string());
        if (!c.message.empty()) ui->ExpectMessage(c.message);
        ASSERT_TRUE(dlg.ClickButton(CSimplexParserDlg::kLoadButton));
        EXPECT_EQ(Formula(), c.formula);
    }
}

TEST_F(SimplexParserDlgTest, LoadOfAMissingFileSaysSo) {
    // The message goes on after its fixed beginning, so it is acknowledged without an expected
    // text and compared only at the front: rfind with start 0 can match nowhere else.
    ui->AcknowledgeInfoMessages(true);
    Open();
    ui->AnswerFile((folder / "none.fkt").string());
    ASSERT_TRUE(dlg.ClickButton(CSimplexParserDlg::kLoadButton));
    const auto shown = ui->MessagesShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("不能打开公式文件: ", 0), 0u) << shown[0];
    EXPECT_EQ(Formula(), "2+3");
}

TEST_F(SimplexParserDlgTest, FailedSaveKeepsTheOldFileAndSaysSo) {
    ui->AcknowledgeInfoMessages(true);
    const auto path = folder / "old.fkt";
    TempFolder::Write(path, "PARA_PARSE_FILE_HDR\r\nold\r\n");
    Open();
    dlg.TypeText(kEdit, "1+\xF0\x9F\x98\x80");  // a character code page 936 lacks
    ui->AnswerFile(path.string());
    ASSERT_TRUE(dlg.ClickButton(CSimplexParserDlg::kSaveButton));
    // The old content must survive, so a text that cannot be converted has to be noticed before
    // the file is replaced.
    EXPECT_EQ(TempFolder::Read(path), "PARA_PARSE_FILE_HDR\r\nold\r\n");
    // A directory in place of the file makes the save fail for another reason than the conversion
    // above, with the same beginning of the message.
    std::filesystem::create_directories(folder / "dir.fkt");
    dlg.TypeText(kEdit, "1+1");
    ui->AnswerFile((folder / "dir.fkt").string());
    ASSERT_TRUE(dlg.ClickButton(CSimplexParserDlg::kSaveButton));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "dir.fkt"));
    const auto shown = ui->MessagesShown();
    ASSERT_EQ(shown.size(), 2u);
    for (const std::string& s : shown) EXPECT_EQ(s.rfind("公式文件保存失败: ", 0), 0u) << s;
}

TEST_F(SimplexParserDlgTest, CancelledFileDialogsChangeNothing) {
    Open();
    ui->AnswerFile(std::nullopt);
    ui->AnswerFile(std::nullopt);
    dlg.ClickButton(CSimplexParserDlg::kSaveButton);
    dlg.ClickButton(CSimplexParserDlg::kLoadButton);
    EXPECT_EQ(Formula(), "2+3");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

}  // namespace
