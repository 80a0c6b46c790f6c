/*
 * Lets the user build a formula over the stored property grids, try it, keep it in a file and turn
 * it into a new grid. Buttons and the property list append text through Insert, while UpdateData
 * carries text between controls and members. Test and compute both give this object to a
 * CFormulaParser as its source of property values. The node index steers GetVariableValue:
 * negative means test mode, otherwise a real node is read. OnCompute starts with OnTest because
 * the test refreshes the members, judges the text and collects the properties whose grids are then
 * locked and read.
 */
#include "dialogs/SimplexParserDlg.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/config/AtomicFile.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Encoding.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProcessDialog.h"
#include "resources/DialogTemplates.h"

namespace {

constexpr const char* kFileFilter = "Formula (*.FKT)|*.FKT|All Files (*.*)|*.*||";
constexpr const char* kWhiteSpace = " \t\r\n\v\f";

struct InsertButton {
    int id;
    const char* text;
};
// Function entries carry their opening bracket, so the user has to add the closing one. Ids 6665
// and 6670 are absent because they belong to the undo and test buttons.
constexpr InsertButton kInsertButtons[] = {
    {6639, "sin("},   {6640, "arcsin("}, {6641, "sinh("}, {6642, "arsinh("}, {6643, "cos("}, {6644, "arccos("},
    {6645, "cosh("},  {6646, "arcosh("}, {6647, "tan("},  {6648, "arctan("}, {6649, "tanh("}, {6650, "artanh("},
    {6651, "exp("},   {6652, "ln("},     {6653, "int("},  {6654, "abs("},    {6655, "10^"},   {6656, "log("},
    {6657, "rad("},   {6658, "deg("},    {6659, "^2"},    {6660, "sqr("},    {6661, "("},     {6662, ")"},
    {6663, "/"},      {6664, "*"},       {6666, "-"},     {6667, "+"},       {6668, "."},     {6669, "^"},
};
constexpr int kFirstDigitButton = 6671;  // 6671 to 6680 insert 0 to 9

// Characters the evaluator trims from the front (all of them one byte), so that its
// positions can be found again in the edit's text.
int LeadingWhiteSpace(const std::string& text) {
    // Text made up of white space alone has no such character, so its whole length counts as
    // leading.
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    return static_cast<int>(first == std::string::npos ? text.size() : first);
}

}  // namespace

CSimplexParserDlg::CSimplexParserDlg() : CDialog(res::GetDialogTemplate(res::IDD_FORMULA_CALCULATOR)) {
    for (const InsertButton& b : kInsertButtons) {
        const std::string text = b.text;
        // The handler runs long after this loop, so it holds its own copy of the text.
        OnClicked(b.id, [this, text] { Insert(text); });
    }
    for (int digit = 0; digit <= 9; ++digit)
        OnClicked(kFirstDigitButton + digit, [this, digit] { Insert(std::to_string(digit)); });
    OnClicked(kClearButton, [this] { OnClearFormula(); });
    OnClicked(kUndoButton, [this] { OnUndo(); });
    OnClicked(kSaveButton, [this] { OnSaveFormula(); });
    OnClicked(kLoadButton, [this] { OnLoadFormula(); });
    OnClicked(kTestButton, [this] { OnTest(); });
    OnSelChange(kPropertyList, [this] { OnSelectProperty(); });
}

CSimplexParserDlg::~CSimplexParserDlg() = default;

// One exchange carries formula, result and new name together. A handler that changes one member
// therefore reads with UpdateData(true) before it writes with UpdateData(false), or text typed in
// the other fields would be replaced by older member values.
void CSimplexParserDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, kFormulaEdit, m_strFormula);
    DDX_Text(pDX, kResultText, m_strResult);
    DDX_Control(pDX, kPropertyList, m_PropertyList);
    DDX_Text(pDX, kNewPropertyName, m_strNewPropertyName);
}

int CSimplexParserDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Read afresh on every opening, so a second run does not list the names twice.
    m_PropertyNames.clear();
    CTriangleGridManager* manager = CGeneralDataManager::Instance()->GetPropDataManager();
    const int count = manager->GetGridCount();
    // List position, name index and manager index are the same i. GetVariableValue relies on this
    // when it passes a variable index on to the manager.
    for (int i = 0; i < count; ++i) {
        std::string name = manager->GetGridName(i);
        m_PropertyList.InsertString(i, name);
        m_PropertyNames.push_back(std::move(name));
    }
    if (count > 0) m_PropertyList.SetCurSel(0);
    return 1;
}

