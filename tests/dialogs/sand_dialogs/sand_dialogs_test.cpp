// The sand map dialogs: the layers they offer, what they preselect, what OK hands back and
// when it keeps the dialog open, and the class styles remembered in "SandTraceValue".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/SandDialogs.h"
#include "model/OptionsFile.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kTraceSand = res::IDD_TRACE_SAND;
constexpr int kMultiSand = res::IDD_TRANS_MULTI_SAND;
constexpr int kStyles = res::IDD_TRACE_SAND_STYLES;
constexpr int kStratum = 6583, kTraceGrade = 6587, kMultiGrade = 6585;
constexpr int kLineLayer = 6584, kFillLayer = 6580, kLayerName = 6608, kGrid = 6579;

using Strings = std::vector<std::string>;

template <class Dialog>
std::function<void(CDialog&)> Check(std::function<void(Dialog&)> f) {
    // The script hands over a plain CDialog and static_cast checks nothing, so Dialog must be the
    // type of the dialog that is really open. The callback is captured by copy, so the returned
    // function does not depend on the argument's lifetime.
    return [f](CDialog& d) { f(static_cast<Dialog&>(d)); };
}

class SandDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetWorkPath(work.Path());
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        res::InstallDialogTemplates();
        // S2 is in both grades so that a change of grade can find it by name. Grades count from 0:
        // 2 is shown as 三级, 4 as 五级, and 0 has no strata. Commit comes before Open, so the manager
        // opens a finished database.
        CWellDatabaseWriter w((work / "wells.db").string());
        for (const char* s : {"S1", "S2", "S3"}) w.AddStratumName(2, s);
        for (const char* s : {"U1", "S2", "U3"}) w.AddStratumName(4, s);
        w.AddWell("W1", 0, 0);
        w.Commit();
        wells.Open((work / "wells.db").string());
    }
    void TearDown() override {
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        AfxSetWorkPath({});
    }
    void Prepare(CSandStratumDialog& d, Strings layers) {
        d.SetWellDataManager(&wells);
        d.LayerNames = std::move(layers);
        // Grade 2 with the name S2 makes the dialog preselect index 1. The member iStratum is not
        // set here and stays at -1 until an OK is accepted.
        d.iGrade = 2;
        d.strStratumName = "S2";
    }

    TempFolder work;
    CWellDataManager wells;
    zeltest::ScriptedUi ui;
};

TEST_F(SandDialogTest, BothStratumDialogsSkipTheMapsFurniture) {
    // Nine of these twelve names are held back and the others keep their order. The comparison
    // minds case, so "well" is offered while "Well" is not.
    const Strings layers = {"Well", "A", "Fault", "B", "WellName", "BaseLine", "Embellish",
                            "Stratum", "Connection", "Absence", "Boundary", "well"};
    CDialogTraceSand oilWater;
    Prepare(oilWater, layers);
    ui->AnswerDialog(kTraceSand)
        .Do(Check<CDialogTraceSand>([](CDialogTraceSand& d) {
            EXPECT_EQ(d.ComboBox(kLineLayer).GetItems(), (Strings{"A", "B", "well"}));
            EXPECT_EQ(d.ComboBox(kFillLayer).GetItems(), (Strings{"A", "B", "well"}));
        }))
        .Press(IDCANCEL);
    EXPECT_EQ(oilWater.DoModal(), IDCANCEL);

    CDialogTransMutiSand multi;
    Prepare(multi, layers);
    ui->AnswerDialog(kMultiSand)
        .Do(Check<CDialogTransMutiSand>([](CDialogTransMutiSand& d) {
            EXPECT_EQ(d.ComboBox(kLayerName).GetItems(), (Strings{"A", "B", "well"}));
            // Always offered as "Sand", whatever was remembered.
            EXPECT_EQ(d.ComboBox(kLayerName).GetWindowText(), "Sand");
            EXPECT_EQ(d.ComboBox(kStratum).GetItems(), (Strings{"S1", "S2", "S3"}));
            EXPECT_EQ(d.ComboBox(kStratum).GetCurSel(), 1);
        }))
        .Press(IDOK);
    ASSERT_EQ(multi.DoModal(), IDOK);
    EXPECT_EQ(multi.strLayerName, "Sand");
    EXPECT_EQ(multi.iStratum, 1);
    EXPECT_EQ(multi.strStratumName, "S2");
}

