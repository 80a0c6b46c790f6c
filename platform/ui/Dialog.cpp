/*
 * Runs a dialog as a set of control models, driven by user actions or by prepared answers.
 * BeginModal builds the controls from the template and loads them through OnInitDialog; RunRounds
 * then applies steps and presses a button until m_open turns false. Actions such as ClickButton
 * and TypeText change a control first and then send OnCommand, which reaches a mapped handler or
 * the default OK and Cancel. OK goes through UpdateData and DoDataExchange, where the DDX
 * functions move values and the DDV functions check them. A refusal is thrown, caught in
 * ExchangeData and kept in m_lastFailure, so the dialog stays open and RunRounds can report the
 * reason.
 */
#include "platform/ui/Dialog.h"

#include <algorithm>
#include <cfloat>
#include <climits>

#include "platform/framework/Exceptions.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StylePickers.h"

namespace {

// Unwinds DoDataExchange at the first failure; caught only by CDialog::ExchangeData.
struct DataExchangeAbort {
    std::string message;
};

// Replaces the first %1 and then the first %2: kIntRange with "1" and "10" names the limits 1 and
// 10. A pattern without a mark is left unchanged, so one-value messages can omit b.
std::string Fill(std::string pattern, const std::string& a, const std::string& b = {}) {
    auto put = [&](std::string_view key, const std::string& value) {
        auto at = pattern.find(key);
        if (at != std::string::npos) pattern.replace(at, key.size(), value);
    };
    put("%1", a);
    put("%2", b);
    return pattern;
}

const char* const kParseInt = "请输入一个整数。";
const char* const kParseReal = "请输入一个数字。";
const char* const kIntRange = "请输入一个介于 %1 和 %2 之间的整数。";
const char* const kRealRange = "请输入一个介于 %1 和 %2 之间的数字。";
const char* const kMaxChars = "请输入不超过 %1 个字符。";

// Counts UTF-8 characters by skipping continuation bytes, so a Chinese character of three bytes
// counts as one.
std::size_t CountCharacters(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// A cell as the value that sets it: its pen or brush record, else its text. Null outside the grid.
std::optional<std::string> CellValue(const CGridCtrl& grid, int row, int col) {
    // The bounds are checked first because the cell comes from answer text and may lie outside the
    // grid.
    if (row < 0 || col < 0 || row >= grid.GetRowCount() || col >= grid.GetColumnCount()) return std::nullopt;
    QWLOGPEN pen;
    if (grid.GetItemLOGGRAPH(row, col, pen)) return pen.SaveToString();
    QWLOGBRUSH brush;
    if (grid.GetItemLOGGRAPH(row, col, brush)) return brush.SaveToString();
    return grid.GetItemText(row, col);
}

}  // namespace

// Leaves by exception in every case. The DDX functions depend on that: they read the parsed value
// right after a failed test without returning themselves.
void CDataExchange::Fail(std::string message) { throw DataExchangeAbort{std::move(message)}; }

// An id without a template leaves m_template null. Such a dialog starts without controls and gets
// them when Edit, Button and the like first ask for an id.
CDialog::CDialog(int templateId) : m_templateId(templateId), m_template(ui::FindDialogTemplate(templateId)) {
    if (m_template) m_caption = std::string(m_template->caption);
}

CDialog::CDialog(const ui::DialogTemplate& dialogTemplate)
    : m_templateId(dialogTemplate.id), m_template(&dialogTemplate), m_caption(dialogTemplate.caption) {}

CDialog::~CDialog() = default;

int CDialog::DoModal() { return ui::CurrentServices()->RunModal(*this); }

// Copies the members into the controls. An override that skips this leaves the controls as the
// template made them.
int CDialog::OnInitDialog() {
    UpdateData(false);
    return 1;
}

void CDialog::DoDataExchange(CDataExchange*) {}

// A refused value returns before EndDialog, so the dialog stays open and m_result is untouched.
void CDialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnCommand(int controlId, int code) {
    // Mapped handlers come before the defaults, so a handler mapped to IDOK with BN_CLICKED
    // replaces OnOK and has to call it, or EndDialog, if the dialog is to close.
    auto it = m_handlers.find({controlId, code});
    if (it != m_handlers.end()) {
        it->second();
        return true;
    }
    if (code == BN_CLICKED && controlId == IDOK) {
        OnOK();
        return true;
    }
    if (code == BN_CLICKED && controlId == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

bool CDialog::OnNotify(const NM_GRIDVIEW&) { return false; }

void CDialog::MapCommand(int id, int code, std::function<void()> handler) {
    // Mapping the same id and code again replaces the earlier handler.
    m_handlers[{id, code}] = std::move(handler);
}

// Runs one exchange in the given direction and returns the failure, or nothing on success. It
// shows no message; UpdateData adds that. Exceptions other than DataExchangeAbort pass through to
// the caller.
std::optional<DataExchangeFailure> CDialog::ExchangeData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (DataExchangeAbort& abort) {
        // Each DDX function stores its id before doing anything that can fail, so m_idLastControl
        // names the control whose value was refused, also when a DDV check after it throws.
        m_lastFailure = DataExchangeFailure{dx.m_idLastControl, std::move(abort.message)};
        return m_lastFailure;
    }
    m_lastFailure.reset();
    return std::nullopt;
}

bool CDialog::UpdateData(bool saveAndValidate) {
    auto failure = ExchangeData(saveAndValidate);
    if (!failure) return true;
    // The message is shown before m_focus is set to the refused control. ExchangeData has already
    // recorded the failure by then.
    AfxMessageBox(failure->message, MB_OK | MB_ICONEXCLAMATION);
    m_focus = failure->controlId;
    return false;
}

// Only records the result and marks the dialog closed; the caller carries on. RunRounds notices
// through m_open after the current step or press.
void CDialog::EndDialog(int result) {
    m_result = result;
    m_open = false;
}

// ---- controls ----

CWndControl* CDialog::GetDlgItem(int id) {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.control;
}

const CWndControl* CDialog::GetDlgItem(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.control;
}

// Creates the model class that fits the kind and stores it under id. A control the slot already
// owned would be destroyed and references to it would dangle, so callers here first check that the
// id is free.
CWndControl& CDialog::Make(int id, ui::ControlKind kind) {
    std::unique_ptr<CWndControl> control;
    switch (kind) {
        case ui::ControlKind::PushButton:
        case ui::ControlKind::CheckBox:
        case ui::ControlKind::RadioButton: control = std::make_unique<CButton>(id, kind); break;
        case ui::ControlKind::ComboDropList:
        case ui::ControlKind::ComboDropDown: control = std::make_unique<CComboBox>(id, kind); break;
        case ui::ControlKind::Grid: {
            auto grid = std::make_unique<CGridCtrl>(id);
            // The handler holds this dialog's address, so the grid may send notifications only
            // while the dialog exists at that address.
            grid->SetNotifyHandler([this](const NM_GRIDVIEW& n) { OnNotify(n); });
            control = std::move(grid);
            break;
        }
        case ui::ControlKind::FontButton: control = std::make_unique<CFontStyleButton>(id); break;
        case ui::ControlKind::Edit:
        case ui::ControlKind::ReadOnlyEdit: control = std::make_unique<CEdit>(id, kind); break;
        // Kinds without a class of their own get the plain base control, which has just text and
        // flags.
        default: control = std::make_unique<CWndControl>(id, kind); break;
    }
    Slot& slot = m_controls[id];
    slot.owned = std::move(control);
    slot.control = slot.owned.get();
    return *slot.control;
}

// Starts from an empty map on each run. Owned controls are destroyed, while for adopted member
// objects only the pointer goes; DDX_Control attaches those again during the next exchange.
void CDialog::BuildFromTemplate() {
    m_controls.clear();
    if (!m_template) return;
    for (const ui::ControlTemplate& t : m_template->controls) {
        if (t.id == ui::IDC_STATIC) continue;
        if (GetDlgItem(t.id)) continue;  // one control per id; the first entry wins
        CWndControl& c = Make(t.id, t.kind);
        // For the other kinds the caption is not the control's text, so the text stays empty here
        // and the caption is read from the template when needed.
        if (ui::CaptionIsText(t.kind)) c.SetWindowText(t.caption);
        c.ShowWindow(t.visible);
        c.EnableWindow(t.enabled);
        c.SetMemberName(t.member);
        if (auto* combo = dynamic_cast<CComboBox*>(&c)) combo->SetSorted(t.sorted);
    }
}

// Returns the control if it has class T, throws if the id belongs to another class, and otherwise
// makes it. The final static_cast relies on the caller passing a kind for which Make creates a T,
// as the accessors below do.
template <class T>
T& CDialog::Typed(int id, ui::ControlKind kind) {
    if (CWndControl* c = GetDlgItem(id)) {
        if (T* typed = dynamic_cast<T*>(c)) return *typed;
        throw CInvalidArgException("dialog " + std::to_string(m_templateId) + ": control " + std::to_string(id) +
                                   " is a " + std::string(ui::ControlKindName(c->GetKind())));
    }
    return static_cast<T&>(Make(id, kind));
}

CEdit& CDialog::Edit(int id) { return Typed<CEdit>(id, ui::ControlKind::Edit); }

// Accepts a control of any class, unlike the typed accessors, so DDX_Text works on edits, combos
// and labels alike. An unknown id becomes an edit control.
CWndControl& CDialog::Control(int id) {
    if (CWndControl* c = GetDlgItem(id)) return *c;
    return Make(id, ui::ControlKind::Edit);
}

CButton& CDialog::Button(int id) { return Typed<CButton>(id, ui::ControlKind::PushButton); }
CComboBox& CDialog::ComboBox(int id) { return Typed<CComboBox>(id, ui::ControlKind::ComboDropList); }
CGridCtrl& CDialog::Grid(int id) { return Typed<CGridCtrl>(id, ui::ControlKind::Grid); }
CFontStyleButton& CDialog::FontButton(int id) { return Typed<CFontStyleButton>(id, ui::ControlKind::FontButton); }

// Puts a caller's object in the place of the control under id. The caller keeps ownership, so the
// object must outlive its use by the dialog.
void CDialog::AttachControl(int id, CWndControl& control) {
    Slot& slot = m_controls[id];
    // DDX_Control runs in every exchange, in both directions. Without this return, each UpdateData
    // would reset the attached control and lose what the user entered.
    if (slot.control == &control) return;
    // Clears what an earlier run left in the object. It must come before CopyStateFrom, which
    // would otherwise be undone.
    control.ResetWindowState();
    if (slot.control) {
        // The object takes over the template's kind, so a combo declared as a plain list becomes
        // editable if the template says ComboDropDown.
        control.Bind(id, slot.control->GetKind());
        control.CopyStateFrom(*slot.control);
        auto* fromCombo = dynamic_cast<CComboBox*>(slot.control);
        auto* toCombo = dynamic_cast<CComboBox*>(&control);
        // The sort flag belongs to the combo class and is not part of CopyStateFrom, so it is
        // carried over separately. Entries are not carried over.
        if (fromCombo && toCombo) toCombo->SetSorted(fromCombo->IsSorted());
    } else {
        control.Bind(id, control.GetKind());
    }
    if (auto* grid = dynamic_cast<CGridCtrl*>(&control))
        grid->SetNotifyHandler([this](const NM_GRIDVIEW& n) { OnNotify(n); });
    // The owned control is released last because slot.control still pointed to it during the
    // copying above.
    slot.owned.reset();
    slot.control = &control;
}

// Lists each id once: first those in the template, in template order, then controls made or
// attached beyond it. Template entries without a live control are left out.
std::vector<int> CDialog::GetControlIds() const {
    std::vector<int> ids;
    if (m_template)
        for (const ui::ControlTemplate& t : m_template->controls)
            if (t.id != ui::IDC_STATIC && m_controls.count(t.id) &&
                std::find(ids.begin(), ids.end(), t.id) == ids.end())
                ids.push_back(t.id);
    for (const auto& [id, slot] : m_controls)
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    return ids;
}

// Resolves a control named in an answer and returns 0 when nothing fits. The order is the two
// standard buttons, a number, a member name, then the template's own lookup.
int CDialog::FindControlId(std::string_view idOrName) const {
    std::string_view key = TrimView(idOrName);
    if (key == "IDOK") return IDOK;
    if (key == "IDCANCEL") return IDCANCEL;
    // Text that parses as a number is settled here and is not tried as a name. IDOK and IDCANCEL
    // are returned even without a control, since ClickButton can make those two.
    if (auto number = ParseInt(key)) {
        if (*number == IDOK || *number == IDCANCEL) return static_cast<int>(*number);
        return GetDlgItem(static_cast<int>(*number)) ? static_cast<int>(*number) : 0;
    }
    for (const auto& [id, slot] : m_controls)
        if (slot.control->GetMemberName() == key) return id;
    if (m_template)
        if (const ui::ControlTemplate* t = m_template->FindControl(key))
            if (GetDlgItem(t->id)) return t->id;
    return 0;
}

// Collects the radio buttons from firstId up to the next template entry of another kind. With
// radios 10, 11, 12 and then an edit, 10 gives {10, 11, 12} but 11 gives {11, 12}, so pass the
// first id for the whole group. An id that is no radio button in the template forms a group of
// one.
std::vector<int> CDialog::RadioGroup(int firstId) const {
    std::vector<int> group;
    if (m_template) {
        const auto& controls = m_template->controls;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].id != firstId || controls[i].kind != ui::ControlKind::RadioButton) continue;
            for (std::size_t j = i; j < controls.size() && controls[j].kind == ui::ControlKind::RadioButton; ++j)
                group.push_back(controls[j].id);
            return group;
        }
    }
    group.push_back(firstId);
    return group;
}

