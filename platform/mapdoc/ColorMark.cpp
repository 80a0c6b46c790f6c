/*
 * Works out the legend's box, its bands and their labels from the centre, the half sizes and the
 * palette; a negative half size counts as its absolute value.
 */
#include "platform/mapdoc/ColorMark.h"

#include <cmath>

#include "platform/framework/Numbers.h"

QW_IMPLEMENT_OBJECT(CQWObjectColorMark, CQWObject)

FLOATRECT CQWObjectColorMark::GetItemRect(int index) const {
    const int n = m_palette.GetColorItemCount();
    m_palette.GetColorItem(index);  // range check
    const double a = std::fabs(m_radiusA), b = std::fabs(m_radiusB);
    const double h = 2 * b / n;
    // With centre y 10, half height 4 and 4 items, each band is 2 high and item 1 spans 8 to 10.
    const double bottom = m_center.y - b + index * h;
    return FLOATRECT(m_center.x - a, bottom + h, m_center.x + a, bottom);
}

std::string CQWObjectColorMark::GetItemLabel(int index) const {
    const QWCOLORITEM& item = m_palette.GetColorItem(index);
    if (!item.text.empty()) return item.text;
    return FormatFixed(item.value, m_decimals < 0 ? 0 : m_decimals);
}

FLOATRECT CQWObjectColorMark::GetRect() const {
    const double a = std::fabs(m_radiusA), b = std::fabs(m_radiusB);
    return FLOATRECT(m_center.x - a, m_center.y + b, m_center.x + a, m_center.y - b);
}
