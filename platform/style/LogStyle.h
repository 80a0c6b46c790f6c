#pragma once
// Pen, brush and font records of the style library. They are stored raw (fixed sizes, no
// pointers) inside other records and files, so they stay trivially copyable and own nothing.
//
// Text forms (SaveToString / ReadFromString). One line, fields separated by one blank,
// locale-independent; ReadFromString accepts exactly what SaveToString writes (blanks around
// the whole text and extra blanks between fields are tolerated) and leaves the record
// unchanged when the text is not a valid form:
//   pen    "PEN <style> <color> <color2> <width> <drawMode>"
//   brush  "BRUSH <style> <color> <color2> <hatch> <backColor>"
//   font   "FONT <size> <mapHeight> <width> <angle> <weight> <italic> <underline> <strikeOut>
//           <charSet> <color> \"<face>\""   (on one line)
// ints are decimal; colours are the COLORREF word as 0x followed by 8 hex digits
// (0x00BBGGRR); floats are written with 9 significant digits, which reads back the same
// float bit for bit; the face name is quoted, with '\\', '"' and bytes below 0x20 written as
// \\, \" and \xHH. Examples:
//   PEN 0 0x000000FF 0x000000FF 5 0
//   BRUSH 0 0x00C0C0C0 0x00C0C0C0 0 0x00FFFFFF
//   FONT 40 0 0 0 400 0 0 0 134 0x00000000 "宋体"
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/framework/WinTypes.h"

// Line styles: 0 is a solid line; other codes are the style library's line types
// (the system uses 997, 999, 1000 and 1001 for its own drawing).
constexpr int QW_PS_SOLID = 0;
// The basic dashed styles, numbered as the platform's pens number them.
constexpr int QW_PS_DASH = 1;
constexpr int QW_PS_DOT = 2;
constexpr int QW_PS_DASHDOT = 3;
constexpr int QW_PS_DASHDOTDOT = 4;
constexpr int QW_PS_NULL = 5;  // no line

// Fill styles.
constexpr int QW_BS_SOLID = 0;
constexpr int QW_BS_NULL = 1;     // no fill
constexpr int QW_BS_HATCHED = 2;  // lbHatch gives the pattern, drawn over lbBackColor

// Hatch patterns of a hatched brush.
constexpr int QW_HS_HORIZONTAL = 0;
constexpr int QW_HS_VERTICAL = 1;
constexpr int QW_HS_FDIAGONAL = 2;  // falling to the right
constexpr int QW_HS_BDIAGONAL = 3;  // rising to the right
constexpr int QW_HS_CROSS = 4;
constexpr int QW_HS_DIAGCROSS = 5;

// Pen, 20 bytes. The colour gradients of the step dialogs write the colour word at bytes 8-11
// and the second colour word at bytes 4-7, so those offsets are fixed.
struct QWLOGPEN {
    std::int32_t lopnStyle = QW_PS_SOLID;  // line style code
    COLORREF lopnColor2 = 0;               // second colour (gradient lines); kept equal to lopnColor by the dialogs
    COLORREF lopnColor = 0;                // line colour, 0x00BBGGRR
    float lopnWidth = 1.0f;                // line width in 0.1 mm of the map
    std::int32_t lopnDrawMode = 0;         // raster mode: 0 draws normally, 10 draws inverting (rubber band)

    std::string SaveToString() const;
    bool ReadFromString(std::string_view text);
};

// Brush, 20 bytes. Colour word at bytes 4-7, second colour word at bytes 8-11.
struct QWLOGBRUSH {
    std::int32_t lbStyle = QW_BS_SOLID;         // fill style
    COLORREF lbColor = RGB(192, 192, 192);      // fill colour
    COLORREF lbColor2 = RGB(192, 192, 192);     // second colour; kept equal to lbColor by the dialogs
    std::int32_t lbHatch = 0;                   // hatch pattern code when lbStyle is hatched
    COLORREF lbBackColor = RGB(255, 255, 255);  // background of a hatched fill

    std::string SaveToString() const;
    bool ReadFromString(std::string_view text);
};

// Font, 84 bytes. The size is followed by a float map height: when that is above 0 the text
// is drawn that high in map units (legends size their font to the legend this way), else
// lfSize applies.
struct QWLOGFONT {
    float lfSize = 40.0f;          // character height in 0.1 mm of the map
    float lfMapHeight = 0.0f;      // character height in map units; 0: use lfSize
    float lfWidth = 0.0f;          // character width, 0 keeps the face's proportions
    float lfAngle = 0.0f;          // text direction in degrees, counter-clockwise
    std::int32_t lfWeight = 400;   // 400 normal, 700 bold
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 134;          // GB2312
    COLORREF lfColor = 0;          // text colour
    char lfFaceName[56] = "\xE5\xAE\x8B\xE4\xBD\x93";  // "宋体", UTF-8, zero-terminated

    std::string_view GetFaceName() const;
    // Cut at a character boundary to fit the 56-byte field.
    void SetFaceName(std::string_view face);

    std::string SaveToString() const;
    bool ReadFromString(std::string_view text);
};

static_assert(std::is_trivially_copyable_v<QWLOGPEN>);
static_assert(std::is_trivially_copyable_v<QWLOGBRUSH>);
static_assert(std::is_trivially_copyable_v<QWLOGFONT>);
static_assert(std::is_standard_layout_v<QWLOGPEN>);
static_assert(std::is_standard_layout_v<QWLOGBRUSH>);
static_assert(std::is_standard_layout_v<QWLOGFONT>);
static_assert(sizeof(QWLOGPEN) == 20);
static_assert(sizeof(QWLOGBRUSH) == 20);
static_assert(sizeof(QWLOGFONT) == 84);
static_assert(offsetof(QWLOGPEN, lopnStyle) == 0);
static_assert(offsetof(QWLOGPEN, lopnColor2) == 4);
static_assert(offsetof(QWLOGPEN, lopnColor) == 8);
static_assert(offsetof(QWLOGPEN, lopnWidth) == 12);
static_assert(offsetof(QWLOGPEN, lopnDrawMode) == 16);
static_assert(offsetof(QWLOGBRUSH, lbStyle) == 0);
static_assert(offsetof(QWLOGBRUSH, lbColor) == 4);
static_assert(offsetof(QWLOGBRUSH, lbColor2) == 8);
static_assert(offsetof(QWLOGBRUSH, lbHatch) == 12);
static_assert(offsetof(QWLOGBRUSH, lbBackColor) == 16);
static_assert(offsetof(QWLOGFONT, lfSize) == 0);
static_assert(offsetof(QWLOGFONT, lfMapHeight) == 4);
static_assert(offsetof(QWLOGFONT, lfWeight) == 16);
static_assert(offsetof(QWLOGFONT, lfColor) == 24);
static_assert(offsetof(QWLOGFONT, lfFaceName) == 28);

// Field-wise comparison; floats compare by value; the face name up to its terminator.
bool operator==(const QWLOGPEN& a, const QWLOGPEN& b);
bool operator==(const QWLOGBRUSH& a, const QWLOGBRUSH& b);
bool operator==(const QWLOGFONT& a, const QWLOGFONT& b);

// The text form, so that a failing test prints something readable.
std::ostream& operator<<(std::ostream& os, const QWLOGPEN& pen);
std::ostream& operator<<(std::ostream& os, const QWLOGBRUSH& brush);
std::ostream& operator<<(std::ostream& os, const QWLOGFONT& font);
