#pragma once
// Cursor shape and mouse capture.
#include "platform/ui/Services.h"

constexpr ui::Cursor IDC_ARROW = ui::Cursor::Arrow;
constexpr ui::Cursor IDC_WAIT = ui::Cursor::Wait;

void AfxSetCursor(ui::Cursor cursor);

// Shows the wait cursor for its lifetime and the arrow after, on every path out.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();  // the wait cursor again, after a message box showed the arrow
};

ui::WindowId SetCapture(ui::WindowId window);
void ReleaseCapture();
ui::WindowId GetCapture();
