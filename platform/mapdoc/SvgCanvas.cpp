/*
 * Writes drawing calls as SVG text. Line calls gather in m_path, while fills, circles and text go
 * straight to m_body; these calls and a pen change flush the pending path first, so the body keeps
 * the drawing order, with later elements on top. Pen, brush, font and halo are state that is read
 * when an element is written. Hatch patterns collect in m_defs and rubber-band lines in m_rubber
 * until GetSvg puts the document together.
 */
#include "platform/mapdoc/SvgCanvas.h"

#include <algorithm>
#include <cstdio>

#include "platform/framework/Numbers.h"

namespace {
// Three decimals of a view unit (1e-5 mm) is finer than any device.
std::string N(double v) { return FormatG(v, 10); }
}  // namespace

CSvgCanvas::CSvgCanvas(double width, double height) : m_width(width), m_height(height) {}

std::string CSvgCanvas::Color(COLORREF c) {
    // '#', six hex digits and the terminating zero fill the 8 bytes exactly.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

std::string CSvgCanvas::EscapeXml(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    // Bytes are taken as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and get
    // dropped by the control-character test.
    for (unsigned char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // XML 1.0 allows no control characters other than tab and line breaks.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
            out += static_cast<char>(c);
        }
    }
    return out;
}

void CSvgCanvas::SetPen(const QWLOGPEN& pen) {
    // A pending path takes its stroke from m_pen at the flush, so it has to be written before the
    // pen changes.
    FlushPath();
    m_pen = pen;
}

// No flush is needed, since a pending path is written without a fill.
void CSvgCanvas::SetBrush(const QWLOGBRUSH& brush) { m_brush = brush; }

void CSvgCanvas::SetFont(const QWLOGFONT& font, double height) {
    m_font = font;
    m_fontHeight = height;
}

std::string CSvgCanvas::StrokeAttributes() const {
    if (m_pen.lopnStyle == QW_PS_NULL) return "stroke=\"none\"";
    // Pen widths are 0.1 mm, view units 0.01 mm; a zero width is the thinnest line.
    const double w = m_pen.lopnWidth > 0 ? m_pen.lopnWidth * 10.0 : 1.0;
    std::string out = "stroke=\"" + Color(m_pen.lopnColor) + "\" stroke-width=\"" + N(w) +
                      "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    // Dashes scale with the line, but never below what reads at 0.2 mm; with round caps a
    // zero-length dash is a dot.
    const double u = std::max(w, 20.0);
    std::string dashes;
    // A pen 1 wide has w = 10 and u = 20, so dash-dot becomes 120,50,0,50. The lists have an even
    // number of entries, so dashes and gaps keep their roles when the list repeats.
    switch (m_pen.lopnStyle) {
        case QW_PS_DASH: dashes = N(6 * u) + "," + N(4 * u); break;
        case QW_PS_DOT: dashes = "0," + N(2.5 * u); break;
        case QW_PS_DASHDOT: dashes = N(6 * u) + "," + N(2.5 * u) + ",0," + N(2.5 * u); break;
        case QW_PS_DASHDOTDOT: dashes = N(6 * u) + "," + N(2.5 * u) + ",0," + N(2.5 * u) + ",0," + N(2.5 * u); break;
        default: break;
    }
    if (!dashes.empty()) out += " stroke-dasharray=\"" + dashes + "\"";
    return out;
}