// Produces a snapshot per control: shown is the readable state, and values holds texts that
// ApplyValue accepts to bring the state back.
std::vector<ui::ControlState> CDialog::DescribeControls() const {
    std::vector<ui::ControlState> out;
    std::vector<int> radiosSeen;
    for (int id : GetControlIds()) {
        const CWndControl* c = GetDlgItem(id);
        if (!c) continue;
        const ui::ControlTemplate* t = m_template ? m_template->FindControl(id) : nullptr;
        ui::ControlState state;
        state.id = id;
        state.kind = c->GetKind();
        state.member = c->GetMemberName();
        if (state.member.empty() && t) state.member = std::string(t->member);
        state.caption = t ? std::string(t->caption) : std::string();
        state.enabled = c->IsWindowEnabled();
        state.visible = c->IsWindowVisible();
        switch (c->GetKind()) {
            case ui::ControlKind::Edit:
            case ui::ControlKind::ReadOnlyEdit:
                state.shown = c->GetWindowText();
                // Read-only text is shown but offers no value, because ApplyValue takes none for
                // that kind.
                if (c->GetKind() == ui::ControlKind::Edit) state.values.push_back(state.shown);
                break;
            case ui::ControlKind::ComboDropDown:
            case ui::ControlKind::ComboDropList: {
                const auto* combo = dynamic_cast<const CComboBox*>(c);
                state.shown = c->GetWindowText();
                if (combo) state.entries = combo->GetItems();
                // An editable combo has a value even when its text is empty; a list has one only
                // when an entry is selected.
                if (c->GetKind() == ui::ControlKind::ComboDropDown || (combo && combo->GetCurSel() >= 0))
                    state.values.push_back(state.shown);
                break;
            }
            case ui::ControlKind::CheckBox:
                if (const auto* button = dynamic_cast<const CButton*>(c)) {
                    state.shown = std::to_string(button->GetCheck());
                    state.values.push_back(state.shown);
                }
                break;
            case ui::ControlKind::RadioButton: {
                // This continues the outer loop, so a group yields one state, listed under the
                // first of its buttons to be met.
                if (std::find(radiosSeen.begin(), radiosSeen.end(), id) != radiosSeen.end()) continue;
                const std::vector<int> group = RadioGroup(id);
                radiosSeen.insert(radiosSeen.end(), group.begin(), group.end());
                for (std::size_t i = 0; i < group.size(); ++i) {
                    const auto* button = dynamic_cast<const CButton*>(GetDlgItem(group[i]));
                    if (button && button->GetCheck()) {
                        state.shown = button->GetWindowText();
                        // The value is the zero-based place in the group: with the second button
                        // checked, shown is its text and the value is "1".
                        state.values.push_back(std::to_string(i));
                    }
                }
                break;
            }
            case ui::ControlKind::Grid:
                if (const auto* grid = dynamic_cast<const CGridCtrl*>(c)) {
                    // The count leaves out fixed rows, but the row numbers in the values include
                    // them: with one fixed row, the first data row is written as 1.
                    state.shown = std::to_string(grid->GetRowCount() - grid->GetFixedRowCount()) + " rows";
                    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
                        for (int col = grid->GetFixedColumnCount(); col < grid->GetColumnCount(); ++col)
                            if (grid->IsCellChangable(row, col))
                                if (auto value = CellValue(*grid, row, col))
                                    state.values.push_back(std::to_string(row) + "," + std::to_string(col) + "=" + *value);
                }
                break;
            case ui::ControlKind::FontButton:
                if (const auto* button = dynamic_cast<const CFontStyleButton*>(c)) {
                    state.shown = button->GetLogFont().SaveToString();
                    state.values.push_back(state.shown);
                }
                break;
            default:
                // Push buttons, labels and other kinds without a value to record are left out of
                // the snapshot.
                continue;
        }
        out.push_back(std::move(state));
    }
    return out;
}

