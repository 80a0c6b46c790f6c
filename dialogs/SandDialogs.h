#pragma once
// The dialogs of the two sand maps:
// - CDialogTraceSand "生成油水分布图": stratum and the two output layers of the oil-water map;
// - CDialogTransMutiSand "生成连通分布图": stratum and the output layer of the multi-class map;
// - CDialogTraceSand2 "生成连通分布图选项": the six styles of every sand class, remembered
//   as the options-file element "SandTraceValue".
// The map makers construct a dialog, fill its public members, run it modally and on IDOK
// read the members. The hidden checks keep what the caller or the constructor set.
#include <string>
#include <vector>

#include "dialogs/SandTraceValue.h"
#include "platform/ui/Dialog.h"

class CWellDataManager;

namespace sanddialog {

// Layers of the map's own furniture, never offered for output and never written by the
// sand maps (they would be emptied).
bool IsSkippedLayer(const std::string& name);

}  // namespace sanddialog

// What the two stratum dialogs share: the grade and stratum lists and the layer list.
class CSandStratumDialog : public CDialog {
public:
    void SetWellDataManager(CWellDataManager* wells) { m_pWellDataManager = wells; }

    int iGrade = 2;                        // 0 to 4 ("一级" .. "五级")
    std::string strStratumName;            // chosen stratum
    int iStratum = -1;                     // its position in the grade's list, set on OK
    std::vector<std::string> LayerNames;   // the map's layers, filled by the caller
    int bUseBoundary = 1;                  // hidden check
    int bUseFault = 0;                     // hidden, disabled check

protected:
    CSandStratumDialog(int templateId, int gradeCombo);
    const CWellDataManager& Wells() const;
    // Grade list with iGrade chosen, then the stratum list.
    void InitStrata();
    void FillStrata();
    void OnGradeChanged();
    // The layer names that may be chosen, in order.
    std::vector<std::string> OfferedLayers() const;
    // A layer text of an OK: trimmed; "" after the message when it cannot be used.
    std::string CheckedLayer(int comboId);
    // The grade and stratum of an OK.
    void TakeStratum();

    int m_gradeCombo;

private:
    CWellDataManager* m_pWellDataManager = nullptr;  // borrowed; the process-wide one when null
};

class CDialogTraceSand : public CSandStratumDialog {
public:
    CDialogTraceSand();
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    std::string strLineLayer;   // boundary-line layer (editable combo)
    std::string strFillLayer;   // colour-fill layer (editable combo)
    int bClearLineLayer = 1;    // hidden checks
    int bClearFillLayer = 1;
};

class CDialogTransMutiSand : public CSandStratumDialog {
public:
    CDialogTransMutiSand();
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    std::string strLayerName;  // output layer, always offered as "Sand" first
};

class CDialogTraceSand2 : public CDialog {
public:
    CDialogTraceSand2();

    // The class count; SandTraceValues is sized to it, new entries with the default styles.
    void SetSandCount(int n);
    // The first iSandCount edited styles.
    void GetSandTraceValues(std::vector<SANDTRACEVALUE>& out) const;

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    int iSandCount = 0;
    std::vector<SANDTRACEVALUE> SandTraceValues;       // the edited styles, one per class
    std::vector<SANDTRACEVALUE> SavedSandTraceValues;  // the remembered ones, possibly more
    int bShowBoundary = 1;       // hidden checks
    int bShowFill = 1;
    int bTraceValidBoundary = 1;
    int bCalcArea = 0;

    CGridCtrl m_GridCtrl;        // control 6579

private:
    void FillGrid();
};
