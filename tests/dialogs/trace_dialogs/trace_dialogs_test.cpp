// The zoning/contour trace dialog and the facies map dialog: what they show from the
// remembered settings, what OK hands back and when it keeps the dialog open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/TraceContourDialog.h"
#include "dialogs/TraceFaciesDialog.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kContour = res::IDD_TRACE_CONTOUR;
constexpr int kFacies = res::IDD_TRACE_FACIES;
constexpr int kTable = 6615, kColumn = 6616, kStratum = 6583, kUseFault = 6538, kUseBoundary = 6534;
constexpr int kLineLayer = 6584, kFillLayer = 6580, kFixedFacies = 6687;

using Strings = std::vector<std::string>;

const std::string kStrata = CWellDataManager::GetStratumTableName(1);  // "二级分层界限数据"

// A well database: a well-head column and a stratum-table column, both with aliases, and
// three strata in grade 1.
void WriteWells(const std::string& path) {
    CWellDatabaseWriter w(path);
    w.DefineColumn("井位数据", "poro", "孔隙度", COLUMN_TYPE_NUMBER);
    w.DefineColumn(kStrata, "facies", "沉积相", COLUMN_TYPE_TEXT);
    w.AddStratumName(1, "S1");
    w.AddStratumName(1, "S2");
    w.AddStratumName(1, "S3");
    w.AddWell("W1", 0, 0);
    w.Commit();
}

// The data sources as the callers offer them: aliases, a table whose name is a prefix of
// another's, and point-data sets with and without a dot.
const Strings kDataNames = {"井位数据.孔隙度", kStrata + ".沉积相", "LineA.x", "Line.y", "PD1", "PD2"};
// The map's layers, furniture among them; "Fill" stands after "Well" and "Boundary".
const Strings kLayerNames = {"Well", "Contour", "Boundary", "Fault", "Fill", "Stratum"};

class TraceDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        CWellDataManager::ResetInstance();
        res::InstallDialogTemplates();
        WriteWells((work / "wells.db").string());
        CWellDataManager::Instance()->Open((work / "wells.db").string());
    }
    void TearDown() override { CWellDataManager::ResetInstance(); }

    template <class Dialog>
    static std::function<void(CDialog&)> Check(std::function<void(Dialog&)> f) {
        return [f](CDialog& d) { f(static_cast<Dialog&>(d)); };
    }

    void Prepare(CTraceContourDialog& dlg) {
        dlg.m_DataNames = kDataNames;
        dlg.m_LayerNames = kLayerNames;
        dlg.m_strTitle = "生成区划图";
        dlg.m_strDataName = kStrata + ".facies";
        dlg.m_strStratumName = "S2";
        dlg.m_strLineLayer = "Contour";
        dlg.m_strFillLayer = "Fill";
    }
    void Prepare(CTraceFaciesDialog& dlg) {
        dlg.m_DataNames = kDataNames;
        dlg.m_LayerNames = kLayerNames;
        dlg.m_strTitle = "生成沉积相图";
        dlg.m_strDataName = "井位数据.poro";
        dlg.m_strLineLayer = "Contour";
        dlg.m_strFillLayer = "Fill";
        dlg.m_FaciesCodes = {"河道", "Bar", "abc"};
        dlg.m_strFixedFacies = "Bar";
    }

    TempFolder work;
    zeltest::ScriptedUi ui;
};

// ---- the zoning / contour trace dialog ----

TEST_F(TraceDialogTest, ContourDialogShowsTheRememberedSettings) {
    CTraceContourDialog dlg;
    Prepare(dlg);
    dlg.m_bUseBoundary = 0;
    ui->AnswerDialog(kContour)
        .Do(Check<CTraceContourDialog>([](CTraceContourDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "生成区划图");
            // Each table once, "Line" beside "LineA", and the point-data sets' empty table.
            EXPECT_EQ(d.ComboBox(kTable).GetItems(), (Strings{"井位数据", kStrata, "LineA", "Line", ""}));
            EXPECT_EQ(d.ComboBox(kTable).GetCurSel(), 1);
            // The stored column name is shown by its alias.
            EXPECT_EQ(d.ComboBox(kColumn).GetItems(), (Strings{"沉积相"}));
            EXPECT_EQ(d.ComboBox(kColumn).GetCurSel(), 0);
            EXPECT_EQ(d.ComboBox(kStratum).GetItems(), (Strings{"S1", "S2", "S3"}));
            EXPECT_EQ(d.ComboBox(kStratum).GetCurSel(), 1);
            EXPECT_EQ(d.ComboBox(kLineLayer).GetItems(), (Strings{"Contour", "Fill"}));
            EXPECT_EQ(d.ComboBox(kFillLayer).GetWindowText(), "Fill");
            EXPECT_EQ(d.ComboBox(kFillLayer).GetCurSel(), 1);
            EXPECT_FALSE(d.GetDlgItem(kUseFault)->IsWindowEnabled());
        }))
        .Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_strDataName, kStrata + ".facies");
}

