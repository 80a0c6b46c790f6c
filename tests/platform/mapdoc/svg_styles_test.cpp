// Pen dashes and hatched brushes in the SVG picture.
#include <gtest/gtest.h>

#include <string>

#include "platform/mapdoc/SvgCanvas.h"

namespace {

// Draws one line with a pen of the given style and fixed width 3, and returns the whole picture as
// text.
std::string Stroked(int style) {
    CSvgCanvas canvas(1000, 1000);
    QWLOGPEN pen;
    pen.lopnStyle = style;
    pen.lopnWidth = 3;
    canvas.SetPen(pen);
    canvas.MoveTo(FLOATPOINT(0, 0));
    canvas.LineTo(FLOATPOINT(500, 500));
    return canvas.GetSvg();
}

TEST(SvgStyles, PenStylesDrawTheirDashes) {
    struct Case {
        int style;
        const char* dashes;  // null: a solid line
    };
    // The lists alternate drawn length and gap, so "180,75,0,75" is a dash, a gap, a dot and a
    // gap. A zero length shows as a dot only with round or square line caps. Style 997 is none of
    // the named ones and must fall back to a solid line.
    const Case cases[] = {
        {QW_PS_SOLID, nullptr},     {QW_PS_DASH, "180,120"},           {QW_PS_DOT, "0,75"},
        {QW_PS_DASHDOT, "180,75,0,75"}, {QW_PS_DASHDOTDOT, "180,75,0,75,0,75"}, {997, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const std::string svg = Stroked(c.style);
        if (c.dashes) {
            // The closing quote is part of the search, so the dash-dot list cannot match the
            // longer dash-dot-dot one.
            EXPECT_NE(svg.find(std::string("stroke-dasharray=\"") + c.dashes + "\""), std::string::npos) << svg;
        } else {
            EXPECT_EQ(svg.find("stroke-dasharray"), std::string::npos);
        }
    }
    EXPECT_NE(Stroked(QW_PS_NULL).find("stroke=\"none\""), std::string::npos);
}

TEST(SvgStyles, HatchedBrushesFillWithOnePatternEach) {
    CSvgCanvas canvas(1000, 1000);
    QWLOGBRUSH hatched;
    hatched.lbStyle = QW_BS_HATCHED;
    hatched.lbHatch = QW_HS_CROSS;
    hatched.lbColor = RGB(255, 0, 0);
    hatched.lbBackColor = RGB(0, 0, 255);
    // One ring of four corners; the first is not repeated at the end.
    const std::vector<std::vector<FLOATPOINT>> square = {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}};
    canvas.SetBrush(hatched);
    canvas.FillPolygon(square);
    // Filling again with the same brush must reuse hatch0; a second pattern would be named hatch1.
    canvas.FillPolygon(square);
    // Only the colour is set, so a plain fill relies on the default brush style.
    QWLOGBRUSH solid;
    solid.lbColor = RGB(0, 255, 0);
    canvas.SetBrush(solid);
    canvas.FillPolygon(square);
    const std::string svg = canvas.GetSvg();
    EXPECT_NE(svg.find("<defs>"), std::string::npos);
    EXPECT_EQ(svg.find("id=\"hatch1\""), std::string::npos) << "one pattern for one brush";
    EXPECT_NE(svg.find("fill=\"url(#hatch0)\""), std::string::npos);
    // Red, blue and green each serve one purpose, so finding a colour tells which part was drawn.
    EXPECT_NE(svg.find("fill=\"#0000ff\""), std::string::npos) << "the background";
    EXPECT_NE(svg.find("stroke=\"#ff0000\""), std::string::npos) << "the hatch lines";
    EXPECT_NE(svg.find("fill=\"#00ff00\""), std::string::npos);
    EXPECT_LT(svg.find("<defs>"), svg.find("<path")) << "patterns come before their use";
}

}  // namespace