// A null brush would come out here as its solid colour, so callers test for that style first.
std::string CSvgCanvas::FillOf(const QWLOGBRUSH& brush) {
    if (brush.lbStyle != QW_BS_HATCHED) return Color(brush.lbColor);
    const std::string key = brush.SaveToString();
    // Brushes that save to the same text share one pattern, defined at its first use. The id is
    // the count before insertion: hatch0, then hatch1.
    auto found = m_patternIds.find(key);
    if (found != m_patternIds.end()) return "url(#" + found->second + ")";
    const std::string id = "hatch" + std::to_string(m_patternIds.size());
    m_patternIds.emplace(key, id);
    // One hatch cell of 1.2 mm; its lines run across the whole cell so that cells join.
    const double s = 120;
    const std::string line = "stroke=\"" + Color(brush.lbColor) + "\" stroke-width=\"12\"";
    auto segment = [&](double x1, double y1, double x2, double y2) {
        return "<line x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) + "\" y2=\"" + N(y2) + "\" " + line + "/>";
    };
    std::string lines;
    const bool horizontal = brush.lbHatch == QW_HS_HORIZONTAL || brush.lbHatch == QW_HS_CROSS;
    const bool vertical = brush.lbHatch == QW_HS_VERTICAL || brush.lbHatch == QW_HS_CROSS;
    const bool falling = brush.lbHatch == QW_HS_FDIAGONAL || brush.lbHatch == QW_HS_DIAGCROSS;
    const bool rising = brush.lbHatch == QW_HS_BDIAGONAL || brush.lbHatch == QW_HS_DIAGCROSS;
    if (horizontal) lines += segment(0, s / 2, s, s / 2);
    if (vertical) lines += segment(s / 2, 0, s / 2, s);
    // View y runs down: a line falling to the right runs from the top left.
    if (falling) lines += segment(0, 0, s, s) + segment(-s / 2, s / 2, s / 2, 3 * s / 2) + segment(s / 2, -s / 2, 3 * s / 2, s / 2);
    // The two short lines pass through the corners the diagonal misses, (0,0) and (120,120) here;
    // without them the stroke would be notched where cells meet.
    if (rising) lines += segment(0, s, s, 0) + segment(-s / 2, s / 2, s / 2, -s / 2) + segment(s / 2, 3 * s / 2, 3 * s / 2, s / 2);
    // userSpaceOnUse ties the cells to the picture rather than to the shape, so hatches of
    // adjoining areas line up. The rect fills the gaps between lines with the background colour.
    m_defs << "<pattern id=\"" << id << "\" patternUnits=\"userSpaceOnUse\" width=\"" << N(s) << "\" height=\"" << N(s)
           << "\"><rect width=\"" << N(s) << "\" height=\"" << N(s) << "\" fill=\"" << Color(brush.lbBackColor) << "\"/>"
           << lines << "</pattern>\n";
    return "url(#" + id + ")";
}

// A further MoveTo starts another subpath, so separate lines drawn with one pen share a path
// element.
void CSvgCanvas::MoveTo(FLOATPOINT p) {
    m_path << (m_pathOpen ? " M" : "M") << N(p.x) << ',' << N(p.y);
    m_pathOpen = true;
}

void CSvgCanvas::LineTo(FLOATPOINT p) {
    // A flush forgets the current point: after MoveTo A, LineTo B and SetPen, a LineTo C only
    // starts a path at C and nothing joins B to C.
    if (!m_pathOpen) {
        MoveTo(p);
        return;
    }
    m_path << " L" << N(p.x) << ',' << N(p.y);
}

void CSvgCanvas::FlushPath() {
    if (!m_pathOpen) return;
    m_body << "<path d=\"" << m_path.str() << "\" fill=\"none\" " << StrokeAttributes() << "/>\n";
    m_path.str("");
    m_path.clear();
    m_pathOpen = false;
}

void CSvgCanvas::FillPolygon(const std::vector<std::vector<FLOATPOINT>>& rings) {
    FlushPath();
    if (m_brush.lbStyle == QW_BS_NULL) return;
    std::ostringstream d;
    // The rings go into one path so that the even-odd rule turns a ring inside another into a
    // hole.
    for (const auto& ring : rings) {
        if (ring.size() < 3) continue;
        d << (d.tellp() > 0 ? " M" : "M") << N(ring[0].x) << ',' << N(ring[0].y);
        for (size_t i = 1; i < ring.size(); ++i) d << " L" << N(ring[i].x) << ',' << N(ring[i].y);
        d << " Z";
    }
    if (d.tellp() <= 0) return;
    m_body << "<path d=\"" << d.str() << "\" fill=\"" << FillOf(m_brush)
           << "\" fill-rule=\"evenodd\" stroke=\"none\"/>\n";
}

