#pragma once
// A canvas that writes an SVG picture (UTF-8, so Chinese text comes out as it is).
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "platform/style/Canvas.h"

class CSvgCanvas : public CQWCanvas {
public:
    // The picture's size in view units (0.01 mm).
    CSvgCanvas(double width, double height);

    void SetPen(const QWLOGPEN& pen) override;
    void SetBrush(const QWLOGBRUSH& brush) override;
    void SetFont(const QWLOGFONT& font, double height) override;
    void MoveTo(FLOATPOINT p) override;
    void LineTo(FLOATPOINT p) override;
    void FillPolygon(const std::vector<std::vector<FLOATPOINT>>& rings) override;
    void DrawText(FLOATPOINT at, const std::string& utf8, double angle, QWTextAlign align) override;
    void FillCircle(FLOATPOINT centre, double radius) override;
    void RubberBandLine(FLOATPOINT a, FLOATPOINT b) override;
    void SetTextHalo(COLORREF color, double width) override;

    // The whole document; drawing may go on afterwards.
    std::string GetSvg();

    // Text made safe inside XML: &, <, >, quotes escaped; control bytes dropped.
    static std::string EscapeXml(const std::string& utf8);
    static std::string Color(COLORREF color);

private:
    void FlushPath();
    std::string StrokeAttributes() const;
    // The fill of the current brush: a colour, or a pattern of a hatched brush.
    std::string FillOf(const QWLOGBRUSH& brush);

    double m_width;
    double m_height;
    std::ostringstream m_body;
    std::ostringstream m_path;  // the stroked path being built
    bool m_pathOpen = false;
    QWLOGPEN m_pen;
    QWLOGBRUSH m_brush;
    QWLOGFONT m_font;
    double m_fontHeight = 400;
    COLORREF m_haloColor = 0xFFFFFF;
    double m_haloWidth = 0;
    // Hatch patterns used so far, by their brush text, with their definitions.
    std::map<std::string, std::string> m_patternIds;
    std::ostringstream m_defs;
    // Rubber-band lines drawn an odd number of times, keyed by their ends.
    std::map<std::pair<std::pair<double, double>, std::pair<double, double>>, int> m_rubber;
};
