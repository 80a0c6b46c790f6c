#pragma once
// The framework's message box. The type's low bits choose the buttons as the framework's
// do; the icon bits are accepted and ignored.
#include <string_view>

#include "platform/ui/Services.h"

constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;

// Returns IDOK, IDCANCEL, IDYES or IDNO. Any other button set in the type is refused with
// CInvalidArgException: the system uses only these three.
int AfxMessageBox(std::string_view text, unsigned type = MB_OK);