void CSimplexParserDlg::PutCaretAtEnd() {
    CEdit& edit = Edit(kFormulaEdit);
    const int length = edit.GetTextLength();
    edit.SetSel(length, length);
}

// Text goes to the end of the formula, wherever the caret stands. The formula as it was, including
// hand-typed changes, becomes the undo copy, so one step back is kept.
void CSimplexParserDlg::Insert(const std::string& text) {
    UpdateData(true);
    m_strPrevFormula = m_strFormula;
    m_strFormula += text;
    UpdateData(false);
    SetFocus(kFormulaEdit);
    PutCaretAtEnd();
}

void CSimplexParserDlg::OnClearFormula() {
    UpdateData(true);
    m_strPrevFormula = m_strFormula;
    m_strFormula.clear();
    UpdateData(false);
}

void CSimplexParserDlg::OnUndo() {
    UpdateData(true);
    // Swapping rather than copying makes a second undo bring back what the first one removed.
    std::swap(m_strFormula, m_strPrevFormula);
    UpdateData(false);
}

void CSimplexParserDlg::OnSelectProperty() {
    UpdateData(true);
    if (m_PropertyList.GetCurSel() < 0) return;
    // The angle brackets mark the name as a property within the formula. Insert also saves the
    // undo copy and returns the focus to the edit.
    Insert("<" + m_PropertyList.GetWindowText() + ">");
}

// Serves the parser in both modes. While a grid is computed the value comes from the pointers held
// in m_computeGrids; an index with no pointer there is looked up in the manager.
double CSimplexParserDlg::GetVariableValue(int index) {
    if (m_nNodeIndex < 0) {
        m_UsedVariables.insert(index);
        return 1.0;
    }
    CTriangleGrid* grid = nullptr;
    if (index >= 0 && index < static_cast<int>(m_computeGrids.size()))
        grid = m_computeGrids[static_cast<std::size_t>(index)];
    if (!grid) grid = CGeneralDataManager::Instance()->GetPropDataManager()->GetGrid(index);
    // The message counts properties from 1, so index 0 is reported as property 1.
    if (!grid) throw CInvalidArgException("没有第 " + std::to_string(index + 1) + " 个属性的数据场");
    const double value = grid->GetNodeValue(m_nPartIndex, m_nNodeIndex);
    // FLT_MAX marks a node without a value. The flag is needed because arithmetic could turn the
    // marker into an ordinary-looking number, for example when it is divided by itself.
    if (value == FLT_MAX) m_bBlankInput = true;
    return value;
}

void CSimplexParserDlg::OnTest() {
    // The set must describe this formula alone, or OnCompute would demand grids that only an
    // earlier formula used.
    m_UsedVariables.clear();
    UpdateData(true);
    // Puts GetVariableValue into test mode for the evaluation below.
    m_nNodeIndex = m_nPartIndex = -1;
    CFormulaParser parser(this);
    parser.SetVariables(m_PropertyNames);
    unsigned short position = 0;
    std::string message;
    const double value = parser.Evaluate(m_strFormula, position, message);
    m_bFormulaTextFault = parser.HasTextFault();

    SetFocus(kFormulaEdit);
    // There are three outcomes: a nonzero position locates an error in the text, a message without
    // a position is a calculation error, and neither means the value can be shown with six
    // decimals.
    if (position != 0) m_strResult = message;
    else if (!message.empty()) m_strResult = "计算错误: " + message;
    else m_strResult = FormatFixed(value, 6);
    // Writing the edit's text resets its selection, so the selection comes after.
    UpdateData(false);
    if (position != 0) {
        // Position counts from 1 in the trimmed text. For two spaces followed by "2+*3", position
        // 3 gives at = 2 + 3 = 5, and selecting 4 to 5 marks the asterisk.
        const int at = LeadingWhiteSpace(m_strFormula) + position;
        Edit(kFormulaEdit).SetSel(at - 1, at);
    } else {
        PutCaretAtEnd();
    }
}

// The base handler is not called, so the dialog stays open until OnCompute succeeds and ends it.
void CSimplexParserDlg::OnOK() { OnCompute(); }

