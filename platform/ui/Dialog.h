#pragma once
// Dialog models: a modal dialog without a window. The dialog holds its controls (made from
// its template, or member objects bound with DDX_Control), exchanges their values with its
// members in DoDataExchange, and reacts to button, list and grid events through ordinary
// calls. Data exchange with validation is one step that stops at the first failure, shows
// the framework's validation message and returns false, as the framework's UpdateData does.
//
// A derived dialog looks like its framework original:
//   class CRadiusDialog : public CDialog {
//   public:
//       CRadiusDialog() : CDialog(6511) { OnClicked(6542, [this] { OnStatistics(); }); }
//       double m_dRadius = 0;
//       void DoDataExchange(CDataExchange* pDX) override {
//           DDX_Text(pDX, 6623, m_dRadius);
//           DDV_MinMaxDouble(pDX, m_dRadius, 0.0001, 100000);
//       }
//   };
// Setting a control's value from the program (data exchange, SetDlgItemText) sends no
// change event; only the user actions (TypeText, SelectItem, ClickButton, grid edits) do.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/GridCtrl.h"
#include "platform/ui/Services.h"

class CDialog;

namespace ui {

// One control as the user sees it: what a form shows of it and the answers-file values
// that set it again to what it holds.
struct ControlState {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string member;   // member name, when the control has one
    std::string caption;  // the label beside it or its own text
    bool enabled = true;
    bool visible = true;
    std::string shown;                 // the value for people (lists: the chosen entry)
    std::vector<std::string> values;   // answers-file values, in order (grids: one per cell)
    std::vector<std::string> entries;  // a combo box's list
};

}  // namespace ui

// The first failure of a data exchange: the control and the message shown.
struct DataExchangeFailure {
    int controlId = 0;
    std::string message;
};

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CDialog* const m_pDlgWnd;
    const bool m_bSaveAndValidate;  // true: controls into members, with validation
    int m_idLastControl = 0;        // the control of the last exchange, which DDV checks
    // Puts back the member the last exchange changed: a value a range check refuses does
    // not stay in the member, so the member keeps the last accepted value.
    std::function<void()> m_undoLast;

    // Ends the exchange with this failure (unwinds DoDataExchange, as the framework does).
    [[noreturn]] void Fail(std::string message);
};

class CDialog {
public:
    explicit CDialog(int templateId);
    // For dialogs whose template the program does not install.
    explicit CDialog(const ui::DialogTemplate& dialogTemplate);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    int GetTemplateId() const { return m_templateId; }
    const ui::DialogTemplate* GetTemplate() const { return m_template; }

    // Runs the dialog modally through the current services; IDOK or IDCANCEL.
    int DoModal();

    // The framework's overridables.
    virtual int OnInitDialog();                        // default: UpdateData(false); 1
    virtual void DoDataExchange(CDataExchange* pDX);   // default: nothing
    virtual void OnOK();                               // default: UpdateData(true), then EndDialog(IDOK)
    virtual void OnCancel();                           // default: EndDialog(IDCANCEL)
    // A command event; the default runs the mapped handler, or OnOK / OnCancel for the
    // buttons IDOK and IDCANCEL. True when something handled it.
    virtual bool OnCommand(int controlId, int code);
    // A grid notification; the default does nothing and returns false.
    virtual bool OnNotify(const NM_GRIDVIEW& notification);

    // Exchange with validation; false after the first failure, whose message has been
    // shown in a message box.
    bool UpdateData(bool saveAndValidate = true);
    // The same step without the message box.
    std::optional<DataExchangeFailure> ExchangeData(bool saveAndValidate);
    const std::optional<DataExchangeFailure>& GetLastFailure() const { return m_lastFailure; }

    void EndDialog(int result);
    void SetWindowText(std::string_view caption) { m_caption = std::string(caption); }
    std::string GetWindowText() const { return m_caption; }

    // Controls. GetDlgItem gives null for an id the dialog has no control for; the typed
    // accessors make the control on first use and raise CInvalidArgException when the id
    // belongs to a control of another kind.
    CWndControl* GetDlgItem(int id);
    const CWndControl* GetDlgItem(int id) const;
    CWndControl& Control(int id);
    CButton& Button(int id);
    CEdit& Edit(int id);
    CComboBox& ComboBox(int id);
    CGridCtrl& Grid(int id);
    CFontStyleButton& FontButton(int id);
    // Puts a member object in place of the control of that id (keeps the template's state).
    void AttachControl(int id, CWndControl& control);

    void SetDlgItemText(int id, std::string_view text) { Control(id).SetWindowText(text); }
    std::string GetDlgItemText(int id) { return Control(id).GetWindowText(); }
    void EnableDlgItem(int id, bool enable) { Control(id).EnableWindow(enable); }
    void CheckDlgButton(int id, int check) { Button(id).SetCheck(check); }
    int IsDlgButtonChecked(int id) { return Button(id).GetCheck(); }
    // Repaints are counted, not drawn.
    void Invalidate() { ++m_repaints; }
    void RedrawWindow() { ++m_repaints; }
    void UpdateWindow() { ++m_repaints; }
    int GetRepaintCount() const { return m_repaints; }

