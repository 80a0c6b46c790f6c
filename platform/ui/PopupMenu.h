#pragma once
// A popup menu: items are appended, then the menu is shown at a screen point and the chosen
// command is returned and, when the owner gives a handler, passed to it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Services.h"

constexpr unsigned MF_STRING = 0x0;

class CPopupMenu {
public:
    bool CreatePopupMenu();  // empties the menu; true
    bool AppendMenu(unsigned flags, unsigned id, std::string_view text);
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<ui::MenuItem>& GetItems() const { return m_items; }

    // The chosen id, 0 when the menu was dismissed or has no item.
    unsigned TrackPopupMenu(POINT screen, const std::function<void(unsigned)>& onCommand = {}) const;

private:
    std::vector<ui::MenuItem> m_items;
};
