/*
 * Keeps a grid as a list of column descriptions and a list of rows, each row holding one cell per
 * column. Program calls such as SetItemText write cells directly and tell the owner nothing. User
 * actions do tell it: an edit passes the checks on the column's kind and then UserEdit, which
 * notifies the owner before and after the change, while clicks set focus and selection first and
 * notify afterwards. Focus and selection are stored as indexes, so row operations have to adjust
 * or clear them.
 */
#include "platform/ui/GridCtrl.h"

#include <algorithm>
#include <ostream>

#include "platform/framework/Exceptions.h"
#include "platform/ui/StylePickers.h"

// The heading is an ordinary cell text in row 0, so a grid without rows gets one first. Each
// existing row then grows by one cell, which keeps At from indexing past a row's end. Returns the
// new index: the third column added gives 2.
int CGridCtrl::InsertColumn(std::string_view heading, unsigned format, int maxLength, int kind,
                            const std::vector<std::string>& list) {
    if (m_rows.empty()) m_rows.emplace_back();
    Column column;
    column.format = format;
    column.maxLength = maxLength;
    column.kind = kind;
    column.list = list;
    m_columns.push_back(std::move(column));
    for (auto& row : m_rows) row.emplace_back();
    m_rows[0].back().text = std::string(heading);
    return GetColumnCount() - 1;
}

void CGridCtrl::SetColumnWidth(int col, int width) {
    CheckIndex("grid column", col, GetColumnCount());
    m_columns[static_cast<std::size_t>(col)].width = width;
}

int CGridCtrl::GetColumnWidth(int col) const {
    CheckIndex("grid column", col, GetColumnCount());
    return m_columns[static_cast<std::size_t>(col)].width;
}

// Changes the description alone: cells already filled keep their text or record. Leaving out the
// list clears the old one.
void CGridCtrl::SetColumnDataType(int col, int kind, const std::vector<std::string>& list) {
    CheckIndex("grid column", col, GetColumnCount());
    m_columns[static_cast<std::size_t>(col)].kind = kind;
    m_columns[static_cast<std::size_t>(col)].list = list;
}

int CGridCtrl::GetColumnDataType(int col) const {
    CheckIndex("grid column", col, GetColumnCount());
    return m_columns[static_cast<std::size_t>(col)].kind;
}

const std::vector<std::string>& CGridCtrl::GetColumnList(int col) const {
    CheckIndex("grid column", col, GetColumnCount());
    return m_columns[static_cast<std::size_t>(col)].list;
}

unsigned CGridCtrl::GetColumnFormat(int col) const {
    CheckIndex("grid column", col, GetColumnCount());
    return m_columns[static_cast<std::size_t>(col)].format;
}

// A negative count becomes 0. Missing header rows are added at the end, but a smaller count
// removes no row: it turns former header rows into ordinary ones.
void CGridCtrl::SetFixedRowCount(int count) {
    m_fixedRows = count < 0 ? 0 : count;
    while (GetRowCount() < m_fixedRows) m_rows.push_back(NewRow());
}

// A row must be made with the current column count, as At checks a column against m_columns and
// not against the row itself.
std::vector<CGridCtrl::Cell> CGridCtrl::NewRow() const { return std::vector<Cell>(m_columns.size()); }

int CGridCtrl::InsertRow(std::string_view text, int position) {
    // In a grid of 5 rows both -1 and GRID_APPEND give position 5.
    if (position < 0 || position >= GetRowCount()) position = GetRowCount();
    m_rows.insert(m_rows.begin() + position, NewRow());
    // Without columns the new row has no cell that could take the text.
    if (!m_columns.empty()) m_rows[static_cast<std::size_t>(position)][0].text = std::string(text);
    // Keeps the focus on the same cell: with the focus in row 3, an insert at 3 moves it to 4 and
    // an insert at 4 leaves it. With no focus the row is -1, below any position.
    if (m_focus.row >= position) ++m_focus.row;
    return position;
}

bool CGridCtrl::DeleteRow(int row) {
    if (row < 0 || row >= GetRowCount()) return false;
    m_rows.erase(m_rows.begin() + row);
    // Focus on the deleted row is dropped; focus further down moves up, so 5 becomes 4 when row 2
    // goes.
    if (m_focus.row == row) m_focus = {};
    else if (m_focus.row > row) --m_focus.row;
    // A selection that includes the deleted row is cleared whole, not shrunk.
    if (m_selection.IsValid() && m_selection.minRow <= row && row <= m_selection.maxRow) m_selection = {};
    return true;
}