// ---- user actions ----

namespace {

// The null test comes first, so a failed lookup or dynamic_cast can be passed in directly.
bool Usable(const CWndControl* c) { return c && c->IsWindowEnabled() && c->IsWindowVisible(); }

}  // namespace

// Acts as a user's click: changes the control's own state, then sends BN_CLICKED. False means that
// the control is missing, hidden, disabled or not clickable, and no command was sent.
bool CDialog::ClickButton(int id) {
    CWndControl* c = GetDlgItem(id);
    // A dialog whose template lacks OK or Cancel still accepts them; the button is made on demand.
    if (!c && (id == IDOK || id == IDCANCEL)) c = &Button(id);
    if (!Usable(c)) return false;
    if (auto* button = dynamic_cast<CButton*>(c)) {
        if (button->GetKind() == ui::ControlKind::CheckBox) {
            button->SetCheck(button->GetCheck() ? 0 : 1);
        } else if (button->GetKind() == ui::ControlKind::RadioButton && m_template) {
            // The group is the run of radio buttons in the template that holds this one.
            const auto& controls = m_template->controls;
            // Start marks where the current run of radio buttons begins and moves past each entry
            // of another kind. For an edit, radio 10 and radio 11, it becomes 1; clicking 11 then
            // walks entries 1 and 2, unchecking 10 and checking 11.
            std::size_t start = 0;
            for (std::size_t i = 0; i < controls.size(); ++i) {
                if (controls[i].kind != ui::ControlKind::RadioButton) {
                    start = i + 1;
                    continue;
                }
                if (controls[i].id != id) continue;
                for (std::size_t j = start; j < controls.size() && controls[j].kind == ui::ControlKind::RadioButton; ++j)
                    Button(controls[j].id).SetCheck(controls[j].id == id ? 1 : 0);
                break;
            }
        } else if (button->GetKind() == ui::ControlKind::RadioButton) {
            button->SetCheck(1);
        }
    } else if (auto* fontButton = dynamic_cast<CFontStyleButton*>(c)) {
        // The picker edits a copy, so cancelling leaves the button's font alone. The command below
        // is sent in either case.
        QWLOGFONT font = fontButton->GetLogFont();
        if (AfxSelectFont(font, fontButton->GetWindowText())) fontButton->SetLogFont(font);
    } else {
        return false;
    }
    // Sent after the state change so that handlers read the new value. The result is true even if
    // no handler takes the command.
    OnCommand(id, BN_CLICKED);
    return true;
}

