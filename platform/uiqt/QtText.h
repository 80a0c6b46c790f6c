#pragma once
// Conversions between the system's texts and colours (UTF-8, 0x00BBGGRR) and Qt's.
#include <QColor>
#include <QString>
#include <string>
#include <string_view>

#include "platform/framework/WinTypes.h"

namespace uiqt {

inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) { return s.toUtf8().toStdString(); }
inline QColor ColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF RefOf(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

}  // namespace uiqt
