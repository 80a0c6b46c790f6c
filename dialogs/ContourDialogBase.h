#pragma once
// What the dialogs over the contour configuration share: the data sources A and B (table,
// column and stratum lists, the remembered source shown and read back), the output-layer
// lists, the step grid with its row buttons and flag-column header clicks, steps from
// levels and the colour-scale files. Each dialog binds the controls it has; a dialog without
// a step grid simply never calls the grid parts.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/ContourDataSource.h"
#include "model/ContourConfig.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GridCtrl.h"

// Shown when the steps are missing or not strictly ascending.
inline constexpr const char* kBadStepsMessage = "等值线间隔设置不正确，不能计算!";

// Layers that hold the map's own furniture, never output.
bool IsReservedLayer(std::string_view name);

// A remembered name: the entry of exactly that text wins; only without one does the list's
// prefix search choose ("Line" must not select "LineA"). Nothing found keeps the selection.
void SelectRememberedName(CComboBox& combo, const std::string& name);

class CContourDialogBase : public CDialog {
public:
    static constexpr int kColorScaleRecord = 153;  // the one record of a colour-scale file
    static constexpr int kLineLayerId = 6552, kFillLayerId = 6553;  // the output-layer combos

    explicit CContourDialogBase(int templateId);
    ~CContourDialogBase() override;

    void SetTraceAdapter(CContourDataSource* adapter) { m_pTraceAdapter = adapter; }

    bool OnNotify(const NM_GRIDVIEW& notification) override;

    // Step-grid buttons.
    void OnCalculateSteps();
    void OnInsert();
    void OnAdd();
    void OnDelete();
    void OnDeleteAll();
    void OnExportColorScale();
    void OnImportColorScale();

    // Colour-scale files: one record, number 153, holding the raw steps. Writing replaces the
    // file whole; false when it could not be written. Reading gives false, the list unchanged,
    // when the file does not open or is not a colour scale.
    static bool WriteColorScale(const std::filesystem::path& path, const std::vector<CONTOURSTEPVALUE>& steps);
    static bool ReadColorScale(const std::filesystem::path& path, std::vector<CONTOURSTEPVALUE>& steps);

    CContourConfig* m_pConfig;                      // the settings being edited, not owned
    CContourDataSource* m_pTraceAdapter = nullptr;  // the adapter that opened the dialog, not owned
    std::vector<std::string> m_DataNames;           // "<table>.<alias>" entries and point-data set names
    std::vector<std::string> m_LayerNames;          // layers of the active map
    CGridCtrl m_GridCtrl;                           // control 6579, the configuration's steps

protected:
    // The controls of one data source and the stratum number behind each stratum entry.
    struct Source {
        int tableId, columnId, stratumId;
        std::string CContourConfig::*field;
        int CContourConfig::*unit;
        std::vector<int> stratumNumbers;
    };

    // Binds the step-grid buttons (the colour-scale buttons differ between templates).
    void BindStepGridButtons(int importId, int exportId);
    // Binds the table, column and stratum reactions of both sources.
    void BindSourceReactions();
    // The output-layer combos: a pick or typed text goes into the configuration at once.
    void BindOutputLayerReactions();
    // Both layer lists without the reserved layers, the remembered names selected and shown.
    void ShowOutputLayers();

    void FillTableList(int comboId);
    void FillColumnList(Source& source);
    void FillStratumList(Source& source);
    void FillLayerList(int comboId);
    // Refills columns (keeping the index) and strata of the source's table.
    void RefillForTable(Source& source);
    // The tables of both sources, the remembered sources and their strata.
    void ShowSources();
    void ShowSource(Source& source);
    // Empty when no column is selected; else "<table>.<column>" with the alias turned back
    // into the column name.
    std::string ReadSource(Source& source);
    // A data-source entry without a dot: a point-data set listed by its name alone.
    bool IsWholeDataName(const std::string& name) const;
    void SelectStratum(Source& source, int stratumNumber);
    int SelectedStratumNumber(Source& source);
    // The network and interpolation dialogs' source checks and read-back: A must have a
    // column and, when its stratum list has entries, a stratum; B the same when used.
    // False after the first message.
    bool CheckAndReadSources();
    bool TakeValues() { return UpdateData(true); }  // false after a refused field
    void RefreshControls() { UpdateData(false); }
    TRACESOURCESETTINGS SourceSettings() const;
    void HandOverSettings();
    virtual void OnTableChanged(Source& source);
    virtual void OnColumnChanged(Source& source);
    virtual void OnStratumChanged(Source& source);
    // A source changed: whatever was loaded from the old one is stale.
    virtual void OnSourceEdited() {}

    void SetUpGrid();
    void FillGrid();
    void ReadGrid();
    // Every grid row into its step; false, with the message, when the steps are missing or
    // not strictly ascending.
    bool ReadAndCheckSteps();

    Source m_sourceA;
    Source m_sourceB;
    bool m_bLeaveOutReservedStrata = true;  // the stratum lists skip names of reserved layers
};