bool CDialog::SetCheckByUser(int id, int check) {
    auto* button = dynamic_cast<CButton*>(GetDlgItem(id));
    if (!Usable(button) || button->GetKind() != ui::ControlKind::CheckBox) return false;
    // Compared as on or off, not by number. A box already in the wanted state counts as success
    // and sends no command; clicking it would switch it the wrong way.
    if ((button->GetCheck() != 0) == (check != 0)) return true;
    return ClickButton(id);
}

// Replaces the whole text as if typed and sends the change command for the kind. Controls other
// than edits and editable combos refuse.
bool CDialog::TypeText(int id, std::string_view text) {
    CWndControl* c = GetDlgItem(id);
    if (!Usable(c)) return false;
    if (c->GetKind() == ui::ControlKind::Edit) {
        c->SetWindowText(text);
        OnCommand(id, EN_CHANGE);
        return true;
    }
    if (auto* combo = dynamic_cast<CComboBox*>(c); combo && combo->IsEditable()) {
        int exact = -1;
        for (int i = 0; i < combo->GetCount() && exact < 0; ++i)
            if (combo->GetItems()[static_cast<std::size_t>(i)] == text) exact = i;
        // SetCurSel also writes the text, clearing it for -1, so the typed text has to be set
        // afterwards. The match is exact, including case; without one the combo keeps the text
        // with no selection.
        combo->SetCurSel(exact);
        combo->SetWindowText(text);
        OnCommand(id, CBN_EDITCHANGE);
        return true;
    }
    return false;
}

