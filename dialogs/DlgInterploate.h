#pragma once
// The interpolation dialog "等值线插值" of the interpolation-only run: the saved network to
// interpolate on, the name of the property grid to make, the method and its smoothing,
// faults, the value transform Y = aX + b, missing values, a control-line layer and the data
// sources A and B. It edits the process-wide contour configuration in place, never saves it,
// and on OK hands the adapter its sources and missing-value settings and checks through it
// that the sources hold values.
//
// Callers: construct; SetTraceAdapter; fill m_LayerNames and m_DataNames; DoModal in a loop
// as long as the caller declines to overwrite a property of the chosen name; on IDOK
// interpolate on network m_nNetIndex of the grid data manager.
#include "dialogs/ContourDialogBase.h"

class CDlgInterploate : public CContourDialogBase {
public:
    CDlgInterploate();
    ~CDlgInterploate() override;

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnUseB();

    int m_nNetIndex = 0;  // the chosen network in the grid data manager; read after OK

private:
    void EnableSourceB();
};