    void SetFocus(int id) { m_focus = id; }
    int GetFocus() const { return m_focus; }

    // The identifiers of the controls, in template order, then the others in id order.
    std::vector<int> GetControlIds() const;
    // Every control that holds a value (edits, lists, checks, radio groups by their first
    // button, grids, font buttons), in the order of GetControlIds.
    std::vector<ui::ControlState> DescribeControls() const;
    // Control by decimal identifier, IDOK / IDCANCEL, member name or caption; 0 when none.
    int FindControlId(std::string_view idOrName) const;
    void SetControlName(int id, std::string_view memberName) { Control(id).SetMemberName(memberName); }

    // User actions; false when the control cannot take the action (missing, disabled, of
    // another kind, no such entry).
    bool ClickButton(int id);
    bool SetCheckByUser(int id, int check);  // clicks the check box when the state differs
    bool TypeText(int id, std::string_view text);
    bool SelectItem(int id, int index);
    bool SelectItemText(int id, std::string_view text);  // exact entry text

    // A font button click offers its font to the font picker and takes a confirmed choice
    // before the click event.
    //
    // Sets a control the way a user would from a text (answers files, scripts): edits and
    // editable combos take the text, list combos the entry of that exact text or index,
    // check boxes 0/1, radio groups the index of the button, buttons "click", grids
    // "row,col=text". A value the control already holds changes nothing and fires no event,
    // so replaying what a dialog showed leaves it as it was. Empty on success, else why it
    // failed: the control's caption and, for lists, the entries it holds.
    std::string ApplyValue(std::string_view control, std::string_view value);
    std::string ApplyStep(const ui::DialogStep& step);

    // The modal run, for the services: start (controls from the template, OnInitDialog),
    // then user actions, then a press; IsOpen() until the dialog ended.
    void BeginModal();
    bool IsOpen() const { return m_open; }
    int GetModalResult() const { return m_result; }
    // Runs the rounds the services supply: each round's steps, then its button. A dialog
    // still open after its button takes the next round; when there is none, `stuck` is told
    // why and the dialog is cancelled. `beforePress`, when given, sees the dialog as it is
    // just before each press. Returns the result.
    int RunRounds(const std::function<std::optional<ui::DialogRound>()>& nextRound,
                  const std::function<void(const std::string&)>& stuck,
                  const std::function<void(CDialog&, int press)>& beforePress = {});

protected:
    // Records why OnOK keeps the dialog open without a message box, so that a caller that
    // cannot wait on an open dialog can name the control; the next successful exchange
    // forgets it.
    void NoteSilentRefusal(int controlId, std::string why) {
        m_lastFailure = DataExchangeFailure{controlId, std::move(why)};
    }
    // The message map: handler for a command event of a control.
    void MapCommand(int id, int code, std::function<void()> handler);
    void OnClicked(int id, std::function<void()> handler) { MapCommand(id, BN_CLICKED, std::move(handler)); }
    void OnSelChange(int id, std::function<void()> handler) { MapCommand(id, CBN_SELCHANGE, std::move(handler)); }
    void OnEditChange(int id, std::function<void()> handler) { MapCommand(id, EN_CHANGE, std::move(handler)); }

private:
    struct Slot {
        std::unique_ptr<CWndControl> owned;
        CWndControl* control = nullptr;
    };

    void BuildFromTemplate();
    CWndControl& Make(int id, ui::ControlKind kind);
    template <class T>
    T& Typed(int id, ui::ControlKind kind);
    std::vector<int> RadioGroup(int firstId) const;
    friend void DDX_Radio(CDataExchange* pDX, int id, int& value);

    int m_templateId = 0;
    const ui::DialogTemplate* m_template = nullptr;
    bool m_built = false;
    std::string m_caption;
    std::map<int, Slot> m_controls;
    std::map<std::pair<int, int>, std::function<void()>> m_handlers;
    std::optional<DataExchangeFailure> m_lastFailure;
    bool m_open = false;
    int m_result = 0;
    int m_focus = 0;
    int m_repaints = 0;
};

// The framework's data exchange and validation, by control identifier.
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_Radio(CDataExchange* pDX, int id, int& value);  // id: the group's first button
void DDX_CBIndex(CDataExchange* pDX, int id, int& value);
void DDX_CBString(CDataExchange* pDX, int id, std::string& value);
void DDX_Control(CDataExchange* pDX, int id, CWndControl& control);
void DDX_GridControl(CDataExchange* pDX, int id, CGridCtrl& grid);
void DDX_FontButton(CDataExchange* pDX, int id, QWLOGFONT& font);

// Range checks of the last exchanged control; they check only when saving.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minValue, double maxValue);
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minValue, float maxValue);
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int maxChars);