// Sends CBN_SELCHANGE even when the entry was already selected; callers that want to avoid this
// compare first, as ApplyValue does.
bool CDialog::SelectItem(int id, int index) {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
    if (!Usable(combo) || index < 0 || index >= combo->GetCount()) return false;
    combo->SetCurSel(index);
    OnCommand(id, CBN_SELCHANGE);
    return true;
}

bool CDialog::SelectItemText(int id, std::string_view text) {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
    if (!combo) return false;
    const auto& items = combo->GetItems();
    // Looks for the whole text, case included, and takes the first of equal entries. Whether the
    // combo is enabled and visible is checked in SelectItem.
    auto it = std::find(items.begin(), items.end(), text);
    if (it == items.end()) return false;
    return SelectItem(id, static_cast<int>(it - items.begin()));
}

namespace {

// Reads "2,3" as row 2, column 3. Only the form is checked; whether the cell exists is left to the
// users of the pair.
std::optional<std::pair<int, int>> ParseCell(std::string_view text) {
    auto parts = Split(text, ",");
    if (parts.size() != 2) return std::nullopt;
    auto row = ParseInt(parts[0]);
    auto col = ParseInt(parts[1]);
    if (!row || !col) return std::nullopt;
    return std::make_pair(static_cast<int>(*row), static_cast<int>(*col));
}

// Carries out one grid answer: "header 2" clicks a column header, "click 1,2" clicks a cell, and
// "1,2=text" edits one. Returns an empty string on success, otherwise the complaint.
std::string ApplyToGrid(CGridCtrl& grid, std::string_view value) {
    std::string_view v = TrimView(value);
    try {
        if (v.rfind("header ", 0) == 0) {
            auto col = ParseInt(v.substr(7));
            if (!col) return "grid value \"" + std::string(value) + "\": header needs a column";
            grid.ClickHeader(static_cast<int>(*col));
            return {};
        }
        if (v.rfind("click ", 0) == 0) {
            auto cell = ParseCell(v.substr(6));
            if (!cell) return "grid value \"" + std::string(value) + "\": click needs row,col";
            grid.ClickCell(cell->first, cell->second);
            return {};
        }
        // Splits at the first equals sign, so the new text may contain more of them: "1,2=a=b"
        // sets the cell to "a=b".
        auto eq = v.find('=');
        auto cell = eq == std::string_view::npos ? std::nullopt : ParseCell(v.substr(0, eq));
        if (!cell) return "grid value \"" + std::string(value) + "\" is not row,col=text, click row,col or header col";
        std::string_view text = v.substr(eq + 1);
        // A cell that already holds the value is left alone, which avoids an edit and also lets a
        // recorded value pass for a cell that cannot be edited.
        if (CellValue(grid, cell->first, cell->second) == text) return {};
        bool done;
        // The prefix decides between a pen, a brush and plain text. The record is parsed in full
        // before the grid is touched, so a malformed one changes nothing.
        if (text.rfind("PEN ", 0) == 0) {
            QWLOGPEN pen;
            if (!pen.ReadFromString(text)) return "not a pen: " + std::string(text);
            done = grid.EditCell(cell->first, cell->second, pen);
        } else if (text.rfind("BRUSH ", 0) == 0) {
            QWLOGBRUSH brush;
            if (!brush.ReadFromString(text)) return "not a brush: " + std::string(text);
            done = grid.EditCell(cell->first, cell->second, brush);
        } else {
            done = grid.EditCell(cell->first, cell->second, text);
        }
        if (!done) return "grid cell " + std::to_string(cell->first) + "," + std::to_string(cell->second) + " cannot be edited";
        return {};
    } catch (const CInvalidArgException& e) {
        // An argument the grid refuses by exception becomes an ordinary error text, so the caller
        // reports it like the others.
        return "grid: " + e.GetErrorMessage();
    }
}

}  // namespace

namespace {

// Whether setting the control to this answers-file value would change nothing.
bool HoldsValue(const CWndControl& c, std::string_view value) {
    switch (c.GetKind()) {
        case ui::ControlKind::Edit:
        case ui::ControlKind::ComboDropDown:
            return c.GetWindowText() == value;
        case ui::ControlKind::ComboDropList: {
            const auto* combo = dynamic_cast<const CComboBox*>(&c);
            // The selection test separates an empty entry from no selection; both give an empty
            // window text.
            return combo && combo->GetCurSel() >= 0 && c.GetWindowText() == value;
        }
        case ui::ControlKind::CheckBox: {
            const auto* button = dynamic_cast<const CButton*>(&c);
            // Compares with the stored number, so "1" matches a checked box but "true" does not.
            return button && std::to_string(button->GetCheck()) == Trim(value);
        }
        case ui::ControlKind::FontButton: {
            const auto* button = dynamic_cast<const CFontStyleButton*>(&c);
            return button && button->GetLogFont().SaveToString() == value;
        }
        default:
            // Kinds without a comparison count as different, so a value for a disabled radio
            // button or grid is reported.
            return false;
    }
}

}  // namespace

