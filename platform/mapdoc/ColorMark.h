#pragma once
// The colour legend: a box (centre, half width A, half height B) split into one band per
// palette item, the first item at the bottom, each labelled with its text.
#include "platform/mapdoc/MapObject.h"
#include "platform/style/QWPalette.h"

class CQWObjectColorMark : public CQWObject {
    QW_DECLARE_OBJECT(CQWObjectColorMark)
public:
    CQWObjectColorMark() = default;
    CQWObjectColorMark(const CQWObjectColorMark&) = default;

    FLOATPOINT GetCenter() const { return m_center; }
    void SetCenter(FLOATPOINT center) { m_center = center; }
    double GetRadiusA() const { return m_radiusA; }
    void SetRadiusA(double r) { m_radiusA = r; }
    double GetRadiusB() const { return m_radiusB; }
    void SetRadiusB(double r) { m_radiusB = r; }

    void SetPalette(const CQWPalette& palette) { m_palette = palette; }
    void SetPalette(const CQWPalette* palette) { if (palette) m_palette = *palette; }
    const CQWPalette& GetPalette() const { return m_palette; }
    void SetLogFont(const QWLOGFONT& font) { m_font = font; }
    void SetLogFont(const QWLOGFONT* font) { if (font) m_font = *font; }
    const QWLOGFONT& GetLogFont() const { return m_font; }
    // Decimals of values shown for items without text.
    void SetDecimal(int decimals) { m_decimals = decimals; }
    int GetDecimal() const { return m_decimals; }

    // The box of item k (bottom item first), top the larger y.
    FLOATRECT GetItemRect(int index) const;
    // Text shown beside item k: its own text, else its value with the decimals.
    std::string GetItemLabel(int index) const;
    FLOATRECT GetRect() const override;

private:
    FLOATPOINT m_center;
    double m_radiusA = 0;
    double m_radiusB = 0;
    CQWPalette m_palette;
    QWLOGFONT m_font;
    int m_decimals = 0;
};
