#pragma once
// The batch map dialog "批量成图": the user lists the maps of a batch run. The data grid holds
// one row per entry of the dialog's own parameter list; the step grid and the controls between
// the grids show the parameters and steps of the selected entry. The dialog saves and reads
// whole lists and single entries as batch parameter files, proposes level ranges and steps
// through the batch map tool, and makes no map itself: "运行" stores the grids into the list
// and closes.
//
// Callers: construct; SetFaciesPlane; DoModal; on IDOK GetParas() (before the dialog is
// destroyed: its destructor empties the list).
//
// Grids and list stay in step: data row r (r >= 1) is entry r - 1, step row k is step k - 1 of
// the selected entry; the grid texts reach the entries only through SaveDataGrid and
// SaveParaGrid.
#include <string>
#include <vector>

#include "operations/MutiContourPara.h"
#include "platform/style/LogStyle.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GridCtrl.h"

class CWellDataManager;

namespace multidialog {
constexpr int IDC_DATA_GRID = 6586;
constexpr int IDC_STEP_GRID = 6597;
constexpr int IDC_DECIMALS = 6588;
constexpr int IDC_METHOD = 6536;
constexpr int IDC_GRID_STEP = 6519;
constexpr int IDC_NULL_VALUE = 6634;
constexpr int IDC_NULL_DEAL = 6523;
constexpr int IDC_SUB_VALUE = 6635;
constexpr int IDC_START = 6590;
constexpr int IDC_STOP = 6592;
constexpr int IDC_INTERVAL = 6591;
constexpr int IDC_CREATE_STEPS = 6595;
constexpr int IDC_FONT = 6596;
constexpr int IDC_LABEL_BEGIN = 6594;
constexpr int IDC_LABEL_INTERVAL = 6593;
constexpr int IDC_ADD_ROW = 6598;
constexpr int IDC_DELETE_ROW = 6599;
constexpr int IDC_SAVE_LIST = 6603;
constexpr int IDC_READ_LIST = 6604;
constexpr int IDC_STATISTICS = 6558;
constexpr int IDC_ADD_STEP = 6600;
constexpr int IDC_INSERT_STEP = 6601;
constexpr int IDC_DELETE_STEP = 6602;
constexpr int IDC_SAVE_ONE = 6605;
constexpr int IDC_READ_ONE = 6606;
constexpr int IDC_FLIP = 6607;

// Data grid columns.
constexpr int kColEnable = 0;
constexpr int kColType = 1;
constexpr int kColMapName = 2;
constexpr int kColUnit = 3;
constexpr int kColWellData = 4;
constexpr int kColPointData = 5;
constexpr int kColBoundary = 6;
constexpr int kColFault = 7;
constexpr int kColParaFile = 8;
constexpr int kColLineLayer = 9;
constexpr int kColFillLayer = 10;

// Type texts of the data grid: the list offers the first three; a sand-control entry (from a
// file) shows as the fourth.
inline constexpr const char* kTypeContour = "等值图";
inline constexpr const char* kTypeZoning = "区划图";
inline constexpr const char* kTypeFacies = "沉积相图";
inline constexpr const char* kTypeSandControl = "连通分布图";

inline constexpr const char* NO_STEP_ROW_MESSAGE = "没有选中的行，加在末尾";
inline constexpr const char* NO_PARA_FILE_MESSAGE = "没有选择要保存的文件!";
inline constexpr const char* LIST_FILE_FILTER = "MContour File(*.txt)|*.txt|AllFiles(*.*)|*.*|";
inline constexpr const char* LIST_FILE_EXTENSION = "批量成图";

constexpr COLORREF kSelectedRowColour = 0x00FFFF;
constexpr COLORREF kLayerCellColour = 0xFEEEC5;
}  // namespace multidialog

class CDialogMutilContour : public CDialog {
public:
    CDialogMutilContour();
    ~CDialogMutilContour() override;

    // The well database of the tables, columns and units; the process-wide one when none.
    void SetFaciesPlane(CWellDataManager* wells) { m_pWellDataManager = wells; }
    CMutiContourParaManager* GetParas() { return &m_Paras; }

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnNotify(const NM_GRIDVIEW& notification) override;

