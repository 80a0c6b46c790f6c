#pragma once
// The user-interface services of the host, behind one interface. The system reaches them
// through the framework-style free functions (AfxMessageBox, CDialog::DoModal,
// AfxGetProcessDialog, ...), which all go to the one current implementation: the scripted
// one in tests, the console one in the command-line host. Worker threads show message boxes
// and progress, so every implementation is safe to call from any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/WinTypes.h"

struct QWLOGPEN;
struct QWLOGBRUSH;
struct QWLOGFONT;
class CDialog;

// Results of message boxes and modal dialogs, with the framework's values.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace ui {

enum class Buttons { Ok, OkCancel, YesNo };
enum class Cursor { Arrow, Wait };

std::string_view ButtonsName(Buttons buttons);  // "OK", "OK/Cancel", "Yes/No"
std::string_view ResultName(int result);        // "OK", "Cancel", "Yes", "No", else the number

// A window the system names to the services (the map view that captures the mouse).
using WindowId = std::intptr_t;

// One step of answering a dialog: set a control (by identifier or member name) to a value
// the way a user would, or run an action on the dialog model.
struct DialogStep {
    std::string control;
    std::string value;
    std::function<void(CDialog&)> action;  // when set, control and value are only a label
    int line = 0;                          // answers-file line it came from; 0 when none
};

// What a user does in one showing of a dialog: the steps, then the button pressed.
struct DialogRound {
    std::vector<DialogStep> steps;
    int press = IDOK;
};

struct FileDialogRequest {
    bool open = true;          // open-file dialog, else save-file
    std::string defaultExt;    // without the dot
    std::string fileName;      // proposed name
    std::string filter;        // "Name (*.ext)|*.ext|...|"
    std::string title;
    unsigned flags = 0;
};

struct MenuItem {
    unsigned id = 0;
    std::string text;
};

class Services {
public:
    virtual ~Services() = default;

    // A modal message box; returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int MessageBox(std::string_view text, Buttons buttons) = 0;

    // Runs the dialog model modally: starts it, lets the user act, presses a button;
    // returns IDOK or IDCANCEL.
    virtual int RunModal(CDialog& dialog) = 0;

    virtual void SetCursor(Cursor cursor) = 0;

    // Progress windows, each with its own number while it is open.
    virtual void ProgressOpen(int window, std::string_view title) = 0;
    virtual void ProgressTitle(int window, std::string_view title) = 0;
    virtual void ProgressMaximum(int window, int maximum) = 0;
    virtual void ProgressPosition(int window, int position) = 0;
    virtual void ProgressClose(int window) = 0;

    // Returns true and the chosen path when the user confirms.
    virtual bool RunFileDialog(const FileDialogRequest& request, std::string& path) = 0;

    // Shows a popup menu at a screen point; the chosen item's id, 0 when dismissed.
    virtual unsigned TrackPopupMenu(const std::vector<MenuItem>& items, POINT screen) = 0;

    // Mouse capture; SetCapture returns the window that held it before (0 for none).
    virtual WindowId SetCapture(WindowId window) = 0;
    virtual void ReleaseCapture() = 0;
    virtual WindowId GetCapture() = 0;

    virtual std::string GetUserName() = 0;

    // Modal style pickers: true when the user confirmed, with the record changed.
    virtual bool SelectLineStyle(QWLOGPEN& pen, std::string_view title) = 0;
    virtual bool SelectFillStyle(QWLOGBRUSH& brush, std::string_view title) = 0;
    virtual bool SelectFont(QWLOGFONT& font, std::string_view title) = 0;
};

// The current implementation. Callers keep the returned pointer for the length of one
// call, so replacing the services while a worker is inside a call is safe.
std::shared_ptr<Services> CurrentServices();

// Installs an implementation and returns the previous one; null installs the default
// (console services on the standard error stream, without answers).
std::shared_ptr<Services> SetServices(std::shared_ptr<Services> services);

// Installs services for the lifetime of the guard and puts the previous ones back.
class ScopedServices {
public:
    explicit ScopedServices(std::shared_ptr<Services> services);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    std::shared_ptr<Services> m_previous;
};

}  // namespace ui

// The host application core's current user name.
std::string AfxGetUserName();
