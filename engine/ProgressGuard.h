#pragma once
// The host's shared progress dialog, closed on every way out of a tracer step.
#include "platform/ui/ProcessDialog.h"

class CTracerProgress {
public:
    // No dialog at all when `show` is false; the setters then do nothing.
    explicit CTracerProgress(bool show) : m_dialog(show ? AfxGetProcessDialog() : nullptr) {}
    ~CTracerProgress() {
        if (m_dialog) m_dialog->Uninitialize();
    }
    CTracerProgress(const CTracerProgress&) = delete;
    CTracerProgress& operator=(const CTracerProgress&) = delete;

    explicit operator bool() const { return m_dialog != nullptr; }
    void Start(const char* title, int maximum) {
        if (!m_dialog) return;
        m_dialog->SetTitle(title);
        m_dialog->SetMaxValue(maximum);
    }
    void SetMaxValue(int maximum) {
        if (m_dialog) m_dialog->SetMaxValue(maximum);
    }
    void SetPos(int position) {
        if (m_dialog) m_dialog->SetPos(position);
    }
    // Every tenth item only: the dialog is the host's and slow to redraw.
    void Every10(int item) {
        if (m_dialog && item % 10 == 0) m_dialog->SetPos(item);
    }

private:
    CProcessDialog* m_dialog;
};
