/*
 * Writes pens, brushes and fonts as one line of text, a tag followed by blank-separated fields,
 * and reads them back. Reading splits the text, checks tag and field count, then parses each
 * field, which must be valid to its last character. Each reader fills a fresh local object and
 * assigns it only once everything has passed, so a failed read leaves the target unchanged. Field
 * order is fixed by the writer and its reader and must be changed in both together.
 */
#include "platform/style/LogStyle.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/framework/Encoding.h"
#include "platform/framework/Numbers.h"

namespace {

// Takes the digits from the top four bits down and keeps leading zeros, so the text is always ten
// characters long: 255 becomes 0x000000FF.
std::string FormatColor(COLORREF c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) s += digits[(c >> shift) & 0xF];
    return s;
}

// 9 significant digits give every float back exactly.
std::string FormatFloat(float v) { return FormatG(static_cast<double>(v), 9); }

// Quotes keep a face with blanks in one field and let an empty face still count as a field.
// Control characters become two-digit escapes, a tab for instance \x09, so a line break cannot get
// into the text.
std::string QuoteFace(std::string_view face) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "\"";
    for (char ch : face) {
        // A plain char may be signed; bytes from 0x80 up would then be negative and pass for
        // control characters below.
        unsigned char u = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '"') {
            s += '\\';
            s += ch;
        } else if (u < 0x20) {
            s += "\\x";
            s += digits[u >> 4];
            s += digits[u & 0xF];
        } else {
            s += ch;
        }
    }
    s += '"';
    return s;
}

// Accepts both letter cases; -1 marks any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits the text into blank-separated fields; a field that starts with '"' runs to the
// closing quote and is unescaped. Returns nothing on a malformed quote or escape.
std::optional<std::vector<std::string>> SplitFields(std::string_view text, bool& lastQuoted) {
    std::vector<std::string> fields;
    // Serves as state as well as result: once set, any further field makes the text malformed.
    // Blank text is no error here and gives an empty list.
    lastQuoted = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (true) {
        while (i < n && isBlank(text[i])) ++i;
        if (i >= n) break;
        if (lastQuoted) return std::nullopt;  // nothing may follow the quoted face
        if (text[i] == '"') {
            std::string field;
            ++i;
            bool closed = false;
            while (i < n) {
                char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    field += c;
                    continue;
                }
                // A backslash as the last character has nothing to escape.
                if (i >= n) return std::nullopt;
                char e = text[i++];
                if (e == '\\' || e == '"') {
                    field += e;
                } else if (e == 'x' && i + 1 < n && HexDigit(text[i]) >= 0 && HexDigit(text[i + 1]) >= 0) {
                    // Exactly two digits belong to the escape, so \x414 is the letter A (4 * 16 +
                    // 1 = 65) followed by a 4.
                    field += static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
                    i += 2;
                } else {
                    return std::nullopt;
                }
            }
            if (!closed) return std::nullopt;
            // The closing quote must be followed by a blank or the end; "Arial"x is refused rather
            // than split in two.
            if (i < n && !isBlank(text[i])) return std::nullopt;
            fields.push_back(std::move(field));
            lastQuoted = true;
        } else {
            // A quote that is not the first character has no special meaning here and stays in the
            // field.
            std::size_t start = i;
            while (i < n && !isBlank(text[i])) ++i;
            fields.emplace_back(text.substr(start, i - start));
        }
    }
    return fields;
}