// Runs the checks, then fills a copy of one input grid node by node. A calculation error in the
// test does not stop it: 1/(<A>-1) divides by zero when A counts as 1.0, yet may be valid at real
// nodes.
void CSimplexParserDlg::OnCompute() {
    OnTest();
    // A formula the test found faulty as text would fill the grid from a part of it.
    if (m_bFormulaTextFault) {
        AfxMessageBox("公式有错误，不能生成新的场数据！");
        return;
    }
    CTriangleGridManager* manager = CGeneralDataManager::Instance()->GetPropDataManager();
    // OnTest has already read the controls, so this is the name now in the field. Trimming serves
    // only the empty check; the search and the new grid use the name as typed.
    const std::string name = m_strNewPropertyName;
    if (Trim(name, kWhiteSpace).empty()) {
        AfxMessageBox("新生成的属性名不能为空!");
        return;
    }
    if (manager->FindGrid(name) >= 0) {
        AfxMessageBox("场数据不能重名!");
        return;
    }
    // A formula such as "2+3" asks for no property, so there would be no grid to take the node
    // layout from.
    if (m_UsedVariables.empty()) {
        AfxMessageBox("没有属性参与计算，不能生成新的场数据！");
        return;
    }
    // Has one slot per property so that a variable index can be used directly. Slots of properties
    // the formula does not use stay null.
    std::vector<CTriangleGrid*> grids(m_PropertyNames.size(), nullptr);
    for (int index : m_UsedVariables) {
        CTriangleGrid* grid = index < static_cast<int>(grids.size()) ? manager->GetGrid(index) : nullptr;
        if (!grid) {
            AfxMessageBox("没有数据场参与计算!");
            return;
        }
        grids[static_cast<std::size_t>(index)] = grid;
    }
    // The set is sorted, so this is the used property with the lowest index. It is the yardstick
    // for the node counts and the model for the result.
    CTriangleGrid* first = grids[static_cast<std::size_t>(*m_UsedVariables.begin())];

    auto result = std::make_unique<CTriangleGrid>();
    int failedNodes = 0;
    {
        // Registered grids may be filled by a worker; read them under their locks.
        std::vector<std::unique_lock<std::mutex>> locks;
        // Each index occurs once in the set, so no grid is locked twice, and the locks are taken
        // in ascending index order. They are held until the result is complete.
        for (int index : m_UsedVariables) locks.push_back(grids[static_cast<std::size_t>(index)]->LockContent());
        for (int index : m_UsedVariables) {
            const CTriangleGrid* grid = grids[static_cast<std::size_t>(index)];
            // Values are combined by part and node number, so both the number of parts and the
            // node count of each part must agree. Equal totals would not be enough.
            bool same = grid->GetRegionCount() == first->GetRegionCount();
            for (int p = 0; same && p < first->GetRegionCount(); ++p)
                same = grid->GetNodeCount(p) == first->GetNodeCount(p);
            if (!same) {
                // The locks go before the message box opens, or a worker would have to wait until
                // the user closes it.
                locks.clear();
                AfxMessageBox("场数据的网格点的个数不一样多，不能计算!");
                return;
            }
        }

        CFormulaParser parser(this);
        parser.SetVariables(m_PropertyNames);
        // The copy supplies the parts and nodes, and the loop below overwrites its values. The
        // name is set afterwards so that copying cannot replace it.
        first->CopyTo(result.get());
        result->SetName(name);
        m_computeGrids = grids;
        CProcessDialog* progress = AfxGetProcessDialog();
        unsigned short position = 0;
        std::string message;
        for (int p = 0; p < result->GetRegionCount(); ++p) {
            const int n = result->GetNodeCount(p);
            progress->SetTitle("场数据计算......");
            progress->SetMaxValue(n);
            // Limits progress updates to about a hundred per part: 250 nodes give a stride of 2.
            // The lower bound of 1 avoids a remainder by zero for parts with fewer than 100 nodes.
            const int stride = std::max(1, n / 100);
            for (int k = 0; k < n; ++k) {
                m_nPartIndex = p;
                m_nNodeIndex = k;
                // Reset for each node, or one blank input would blank all the nodes after it.
                m_bBlankInput = false;
                double value = parser.Evaluate(m_strFormula, position, message);
                // A node without an input value has none either; a node whose evaluation
                // failed gets no value rather than the stand-in the evaluator returns.
                if (m_bBlankInput) {
                    // Blank input is tested before failure, so such nodes are not counted among
                    // the errors reported at the end.
                    value = FLT_MAX;
                } else if (!message.empty() || !std::isfinite(value)) {
                    value = FLT_MAX;
                    ++failedNodes;
                }
                result->SetNodeValue(p, k, value);
                if ((k + 1) % stride == 0 || k + 1 == n) progress->SetPos(k + 1);
            }
            progress->Uninitialize();
        }
        // Done after the last node, since the range depends on the values just written.
        result->UpdateValueRange();
        // The borrowed pointers are dropped and the indices return to test mode before the locks
        // are released.
        m_computeGrids.clear();
        m_nPartIndex = m_nNodeIndex = -1;
    }

    // Ownership passes to the manager and result is empty from here on. The new grid is then made
    // current as the last one in the list.
    manager->AddGrid(std::move(result));
    manager->SetCurrentGrid(manager->GetGridCount() - 1);
    if (failedNodes == 0)
        AfxMessageBox("计算完成");
    else
        AfxMessageBox("计算完成，其中 " + std::to_string(failedNodes) + " 个网格点计算出错（如分母为0），这些点没有值!");
    EndDialog(IDOK);
}