    // Handlers.
    void OnCbnSelchangeCombotype();
    void OnCbnSelchangeCombonulldeal();
    void OnBnClickedButtonadd();
    void OnBnClickedButtondel();
    void OnBnClickedButtondo();
    void OnBnClickedOk();
    void OnBnClickedButtonsetadd();
    void OnBnClickedButtonsetinsert();
    void OnBnClickedButtonsetdel();
    void OnBnClickedButtonsave();
    void OnBnClickedButtonread();
    void OnBnClickedButtonsaveone();
    void OnBnClickedButtonreadone();
    void OnBnClickedButtonflip();
    void OnBnClickedButtonStat();

    // Grid and list transfer.
    void AddOneDataRow();
    void AddOneSetRow(const std::string& text, COLORREF colour, int row, int flag);
    void SaveDataGrid();
    void SaveParaGrid();
    void UpdateDataGrid();
    void UpdateParaGrid();
    void DrawSelectDataGridRow();
    void EnableMiddleContrls(int isFacies, int isContour, int row, int column);
    void CalculateLineColor();
    void CalculateFillColor();
    // Reads a list as "读取" does; false (the list and grids as they were) when it cannot.
    bool ReadList(const std::string& path);

    // The lists the grids offer.
    const std::vector<std::string>& GetFloatSources() const { return m_FloatWellData; }
    const std::vector<std::string>& GetStringSources() const { return m_StringWellData; }

    // Members the controls edit (the selected entry's values once one is shown).
    int m_iDecimals = 1;                     // combo 6588
    int m_iSelMethod = 0;                    // combo 6536
    float m_fGridStep = 200.0f;              // edit 6519; one value for the whole dialog
    std::string m_strNullValue = "-999.99";  // edit 6634
    int m_iSelDealNull = 0;                  // combo 6523
    std::string m_strSubValue = "0";         // edit 6635
    float m_fStartValue = 0.0f;              // edits 6590, 6592, 6591
    float m_fStopValue = 0.0f;
    float m_fInterval = 1.0f;
    int m_iBeginPos = 400;                   // edit 6594
    int m_iInterval = 800;                   // edit 6593, 0 to 10000
    QWLOGFONT m_LabelFont{};                 // font button 6596
    // A list the dialog opens on, read as "读取" reads one (the host's remembered list);
    // empty: the dialog opens with an empty data grid.
    std::string m_strStartList;

    CGridCtrl m_DataGrid;  // 6586
    CGridCtrl m_SetGrid;   // 6597

private:
    const CWellDataManager& Wells() const;
    void InitDataGrid();
    void InitSetGrid();
    void InitMiddleContrls();
    void GetMapLayers();
    void BuildUsableDataArray(char type, std::vector<std::string>& sources, std::vector<std::string>& points);
    void FillDataRow(int row, const MutiContourSinglePara& entry);
    void SwitchSourceColumns(int row);
    void ProposeRange();
    void RenumberStepRows();
    std::string CalcTypeText(int type) const;
    bool HasDataRows() const { return m_DataGrid.GetRowCount() > 1; }

    CMutiContourParaManager m_Paras;
    CWellDataManager* m_pWellDataManager = nullptr;  // borrowed
    std::vector<std::string> m_TypeList{multidialog::kTypeContour, multidialog::kTypeZoning,
                                        multidialog::kTypeFacies};
    std::vector<std::string> m_MapNameList;
    std::vector<std::string> m_UnitList;
    std::vector<std::string> m_FloatWellData, m_StringWellData;
    std::vector<std::string> m_FloatPointData, m_StringPointData;
    std::vector<std::string> m_LayerList{"Sand", "ContourFill", "ContourLine", "FaciesLine", "FaciesPolygon"};
    std::vector<std::string> m_DecimalsList{"0 位", "1 位", "2 位", "3 位"};
    std::vector<std::string> m_MethodList{"距离加权"};
    std::vector<std::string> m_NullDealList{"忽略", "固定值", "空白"};
};
