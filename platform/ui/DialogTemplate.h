#pragma once
// Dialog templates as data: a dialog's identifier, caption and its controls with their
// identifiers and kinds. Scripts and answers files address controls through them, and a
// dialog model builds its controls from its template. The templates themselves belong to
// the program (its resources); this layer only fixes the format and finds them by id.
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace ui {

enum class ControlKind {
    Static,        // label or information line
    GroupBox,
    Edit,
    ReadOnlyEdit,
    PushButton,
    CheckBox,
    RadioButton,   // the first radio of a group carries the group's identifier
    ComboDropList, // choose from the list only
    ComboDropDown, // editable text with a list
    Grid,          // the grid control
    FontButton,    // shows and edits a font record
};

std::string_view ControlKindName(ControlKind kind);

constexpr int IDC_STATIC = -1;  // labels and group boxes that nothing addresses

struct ControlTemplate {
    int id = IDC_STATIC;
    ControlKind kind = ControlKind::Static;
    std::string_view caption;   // text shown on or beside the control
    bool visible = true;        // hidden controls still take part in data exchange
    std::string_view member;    // name of the member the control edits, for answers files; may be empty
    bool sorted = false;        // combo boxes: the list keeps its entries sorted
    bool enabled = true;
};

// Builders for readable tables: Ctl(6519, ControlKind::Edit, "网格步长", "m_dGridStep").
// For edits, combo boxes and grids the caption is the label beside the control; for the
// others it is the control's own text.
constexpr ControlTemplate Ctl(int id, ControlKind kind, std::string_view caption = {}, std::string_view member = {}) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.caption = caption;
    c.member = member;
    return c;
}
constexpr ControlTemplate Hidden(ControlTemplate c) {
    c.visible = false;
    return c;
}
constexpr ControlTemplate Disabled(ControlTemplate c) {
    c.enabled = false;
    return c;
}
constexpr ControlTemplate Sorted(ControlTemplate c) {
    c.sorted = true;
    return c;
}
// Whether the caption is the control's own text rather than a label beside it.
constexpr bool CaptionIsText(ControlKind kind) {
    return kind != ControlKind::Edit && kind != ControlKind::ReadOnlyEdit && kind != ControlKind::ComboDropList &&
           kind != ControlKind::ComboDropDown && kind != ControlKind::Grid;
}

struct DialogTemplate {
    int id = 0;
    std::string_view caption;
    int width = 0;   // dialog units; 0 when the layout is free
    int height = 0;
    std::span<const ControlTemplate> controls;

    const ControlTemplate* FindControl(int controlId) const;
    // By member name (exact) or by caption (exact), in template order.
    const ControlTemplate* FindControl(std::string_view nameOrCaption) const;
};

// A dialog's controls as text, one line each: identifier, kind, caption and member name,
// with "(hidden)" or "(disabled)"; the help an answers-file writer needs.
std::string DescribeTemplate(const DialogTemplate& dialogTemplate);

// The program installs where its templates come from; null when it has none for an id.
using DialogTemplateSource = std::function<const DialogTemplate*(int id)>;
void SetDialogTemplateSource(DialogTemplateSource source);
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace ui