TEST_F(SandDialogTest, RememberedLayerIsChosenExactlyBeforeByPrefix) {
    struct Case {
        const char* label;
        Strings layers;
        std::string remembered;
        std::string chosen;
    };
    // An exact match goes first. Failing that, the remembered name serves as a prefix regardless
    // of case, and the search starts after the first entry and wraps round: "line" over LineB,
    // LineA finds LineA, while "Line" over LineB, X comes back to LineB. Without the exact step,
    // "Line" over Line, LineA would end at LineA.
    const Case cases[] = {
        {"exact beats a longer name after it", {"Line", "LineA"}, "Line", "Line"},
        {"prefix, searched after the first entry", {"LineB", "LineA"}, "line", "LineA"},
        {"prefix comes back to the first entry", {"LineB", "X"}, "Line", "LineB"},
        {"nothing matches: empty", {"A", "B"}, "Line", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CDialogTraceSand d;
        Prepare(d, c.layers);
        d.strLineLayer = c.remembered;
        d.strFillLayer = c.remembered;
        ui->AnswerDialog(kTraceSand)
            .Do(Check<CDialogTraceSand>([&](CDialogTraceSand& dlg) {
                EXPECT_EQ(dlg.ComboBox(kLineLayer).GetWindowText(), c.chosen);
                EXPECT_EQ(dlg.ComboBox(kFillLayer).GetWindowText(), c.chosen);
            }))
            .Press(IDCANCEL);
        d.DoModal();
    }
}

TEST_F(SandDialogTest, OkRefusesEmptyAndFurnitureLayersAndKeepsTheMembers) {
    struct Case {
        const char* label;
        std::string line, fill;
        std::string message;
    };
    const Case cases[] = {
        {"empty line layer", "", "Fill", "层名不能为空"},
        {"blank fill layer", "Line", "  ", "层名不能为空"},
        {"the well layer", "Well", "Fill", "输出图层\"Well\"是输入图层，不能覆盖!"},
        {"the boundary layer as fill", "Line", "Boundary", "输出图层\"Boundary\"是输入图层，不能覆盖!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CDialogTraceSand d;
        Prepare(d, {"A"});
        d.strLineLayer = "old line";
        d.strFillLayer = "old fill";
        // This OK is refused with the message, and the next answer meets the same dialog, still
        // open, and cancels it. The typed names must not reach the members in either step.
        ui->AnswerDialog(kTraceSand).Set(kLineLayer, c.line).Set(kFillLayer, c.fill).Press(IDOK);
        ui->ExpectMessage(c.message);
        ui->AnswerDialog(kTraceSand).Press(IDCANCEL);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_EQ(d.strLineLayer, "old line");
        EXPECT_EQ(d.strFillLayer, "old fill");
        EXPECT_EQ(d.iStratum, -1);
    }
    CDialogTransMutiSand multi;
    Prepare(multi, {"A"});
    ui->AnswerDialog(kMultiSand).Set(kLayerName, "Fault").Press(IDOK);
    ui->ExpectMessage("输出图层\"Fault\"是输入图层，不能覆盖!");
    // Blanks around a name are cut off before it is stored.
    ui->AnswerDialog(kMultiSand).Set(kLayerName, " 砂体 ").Press(IDOK);
    ASSERT_EQ(multi.DoModal(), IDOK);
    EXPECT_EQ(multi.strLayerName, "砂体");
}

TEST_F(SandDialogTest, GradeChangeKeepsTheStratumOfTheSameName) {
    CDialogTraceSand d;
    Prepare(d, {"A", "B"});
    d.strLineLayer = "A";
    d.strFillLayer = "B";
    // The name shown is what carries over between grades. S2 is found again in 五级, but the empty
    // 一级 leaves no name to look for. OK accepts the dialog without a stratum and hands back -1 and
    // an empty name.
    ui->AnswerDialog(kTraceSand)
        .Set(kTraceGrade, "五级")
        .Do(Check<CDialogTraceSand>([](CDialogTraceSand& dlg) {
            EXPECT_EQ(dlg.ComboBox(kStratum).GetItems(), (Strings{"U1", "S2", "U3"}));
            EXPECT_EQ(dlg.ComboBox(kStratum).GetCurSel(), 1);
        }))
        .Set(kTraceGrade, "一级")  // no strata there
        .Do(Check<CDialogTraceSand>([](CDialogTraceSand& dlg) {
            EXPECT_EQ(dlg.ComboBox(kStratum).GetCount(), 0);
        }))
        .Set(kTraceGrade, "三级")
        .Do(Check<CDialogTraceSand>([](CDialogTraceSand& dlg) {
            // The name shown was lost with the empty grade: none is chosen.
            EXPECT_EQ(dlg.ComboBox(kStratum).GetCurSel(), -1);
        }))
        .Press(IDOK);
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.iGrade, 2);
    EXPECT_EQ(d.iStratum, -1);
    EXPECT_EQ(d.strStratumName, "");
    EXPECT_EQ(d.strLineLayer, "A");
    EXPECT_EQ(d.strFillLayer, "B");
    // No step of the script touches these three, so they come back with the values the dialog
    // starts from.
    EXPECT_EQ(d.bClearLineLayer, 1);
    EXPECT_EQ(d.bUseBoundary, 1);
    EXPECT_EQ(d.bUseFault, 0);
}

// ---- class styles ----

SANDTRACEVALUE Styled(COLORREF c) {
    SANDTRACEVALUE v;
    // The colour marks the fill in grid column 1 and the pen in column 6, so both ends of a row
    // can be traced back to its class.
    v.logbrush.lbColor = v.logbrush.lbColor2 = c;
    v.dotvalidlogpen.lopnColor = c;
    return v;
}

// Adds a round trip for class styles: Remember puts them into the options file, RunStyles opens
// the dialog for a number of classes, applies an edit and presses OK, and Remembered reads back
// what is stored.
class SandStylesTest : public SandDialogTest {
protected:
    std::vector<SANDTRACEVALUE> RunStyles(int classes, std::function<void(CDialogTraceSand2&)> edit = {}) {
        CDialogTraceSand2 d;
        d.SetSandCount(classes);
        ui->AnswerDialog(kStyles)
            .Do(Check<CDialogTraceSand2>([edit](CDialogTraceSand2& dlg) {
                if (edit) edit(dlg);
            }))
            .Press(IDOK);
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // vector does not allow.
        EXPECT_EQ(d.DoModal(), IDOK);
        std::vector<SANDTRACEVALUE> out;
        d.GetSandTraceValues(out);
        return out;
    }
    static void Remember(const std::vector<SANDTRACEVALUE>& v) {
        sandtracevalue::Write(GetOptionsFilePath(), v);
        // Saved first and then reset, so that later readers start from the file and not from a
        // document still in memory.
        XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(GetOptionsFilePath())->Save();
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
    }
    static std::vector<SANDTRACEVALUE> Remembered() {
        std::vector<SANDTRACEVALUE> v;
        // The result is ignored because a refused read leaves v empty, which the caller sees in
        // the size.
        sandtracevalue::Read(GetOptionsFilePath(), v);
        return v;
    }
};

TEST_F(SandStylesTest, GridShowsOneRowPerClassWithItsSixStyles) {
    Remember({Styled(RGB(1, 0, 0)), Styled(RGB(2, 0, 0))});
    CDialogTraceSand2 d;
    d.SetSandCount(2);
    ui->AnswerDialog(kStyles)
        .Do(Check<CDialogTraceSand2>([](CDialogTraceSand2& dlg) {
            const CGridCtrl& g = dlg.m_GridCtrl;
            // One heading row plus two classes, and one number column plus six styles. Row n
            // belongs to class n, so row 2 carries the red value 2.
            ASSERT_EQ(g.GetRowCount(), 3);
            ASSERT_EQ(g.GetColumnCount(), 7);
            EXPECT_EQ(g.GetItemText(0, 1), "砂体填充");
            EXPECT_EQ(g.GetItemText(0, 6), "有效虚线边界");
            EXPECT_EQ(g.GetItemText(2, 0), "2");
            EXPECT_EQ(g.GetColumnDataType(1), GVK_BRUSH);
            EXPECT_EQ(g.GetColumnDataType(2), GVK_PEN);
            EXPECT_EQ(g.GetColumnWidth(0), 40);
            EXPECT_EQ(g.GetColumnWidth(3), 80);
            QWLOGBRUSH brush;
            ASSERT_TRUE(g.GetItemLOGGRAPH(2, 1, brush));
            EXPECT_EQ(brush.lbColor, RGB(2, 0, 0));
            QWLOGPEN pen;
            ASSERT_TRUE(g.GetItemLOGGRAPH(1, 6, pen));
            EXPECT_EQ(pen.lopnColor, RGB(1, 0, 0));
        }))
        .Press(IDCANCEL);
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(Remembered().size(), 2u) << "Cancel writes nothing";
}

TEST_F(SandStylesTest, ThreeOfFiveRememberedKeepTheOtherTwo) {
    std::vector<SANDTRACEVALUE> five;
    for (BYTE i = 1; i <= 5; ++i) five.push_back(Styled(RGB(i, 0, 0)));
    Remember(five);
    const auto edited = RunStyles(3, [](CDialogTraceSand2& d) {
        QWLOGBRUSH b;
        b.lbColor = b.lbColor2 = RGB(0, 9, 0);
        d.m_GridCtrl.SetItemLOGGRAPH(3, 1, b);
    });
    ASSERT_EQ(edited.size(), 3u);
    EXPECT_EQ(edited[0], five[0]);
    EXPECT_EQ(edited[2].logbrush.lbColor, RGB(0, 9, 0));
    const auto saved = Remembered();
    // OK writes the three edited classes over the first three remembered ones and leaves the
    // fourth and fifth in place, so working with fewer classes does not shorten the list. Row 3 of
    // the grid is index 2 here, as row 0 holds the headings.
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved[2].logbrush.lbColor, RGB(0, 9, 0));
    EXPECT_EQ(saved[3], five[3]);
    EXPECT_EQ(saved[4], five[4]);
}