void CGridCtrl::DeleteNonFixedRows() {
    // The test matters when the grid has fewer rows than its fixed count: resize would then add
    // rows without cells, and At would index past their end.
    if (GetRowCount() > m_fixedRows) m_rows.resize(static_cast<std::size_t>(m_fixedRows));
    if (m_focus.row >= m_fixedRows) m_focus = {};
    m_selection = {};
}

// The fixed row and column counts and the notification handler stay as they are.
void CGridCtrl::DeleteAllItems() {
    m_rows.clear();
    m_columns.clear();
    m_focus = {};
    m_selection = {};
}

// Checks both indexes before use, so the cell functions built on it need no checks of their own.
// The reference must not be kept across a call that adds or removes rows or columns.
CGridCtrl::Cell& CGridCtrl::At(int row, int col) {
    CheckIndex("grid row", row, GetRowCount());
    CheckIndex("grid column", col, GetColumnCount());
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

const CGridCtrl::Cell& CGridCtrl::At(int row, int col) const {
    CheckIndex("grid row", row, GetRowCount());
    CheckIndex("grid column", col, GetColumnCount());
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void CGridCtrl::SetItemText(int row, int col, std::string_view text) { At(row, col).text = std::string(text); }
std::string CGridCtrl::GetItemText(int row, int col) const { return At(row, col).text; }

// A cell holds a pen or a brush, not both: setting one drops the other, and the getter of the
// dropped kind then returns false.
void CGridCtrl::SetItemLOGGRAPH(int row, int col, const QWLOGPEN& pen) {
    Cell& cell = At(row, col);
    cell.pen = pen;
    cell.brush.reset();
}

void CGridCtrl::SetItemLOGGRAPH(int row, int col, const QWLOGBRUSH& brush) {
    Cell& cell = At(row, col);
    cell.brush = brush;
    cell.pen.reset();
}

bool CGridCtrl::GetItemLOGGRAPH(int row, int col, QWLOGPEN& pen) const {
    const Cell& cell = At(row, col);
    if (!cell.pen) return false;
    pen = *cell.pen;
    return true;
}

bool CGridCtrl::GetItemLOGGRAPH(int row, int col, QWLOGBRUSH& brush) const {
    const Cell& cell = At(row, col);
    if (!cell.brush) return false;
    brush = *cell.brush;
    return true;
}

void CGridCtrl::SetItemBkColour(int row, int col, COLORREF colour) { At(row, col).background = colour; }
COLORREF CGridCtrl::GetItemBkColour(int row, int col) const { return At(row, col).background; }
void CGridCtrl::SetCellChangable(int row, int col, bool changeable) { At(row, col).changeable = changeable; }
bool CGridCtrl::IsCellChangable(int row, int col) const { return At(row, col).changeable; }

// A negative row or column clears the focus. No notification goes out from here.
void CGridCtrl::SetFocusCell(int row, int col) {
    if (row < 0 || col < 0) {
        m_focus = {};
        return;
    }
    At(row, col);  // checks the cell exists
    m_focus = {row, col};
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool repaint) {
    m_selection = {minRow, minCol, maxRow, maxCol};
    if (repaint) Invalidate();
}

void CGridCtrl::EnsureVisible(int row, int col) { m_visibleRequest = {row, col}; }

void CGridCtrl::Notify(int code, int row, int col) {
    if (m_notify) m_notify(NM_GRIDVIEW{GetDlgCtrlID(), code, row, col});
}

// Common path of the EditCell forms. The focus moves before the begin notification, so the owner's
// handler can already read the edited cell from GetFocusCell. The cell for apply is fetched after
// that notification, because a handler that rebuilt the grid would have left an earlier reference
// dangling. When apply refuses, the owner has seen the begin notification but gets no end
// notification.
template <class Apply>
bool CGridCtrl::UserEdit(int row, int col, Apply apply) {
    // With one fixed row, an edit of row 0 is refused here, while a row past the end passes the
    // first test and makes At raise.
    if (row < m_fixedRows || col < m_fixedCols || !At(row, col).changeable || !IsWindowEnabled()) return false;
    SetFocusCell(row, col);
    Notify(GVN_BEGINLABELEDIT, row, col);
    // The owner may have rebuilt the grid when the edit began.
    if (row >= GetRowCount() || col >= GetColumnCount()) return false;
    // It may also have given the column another list: the editor offers the list it then has.
    if (!apply(At(row, col))) return false;
    Notify(GVN_ENDLABELEDIT, row, col);
    return true;
}

// Kind checks come first, so a flag text such as "yes" is refused before any notification. The
// list test waits in the lambda until the owner has been notified and looks the column up again,
// since the handler may have replaced the storage that column refers to.
bool CGridCtrl::EditCell(int row, int col, std::string_view text) {
    if (col < 0 || col >= GetColumnCount()) return false;
    const Column& column = m_columns[static_cast<std::size_t>(col)];
    if (column.kind == GVK_PEN || column.kind == GVK_BRUSH) return false;
    if (column.kind == GVK_FLAG && text != "TRUE" && text != "FALSE") return false;
    return UserEdit(row, col, [&](Cell& cell) {
        const Column& now = m_columns[static_cast<std::size_t>(col)];
        // An empty list puts no limit on the text.
        if (now.kind == GVK_DROPDOWN_LIST && !now.list.empty() &&
            std::find(now.list.begin(), now.list.end(), text) == now.list.end())
            return false;
        cell.text = std::string(text);
        return true;
    });
}

bool CGridCtrl::EditCell(int row, int col, const QWLOGPEN& pen) {
    if (col < 0 || col >= GetColumnCount() || m_columns[static_cast<std::size_t>(col)].kind != GVK_PEN) return false;
    return UserEdit(row, col, [&](Cell& cell) {
        cell.pen = pen;
        cell.brush.reset();
        return true;
    });
}

bool CGridCtrl::EditCell(int row, int col, const QWLOGBRUSH& brush) {
    if (col < 0 || col >= GetColumnCount() || m_columns[static_cast<std::size_t>(col)].kind != GVK_BRUSH) return false;
    return UserEdit(row, col, [&](Cell& cell) {
        cell.brush = brush;
        cell.pen.reset();
        return true;
    });
}

// With single-row selection in a grid of 4 columns, a click on (2,1) focuses that cell and selects
// (2,0)-(2,3). Both are set before the notification, so the handler reads the new state.
void CGridCtrl::ClickCell(int row, int col) {
    SetFocusCell(row, col);
    if (m_singleRow) SetSelectedRange(row, 0, row, GetColumnCount() - 1);
    else SetSelectedRange(row, col, row, col);
    Notify(GVN_SELCHANGED, row, col);
}

// Reports row 0 whatever the number of fixed rows, and leaves focus and selection alone.
void CGridCtrl::ClickHeader(int col) {
    CheckIndex("grid column", col, GetColumnCount());
    Notify(GVN_HEADERCLICK, 0, col);
}

bool CGridCtrl::PickCellStyle(int row, int col, std::string_view title) {
    if (col < 0 || col >= GetColumnCount() || row < m_fixedRows || row >= GetRowCount()) return false;
    const int kind = m_columns[static_cast<std::size_t>(col)].kind;
    const Cell& cell = At(row, col);
    if (!cell.changeable) return false;
    if (kind == GVK_PEN) {
        // The picker works on a copy, or on a default record when the cell has none, so Cancel
        // leaves the cell as it was.
        QWLOGPEN pen = cell.pen.value_or(QWLOGPEN{});
        // EditCell repeats the tests and sends the notifications. It can still refuse, so even a
        // confirmed choice may return false.
        return AfxSelectLineStyle(pen, title) && EditCell(row, col, pen);
    }
    if (kind == GVK_BRUSH) {
        QWLOGBRUSH brush = cell.brush.value_or(QWLOGBRUSH{});
        return AfxSelectFillStyle(brush, title) && EditCell(row, col, brush);
    }
    return false;
}

std::ostream& operator<<(std::ostream& os, const CCellID& cell) {
    return os << "(" << cell.row << "," << cell.col << ")";
}

std::ostream& operator<<(std::ostream& os, const CCellRange& range) {
    return os << "(" << range.minRow << "," << range.minCol << ")-(" << range.maxRow << "," << range.maxCol << ")";
}

std::ostream& operator<<(std::ostream& os, const NM_GRIDVIEW& n) {
    return os << "grid " << n.controlId << " code " << n.code << " at (" << n.row << "," << n.col << ")";
}
