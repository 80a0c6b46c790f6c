#pragma once
// The network dialog "构建三角网" of the network-only run: faults and data points taking part,
// the grid size (proposed from the map's extent), the name the network is saved under and,
// when the data points control the network, the sources A and B. It edits the process-wide
// contour configuration in place and saves it on OK.
//
// Callers: construct; set the extent (m_dMinX ... m_dMaxY); fill m_DataNames; DoModal in a
// loop as long as the caller declines to overwrite a network of the chosen name. The size is
// proposed on the first showing only, so a size typed before such a decline stays.
#include <string>

#include "dialogs/ContourDialogBase.h"

class CDlgContourNet : public CContourDialogBase {
public:
    CDlgContourNet();
    ~CDlgContourNet() override;

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // Reactions, as the message map calls them.
    void OnUseData();
    void OnUseB();

    // The integer part of the smaller span / 50, at most 120 (0 for a small extent, which OK
    // then refuses).
    static double ProposedGridStep(double dx, double dy);

    double m_dMinX = 0, m_dMaxX = 0;  // the x extent, set by the caller
    double m_dMinY = 0, m_dMaxY = 0;  // the y extent, set by the caller
    std::string m_strXRange;          // edit 6531
    std::string m_strYRange;          // edit 6533

private:
    void EnableSources();

    bool m_bSizeProposed = false;  // the first showing proposed the grid size
};
