#pragma once
// Control models: what a dialog's controls show and hold, without any window. A dialog
// owns its controls (made from its template or on first use) or adopts a member object
// bound with DDX_Control.
#include <string>
#include <string_view>
#include <vector>

#include "platform/style/LogStyle.h"
#include "platform/ui/DialogTemplate.h"

// Notification codes of the command events, as the framework names them.
constexpr int BN_CLICKED = 0;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_EDITCHANGE = 5;
constexpr int EN_CHANGE = 0x300;

constexpr int CB_ERR = -1;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

class CWndControl {
public:
    CWndControl(int id, ui::ControlKind kind) : m_id(id), m_kind(kind) {}
    virtual ~CWndControl() = default;

    int GetDlgCtrlID() const { return m_id; }
    ui::ControlKind GetKind() const { return m_kind; }

    virtual void SetWindowText(std::string_view text) { m_text = std::string(text); }
    virtual std::string GetWindowText() const { return m_text; }

    void EnableWindow(bool enable = true) { m_enabled = enable; }
    bool IsWindowEnabled() const { return m_enabled; }
    void ShowWindow(bool show) { m_visible = show; }
    bool IsWindowVisible() const { return m_visible; }

    const std::string& GetMemberName() const { return m_member; }
    void SetMemberName(std::string_view name) { m_member = std::string(name); }

    // Used when a member object takes the place of the control a template made.
    void Bind(int id, ui::ControlKind kind) { m_id = id; m_kind = kind; }
    void CopyStateFrom(const CWndControl& other);
    // A fresh window's state: each modal run starts its controls anew, as the framework
    // makes new windows for every run.
    virtual void ResetWindowState() {
        m_text.clear();
        m_enabled = true;
        m_visible = true;
    }

protected:
    int m_id;
    ui::ControlKind m_kind;
    std::string m_text;
    std::string m_member;
    bool m_enabled = true;
    bool m_visible = true;
};

// An edit control: its text and the selected range (start == end is the caret), in
// characters.
class CEdit : public CWndControl {
public:
    explicit CEdit(int id = 0, ui::ControlKind kind = ui::ControlKind::Edit) : CWndControl(id, kind) {}
    void SetWindowText(std::string_view text) override;
    // end -1 means the end of the text; the range is clamped to the text.
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    // Replaces the selection and puts the caret after the new text.
    void ReplaceSel(std::string_view text);
    int GetTextLength() const;  // in characters
    void ResetWindowState() override {
        CWndControl::ResetWindowState();
        m_selStart = m_selEnd = 0;
    }

private:
    int m_selStart = 0;
    int m_selEnd = 0;
};

// Push buttons, check boxes and radio buttons.
class CButton : public CWndControl {
public:
    explicit CButton(int id = 0, ui::ControlKind kind = ui::ControlKind::PushButton) : CWndControl(id, kind) {}
    int GetCheck() const { return m_check; }
    void SetCheck(int check) { m_check = check; }
    void ResetWindowState() override {
        CWndControl::ResetWindowState();
        m_check = 0;
    }

private:
    int m_check = 0;
};

// A combo box: a list of entries, a selection and, for the editable kind, its own text.
class CComboBox : public CWndControl {
public:
    explicit CComboBox(int id = 0, ui::ControlKind kind = ui::ControlKind::ComboDropList)
        : CWndControl(id, kind) {}

    bool IsEditable() const { return m_kind == ui::ControlKind::ComboDropDown; }
    void ResetWindowState() override {
        CWndControl::ResetWindowState();
        m_items.clear();
        m_selection = -1;
    }
    void SetSorted(bool sorted) { m_sorted = sorted; }
    bool IsSorted() const { return m_sorted; }

    // Appends, or in a sorted list inserts after the last entry not above it (case-blind
    // order); returns the new entry's index.
    int AddString(std::string_view text);
    // Inserts before index; -1 appends. Returns the index, CB_ERR when out of range.
    int InsertString(int index, std::string_view text);
    // Returns the remaining count, CB_ERR when out of range.
    int DeleteString(int index);
    void ResetContent();

    int GetCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<std::string>& GetItems() const { return m_items; }
    // An index outside the list raises CInvalidArgException.
    std::string GetLBText(int index) const;

    int GetCurSel() const { return m_selection; }
    // -1 clears the selection; an index outside the list clears it too and gives CB_ERR.
    int SetCurSel(int index);

    // The list control's text search (CB_FINDSTRING): the entries after `start` to the last,
    // then from the first up to `start`, for the first that begins with the text without
    // regard to case; start -1 searches from the first. CB_ERR when none.
    int FindString(int start, std::string_view text) const;
    // As FindString for the whole text (CB_FINDSTRINGEXACT, case-blind).
    int FindStringExact(int start, std::string_view text) const;
    // CB_SELECTSTRING: selects what FindString finds; when nothing is found the selection
    // stays as it was and the result is CB_ERR.
    int SelectString(int start, std::string_view text);

    // Editable kind: its own text. List kind: the selected entry's text (empty when none);
    // setting the text of a list kind changes nothing.
    void SetWindowText(std::string_view text) override;
    std::string GetWindowText() const override;

private:
    std::vector<std::string> m_items;
    int m_selection = -1;
    bool m_sorted = false;
};

// The style library's font button: it shows a font record and lets the user change it.
class CFontStyleButton : public CWndControl {
public:
    explicit CFontStyleButton(int id = 0) : CWndControl(id, ui::ControlKind::FontButton) {}
    void SetLogFont(const QWLOGFONT& font) { m_font = font; }
    const QWLOGFONT& GetLogFont() const { return m_font; }

private:
    QWLOGFONT m_font;
};
