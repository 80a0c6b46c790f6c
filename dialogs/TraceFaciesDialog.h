#pragma once
// The facies map dialog "生成沉积相图": the facies data (table and column, or a point-data set)
// with its stratum, the handling of wells without a facies, the fault use and the two output
// layers. The caller fills the lists and the starting values, gives it the well database,
// runs it modally and on IDOK reads the results from the members.
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class CWellDataManager;

class CTraceFaciesDialog : public CDialog {
public:
    CTraceFaciesDialog();
    ~CTraceFaciesDialog() override;

    // The well database of the stratum lists and column names; the process-wide one when
    // none is given.
    void SetWellDataManager(CWellDataManager* wells) { m_pWellDataManager = wells; }

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnUseBoundary();
    void OnTableChanged();

    std::vector<std::string> m_DataNames;    // "<table>.<alias>" entries and point-data set names
    std::string m_strDataName;               // the chosen "<table>.<column>"
    int m_bUseBoundary = 1;                  // hidden check, passed through
    std::string m_strTitle;                  // window caption
    std::vector<std::string> m_LayerNames;   // all layers of the active map
    std::string m_strLineLayer;              // boundary-line layer
    std::string m_strFillLayer;              // colour-fill layer
    int m_bClearLineLayer = 1;               // hidden checks, passed through
    int m_bClearFillLayer = 1;
    std::vector<std::string> m_FaciesCodes;  // offered for the fixed facies
    int m_iAbsence = 0;                      // 0 ignore, 1 fixed facies, 2 leave blank
    std::string m_strFixedFacies;            // the facies of mode 1
    std::string m_strStratumName;            // chosen stratum of a stratum table, empty when none
    int m_iStratumIndex = -1;                // the stratum's position in the list, -1 when none
    int m_bUseFault = 0;

private:
    const CWellDataManager& Wells() const;
    void RefillForTable();

    CWellDataManager* m_pWellDataManager = nullptr;  // borrowed
    // The settings the dialog opened with, selected again whenever a new table has them.
    std::string m_rememberedColumn;
    std::string m_rememberedStratum;
};
