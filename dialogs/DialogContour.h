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

#include "dialogs/ContourDataSource.h"
#include "model/ContourConfig.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GridCtrl.h"

class CDialogContour : public CDialog {
public:
    static constexpr int kColorScaleRecord = 153;  // the one record of a colour-scale file

    CDialogContour();
    ~CDialogContour() override;

    void SetTraceAdapter(CContourDataSource* adapter) { m_pTraceAdapter = adapter; }

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    bool OnNotify(const NM_GRIDVIEW& notification) override;

    // Buttons and reactions, as the message map calls them.
    void OnStatistics();
    void OnCalculateSteps();
    void OnInsert();
    void OnAdd();
    void OnDelete();
    void OnDeleteAll();
    void OnExportColorScale();
    void OnImportColorScale();
    void OnCoefAChanged();
    void OnCoefBChanged();
    void OnMethodChanged();

    // Colour-scale files: one record, number 153, holding the raw steps. Writing replaces the
    // file whole; false when it could not be written. Reading gives false, the list unchanged,
    // when the file does not open or is not a colour scale.
    static bool WriteColorScale(const std::filesystem::path& path, const std::vector<CONTOURSTEPVALUE>& steps);
    static bool ReadColorScale(const std::filesystem::path& path, std::vector<CONTOURSTEPVALUE>& steps);

    CContourConfig* m_pConfig;                  // the settings being edited, not owned
    CContourDataSource* m_pTraceAdapter = nullptr;  // the adapter that opened the dialog, not owned
    std::vector<std::string> m_DataNames;       // "<table>.<alias>" entries and point-data set names
    std::vector<std::string> m_LayerNames;      // layers of the active map
    int m_bDataLoaded = 0;                      // statistics loaded the data set since the last source change
    std::string m_strStatistics = "统计后显示最大最小值";
    double m_dRawStartValue;                    // levels in data units, before Y = aX + b
    double m_dRawStopValue;
    double m_dRawInterval;
    CGridCtrl m_GridCtrl;                       // control 6579, the configuration's steps

private:
    // The controls of one data source and the stratum number behind each stratum entry.
    struct Source {
        int tableId, columnId, stratumId;
        std::string CContourConfig::*field;
        int CContourConfig::*unit;
        std::vector<int> stratumNumbers;
    };

    void FillTableList(int comboId);
    void FillColumnList(Source& source);
    void FillStratumList(Source& source);
    void FillLayerList(int comboId);
    // Refills columns (keeping the index) and strata of the source's table.
    void RefillForTable(Source& source);
    void ShowSource(Source& source);
    // Empty when no column is selected; else "<table>.<column>" with the alias turned back
    // into the column name.
    std::string ReadSource(Source& source);
    // A data-source entry without a dot: a point-data set listed by its name alone.
    bool IsWholeDataName(const std::string& name) const;
    void SelectStratum(Source& source, int stratumNumber);
    int SelectedStratumNumber(Source& source);
    void EnableSourceB();
    void EnableMethodFields();
    bool TakeValues();  // the controls into the configuration; false after a refused field
    bool ReadSources();
    TRACESOURCESETTINGS SourceSettings() const;
    void HandOverSettings();
    void SetUpGrid();
    void FillGrid();
    void ReadGrid();
    void RefreshControls() { UpdateData(false); }
    void OnTableChanged(Source& source);
    void OnColumnChanged(Source& source);
    void OnStratumChanged(Source& source);
    void ApplyTransform(bool swapWhenDescending);

    Source m_sourceA;
    Source m_sourceB;
};
