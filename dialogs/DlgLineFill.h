#pragma once
// The line-and-fill dialog "生成等值线和填充" of the contour-and-fill-only run: the property
// grid to contour, levels proposed over its value range with the colour scheme of the last
// steps kept, the steps with their styles, labels, the line step and the output layers, and
// colour-scale import and export. It edits the process-wide contour configuration in place
// and saves it on OK.
//
// Callers: construct; fill m_LayerNames; DoModal; on IDOK with m_nPropIndex >= 0 contour
// property grid m_nPropIndex of the property data manager with the configuration's settings.
#include <vector>

#include "dialogs/ContourDialogBase.h"
#include "dialogs/ContourLevels.h"

class CDlgLineFill : public CContourDialogBase {
public:
    CDlgLineFill();
    ~CDlgLineFill() override;

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnPropertyChanged();

    // The steps made anew for the levels start, end, interval, keeping the colour scheme:
    // every old anchor (a step whose gradient flag is 0) goes to the same relative place
    // among the new steps, the colours between anchors follow the gradient. Without old
    // steps the fills run blue, cyan, red. On anything but Ok the steps stay as they were.
    static LevelsResult RegenerateSteps(std::vector<CONTOURSTEPVALUE>& steps, double start, double stop,
                                        double interval);

    int m_nPropIndex = 0;  // the chosen property grid, -1 when none; read after OK
    double m_dNiceStartValue = 0;
    double m_dNiceStopValue = 0;
    double m_dNiceInterval = 0;
};