// Applies one answer through the same actions a user has, so commands fire as usual. An empty
// result means success; otherwise it is the message for the report.
std::string CDialog::ApplyValue(std::string_view control, std::string_view value) {
    const int id = FindControlId(control);
    std::string name(control);
    if (id == 0) return "no control \"" + name + "\"";
    CWndControl* c = GetDlgItem(id);
    if (!c) return "no control \"" + name + "\"";
    // Adds the caption to the name used in messages, unless the control was addressed by that
    // caption.
    if (m_template)
        if (const ui::ControlTemplate* t = m_template->FindControl(id); t && !t->caption.empty() && name != t->caption)
            name += " (" + std::string(t->caption) + ")";
    if (!c->IsWindowVisible() || !c->IsWindowEnabled()) {
        // A recorded line for a control that another answer has since disabled asks nothing new.
        if (HoldsValue(*c, value)) return {};
        return "control \"" + name + "\" is " + (c->IsWindowVisible() ? "disabled" : "hidden");
    }
    std::string_view v = value;
    switch (c->GetKind()) {
        case ui::ControlKind::Edit:
            // Equal text is not typed again, so EN_CHANGE handlers do not run for an answer that
            // changes nothing.
            if (!HoldsValue(*c, v)) TypeText(id, v);
            return {};
        case ui::ControlKind::ComboDropDown:
            if (HoldsValue(*c, v)) return {};
            // An entry with this exact text is selected and sends CBN_SELCHANGE; only text outside
            // the list counts as typing and sends CBN_EDITCHANGE.
            if (SelectItemText(id, v)) return {};
            TypeText(id, v);
            return {};
        case ui::ControlKind::ComboDropList: {
            auto* combo = dynamic_cast<CComboBox*>(c);
            if (HoldsValue(*c, v)) return {};
            if (SelectItemText(id, v)) return {};
            // Entry texts go before positions: in the list "3", "5", "0", the value "0" selects
            // the third entry, while "1" matches no text and selects the second.
            if (auto index = ParseInt(v); index && SelectItem(id, static_cast<int>(*index))) return {};
            std::string entries;
            if (combo)
                for (const std::string& entry : combo->GetItems()) entries += (entries.empty() ? "" : ", ") + ("\"" + entry + "\"");
            return "control \"" + name + "\" has no entry \"" + std::string(v) + "\" (entries: " +
                   (entries.empty() ? "none" : entries) + ")";
        }
        case ui::ControlKind::CheckBox: {
            std::string t = Trim(v);
            if (t == "1" || EqualsNoCase(t, "true")) return SetCheckByUser(id, 1) ? "" : "check \"" + name + "\" failed";
            if (t == "0" || EqualsNoCase(t, "false")) return SetCheckByUser(id, 0) ? "" : "check \"" + name + "\" failed";
            return "check \"" + name + "\" takes 0 or 1, not \"" + t + "\"";
        }
        case ui::ControlKind::RadioButton: {
            // The group begins at the addressed button, so positions count from there.
            std::vector<int> group = RadioGroup(id);
            std::string t = Trim(v);
            // A caption wins over a position here too, so a button captioned "2" is chosen by its
            // text.
            for (int member : group)
                if (GetDlgItem(member) && GetDlgItem(member)->GetWindowText() == t) return ClickButton(member) ? "" : "radio \"" + t + "\" cannot be chosen";
            if (auto index = ParseInt(t); index && *index >= 0 && *index < static_cast<long long>(group.size()))
                return ClickButton(group[static_cast<std::size_t>(*index)]) ? "" : "radio " + t + " cannot be chosen";
            return "radio group \"" + name + "\" has no choice \"" + t + "\"";
        }
        case ui::ControlKind::PushButton: {
            std::string t = Trim(v);
            // An empty value also means a click; other words are refused instead of being ignored.
            if (!t.empty() && !EqualsNoCase(t, "click")) return "button \"" + name + "\" takes click, not \"" + t + "\"";
            return ClickButton(id) ? "" : "button \"" + name + "\" cannot be clicked";
        }
        case ui::ControlKind::Grid:
            if (auto* grid = dynamic_cast<CGridCtrl*>(c)) return ApplyToGrid(*grid, v);
            return "control \"" + name + "\" is no grid";
        case ui::ControlKind::FontButton: {
            auto* button = dynamic_cast<CFontStyleButton*>(c);
            QWLOGFONT font = button->GetLogFont();
            // Parsed into a copy, so text that is not a font leaves the button unchanged.
            if (!font.ReadFromString(v)) return "not a font: " + std::string(v);
            // Compares the saved form of the parsed font, so a different spelling of the same font
            // does not count as a change.
            if (HoldsValue(*c, font.SaveToString())) return {};
            button->SetLogFont(font);
            // The command is sent directly because ClickButton would open the font picker.
            OnCommand(id, BN_CLICKED);
            return {};
        }
        default:
            return "control \"" + name + "\" (" + std::string(ui::ControlKindName(c->GetKind())) + ") takes no value";
    }
}

std::string CDialog::ApplyStep(const ui::DialogStep& step) {
    // A step with an action runs it and counts as a success; its control and value are not looked
    // at.
    if (step.action) {
        step.action(*this);
        return {};
    }
    return ApplyValue(step.control, step.value);
}

// ---- modal run ----

