#pragma once
// The style library's modal pickers: nonzero when the user confirmed, the record then
// holding the choice; otherwise the record is unchanged.
#include <string_view>

#include "platform/style/LogStyle.h"

int AfxSelectLineStyle(QWLOGPEN& pen, std::string_view title);
int AfxSelectFillStyle(QWLOGBRUSH& brush, std::string_view title);
int AfxSelectFont(QWLOGFONT& font, std::string_view title);
