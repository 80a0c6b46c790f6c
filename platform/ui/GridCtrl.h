#pragma once
// The grid control of the step lists: columns with a heading, a kind and an optional list,
// rows of cells holding a text, a pen or brush, a background colour and a changeable flag,
// fixed header rows and columns, a focus cell and a selected range. User actions (editing a
// cell, clicking a cell or a header) are ordinary calls that send the owner the
// notifications the dialogs react to.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/style/LogStyle.h"
#include "platform/ui/Controls.h"

// Cell kinds of a column.
constexpr int GVK_TEXT = 0;
constexpr int GVK_NUMBER_TEXT = 1000;  // the row-number column
constexpr int GVK_NUMBER = 2;
constexpr int GVK_TEXT_WITH_LIST = 6;  // free text with a list to choose from
constexpr int GVK_DROPDOWN_LIST = 7;
constexpr int GVK_FLAG = 8;            // "TRUE" / "FALSE"
constexpr int GVK_PEN = 14;
constexpr int GVK_BRUSH = 15;
constexpr int GVK_FILE = 16;

// Text formats of InsertColumn.
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_SINGLELINE = 0x20;

// Notification codes.
constexpr int GVN_BEGINLABELEDIT = -105;
constexpr int GVN_ENDLABELEDIT = -106;
constexpr int GVN_SELCHANGED = 0xF70123;   // a cell was selected
constexpr int GVN_HEADERCLICK = 0xF70125;  // a header cell (row 0) was clicked

constexpr int GRID_APPEND = 99999;  // InsertRow position that appends

constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct CCellID {
    int row = -1;
    int col = -1;
    bool IsValid() const { return row >= 0 && col >= 0; }
    friend bool operator==(const CCellID&, const CCellID&) = default;
};

struct CCellRange {
    int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
    bool IsValid() const { return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol; }
    friend bool operator==(const CCellRange&, const CCellRange&) = default;
};

struct NM_GRIDVIEW {
    int controlId = 0;
    int code = 0;
    int row = -1;
    int col = -1;
};

class CGridCtrl : public CWndControl {
public:
    explicit CGridCtrl(int id = 0) : CWndControl(id, ui::ControlKind::Grid) {}

    // The owner receives the notifications of the user actions below.
    void ResetWindowState() override {
        CWndControl::ResetWindowState();
        DeleteAllItems();
        m_fixedRows = 1;
        m_fixedCols = 0;
        m_singleRow = false;
        m_background = CLR_DEFAULT;
    }

    void SetNotifyHandler(std::function<void(const NM_GRIDVIEW&)> handler) { m_notify = std::move(handler); }

    // Appends a column: the heading goes into row 0 (made when the grid has no row).
    int InsertColumn(std::string_view heading, unsigned format = DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     int maxLength = 9999, int kind = GVK_TEXT, const std::vector<std::string>& list = {});
    void SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    void SetColumnDataType(int col, int kind, const std::vector<std::string>& list = {});
    int GetColumnDataType(int col) const;
    const std::vector<std::string>& GetColumnList(int col) const;
    unsigned GetColumnFormat(int col) const;

    void SetFixedRowCount(int count);
    void SetFixedColumnCount(int count) { m_fixedCols = count; }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedCols; }
    void SetSingleRowSelection(bool single) { m_singleRow = single; }
    bool GetSingleRowSelection() const { return m_singleRow; }
    void SetBkColor(COLORREF colour) { m_background = colour; }
    COLORREF GetBkColor() const { return m_background; }

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }

    // Inserts a row before `position` (GRID_APPEND or any position past the end appends);
    // column 0 gets the text. Returns the new row's index.
    int InsertRow(std::string_view text, int position = GRID_APPEND);
    bool DeleteRow(int row);
    void DeleteNonFixedRows();
    void DeleteAllItems();  // no rows and no columns

    // Cell access; a row or column outside the grid raises CInvalidArgException.
    void SetItemText(int row, int col, std::string_view text);
    std::string GetItemText(int row, int col) const;
    void SetItemLOGGRAPH(int row, int col, const QWLOGPEN& pen);
    void SetItemLOGGRAPH(int row, int col, const QWLOGBRUSH& brush);
    // False, with the record unchanged, when the cell holds no record of that kind.
    bool GetItemLOGGRAPH(int row, int col, QWLOGPEN& pen) const;
    bool GetItemLOGGRAPH(int row, int col, QWLOGBRUSH& brush) const;
    void SetItemBkColour(int row, int col, COLORREF colour);
    COLORREF GetItemBkColour(int row, int col) const;
    void SetCellChangable(int row, int col, bool changeable);
    bool IsCellChangable(int row, int col) const;

    CCellID GetFocusCell() const { return m_focus; }
    void SetFocusCell(int row, int col);
    int GetCurrentRow() const { return m_focus.row; }  // negative when none
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool repaint = false);
    CCellRange GetSelectedCellRange() const { return m_selection; }
    void EnsureVisible(int row, int col);
    CCellID GetLastVisibleRequest() const { return m_visibleRequest; }

    void Invalidate() { ++m_repaints; }
    void RedrawWindow() { ++m_repaints; }
    int GetRepaintCount() const { return m_repaints; }

    // User actions. An edit the control offers no editor for is refused (false): a fixed
    // or unchangeable cell, a flag other than "TRUE"/"FALSE", a drop-down list cell with a
    // text not in the column's list, text into a pen or brush column, a pen outside a pen
    // column, a brush outside a brush column.
    bool EditCell(int row, int col, std::string_view text);
    bool EditCell(int row, int col, const QWLOGPEN& pen);
    bool EditCell(int row, int col, const QWLOGBRUSH& brush);
    // The editor of a pen or brush cell: the style picker with the cell's record; a
    // confirmed choice is an edit of the cell.
    bool PickCellStyle(int row, int col, std::string_view title);
    void ClickCell(int row, int col);
    void ClickHeader(int col);

private:
    struct Cell {
        std::string text;
        std::optional<QWLOGPEN> pen;
        std::optional<QWLOGBRUSH> brush;
        COLORREF background = CLR_DEFAULT;
        bool changeable = true;
    };
    struct Column {
        unsigned format = 0;
        int maxLength = 0;
        int kind = GVK_TEXT;
        std::vector<std::string> list;
        int width = 0;
    };

    Cell& At(int row, int col);
    const Cell& At(int row, int col) const;
    std::vector<Cell> NewRow() const;
    void Notify(int code, int row, int col);
    template <class Apply>
    bool UserEdit(int row, int col, Apply apply);

    std::vector<Column> m_columns;
    std::vector<std::vector<Cell>> m_rows;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    bool m_singleRow = false;
    COLORREF m_background = CLR_DEFAULT;
    CCellID m_focus;
    CCellRange m_selection;
    CCellID m_visibleRequest;
    int m_repaints = 0;
    std::function<void(const NM_GRIDVIEW&)> m_notify;
};

std::ostream& operator<<(std::ostream& os, const CCellID& cell);
std::ostream& operator<<(std::ostream& os, const CCellRange& range);
std::ostream& operator<<(std::ostream& os, const NM_GRIDVIEW& notification);

// The grid's flag text.
inline const char* GridFlagText(bool flag) { return flag ? "TRUE" : "FALSE"; }
inline bool GridFlagValue(std::string_view text) { return text == "TRUE"; }
