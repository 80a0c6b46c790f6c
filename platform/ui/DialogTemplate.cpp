/*
 * Turns template data into lookups and readable text, and holds the one process-wide function that
 * supplies templates by id. The program installs that function first; until then every lookup by
 * id gives null. Installing and looking up share one mutex, while the searches and the text
 * listing only read the template they are given.
 */
#include "platform/ui/DialogTemplate.h"

#include <mutex>

namespace ui {
namespace {
// Its constructor is constexpr, so it is ready even for a source installed during static
// initialisation.
std::mutex g_sourceMutex;
// A function-local static, so that a source installed during static initialisation of
// another file is not overwritten by this one's initialisation.
DialogTemplateSource& Source() {
    static DialogTemplateSource source;
    return source;
}
}  // namespace

std::string_view ControlKindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Static: return "static";
        case ControlKind::GroupBox: return "group";
        case ControlKind::Edit: return "edit";
        case ControlKind::ReadOnlyEdit: return "read-only edit";
        case ControlKind::PushButton: return "button";
        case ControlKind::CheckBox: return "check";
        case ControlKind::RadioButton: return "radio";
        case ControlKind::ComboDropList: return "drop-down list";
        case ControlKind::ComboDropDown: return "editable drop-down";
        case ControlKind::Grid: return "grid";
        case ControlKind::FontButton: return "font button";
    }
    return "?";
}

const ControlTemplate* DialogTemplate::FindControl(int controlId) const {
    // Many labels may share -1, so it identifies no single control.
    if (controlId == IDC_STATIC) return nullptr;
    for (const ControlTemplate& c : controls)
        if (c.id == controlId) return &c;
    return nullptr;
}

const ControlTemplate* DialogTemplate::FindControl(std::string_view nameOrCaption) const {
    // Controls without a member name or caption hold empty text, which an empty query would match.
    if (nameOrCaption.empty()) return nullptr;
    for (const ControlTemplate& c : controls)
        if (c.id != IDC_STATIC && c.member == nameOrCaption) return &c;
    // Captions are tried only after every member name has failed, so a later control's member name
    // beats an earlier control's equal caption.
    for (const ControlTemplate& c : controls)
        if (c.id != IDC_STATIC && c.caption == nameOrCaption) return &c;
    return nullptr;
}

std::string DescribeTemplate(const DialogTemplate& t) {
    std::string text = std::to_string(t.id) + " \"" + std::string(t.caption) + "\"\n";
    for (const ControlTemplate& c : t.controls) {
        if (c.id == IDC_STATIC) continue;
        // An edit 6519 with member m_dGridStep and no caption gives "  6519 edit m_dGridStep".
        text += "  " + std::to_string(c.id) + " " + std::string(ControlKindName(c.kind));
        if (!c.caption.empty()) text += " \"" + std::string(c.caption) + "\"";
        if (!c.member.empty()) text += " " + std::string(c.member);
        if (!c.visible) text += " (hidden)";
        if (!c.enabled) text += " (disabled)";
        text += "\n";
    }
    return text;
}

void SetDialogTemplateSource(DialogTemplateSource source) {
    std::lock_guard lock(g_sourceMutex);
    Source() = std::move(source);
}

const DialogTemplate* FindDialogTemplate(int id) {
    std::lock_guard lock(g_sourceMutex);
    // The source runs under the lock, so it must not call this function or SetDialogTemplateSource
    // itself.
    return Source() ? Source()(id) : nullptr;
}

}  // namespace ui