bool CSimplexParserDlg::WriteFormulaFile(const std::filesystem::path& path, const std::string& formula,
                                         std::string& error) {
    std::string bytes = std::string(FORMULA_FILE_HEADER) + "\r\n";
    try {
        bytes += Utf8ToCp936(formula);
    } catch (const CEncodingException&) {
        // Text that code page 936 cannot hold is refused before the disk is touched, so an
        // existing file keeps its content.
        error = "公式中有不能存入公式文件的文字";
        return false;
    }
    bytes += "\r\n";
    return WriteFileAtomically(path, bytes, error);
}

CSimplexParserDlg::FormulaFileResult CSimplexParserDlg::ReadFormulaFile(const std::filesystem::path& path,
                                                                      std::string& formula, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error)) return FormulaFileResult::CannotOpen;
    const std::size_t lineEnd = bytes.find('\n');
    // Without a line feed this takes the whole file, so a file holding just the header passes the
    // header check and is then reported as having no formula.
    std::string header = bytes.substr(0, lineEnd);
    if (!header.empty() && header.back() == '\r') header.pop_back();
    if (header != FORMULA_FILE_HEADER) return FormulaFileResult::NotFormulaFile;
    if (lineEnd == std::string::npos || lineEnd + 1 == bytes.size()) return FormulaFileResult::NoFormula;
    std::string text = bytes.substr(lineEnd + 1);
    // One line end at most is removed. A saved empty formula leaves just CR LF here and reads back
    // as empty text with Ok.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    try {
        // If the conversion throws, the assignment does not happen and the caller's formula is
        // untouched.
        formula = Cp936ToUtf8(text);
    } catch (const CEncodingException&) {
        error = "公式文件中有不能识别的文字";
        return FormulaFileResult::BadText;
    }
    return FormulaFileResult::Ok;
}

void CSimplexParserDlg::OnSaveFormula() {
    UpdateData(true);
    // A save dialog that insists on an existing file could never make a new one.
    CFileDialog dialog(false, "FKT", m_strFileName, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, kFileFilter);
    if (dialog.DoModal() != IDOK) return;
    std::string error;
    if (!WriteFormulaFile(dialog.GetPathName(), m_strFormula, error))
        AfxMessageBox("公式文件保存失败: " + error);
}

void CSimplexParserDlg::OnLoadFormula() {
    // Read first, so that writing the controls back keeps what the user typed elsewhere.
    UpdateData(true);
    CFileDialog dialog(true, "FKT", m_strFileName, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       kFileFilter);
    if (dialog.DoModal() != IDOK) return;
    std::string formula, error;
    switch (ReadFormulaFile(dialog.GetPathName(), formula, error)) {
        case FormulaFileResult::Ok:
            // The replaced formula stays one undo away.
            m_strPrevFormula = std::move(m_strFormula);
            m_strFormula = std::move(formula);
            break;
        case FormulaFileResult::CannotOpen: AfxMessageBox("不能打开公式文件: " + error); break;
        case FormulaFileResult::NotFormulaFile: AfxMessageBox("不是公式文本文件!"); break;
        case FormulaFileResult::NoFormula: AfxMessageBox("公式文件中没有公式!"); break;
        case FormulaFileResult::BadText: AfxMessageBox(error + "!"); break;
    }
    // Runs after failures too; the formula member is then unchanged, so the edit shows the same
    // text as before.
    UpdateData(false);
}
