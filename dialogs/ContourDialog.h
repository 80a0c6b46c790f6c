#pragma once
// The step-value dialog "追踪等值线": the user edits the contour steps of a map before it is
// traced, as numeric levels (numeric mode, the default) or as the categories of a
// text-valued property (text mode, which the zoning and sand maps use), each with its pen,
// brush, two colour-gradient flags and a label flag or a connection strength.
//
// It remembers its last lists in the options file ("FloatDataStepValue",
// "StringDataStepValue") and, on the host's request, in the record files
// "FloatDataStepValue.dat" and "StringDataStepValue.dat" in the work path.
//
// Callers: construct; SetTitle; SetFloatValue; numeric mode SetValueRange; SetStepValueArray;
// DoModal; on IDOK GetStepValueArray and the public members.
#include <string>
#include <vector>

#include "model/StepValue.h"
#include "platform/style/LogStyle.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GridCtrl.h"

class CContourDialog : public CDialog {
public:
    static constexpr int kRecordNumber = 153;  // every record of the two record files

    CContourDialog();
    ~CContourDialog() override;

    void SetValueRange(double min, double max) {
        m_dMinValue = min;
        m_dMaxValue = max;
    }
    void SetFloatValue(int floatValue) { m_bFloatValue = floatValue; }
    int GetFloatValue() const { return m_bFloatValue; }
    void SetTitle(const char* title) { m_strTitle = title ? title : ""; }
    void SetStepValueArray(const std::vector<CONTOURSTEPVALUE>& steps) { m_StepValueArray = steps; }
    void GetStepValueArray(std::vector<CONTOURSTEPVALUE>& steps) const { steps = m_StepValueArray; }

    // Grid transfer: step i lives in row i + 1.
    void FillValueToGrid(int i);
    void FillValueToGrid();
    void GetValueFromGrid(int i);
    void GetValueFromGrid();

    void PrepareStepValue();
    void CalculateLineColor();
    void CalculateFillColor();

    // Options-file forms: 1 done, 0 not loaded (or the file could not be written).
    int LoadFloatDataFromXML();
    int SaveFloatDataToXML();
    int LoadStringDataFromXML();
    int SaveStringDataToXML();
    // Record-file forms: 1 done, 0 when the file cannot be opened or written.
    int LoadFloatDataFromFile();
    int SaveFloatDataToFile();
    int LoadStringDataFromFile();
    int SaveStringDataToFile();

    void OnButtonCreate();
    void OnButtonInsert();
    void OnButtonAdd();
    void OnButtonDelete();
    void OnButtonUp();
    void OnButtonDown();
    void OnButtonChangeLine();
    void OnButtonChangeFill();

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    bool OnNotify(const NM_GRIDVIEW& notification) override;

    // Members, all public: the callers read some after OK.
    int m_bFloatValue = 1;          // 1 numeric mode, 0 text mode
    std::string m_strTitle;         // caption instead of the template's when not empty
    double m_dMinValue = 0.0;       // value range of the data (numeric mode)
    double m_dMaxValue = 0.0;
    std::vector<CONTOURSTEPVALUE> m_StepValueArray;  // the live list
    double m_dStartValue = 0.0;     // levels of the live list (numeric mode)
    double m_dStopValue = 0.0;
    double m_dInterval = 0.0;
    double m_dSavedMinValue = 0.0;  // the remembered range and levels
    double m_dSavedMaxValue = 0.0;
    double m_dSavedStartValue = 0.0;
    double m_dSavedStopValue = 0.0;
    double m_dSavedInterval = 0.0;
    std::vector<CONTOURSTEPVALUE> m_SavedStepValueArray;  // the remembered list
    double m_dGridStep = 100.0;     // grid step, exposed to the caller
    int m_nLineSpacing = 0;         // rows skipped between the rows the style buttons restyle
    int m_bShowLabel = 0;           // label flag remembered with the levels
    QWLOGFONT m_LabelFont;          // label font
    double m_dLabelDistance = 50.0; // label spacing in 0.01 mm, as stored
    double m_dLabelDistanceMm = 0.5;  // the same in mm, as edited
    int m_bShowContour = 1;
    int m_bShowFill = 1;
    int m_bCalculateArea = 0;       // area report requested (zoning and sand callers)
    int m_bEnableDelete = 1;        // 0 disables 删除
    int m_bEnableAdd = 1;           // 0 disables 增加 and 插入

    CGridCtrl m_GridCtrl;           // control 6579

private:
    bool IsNumeric() const { return m_bFloatValue != 0; }
    int Decimals() const;
    void SetUpGrid();
    void SelectRow(int row);
    // Remembered text list := live list merged in, every category kept with its last style.
    void MergeStringData();
    void RestyleRows(int col);
};

// Puts the steps whose texts `order` knows into the order they have there, within the
// positions they hold in `steps`: for each pair x before y of `order` whose last positions in
// `steps` are in the other order, the two steps of `steps` are swapped. Others stay put.
void ReorderLikeByPairs(std::vector<CONTOURSTEPVALUE>& steps, const std::vector<CONTOURSTEPVALUE>& order);
