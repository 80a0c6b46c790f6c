#pragma once
// The host's modeless progress window: a title, a maximum and a position. Every setter is
// safe from any thread. A dialog has a window between Initialize (or its first setter) and
// Uninitialize / DestroyWindow; setters on a dialog without a window open one, as the
// shared dialog of AfxGetProcessDialog is used without an explicit start.
#include <mutex>
#include <string>
#include <string_view>

class CProcessDialog {
public:
    CProcessDialog();
    ~CProcessDialog();  // closes the window when it is open
    CProcessDialog(const CProcessDialog&) = delete;
    CProcessDialog& operator=(const CProcessDialog&) = delete;

    int Initialize(std::string_view title);  // opens the window with the title; 1
    int ShowWindow(int show);                // 1 while the window exists
    int DestroyWindow();                     // closes the window; 1 when one was open
    void Uninitialize() { DestroyWindow(); }
    bool HasWindow() const;                  // the framework's GetSafeHwnd() != 0

    void SetTitle(std::string_view title);
    void SetMaxValue(int maximum);
    void SetPos(int position);

    std::string GetTitle() const;
    int GetMaxValue() const;
    int GetPos() const;

private:
    void OpenLocked(std::string_view title);

    mutable std::mutex m_mutex;
    int m_window = 0;  // the services' number of the open window, 0 when none
    std::string m_title;
    int m_maximum = 100;
    int m_position = 0;
};

// The host's one shared progress dialog.
CProcessDialog* AfxGetProcessDialog();
