#pragma once
// A device context over a canvas, as the host hands one to whoever paints in its view: the
// font selected into it (SelectObject gives back the one it replaces, so a painter can put
// it back), a current position, lines drawn with the context's own pen and text written in
// the selected font. Coordinates are view units, as on the canvas.
#include <string>

#include "platform/framework/WinTypes.h"
#include "platform/style/Canvas.h"
#include "platform/style/LogStyle.h"

// Font families of the operating system's font creation (the high nibble of pitch-and-family).
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;   // proportional sans-serif
constexpr BYTE FF_MODERN = 0x30;  // fixed pitch

class CFont {
public:
    CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // The operating system's font creation: height in view units; a width of 0 keeps the
    // face's proportions. The face is offered with the generic family as a fall-back, so a
    // surface without that face still draws the family asked for. 0 for a second creation.
    int CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                   BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                   BYTE pitchAndFamily, const char* face);
    // Releases the font; 0 when it was not made.
    int DeleteObject();

    bool IsCreated() const { return m_created; }
    const QWLOGFONT& GetLogFont() const { return m_font; }
    int GetHeight() const { return m_height; }

private:
    bool m_created = false;
    QWLOGFONT m_font;
    int m_height = 0;
};

class CDC {
public:
    explicit CDC(CQWCanvas& canvas);
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    CQWCanvas& GetCanvas() { return m_canvas; }

    // Selects the font and gives back the one selected before (the context's own stock font
    // at first). Null selects nothing and gives null.
    CFont* SelectObject(CFont* font);
    CFont* GetCurrentFont() const { return m_font; }
    CFont* GetStockFont() { return &m_stockFont; }

    // The context's own pen, which MoveTo/LineTo draw with.
    void SetPen(const QWLOGPEN& pen) { m_pen = pen; }
    const QWLOGPEN& GetPen() const { return m_pen; }
    POINT MoveTo(int x, int y);
    int LineTo(int x, int y);
    POINT GetCurrentPosition() const { return m_position; }
    // The text with its base line starting at (x, y), in the selected font.
    int TextOut(int x, int y, const std::string& utf8);

private:
    CQWCanvas& m_canvas;
    CFont m_stockFont;
    CFont* m_font;
    QWLOGPEN m_pen;
    POINT m_position{0, 0};
};