TEST_F(SandStylesTest, FiveClassesOverThreeRememberedStartTheRestAtTheDefaults) {
    Remember({Styled(RGB(1, 0, 0)), Styled(RGB(2, 0, 0)), Styled(RGB(3, 0, 0))});
    const auto edited = RunStyles(5);
    ASSERT_EQ(edited.size(), 5u);
    EXPECT_EQ(edited[2].logbrush.lbColor, RGB(3, 0, 0));
    // The classes beyond the remembered three start as a default SANDTRACEVALUE, and OK then
    // remembers all five.
    EXPECT_EQ(edited[3], SANDTRACEVALUE{});
    EXPECT_EQ(edited[4], SANDTRACEVALUE{});
    EXPECT_EQ(Remembered().size(), 5u);
}

TEST_F(SandStylesTest, DamagedCountIsRefusedAndTheDefaultsServe) {
    // Two styles are stored, so a count of 3 promises more than there are, while -1 and x are no
    // usable counts at all.
    for (const char* count : {"-1", "3", "x"}) {
        SCOPED_TRACE(count);
        Remember({Styled(RGB(1, 0, 0)), Styled(RGB(2, 0, 0))});
        auto doc = XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(GetOptionsFilePath());
        // The count is changed in memory without a Save. Read still meets it, because the factory
        // hands out the same document until it is reset.
        XML::XML_FindNode(doc->FindXMLElementPtr("SandTraceValue"), "SandValue")->SetAttribute("count", count);
        std::vector<SANDTRACEVALUE> kept = {Styled(RGB(7, 7, 7))};
        // A refused read must leave the caller's vector as it was, neither cleared nor partly
        // filled.
        EXPECT_FALSE(sandtracevalue::Read(GetOptionsFilePath(), kept));
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].logbrush.lbColor, RGB(7, 7, 7));
        const auto edited = RunStyles(2);
        EXPECT_EQ(edited[0], SANDTRACEVALUE{});
        // Drops the altered document, so that it does not carry over to the next count.
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
    }
}

}  // namespace
