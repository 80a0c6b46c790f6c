#pragma once
// The user-interface services on Qt Widgets: message boxes, modal dialogs built from the
// dialog models and their templates, file dialogs, popup menus, the wait cursor, progress
// windows and the style pickers. Calls from a worker thread are carried out on the
// application's thread while the worker waits, so the system may call them from anywhere
// (the hooks, too, run on the application's thread).
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/ui/Services.h"

class QDialog;
class QProgressDialog;
class QWidget;

namespace uiqt {

class QtServices : public ui::Services {
public:
    QtServices();
    ~QtServices() override;

    // The window that owns dialogs, boxes and progress windows (may be null).
    void SetParentWindow(QWidget* parent) { m_parent = parent; }

    // Sees each dialog window once it is shown, with its model: scripts and tests act on
    // the widgets from here as a user would.
    void SetDialogHook(std::function<void(QDialog&, CDialog&)> hook) { m_dialogHook = std::move(hook); }
    // Answers message boxes instead of showing them (tests, unattended runs).
    void SetMessageHook(std::function<int(std::string_view, ui::Buttons)> hook) { m_messageHook = std::move(hook); }
    // Chooses popup-menu items and files instead of showing them.
    void SetMenuHook(std::function<unsigned(const std::vector<ui::MenuItem>&)> hook) { m_menuHook = std::move(hook); }

    int MessageBox(std::string_view text, ui::Buttons buttons) override;
    int RunModal(CDialog& dialog) override;
    void SetCursor(ui::Cursor cursor) override;
    void ProgressOpen(int window, std::string_view title) override;
    void ProgressTitle(int window, std::string_view title) override;
    void ProgressMaximum(int window, int maximum) override;
    void ProgressPosition(int window, int position) override;
    void ProgressClose(int window) override;
    bool RunFileDialog(const ui::FileDialogRequest& request, std::string& path) override;
    unsigned TrackPopupMenu(const std::vector<ui::MenuItem>& items, POINT screen) override;
    ui::WindowId SetCapture(ui::WindowId window) override;
    void ReleaseCapture() override;
    ui::WindowId GetCapture() override;
    std::string GetUserName() override;
    bool SelectLineStyle(QWLOGPEN& pen, std::string_view title) override;
    bool SelectFillStyle(QWLOGBRUSH& brush, std::string_view title) override;
    bool SelectFont(QWLOGFONT& font, std::string_view title) override;

    // The item chosen in the last popup menu, which reaches the window as a command
    // (0 when dismissed); taking it clears it.
    unsigned TakeMenuChoice() { return std::exchange(m_menuChoice, 0u); }
    // The last message a box showed (a dialog that refused OK names its reason there).
    std::string GetLastMessage() const { return m_lastMessage; }

private:
    QWidget* m_parent = nullptr;
    std::function<void(QDialog&, CDialog&)> m_dialogHook;
    std::function<int(std::string_view, ui::Buttons)> m_messageHook;
    std::function<unsigned(const std::vector<ui::MenuItem>&)> m_menuHook;
    std::map<int, QProgressDialog*> m_progress;
    bool m_wait = false;
    std::atomic<ui::WindowId> m_capture{0};
    std::string m_lastMessage;
    unsigned m_menuChoice = 0;
};

// The file dialog's filter "Name (*.a)|*.a|Other (*.b)|*.b|" in Qt's form "Name (*.a);;Other (*.b)".
std::string QtFileFilter(const std::string& filter);

}  // namespace uiqt
