#pragma once
// The property formula calculator "属性计算公式编辑": the user writes a formula over the
// property grids of the general-data store, tests it (every property counts 1.0), saves it
// to or loads it from a formula file (.FKT), and computes a new property grid from it node
// by node. The dialog is the formula's variable source: variable i is the property at
// index i of the property-grid manager.
//
// Callers: construct; DoModal. On IDOK the new grid is the manager's current property grid.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dialogs/FormulaParser.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CTriangleGrid;

inline constexpr const char* FORMULA_FILE_HEADER = "PARA_PARSE_FILE_HDR";

class CSimplexParserDlg : public CDialog, public CGetVariableValue {
public:
    static constexpr int kFormulaEdit = 6681;
    static constexpr int kResultText = 6682;
    static constexpr int kPropertyList = 6567;
    static constexpr int kNewPropertyName = 6514;
    static constexpr int kTestButton = 6670;
    static constexpr int kClearButton = 6636;
    static constexpr int kUndoButton = 6665;
    static constexpr int kSaveButton = 6637;
    static constexpr int kLoadButton = 6638;

    CSimplexParserDlg();
    ~CSimplexParserDlg() override;

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;  // the "计算" button

    // Test mode (node index negative): records the index and gives 1.0. Otherwise the
    // value of property `index` at the current part and node.
    double GetVariableValue(int index) override;

    // Handlers, as the message map calls them.
    void Insert(const std::string& text);
    void OnClearFormula();
    void OnUndo();
    void OnSelectProperty();
    void OnTest();
    void OnCompute();
    void OnSaveFormula();
    void OnLoadFormula();

    // Formula files: the header line, then the formula, each ending in CR LF, in code page
    // 936. Writing replaces the file only by a complete new one.
    enum class FormulaFileResult { Ok, CannotOpen, NotFormulaFile, NoFormula, BadText };
    static bool WriteFormulaFile(const std::filesystem::path& path, const std::string& formula, std::string& error);
    // The formula is everything after the header line but its last line end, so a formula
    // holding line breaks reads back as it was saved. On anything but Ok the formula is
    // left unchanged.
    static FormulaFileResult ReadFormulaFile(const std::filesystem::path& path, std::string& formula,
                                             std::string& error);

    std::string m_strFormula = "2+3";
    std::string m_strResult = "显示测试结果，属性值都用1代替!";
    std::string m_strPrevFormula = "2+3";         // the undo copy
    std::string m_strFileName = "Test.fkt";       // proposed name in the file dialogs
    int m_nNodeIndex = -1;                        // node the evaluator reads; negative = test mode
    int m_nPartIndex = -1;                        // network part the evaluator reads
    CComboBox m_PropertyList;                     // control 6567
    std::vector<std::string> m_PropertyNames;     // index = variable index
    std::string m_strNewPropertyName = "Default";
    std::set<int> m_UsedVariables;                // variables asked for in the last test

private:
    void PutCaretAtEnd();

    bool m_bFormulaTextFault = false;         // the last test found the formula faulty as text
    std::vector<CTriangleGrid*> m_computeGrids;  // per variable while computing; null when unused
    bool m_bBlankInput = false;               // a variable of the current node has no value
};