TEST_F(TraceDialogTest, ContourDialogOkHandsBackTheChoices) {
    struct Case {
        const char* name;
        std::function<void(ui::DialogScript&)> act;
        std::string source, stratum, line, fill;
        int stratumIndex;
    };
    const Case cases[] = {
        {"remembered settings", [](ui::DialogScript&) {}, kStrata + ".facies", "S2", "Contour", "Fill", 1},
        {"the well-head table by its alias",
         [](ui::DialogScript& s) { s.Set(kTable, "井位数据").Set(kColumn, "孔隙度"); },
         "井位数据.poro", "", "Contour", "Fill", -1},
        {"a point-data set without a dot is named whole",
         [](ui::DialogScript& s) { s.Set(kTable, "").Set(kColumn, "PD2"); }, "PD2", "", "Contour", "Fill", -1},
        {"a table named like the start of another", [](ui::DialogScript& s) { s.Set(kTable, "Line").Set(kColumn, "y"); },
         "Line.y", "", "Contour", "Fill", -1},
        {"another stratum", [](ui::DialogScript& s) { s.Set(kStratum, "S3"); }, kStrata + ".facies", "S3", "Contour",
         "Fill", 2},
        {"a new boundary-line layer, typed, trimmed",
         [](ui::DialogScript& s) { s.Set(kLineLayer, "  区划线 "); }, kStrata + ".facies", "S2", "区划线", "Fill", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTraceContourDialog dlg;
        Prepare(dlg);
        ui::DialogScript& script = ui->AnswerDialog(kContour);
        c.act(script);
        script.Set("6613", "1").Set(6614, "-9999").Set(6617, "-999.25").Set("6618", "2").Set(kUseFault, "0");
        script.Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strDataName, c.source);
        EXPECT_EQ(dlg.m_strStratumName, c.stratum);
        EXPECT_EQ(dlg.m_iStratumIndex, c.stratumIndex);
        EXPECT_EQ(dlg.m_strLineLayer, c.line);
        EXPECT_EQ(dlg.m_strFillLayer, c.fill);
        EXPECT_EQ(dlg.m_iAbsence, 1);
        EXPECT_EQ(dlg.m_strAbsenceValue, "-9999");
        EXPECT_EQ(dlg.m_strNullValue, "-999.25");
        EXPECT_EQ(dlg.m_iPrecision, 2);
        EXPECT_EQ(dlg.m_bUseFault, 0);
        EXPECT_EQ(dlg.m_bUseBoundary, 1);
        EXPECT_EQ(dlg.m_bClearLineLayer, 1);
    }
}