void CDialog::BeginModal() {
    // The controls must exist before OnInitDialog fills them, and m_open is set before it so that
    // an EndDialog called during initialisation stays in force.
    BuildFromTemplate();
    m_built = true;
    m_open = true;
    m_result = 0;
    m_lastFailure.reset();
    OnInitDialog();
}

// Plays rounds of steps, each ending in a button press, until the dialog closes, and returns its
// result. nextRound gives nothing when the answers run out; stuck receives the reason before the
// dialog is cancelled. Call BeginModal first, since the loop runs only while m_open is true.
// beforePress may be empty.
int CDialog::RunRounds(const std::function<std::optional<ui::DialogRound>()>& nextRound,
                       const std::function<void(const std::string&)>& stuck,
                       const std::function<void(CDialog&, int press)>& beforePress) {
    const std::string who = "dialog " + std::to_string(m_templateId) + " \"" + m_caption + "\"";
    bool first = true;
    while (m_open) {
        std::optional<ui::DialogRound> round = nextRound();
        if (!round) {
            // With no round left, the text tells a dialog that had no answer at all from one whose
            // last press did not close it, for which the refusal is added if there was one.
            std::string why = who + " stayed open after its button";
            if (m_lastFailure) why += " (" + m_lastFailure->message + ")";
            if (first) why = who + " has no answer";
            stuck(why);
            EndDialog(IDCANCEL);
            break;
        }
        first = false;
        // The answers line that last set each control, to name it when a check refuses.
        std::map<int, int> lineOf;
        for (const ui::DialogStep& step : round->steps) {
            // A step can close the dialog, for example by clicking a button; the remaining steps
            // and the press are then dropped.
            if (!m_open) break;
            std::string error = ApplyStep(step);
            if (!error.empty()) {
                stuck((step.line ? "answers line " + std::to_string(step.line) + ": " : std::string()) + who + ": " + error);
                EndDialog(IDCANCEL);
                return m_result;
            }
            // A later line for the same control replaces the earlier one, since its value is the
            // one a check will see. Steps with an action or without a line number are not tracked.
            if (step.line && !step.action) lineOf[FindControlId(step.control)] = step.line;
        }
        if (!m_open) break;
        // Called after the steps and before the press, while the dialog is still open and holds
        // the values about to be submitted.
        if (beforePress) beforePress(*this, round->press);
        // Forgets earlier refusals, such as one from a handler run by a step, so that what is
        // found after the press came from the press.
        m_lastFailure.reset();
        const bool pressed = ClickButton(round->press);
        if (pressed && m_open && m_lastFailure) {
            // The check refused a value: say which answers line gave it, if one did.
            if (auto it = lineOf.find(m_lastFailure->controlId); it != lineOf.end()) {
                std::string caption;
                if (m_template)
                    if (const ui::ControlTemplate* t = m_template->FindControl(it->first); t && !t->caption.empty())
                        caption = " (" + std::string(t->caption) + ")";
                m_lastFailure->message =
                    "answers line " + std::to_string(it->second) + caption + ": " + m_lastFailure->message;
            }
        }
        if (!pressed) {
            stuck(who + ": button " + std::to_string(round->press) + " cannot be pressed");
            EndDialog(IDCANCEL);
        }
    }
    return m_result;
}

// ---- data exchange ----

