/*
 * Turns each drawing call into a line of text appended to one list, so that tests can check order
 * and content. Fill rings and drawn texts are also copied into lists of their own, and the latest
 * pen and brush are remembered.
 */
#include "platform/style/RecordingCanvas.h"

#include "platform/framework/Numbers.h"

namespace {
std::string N(double v) { return FormatG(v, 12); }
}  // namespace

void CRecordingCanvas::SetPen(const QWLOGPEN& pen) {
    m_pen = pen;
    m_calls.push_back("pen " + pen.SaveToString());
}
void CRecordingCanvas::SetBrush(const QWLOGBRUSH& brush) {
    m_brush = brush;
    m_calls.push_back("brush " + brush.SaveToString());
}
void CRecordingCanvas::SetFont(const QWLOGFONT& font, double height) {
    m_calls.push_back("font " + N(height) + " " + font.SaveToString());
}
void CRecordingCanvas::MoveTo(FLOATPOINT p) { m_calls.push_back("move " + N(p.x) + " " + N(p.y)); }
void CRecordingCanvas::LineTo(FLOATPOINT p) { m_calls.push_back("line " + N(p.x) + " " + N(p.y)); }
void CRecordingCanvas::FillPolygon(const std::vector<std::vector<FLOATPOINT>>& rings) {
    size_t points = 0;
    for (const auto& r : rings) points += r.size();
    // The second number is the total over all rings: rings of 4 and 3 points give "fill 2 7".
    m_calls.push_back("fill " + std::to_string(rings.size()) + " " + std::to_string(points));
    m_fills.push_back(rings);
}
// The alignment is not recorded, so calls differing only in it give equal lines.
void CRecordingCanvas::DrawText(FLOATPOINT at, const std::string& utf8, double angle, QWTextAlign) {
    m_calls.push_back("text " + N(at.x) + " " + N(at.y) + " " + N(angle) + " " + utf8);
    m_texts.push_back(utf8);
}
void CRecordingCanvas::FillCircle(FLOATPOINT c, double r) {
    m_calls.push_back("circle " + N(c.x) + " " + N(c.y) + " " + N(r));
}
void CRecordingCanvas::RubberBandLine(FLOATPOINT a, FLOATPOINT b) {
    m_calls.push_back("rubber " + N(a.x) + " " + N(a.y) + " " + N(b.x) + " " + N(b.y));
}

int CRecordingCanvas::Count(const std::string& prefix) const {
    int n = 0;
    // Searching backwards from position 0 can match only at the start of the line; an empty prefix
    // counts every call.
    for (const auto& c : m_calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}
