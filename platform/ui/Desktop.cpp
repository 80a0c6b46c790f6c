// The framework-style entry points of the user-interface services.
#include <filesystem>

#include "platform/framework/Exceptions.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/StylePickers.h"

// Turns the framework's flag word into a button set for the current services and returns their
// answer.
int AfxMessageBox(std::string_view text, unsigned type) {
    ui::Buttons buttons;
    // The low four bits choose the buttons. Other bits, such as MB_ICONEXCLAMATION, are masked off
    // and do not reach the services.
    switch (type & 0xF) {
        case MB_OK: buttons = ui::Buttons::Ok; break;
        case MB_OKCANCEL: buttons = ui::Buttons::OkCancel; break;
        case MB_YESNO: buttons = ui::Buttons::YesNo; break;
        default: throw CInvalidArgException("message box: unsupported button set " + std::to_string(type & 0xF));
    }
    return ui::CurrentServices()->MessageBox(text, buttons);
}

void AfxSetCursor(ui::Cursor cursor) { ui::CurrentServices()->SetCursor(cursor); }

CWaitCursor::CWaitCursor() { AfxSetCursor(IDC_WAIT); }
CWaitCursor::~CWaitCursor() { AfxSetCursor(IDC_ARROW); }
void CWaitCursor::Restore() { AfxSetCursor(IDC_WAIT); }

ui::WindowId SetCapture(ui::WindowId window) { return ui::CurrentServices()->SetCapture(window); }
void ReleaseCapture() { ui::CurrentServices()->ReleaseCapture(); }
ui::WindowId GetCapture() { return ui::CurrentServices()->GetCapture(); }

bool CPopupMenu::CreatePopupMenu() {
    m_items.clear();
    return true;
}

bool CPopupMenu::AppendMenu(unsigned /*flags*/, unsigned id, std::string_view text) {
    m_items.push_back({id, std::string(text)});
    return true;
}

// Returns the chosen id, or 0 when the menu is empty or dismissed. The callback runs before the
// return and is skipped for 0, so an item with id 0 cannot be told from a dismissal.
unsigned CPopupMenu::TrackPopupMenu(POINT screen, const std::function<void(unsigned)>& onCommand) const {
    if (m_items.empty()) return 0;
    unsigned chosen = ui::CurrentServices()->TrackPopupMenu(m_items, screen);
    bool known = false;
    for (const ui::MenuItem& item : m_items) known = known || item.id == chosen;
    if (!known) chosen = 0;  // an answer naming no item of this menu dismisses it
    if (chosen != 0 && onCommand) onCommand(chosen);
    return chosen;
}

CFileDialog::CFileDialog(bool openFileDialog, std::string_view defaultExt, std::string_view fileName,
                         unsigned flags, std::string_view filter) {
    m_request.open = openFileDialog;
    m_request.defaultExt = std::string(defaultExt);
    m_request.fileName = std::string(fileName);
    m_request.flags = flags;
    m_request.filter = std::string(filter);
}

// Runs the dialog on the stored request. m_path changes only on IDOK, so after a cancel the path
// getters still give the earlier value.
int CFileDialog::DoModal() {
    std::string path;
    if (!ui::CurrentServices()->RunFileDialog(m_request, path)) return IDCANCEL;
    // Any extension counts, not just the default one: with default "txt", "plan" becomes
    // "plan.txt" while "plan.v2" stays as typed.
    std::filesystem::path p(path);
    // The dialog adds the default extension to a name typed without one.
    if (!m_request.defaultExt.empty() && !p.has_extension()) path += "." + m_request.defaultExt;
    m_path = path;
    return IDOK;
}

std::string CFileDialog::GetFileName() const { return std::filesystem::path(m_path).filename().string(); }

std::string CFileDialog::GetFileExt() const {
    std::string ext = std::filesystem::path(m_path).extension().string();
    // The path library returns the extension with its dot; callers get "txt" for ".txt", and an
    // empty string when there is none.
    return ext.empty() ? ext : ext.substr(1);
}

namespace {

// Shared body of the open and save helpers. Returns 1 and fills path on success; on cancel it
// returns 0 and leaves path as the caller had it.
int RunShortFileDialog(bool open, std::string& path, std::string_view filterName, std::string_view ext,
                       std::string_view title) {
    // Description and pattern are separated by bars: "Text" with "txt" gives "Text
    // (*.txt)|*.txt|".
    std::string filter = std::string(filterName) + " (*." + std::string(ext) + ")|*." + std::string(ext) + "|";
    // Opening asks for an existing file, saving asks for a prompt before overwriting. The
    // extension also serves as the default one, and no file name is suggested.
    CFileDialog dialog(open, ext, {}, open ? OFN_HIDEREADONLY | OFN_FILEMUSTEXIST : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       filter);
    dialog.Request().title = std::string(title);
    if (dialog.DoModal() != IDOK) return 0;
    path = dialog.GetPathName();
    return 1;
}

}  // namespace

int AfxGetOpenFileName(std::string& path, std::string_view filterName, std::string_view ext, std::string_view title) {
    return RunShortFileDialog(true, path, filterName, ext, title);
}

int AfxGetSaveFileName(std::string& path, std::string_view filterName, std::string_view ext, std::string_view title) {
    return RunShortFileDialog(false, path, filterName, ext, title);
}

// The style pickers turn the service's yes or no into 1 or 0. The record goes to the service as a
// reference and is both the starting value and the place for the result.
int AfxSelectLineStyle(QWLOGPEN& pen, std::string_view title) {
    return ui::CurrentServices()->SelectLineStyle(pen, title) ? 1 : 0;
}

int AfxSelectFillStyle(QWLOGBRUSH& brush, std::string_view title) {
    return ui::CurrentServices()->SelectFillStyle(brush, title) ? 1 : 0;
}

int AfxSelectFont(QWLOGFONT& font, std::string_view title) {
    return ui::CurrentServices()->SelectFont(font, title) ? 1 : 0;
}
