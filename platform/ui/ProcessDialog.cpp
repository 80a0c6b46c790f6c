/*
 * Turns calls on a progress dialog into calls on the current UI services and keeps title, maximum
 * and position for the getters. One mutex guards a dialog's state and stays locked during the
 * service calls, so its changes reach the services in the order they are made. A setter that finds
 * no window opens one first.
 */
#include "platform/ui/ProcessDialog.h"

#include <atomic>

#include "platform/ui/Services.h"

namespace {
// Starts at 1 because 0 marks a dialog without a window; atomic because dialogs with separate
// mutexes share it.
std::atomic<int> g_nextWindow{1};
}

CProcessDialog::CProcessDialog() = default;

CProcessDialog::~CProcessDialog() { DestroyWindow(); }

// The caller must already hold m_mutex: std::mutex is not recursive, so it cannot be locked again
// here.
void CProcessDialog::OpenLocked(std::string_view title) {
    m_window = g_nextWindow.fetch_add(1);
    m_title = std::string(title);
    m_position = 0;
    ui::CurrentServices()->ProgressOpen(m_window, m_title);
}

int CProcessDialog::Initialize(std::string_view title) {
    std::lock_guard lock(m_mutex);
    if (m_window != 0) {
        m_title = std::string(title);
        ui::CurrentServices()->ProgressTitle(m_window, m_title);
    } else {
        OpenLocked(title);
    }
    return 1;
}

int CProcessDialog::ShowWindow(int /*show*/) {
    std::lock_guard lock(m_mutex);
    return m_window != 0 ? 1 : 0;
}

int CProcessDialog::DestroyWindow() {
    std::lock_guard lock(m_mutex);
    // A second close sends nothing, so Uninitialize followed by the destructor closes the window
    // once.
    if (m_window == 0) return 0;
    ui::CurrentServices()->ProgressClose(m_window);
    m_window = 0;
    return 1;
}

bool CProcessDialog::HasWindow() const {
    std::lock_guard lock(m_mutex);
    return m_window != 0;
}

void CProcessDialog::SetTitle(std::string_view title) {
    std::lock_guard lock(m_mutex);
    if (m_window == 0) {
        OpenLocked(title);
        return;
    }
    m_title = std::string(title);
    ui::CurrentServices()->ProgressTitle(m_window, m_title);
}

void CProcessDialog::SetMaxValue(int maximum) {
    std::lock_guard lock(m_mutex);
    if (m_window == 0) OpenLocked(m_title);
    m_maximum = maximum;
    ui::CurrentServices()->ProgressMaximum(m_window, maximum);
}

void CProcessDialog::SetPos(int position) {
    std::lock_guard lock(m_mutex);
    if (m_window == 0) OpenLocked(m_title);
    m_position = position;
    ui::CurrentServices()->ProgressPosition(m_window, position);
}

std::string CProcessDialog::GetTitle() const {
    std::lock_guard lock(m_mutex);
    return m_title;
}

int CProcessDialog::GetMaxValue() const {
    std::lock_guard lock(m_mutex);
    return m_maximum;
}

int CProcessDialog::GetPos() const {
    std::lock_guard lock(m_mutex);
    return m_position;
}

CProcessDialog* AfxGetProcessDialog() {
    // Built on the first call, even when several threads make it at once, and destroyed at program
    // exit.
    static CProcessDialog dialog;
    return &dialog;
}
