#pragma once
// A view of a map on a window: what a map view's mouse handlers need of it. Logical view
// coordinates are the map's view points (CQWMap::MapToViewPoint); device coordinates equal
// them here, and the window's client area starts at a screen position.
#include <cstdint>

#include "platform/framework/WinTypes.h"

class CQWMap;

class CQWMapView {
public:
    explicit CQWMapView(CQWMap* map, std::intptr_t window = 1, POINT screenOrigin = {}) :
        m_map(map), m_window(window), m_screenOrigin(screenOrigin) {}

    CQWMap* GetMap() const { return m_map; }
    // The window that captures the mouse and owns popup menus.
    std::intptr_t GetSafeHwnd() const { return m_window; }
    POINT LPtoDP(POINT logical) const { return logical; }
    POINT ClientToScreen(POINT client) const { return {client.x + m_screenOrigin.x, client.y + m_screenOrigin.y}; }

private:
    CQWMap* m_map;
    std::intptr_t m_window;
    POINT m_screenOrigin;
};
