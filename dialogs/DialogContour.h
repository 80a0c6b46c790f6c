#pragma once
// The contour settings dialog "等值线追踪设置": every setting of the main contour map — data
// sources A and B with their strata, missing values, network and interpolation, the value
// transform Y = aX + b, the steps with their styles, labels, saved grid and property names
// and the output layers. It edits the process-wide contour configuration in place (Cancel
// leaves the edits in memory, unsaved; OK saves), loads the data on demand through the
// adapter that opened it to show statistics and propose levels, and on OK hands the adapter
// its sources, layers and missing-value settings. It also exports and imports colour scales
// (the step list) as record files.
//
// Callers: construct; SetTraceAdapter; fill m_LayerNames and m_DataNames; DoModal; on IDOK
// read the configuration and m_bDataLoaded.
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/ContourDialogBase.h"

class CDialogContour : public CContourDialogBase {
public:
    CDialogContour();
    ~CDialogContour() override;

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // Buttons and reactions, as the message map calls them.
    void OnStatistics();
    void OnCoefAChanged();
    void OnCoefBChanged();
    void OnMethodChanged();

    int m_bDataLoaded = 0;                      // statistics loaded the data set since the last source change
    std::string m_strStatistics = "统计后显示最大最小值";
    double m_dRawStartValue;                    // levels in data units, before Y = aX + b
    double m_dRawStopValue;
    double m_dRawInterval;

private:
    void OnSourceEdited() override { m_bDataLoaded = 0; }
    void EnableSourceB();
    void EnableMethodFields();
    bool ReadSources();
    void ApplyTransform(bool swapWhenDescending);
};
