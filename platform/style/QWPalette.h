#pragma once
// A palette: an ordered list of coloured items, each a text, a value and a number.
// Type 1 is a palette of classes (each item its own colour); type 0 blends the colours
// of neighbouring items by value.
#include <string>
#include <vector>

#include "platform/framework/WinTypes.h"

struct QWCOLORITEM {
    std::string text;     // UTF-8
    double value = 0;
    int number = 0;       // the caller's own tag (a class number)
    COLORREF color = 0;
    friend bool operator==(const QWCOLORITEM&, const QWCOLORITEM&) = default;
};

class CQWPalette {
public:
    void ClearColorItem() { m_items.clear(); }
    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    // Appends an item; returns its index.
    int AddColorItem(const std::string& text, double value, int number, COLORREF color);
    int GetColorItemCount() const { return static_cast<int>(m_items.size()); }
    // Raises the invalid-argument exception outside the list.
    const QWCOLORITEM& GetColorItem(int index) const;
    const std::vector<QWCOLORITEM>& Items() const { return m_items; }

    // Colour for a value: type 1 takes the last item whose value is not above it (the
    // first item below the range); type 0 blends the two items around it. Black when empty.
    COLORREF GetColor(double value) const;

    friend bool operator==(const CQWPalette&, const CQWPalette&) = default;

private:
    int m_type = 0;
    std::vector<QWCOLORITEM> m_items;
};
