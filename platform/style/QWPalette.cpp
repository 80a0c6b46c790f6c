/*
 * Keeps colour items in the order they were added and looks colours up by value. The lookup stops
 * at the first larger value, so items must be added in ascending order.
 */
#include "platform/style/QWPalette.h"

#include "platform/framework/Exceptions.h"

int CQWPalette::AddColorItem(const std::string& text, double value, int number, COLORREF color) {
    m_items.push_back({text, value, number, color});
    return static_cast<int>(m_items.size()) - 1;
}

const QWCOLORITEM& CQWPalette::GetColorItem(int index) const {
    CheckIndex("palette item", index, GetColorItemCount());
    return m_items[index];
}

COLORREF CQWPalette::GetColor(double value) const {
    if (m_items.empty()) return 0;
    size_t k = 0;
    while (k + 1 < m_items.size() && m_items[k + 1].value <= value) ++k;
    // Past this test the value lies strictly between two items, so the divisor below is above
    // zero. With items at 0 and 10, value 2.5 gives t = 0.25.
    if (m_type == 1 || k + 1 >= m_items.size() || value <= m_items[k].value) return m_items[k].color;
    const QWCOLORITEM& a = m_items[k];
    const QWCOLORITEM& b = m_items[k + 1];
    const double t = (value - a.value) / (b.value - a.value);
    auto mix = [t](BYTE x, BYTE y) { return static_cast<BYTE>(x + t * (static_cast<int>(y) - x) + 0.5); };
    return RGB(mix(GetRValue(a.color), GetRValue(b.color)), mix(GetGValue(a.color), GetGValue(b.color)),
               mix(GetBValue(a.color), GetBValue(b.color)));
}
