#pragma once
// The zoning and contour trace dialog "生成区划图或等值线图": the data source (table and column,
// or a point-data set) with its stratum, the fault use, the handling of null values, the
// boundary-line and colour-fill layers and a precision choice. The caller fills the lists and
// the starting values, runs it modally and on IDOK reads the results from the members.
//
// Also the data-and-layer choice that the trace dialogs share (namespace tracedialog).
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class CComboBox;
class CWellDataManager;

namespace tracedialog {

// Control identifiers both trace dialogs use.
constexpr int IDC_TABLE = 6615;
constexpr int IDC_COLUMN = 6616;
constexpr int IDC_STRATUM = 6583;
constexpr int IDC_USE_FAULT = 6538;
constexpr int IDC_USE_BOUNDARY = 6534;
constexpr int IDC_ABSENCE = 6613;  // first button of the missing-value radio group
constexpr int IDC_LINE_LAYER = 6584;
constexpr int IDC_FILL_LAYER = 6580;
constexpr int IDC_CLEAR_LINE = 6581;
constexpr int IDC_CLEAR_FILL = 6582;

// A data-source entry split at its first ".": an entry without one is a point-data set
// named whole, with an empty table part.
struct SOURCEPARTS {
    std::string table;
    std::string column;
};
SOURCEPARTS SplitAtFirstDot(const std::string& entry);

// Layers that hold the map's own furniture and are never offered for output.
bool IsReservedLayer(const std::string& name);

// A remembered name: the entry of exactly that text wins; without one the list's own prefix
// search (from the second entry) chooses. Nothing found keeps the selection.
void SelectByName(CComboBox& combo, const std::string& name);

// The table part of every entry, each once, in list order.
void FillTables(CComboBox& combo, const std::vector<std::string>& dataNames);
// The column part of every entry of `table`, in list order, with `column` (a stored column
// name) selected by the alias it is shown as.
void FillColumns(CComboBox& combo, const std::vector<std::string>& dataNames, const std::string& table,
                 const std::string& column, const CWellDataManager& wells);
// For a stratum table, all strata of its grade (so an entry's position is its stratum
// number), with `stratum` selected; else empty. Returns the selected entry's text.
std::string FillStrata(CComboBox& combo, const std::string& table, const std::string& stratum,
                       const CWellDataManager& wells);
// The layers that may receive output, in list order, with the entry named `layer` selected.
void FillLayers(CComboBox& combo, const std::vector<std::string>& layerNames, const std::string& layer);
// The stored data source of a chosen table and column: the column alias turned back into
// its name; a point-data set by its whole name.
std::string DataSourceOf(const std::string& table, const std::string& column, const CWellDataManager& wells);
// The selected entry's text, empty without a selection.
std::string SelectedText(const CComboBox& combo);

}  // namespace tracedialog

class CTraceContourDialog : public CDialog {
public:
    CTraceContourDialog();
    ~CTraceContourDialog() override;

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnUseBoundary();
    void OnTableChanged();

    int m_bUseBoundary = 1;                 // hidden check, passed through
    std::vector<std::string> m_DataNames;   // "<table>.<alias>" entries and point-data set names
    std::string m_strDataName;              // the chosen "<table>.<column>"
    std::string m_strStratumName;           // chosen stratum of a stratum table, empty when none
    std::string m_strTitle;                 // window caption
    int m_iStratumIndex = -1;               // the stratum's position in the list, -1 when none
    std::vector<std::string> m_LayerNames;  // layers of the active map
    std::string m_strLineLayer;             // boundary-line layer
    std::string m_strFillLayer;             // colour-fill layer
    int m_bClearLineLayer = 1;              // hidden checks, passed through
    int m_bClearFillLayer = 1;
    int m_iAbsence = 0;                     // 0 ignore, 1 fixed value, 2 leave blank
    std::string m_strAbsenceValue;          // the fixed value of mode 1
    std::string m_strNullValue;             // the value that counts as missing
    int m_bUseFault = 1;
    int m_iPrecision = 0;                   // 0 low, 1 middle, 2 high

private:
    void RefillForTable();

    // The settings the dialog opened with, selected again whenever a new table has them.
    std::string m_rememberedTable;
    std::string m_rememberedColumn;
    std::string m_rememberedStratum;
};