TEST_F(TraceDialogTest, ContourDialogRefusalsKeepItOpenSilently) {
    struct Case {
        const char* name;
        std::function<void(ui::DialogScript&)> act;
    };
    const Case cases[] = {
        {"no column", [](ui::DialogScript& s) { s.Set(kColumn, "不存在"); }},
        {"a stratum table without a stratum",
         [](ui::DialogScript& s) {
             s.Do([](CDialog& d) { d.ComboBox(kStratum).SetCurSel(-1); });
         }},
        {"no boundary-line layer", [](ui::DialogScript& s) { s.Set(kLineLayer, "  "); }},
        {"no colour-fill layer", [](ui::DialogScript& s) { s.Set(kFillLayer, ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->ClearTranscript();
        CTraceContourDialog dlg;
        Prepare(dlg);
        ui::DialogScript& script = ui->AnswerDialog(kContour);
        c.act(script);
        script.Set("6613", "2").Press(IDOK);
        ui->AnswerDialog(kContour).Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(ui->MessagesShown().empty());
        EXPECT_EQ(ui->TranscriptOf("dialog"),
                  (Strings{"dialog 6510 生成区划图 stays open", "dialog 6510 生成区划图 -> Cancel"}));
        // Nothing of the refused choices reached the members.
        EXPECT_EQ(dlg.m_strDataName, kStrata + ".facies");
        EXPECT_EQ(dlg.m_strLineLayer, "Contour");
        EXPECT_EQ(dlg.m_iAbsence, 0);
        EXPECT_EQ(dlg.m_iStratumIndex, -1);
    }
}

TEST_F(TraceDialogTest, ContourDialogTableChangeRefillsColumnsAndStrata) {
    CTraceContourDialog dlg;
    Prepare(dlg);
    ui->AnswerDialog(kContour)
        .Set(kTable, "LineA")
        .Do(Check<CTraceContourDialog>([](CTraceContourDialog& d) {
            EXPECT_EQ(d.ComboBox(kColumn).GetItems(), (Strings{"x"}));
            EXPECT_EQ(d.ComboBox(kColumn).GetCurSel(), -1);
            EXPECT_TRUE(d.ComboBox(kStratum).GetItems().empty());
            EXPECT_EQ(d.m_strStratumName, "");
        }))
        .Set(kTable, "")
        .Do(Check<CTraceContourDialog>([](CTraceContourDialog& d) {
            EXPECT_EQ(d.ComboBox(kColumn).GetItems(), (Strings{"PD1", "PD2"}));
        }))
        // Back on the remembered table, its column and stratum are chosen again.
        .Set(kTable, kStrata)
        .Do(Check<CTraceContourDialog>([](CTraceContourDialog& d) {
            EXPECT_EQ(d.ComboBox(kColumn).GetWindowText(), "沉积相");
            EXPECT_EQ(d.ComboBox(kStratum).GetWindowText(), "S2");
            EXPECT_EQ(d.m_strStratumName, "S2");
        }))
        .Press(IDCANCEL);
    dlg.DoModal();
}

TEST_F(TraceDialogTest, ContourDialogReopensOnAPointDataSetChosenBefore) {
    CTraceContourDialog dlg;
    Prepare(dlg);
    dlg.m_strDataName = "PD2";
    dlg.m_strStratumName.clear();
    ui->AnswerDialog(kContour)
        .Do(Check<CTraceContourDialog>([](CTraceContourDialog& d) {
            EXPECT_EQ(d.ComboBox(kTable).GetCurSel(), 4);
            EXPECT_EQ(d.ComboBox(kColumn).GetWindowText(), "PD2");
        }))
        .Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strDataName, "PD2");
}

TEST_F(TraceDialogTest, ContourDialogClearingUseBoundaryDisablesUseFault) {
    CTraceContourDialog dlg;
    Prepare(dlg);
    ui->AnswerDialog(kContour)
        .Do([](CDialog& d) {
            EXPECT_TRUE(d.GetDlgItem(kUseFault)->IsWindowEnabled());
            d.GetDlgItem(kUseBoundary)->ShowWindow(true);
        })
        .Set(kUseBoundary, "0")
        .Do([](CDialog& d) { EXPECT_FALSE(d.GetDlgItem(kUseFault)->IsWindowEnabled()); })
        .Set(kUseBoundary, "1")
        .Do([](CDialog& d) { EXPECT_TRUE(d.GetDlgItem(kUseFault)->IsWindowEnabled()); })
        .Press(IDCANCEL);
    dlg.DoModal();
}

// ---- the facies map dialog ----

TEST_F(TraceDialogTest, FaciesDialogShowsTheRememberedSettings) {
    CTraceFaciesDialog dlg;
    Prepare(dlg);
    ui->AnswerDialog(kFacies)
        .Do(Check<CTraceFaciesDialog>([](CTraceFaciesDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "生成沉积相图");
            EXPECT_EQ(d.ComboBox(kTable).GetCurSel(), 0);
            EXPECT_EQ(d.ComboBox(kColumn).GetWindowText(), "孔隙度");
            EXPECT_TRUE(d.ComboBox(kStratum).GetItems().empty());
            EXPECT_EQ(d.ComboBox(kFillLayer).GetWindowText(), "Fill");
            EXPECT_EQ(d.ComboBox(kLineLayer).GetWindowText(), "Contour");
            // A sorted list; the box shows the remembered code.
            EXPECT_EQ(d.ComboBox(kFixedFacies).GetItems(), (Strings{"abc", "Bar", "河道"}));
            EXPECT_EQ(d.ComboBox(kFixedFacies).GetWindowText(), "Bar");
            EXPECT_EQ(d.IsDlgButtonChecked(kUseFault), 0);
        }))
        .Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(TraceDialogTest, FaciesDialogOkHandsBackTheChoices) {
    struct Case {
        const char* name;
        std::function<void(ui::DialogScript&)> act;
        std::string source, stratum;
        int stratumIndex;
    };
    const Case cases[] = {
        {"the well-head table needs no stratum", [](ui::DialogScript&) {}, "井位数据.poro", "", -1},
        {"a stratum table with its stratum",
         [](ui::DialogScript& s) { s.Set(kTable, kStrata).Set(kColumn, "沉积相").Set(kStratum, "S3"); },
         kStrata + ".facies", "S3", 2},
        {"a point-data set", [](ui::DialogScript& s) { s.Set(kTable, "").Set(kColumn, "PD1"); }, "PD1", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTraceFaciesDialog dlg;
        Prepare(dlg);
        ui::DialogScript& script = ui->AnswerDialog(kFacies);
        c.act(script);
        script.Set("6613", "1").Set(kFixedFacies, "河道").Set(kUseFault, "1").Set(kFillLayer, "Contour").Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strDataName, c.source);
        EXPECT_EQ(dlg.m_strStratumName, c.stratum);
        EXPECT_EQ(dlg.m_iStratumIndex, c.stratumIndex);
        EXPECT_EQ(dlg.m_strLineLayer, "Contour");
        EXPECT_EQ(dlg.m_strFillLayer, "Contour");
        EXPECT_EQ(dlg.m_iAbsence, 1);
        EXPECT_EQ(dlg.m_strFixedFacies, "河道");
        EXPECT_EQ(dlg.m_bUseFault, 1);
        EXPECT_EQ(dlg.m_bUseBoundary, 1);
    }
}

TEST_F(TraceDialogTest, FaciesDialogRefusals) {
    struct Case {
        const char* name;
        std::function<void(ui::DialogScript&)> act;
        const char* message;  // null: refused silently
    };
    const Case cases[] = {
        {"a stratum table without a stratum", [](ui::DialogScript& s) { s.Set(kTable, kStrata).Set(kColumn, "沉积相"); },
         nullptr},
        {"no column", [](ui::DialogScript& s) { s.Set(kTable, "LineA"); }, nullptr},
        {"no boundary-line layer",
         [](ui::DialogScript& s) { s.Do([](CDialog& d) { d.ComboBox(kLineLayer).SetCurSel(-1); }); },
         "请选择边界图层！"},
        {"no colour-fill layer",
         [](ui::DialogScript& s) { s.Do([](CDialog& d) { d.ComboBox(kFillLayer).SetCurSel(-1); }); },
         "请选择填充图层！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->ClearTranscript();
        CTraceFaciesDialog dlg;
        Prepare(dlg);
        ui::DialogScript& script = ui->AnswerDialog(kFacies);
        c.act(script);
        script.Press(IDOK);
        if (c.message) ui->ExpectMessage(c.message);
        ui->AnswerDialog(kFacies).Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(ui->MessagesShown(), c.message ? Strings{c.message} : Strings{});
        EXPECT_EQ(dlg.m_strDataName, "井位数据.poro");
    }
}

TEST_F(TraceDialogTest, FaciesDialogTakesStrataFromTheWellDatabaseItIsGiven) {
    CWellDatabaseWriter w((work / "other.db").string());
    w.AddStratumName(1, "X1");
    w.Commit();
    CWellDataManager other;
    other.Open((work / "other.db").string());
    CTraceFaciesDialog dlg;
    Prepare(dlg);
    dlg.SetWellDataManager(&other);
    ui->AnswerDialog(kFacies)
        .Set(kTable, kStrata)
        .Do([](CDialog& d) { EXPECT_EQ(d.ComboBox(kStratum).GetItems(), (Strings{"X1"})); })
        .Press(IDCANCEL);
    dlg.DoModal();
}

}  // namespace