// The angle is in degrees and turns the text about `at`. An alignment other than Center gets no
// anchor, so the text starts at that point.
void CSvgCanvas::DrawText(FLOATPOINT at, const std::string& utf8, double angle, QWTextAlign align) {
    FlushPath();
    if (utf8.empty()) return;
    m_body << "<text x=\"" << N(at.x) << "\" y=\"" << N(at.y) << "\" font-size=\"" << N(m_fontHeight)
           << "\" font-family=\"" << EscapeXml(std::string(m_font.GetFaceName()))
           << ", 'Noto Sans CJK SC', 'WenQuanYi Micro Hei', sans-serif\" fill=\""
           << Color(m_font.lfColor) << "\"";
    if (m_font.lfWeight >= 700) m_body << " font-weight=\"bold\"";
    if (m_font.lfItalic) m_body << " font-style=\"italic\"";
    if (align == QWTextAlign::Center) m_body << " text-anchor=\"middle\"";
    // The stroke is painted before the fill, so the halo lies behind the glyphs and only its outer
    // part shows.
    if (m_haloWidth > 0) {
        m_body << " stroke=\"" << Color(m_haloColor) << "\" stroke-width=\"" << N(m_haloWidth)
               << "\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
    }
    // View y runs down, so a counter-clockwise turn is a negative SVG rotation.
    if (angle != 0) m_body << " transform=\"rotate(" << N(-angle) << ' ' << N(at.x) << ' ' << N(at.y) << ")\"";
    m_body << '>' << EscapeXml(utf8) << "</text>\n";
}

void CSvgCanvas::SetTextHalo(COLORREF color, double width) {
    m_haloColor = color;
    m_haloWidth = width;
}

void CSvgCanvas::FillCircle(FLOATPOINT c, double r) {
    FlushPath();
    m_body << "<circle cx=\"" << N(c.x) << "\" cy=\"" << N(c.y) << "\" r=\"" << N(r) << "\" fill=\""
           << (m_brush.lbStyle == QW_BS_NULL ? std::string("none") : FillOf(m_brush)) << "\" "
           << StrokeAttributes() << "/>\n";
}

void CSvgCanvas::RubberBandLine(FLOATPOINT a, FLOATPOINT b) {
    auto key = std::make_pair(std::make_pair(a.x, a.y), std::make_pair(b.x, b.y));
    // The first drawing makes the count 1 and the second makes it 2 and removes the line, like
    // drawing by exclusive or. The ends must match exactly and in the same order.
    if (++m_rubber[key] % 2 == 0) m_rubber.erase(key);
}

std::string CSvgCanvas::GetSvg() {
    // Ends a line under construction, so a LineTo afterwards starts a new path. m_body is kept,
    // and a later call returns the earlier elements again.
    FlushPath();
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << N(m_width / 100) << "mm\" height=\""
        << N(m_height / 100) << "mm\" viewBox=\"0 0 " << N(m_width) << ' ' << N(m_height) << "\">\n"
        << "<rect x=\"0\" y=\"0\" width=\"" << N(m_width) << "\" height=\"" << N(m_height) << "\" fill=\"#ffffff\"/>\n";
    if (!m_patternIds.empty()) svg << "<defs>\n" << m_defs.str() << "</defs>\n";
    svg << m_body.str();
    // Written last so that these lie on top. White under difference blending inverts what is below
    // and shows black on the white ground.
    for (const auto& [ends, count] : m_rubber) {
        svg << "<line x1=\"" << N(ends.first.first) << "\" y1=\"" << N(ends.first.second) << "\" x2=\""
            << N(ends.second.first) << "\" y2=\"" << N(ends.second.second)
            << "\" stroke=\"#ffffff\" stroke-width=\"10\" style=\"mix-blend-mode:difference\"/>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}