namespace {

// Opens an exchange for one control: records its id for failure reports and drops the previous
// undo, so a later check cannot roll back another control's member.
CWndControl& Exchanged(CDataExchange* pDX, int id) {
    pDX->m_idLastControl = id;
    pDX->m_undoLast = nullptr;
    return pDX->m_pDlgWnd->Control(id);
}

// Stores an action that puts the member's old value back. It holds a copy of the value but a
// reference to the member, so call it before assigning, and the member must outlive the exchange.
template <class T>
void Remember(CDataExchange* pDX, T& member) {
    pDX->m_undoLast = [&member, previous = member] { member = previous; };
}

// Restores the member last exchanged and then fails. A DDV check must therefore directly follow
// the DDX call for its value; members saved earlier in the same exchange keep their new values.
[[noreturn]] void RangeFail(CDataExchange* pDX, std::string message) {
    if (pDX->m_undoLast) pDX->m_undoLast();
    pDX->Fail(std::move(message));
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
    CWndControl& c = Exchanged(pDX, id);
    if (pDX->m_bSaveAndValidate) {
        Remember(pDX, value);
        value = c.GetWindowText();
    } else {
        c.SetWindowText(value);
    }
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    CWndControl& c = Exchanged(pDX, id);
    if (!pDX->m_bSaveAndValidate) {
        c.SetWindowText(FormatInt(value));
        return;
    }
    auto parsed = ParseInt(c.GetWindowText());
    // ParseInt can return more than an int holds, so the range is tested before the cast. Failing
    // ahead of Remember and the assignment leaves the member as it was.
    if (!parsed || *parsed < INT_MIN || *parsed > INT_MAX) pDX->Fail(kParseInt);
    Remember(pDX, value);
    value = static_cast<int>(*parsed);
}

void DDX_Text(CDataExchange* pDX, int id, double& value) {
    CWndControl& c = Exchanged(pDX, id);
    if (!pDX->m_bSaveAndValidate) {
        // DBL_DIG is the number of decimal digits a double is sure to preserve, which keeps binary
        // rounding noise out of the field.
        c.SetWindowText(FormatG(value, DBL_DIG));
        return;
    }
    auto parsed = ParseDouble(c.GetWindowText());
    if (!parsed) pDX->Fail(kParseReal);
    Remember(pDX, value);
    value = *parsed;
}

void DDX_Text(CDataExchange* pDX, int id, float& value) {
    CWndControl& c = Exchanged(pDX, id);
    if (!pDX->m_bSaveAndValidate) {
        c.SetWindowText(FormatG(value, FLT_DIG));
        return;
    }
    auto parsed = ParseDouble(c.GetWindowText());
    // Values beyond the float range are refused as unreadable numbers, since converting them to
    // float would be undefined.
    if (!parsed || *parsed > FLT_MAX || *parsed < -FLT_MAX) pDX->Fail(kParseReal);
    Remember(pDX, value);
    value = static_cast<float>(*parsed);
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    pDX->m_idLastControl = id;
    pDX->m_undoLast = nullptr;
    CButton& b = pDX->m_pDlgWnd->Button(id);
    if (pDX->m_bSaveAndValidate) value = b.GetCheck();
    else b.SetCheck(value);
}

void DDX_Radio(CDataExchange* pDX, int id, int& value) {
    pDX->m_idLastControl = id;
    pDX->m_undoLast = nullptr;
    CDialog& dialog = *pDX->m_pDlgWnd;
    std::vector<int> group = dialog.RadioGroup(id);
    if (pDX->m_bSaveAndValidate) {
        // Saving gives the position of the checked button, or -1 if none is checked. Should
        // several be checked, the last one counts.
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (dialog.Button(group[i]).GetCheck()) value = static_cast<int>(i);
        return;
    }
    // Loading sets every button of the group, so a value outside it, such as -1, unchecks them
    // all.
    for (std::size_t i = 0; i < group.size(); ++i)
        dialog.Button(group[i]).SetCheck(static_cast<int>(i) == value ? 1 : 0);
}

// The member is the zero-based selection, with -1 for none; loading an index outside the list
// clears the selection.
void DDX_CBIndex(CDataExchange* pDX, int id, int& value) {
    pDX->m_idLastControl = id;
    pDX->m_undoLast = nullptr;
    CComboBox& combo = pDX->m_pDlgWnd->ComboBox(id);
    if (pDX->m_bSaveAndValidate) value = combo.GetCurSel();
    else combo.SetCurSel(value);
}

// Saving takes the window text. Loading matches the beginning of entries without regard to case,
// so "so" can select "Solid", and the next save then returns the full entry.
void DDX_CBString(CDataExchange* pDX, int id, std::string& value) {
    pDX->m_idLastControl = id;
    pDX->m_undoLast = nullptr;
    CComboBox& combo = pDX->m_pDlgWnd->ComboBox(id);
    if (pDX->m_bSaveAndValidate) {
        Remember(pDX, value);
        value = combo.GetWindowText();
        return;
    }
    // The framework selects the first entry that begins with the text and otherwise
    // puts the text into the edit field (a list kind ignores it).
    if (combo.SelectString(-1, value) == CB_ERR) combo.SetWindowText(value);
}

// Attaches in both directions. Put it before other exchanges for the same id: attaching copies
// text and flags from the replaced control, but not combo entries or a check state.
void DDX_Control(CDataExchange* pDX, int id, CWndControl& control) {
    pDX->m_idLastControl = id;
    pDX->m_undoLast = nullptr;
    pDX->m_pDlgWnd->AttachControl(id, control);
}

void DDX_GridControl(CDataExchange* pDX, int id, CGridCtrl& grid) { DDX_Control(pDX, id, grid); }

void DDX_FontButton(CDataExchange* pDX, int id, QWLOGFONT& font) {
    pDX->m_idLastControl = id;
    pDX->m_undoLast = nullptr;
    CFontStyleButton& button = pDX->m_pDlgWnd->FontButton(id);
    if (pDX->m_bSaveAndValidate) font = button.GetLogFont();
    else button.SetLogFont(font);
}

// Both limits are allowed: with 1 and 10, the values 0 and 11 are refused. Loading is not checked,
// so a member outside the range can still be shown.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue) {
    if (pDX->m_bSaveAndValidate && (value < minValue || value > maxValue))
        RangeFail(pDX, Fill(kIntRange, FormatInt(minValue), FormatInt(maxValue)));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minValue, double maxValue) {
    if (pDX->m_bSaveAndValidate && (value < minValue || value > maxValue))
        RangeFail(pDX, Fill(kRealRange, FormatG(minValue, DBL_DIG), FormatG(maxValue, DBL_DIG)));
}

// The limits are printed with FLT_DIG digits, as DDX_Text prints the float itself, so the message
// matches what the field shows.
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minValue, float maxValue) {
    if (pDX->m_bSaveAndValidate && (value < minValue || value > maxValue))
        RangeFail(pDX, Fill(kRealRange, FormatG(minValue, FLT_DIG), FormatG(maxValue, FLT_DIG)));
}

// Counts characters, not bytes, so four Chinese characters pass a limit of 4 although they take
// twelve bytes. maxChars must not be negative, as it is compared as an unsigned number.
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int maxChars) {
    if (pDX->m_bSaveAndValidate && CountCharacters(value) > static_cast<std::size_t>(maxChars))
        RangeFail(pDX, Fill(kMaxChars, FormatInt(maxChars)));
}