// from_chars skips no leading blanks, takes no plus sign and reports overflow as an error.
// Comparing the end pointer refuses trailing characters such as in 12x. `out` is written only on
// success.
bool ParseInt32(const std::string& s, std::int32_t& out) {
    std::int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool ParseColor(const std::string& s, COLORREF& out) {
    // Allows one to eight digits after 0x. Eight fill 32 bits exactly, so the sum below cannot
    // overflow.
    if (s.size() < 3 || s.size() > 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
    std::uint32_t v = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
        int d = HexDigit(s[i]);
        if (d < 0) return false;
        // Shifts the earlier digits up by one place: 0x1F goes from 1 to 1 * 16 + 15 = 31.
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    out = v;
    return true;
}

// Parsed as a float directly: the 9-digit text of FLT_MAX lies just above it as a double.
bool ParseFloat(const std::string& s, float& out) {
    float v = 0;
    // The general format takes plain and exponent notation, and from_chars also reads inf and nan.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool ParseByte(const std::string& s, BYTE& out) {
    std::int32_t v = 0;
    // The range is checked before the cast, which would turn 256 into 0.
    if (!ParseInt32(s, v) || v < 0 || v > 255) return false;
    out = static_cast<BYTE>(v);
    return true;
}

// Fields after the tag, or nothing when the tag or the count is wrong.
std::optional<std::vector<std::string>> FieldsOf(std::string_view text, std::string_view tag,
                                                 std::size_t count, bool quotedLast) {
    // `count` leaves out the tag, hence the + 1 below. The size is compared before the first field
    // is looked at, so empty text is refused without reading past the list.
    bool lastQuoted = false;
    auto fields = SplitFields(text, lastQuoted);
    if (!fields || fields->size() != count + 1 || (*fields)[0] != tag) return std::nullopt;
    // A font needs its face in quotes, and a pen or brush must not end in a quoted field, even if
    // the count is right.
    if (lastQuoted != quotedLast) return std::nullopt;
    // With the tag gone, index 0 is the first value for the callers.
    fields->erase(fields->begin());
    return fields;
}

// NaN is unequal to itself, so without the second part a style holding one would differ from its
// own copy.
bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

// Five values follow the tag, the count that ReadFromString asks for.
std::string QWLOGPEN::SaveToString() const {
    return "PEN " + FormatInt(lopnStyle) + ' ' + FormatColor(lopnColor) + ' ' + FormatColor(lopnColor2) + ' ' +
           FormatFloat(lopnWidth) + ' ' + FormatInt(lopnDrawMode);
}

bool QWLOGPEN::ReadFromString(std::string_view text) {
    auto f = FieldsOf(text, "PEN", 5, false);
    if (!f) return false;
    // Parsed into a local, since a later field may still fail after earlier ones have been stored.
    QWLOGPEN p;
    if (!ParseInt32((*f)[0], p.lopnStyle) || !ParseColor((*f)[1], p.lopnColor) ||
        !ParseColor((*f)[2], p.lopnColor2) || !ParseFloat((*f)[3], p.lopnWidth) ||
        !ParseInt32((*f)[4], p.lopnDrawMode))
        return false;
    *this = p;
    return true;
}

std::string QWLOGBRUSH::SaveToString() const {
    return "BRUSH " + FormatInt(lbStyle) + ' ' + FormatColor(lbColor) + ' ' + FormatColor(lbColor2) + ' ' +
           FormatInt(lbHatch) + ' ' + FormatColor(lbBackColor);
}

// Works like the pen's reader. The hatch stands between the second colour and the back colour, as
// SaveToString writes it.
bool QWLOGBRUSH::ReadFromString(std::string_view text) {
    auto f = FieldsOf(text, "BRUSH", 5, false);
    if (!f) return false;
    QWLOGBRUSH b;
    if (!ParseInt32((*f)[0], b.lbStyle) || !ParseColor((*f)[1], b.lbColor) || !ParseColor((*f)[2], b.lbColor2) ||
        !ParseInt32((*f)[3], b.lbHatch) || !ParseColor((*f)[4], b.lbBackColor))
        return false;
    *this = b;
    return true;
}

std::string_view QWLOGFONT::GetFaceName() const { return FixedFieldText(lfFaceName); }

void QWLOGFONT::SetFaceName(std::string_view face) { CopyToFixedField(lfFaceName, face); }

// The face must stay the last field, because SplitFields refuses anything after a quoted one.
std::string QWLOGFONT::SaveToString() const {
    return "FONT " + FormatFloat(lfSize) + ' ' + FormatFloat(lfMapHeight) + ' ' + FormatFloat(lfWidth) + ' ' +
           FormatFloat(lfAngle) + ' ' + FormatInt(lfWeight) + ' ' + FormatInt(lfItalic) + ' ' +
           FormatInt(lfUnderline) + ' ' + FormatInt(lfStrikeOut) + ' ' + FormatInt(lfCharSet) + ' ' +
           FormatColor(lfColor) + ' ' + QuoteFace(GetFaceName());
}

bool QWLOGFONT::ReadFromString(std::string_view text) {
    // Eleven values: four floats, the weight, four byte-sized fields, the colour and the quoted
    // face.
    auto f = FieldsOf(text, "FONT", 11, true);
    if (!f) return false;
    QWLOGFONT t;
    if (!ParseFloat((*f)[0], t.lfSize) || !ParseFloat((*f)[1], t.lfMapHeight) || !ParseFloat((*f)[2], t.lfWidth) ||
        !ParseFloat((*f)[3], t.lfAngle) || !ParseInt32((*f)[4], t.lfWeight) || !ParseByte((*f)[5], t.lfItalic) ||
        !ParseByte((*f)[6], t.lfUnderline) || !ParseByte((*f)[7], t.lfStrikeOut) ||
        !ParseByte((*f)[8], t.lfCharSet) || !ParseColor((*f)[9], t.lfColor))
        return false;
    // The face is already unescaped here, so an escape such as \x41 counts as one character
    // against the size of the field.
    const std::string& face = (*f)[10];
    // A face that does not fit, or holds a zero byte, would not read back as written.
    if (face.size() >= sizeof t.lfFaceName || face.find('\0') != std::string::npos) return false;
    t.SetFaceName(face);
    *this = t;
    return true;
}

// Values are compared exactly, without a tolerance for the width.
bool operator==(const QWLOGPEN& a, const QWLOGPEN& b) {
    return a.lopnStyle == b.lopnStyle && a.lopnColor2 == b.lopnColor2 && a.lopnColor == b.lopnColor &&
           SameFloat(a.lopnWidth, b.lopnWidth) && a.lopnDrawMode == b.lopnDrawMode;
}

bool operator==(const QWLOGBRUSH& a, const QWLOGBRUSH& b) {
    return a.lbStyle == b.lbStyle && a.lbColor == b.lbColor && a.lbColor2 == b.lbColor2 && a.lbHatch == b.lbHatch &&
           a.lbBackColor == b.lbBackColor;
}

// Faces are compared as the text GetFaceName returns, not as raw arrays, so bytes outside that
// text make no difference.
bool operator==(const QWLOGFONT& a, const QWLOGFONT& b) {
    return SameFloat(a.lfSize, b.lfSize) && SameFloat(a.lfMapHeight, b.lfMapHeight) &&
           SameFloat(a.lfWidth, b.lfWidth) && SameFloat(a.lfAngle, b.lfAngle) && a.lfWeight == b.lfWeight &&
           a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
           a.lfCharSet == b.lfCharSet && a.lfColor == b.lfColor && a.GetFaceName() == b.GetFaceName();
}

// The stream operators print the same text that ReadFromString takes.
std::ostream& operator<<(std::ostream& os, const QWLOGPEN& pen) { return os << pen.SaveToString(); }
std::ostream& operator<<(std::ostream& os, const QWLOGBRUSH& brush) { return os << brush.SaveToString(); }
std::ostream& operator<<(std::ostream& os, const QWLOGFONT& font) { return os << font.SaveToString(); }
