/*
 * Turns device context calls into canvas calls. CreateFont fills a font record, SelectObject
 * passes it to the canvas, and LineTo and TextOut draw there. The context stores just a pointer to
 * the selected font, so that font must outlive its selection.
 */
#include "platform/style/DeviceContext.h"

namespace {

const char* GenericFamily(BYTE pitchAndFamily) {
    // The low nibble is masked off: 0x22 still selects FF_SWISS.
    switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN: return "serif";
        case FF_SWISS: return "sans-serif";
        case FF_MODERN: return "monospace";
        default: return nullptr;
    }
}

}  // namespace

int CFont::CreateFont(int height, int width, int escapement, int, int weight, BYTE italic, BYTE underline,
                      BYTE strikeOut, BYTE charSet, BYTE, BYTE, BYTE, BYTE pitchAndFamily, const char* face) {
    if (m_created) return 0;
    m_font = QWLOGFONT{};
    // The sign is dropped, so -12 and 12 give the same height.
    m_height = height < 0 ? -height : height;
    m_font.lfSize = static_cast<float>(m_height);
    m_font.lfWidth = static_cast<float>(width);
    m_font.lfAngle = static_cast<float>(escapement) / 10.0f;  // tenths of a degree
    m_font.lfWeight = weight;
    m_font.lfItalic = italic;
    m_font.lfUnderline = underline;
    m_font.lfStrikeOut = strikeOut;
    m_font.lfCharSet = charSet;
    std::string faces = face ? face : "";
    // "System" with FF_ROMAN becomes "System, serif"; an empty face leaves the generic name alone.
    if (const char* generic = GenericFamily(pitchAndFamily)) faces += faces.empty() ? generic : std::string(", ") + generic;
    m_font.SetFaceName(faces);
    m_created = true;
    return 1;
}

// Clears only the flag; the record stays readable until CreateFont, now allowed again, replaces
// it.
int CFont::DeleteObject() {
    if (!m_created) return 0;
    m_created = false;
    return 1;
}

CDC::CDC(CQWCanvas& canvas) : m_canvas(canvas), m_font(&m_stockFont) {
    m_stockFont.CreateFont(400, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, FF_DONTCARE, "System");
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font) return nullptr;
    CFont* previous = m_font;
    m_font = font;
    m_canvas.SetFont(font->GetLogFont(), font->GetHeight());
    return previous;
}

POINT CDC::MoveTo(int x, int y) {
    const POINT previous = m_position;
    m_position = POINT{x, y};
    return previous;
}

// The pen and start point are sent anew for each line, since CDC::MoveTo only stores the position.
int CDC::LineTo(int x, int y) {
    m_canvas.SetPen(m_pen);
    m_canvas.MoveTo(FLOATPOINT{static_cast<double>(m_position.x), static_cast<double>(m_position.y)});
    m_canvas.LineTo(FLOATPOINT{static_cast<double>(x), static_cast<double>(y)});
    m_position = POINT{x, y};
    return 1;
}

int CDC::TextOut(int x, int y, const std::string& utf8) {
    m_canvas.DrawText(FLOATPOINT{static_cast<double>(x), static_cast<double>(y)}, utf8, 0.0, QWTextAlign::Left);
    return 1;
}
