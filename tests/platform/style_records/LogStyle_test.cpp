/*
 * Checks that pen, brush and font records survive being saved as text and read back, and that
 * their byte layout and equality hold. The round-trip tests fill a record, call SaveToString, read
 * the text into a second record and compare the two. The refusal tests give ReadFromString broken
 * text and expect false with the target unchanged. Pens and brushes are compared byte for byte
 * after a round trip, fonts with their own equality, because bytes behind the end of a face name
 * do not count.
 */
#include "platform/style/LogStyle.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The second colour is the first with fixed bits flipped, so the two always differ and swapping
// them in the text would be noticed. RGB(255, 0, 0) is 0x000000FF and gives 0x001020CF.
QWLOGPEN MakePen(int style, COLORREF color, float width, int mode) {
    QWLOGPEN p;
    p.lopnStyle = style;
    p.lopnColor = color;
    p.lopnColor2 = color ^ 0x00102030;
    p.lopnWidth = width;
    p.lopnDrawMode = mode;
    return p;
}

TEST(LogStyleRecords, ColourWordsSitWhereTheGradientsWriteThem) {
    // Pen and brush hold their two colours in opposite order: the pen has lopnColor2 at byte 4 and
    // lopnColor at byte 8, the brush has lbColor at 4 and lbColor2 at 8. The low byte comes first,
    // so 0x00332211 starts with 0x11.
    QWLOGPEN pen;
    pen.lopnColor = 0x00332211;
    pen.lopnColor2 = 0x00665544;
    unsigned char raw[20];
    std::memcpy(raw, &pen, sizeof raw);
    EXPECT_EQ(raw[8], 0x11);
    EXPECT_EQ(raw[9], 0x22);
    EXPECT_EQ(raw[4], 0x44);

    QWLOGBRUSH brush;
    brush.lbColor = 0x00AABBCC;
    brush.lbColor2 = 0x00010203;
    std::memcpy(raw, &brush, sizeof raw);
    EXPECT_EQ(raw[4], 0xCC);
    EXPECT_EQ(raw[8], 0x03);
}

TEST(LogStyleRecords, PenTextReadsBackExactly) {
    // Values such as 1.0f / 3.0f and FLT_MIN come back equal only if enough digits are written;
    // nine significant decimal digits settle any float.
    const QWLOGPEN cases[] = {
        QWLOGPEN{},
        MakePen(1000, RGB(255, 0, 0), 10.0f, 0),
        MakePen(997, 0, 0.0f, 10),
        MakePen(-5, 0xFFFFFFFF, 0.1f, -1),
        MakePen(1, 0x00123456, FLT_MAX, 2),
        MakePen(2, 0x00123456, FLT_MIN, 2),
        MakePen(3, 0x00123456, 1.0f / 3.0f, 2),
        MakePen(4, 0x00123456, -0.0f, 2),
    };
    for (const QWLOGPEN& pen : cases) {
        // Starts from values that no case uses, so a field skipped by the reader would show.
        QWLOGPEN back = MakePen(77, 77, 77.0f, 77);
        ASSERT_TRUE(back.ReadFromString(pen.SaveToString())) << pen;
        // Stricter than ==: -0.0f equals 0.0f as a number, but a lost sign would fail here.
        EXPECT_EQ(std::memcmp(&back, &pen, sizeof pen), 0) << pen << " / " << back;
    }
}

TEST(LogStyleRecords, BrushTextReadsBackExactly) {
    QWLOGBRUSH hatched;
    hatched.lbStyle = QW_BS_HATCHED;
    hatched.lbColor = RGB(1, 2, 3);
    hatched.lbColor2 = RGB(4, 5, 6);
    hatched.lbHatch = 5;
    hatched.lbBackColor = 0;
    QWLOGBRUSH none;
    none.lbStyle = QW_BS_NULL;
    for (const QWLOGBRUSH& b : {QWLOGBRUSH{}, hatched, none}) {
        QWLOGBRUSH back;
        // A stale value that reading has to overwrite, also for the brush without hatching.
        back.lbHatch = 99;
        ASSERT_TRUE(back.ReadFromString(b.SaveToString())) << b;
        EXPECT_EQ(std::memcmp(&back, &b, sizeof b), 0) << b;
    }
}

TEST(LogStyleRecords, FontTextReadsBackExactlyWithAwkwardFaces) {
    // Quotes, backslashes, tabs and outer blanks would be taken for syntax or trimmed if the face
    // were written bare.
    const char* faces[] = {"", "Arial", "Times New Roman", "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91",
                           "a\"quote\\back", "tab\there", " lead and trail "};
    for (const char* face : faces) {
        QWLOGFONT f;
        f.lfSize = 50.0f;
        f.lfMapHeight = 123.456f;
        f.lfWeight = 700;
        f.lfItalic = 1;
        f.lfCharSet = 255;
        f.lfColor = RGB(9, 8, 7);
        f.SetFaceName(face);
        QWLOGFONT back;
        back.lfWeight = 1;
        std::string text = f.SaveToString();
        ASSERT_TRUE(back.ReadFromString(text)) << text;
        EXPECT_EQ(back, f) << text;
        EXPECT_EQ(back.GetFaceName(), face);
        EXPECT_EQ(text.find('\n'), std::string::npos);
    }
}

TEST(LogStyleRecords, LongFaceIsCutAtACharacterBoundary) {
    QWLOGFONT f;
    std::string face;
    for (int i = 0; i < 30; ++i) face += "\xE4\xBD\x93";  // 90 bytes of three-byte characters
    f.SetFaceName(face);
    EXPECT_EQ(f.GetFaceName().size(), 54u);  // 18 whole characters within 55 bytes
    QWLOGFONT back;
    ASSERT_TRUE(back.ReadFromString(f.SaveToString()));
    EXPECT_EQ(back, f);
}

TEST(LogStyleRecords, MalformedTextLeavesTheRecordAsItWas) {
    // Among the refusals: a field too few or too many, another record's tag, a colour without 0x,
    // a width beyond float, a colour beyond 32 bits and a lower-case tag.
    const char* penTexts[] = {"", "PEN", "PEN 0 0x0 0x0 1", "PEN 0 0x0 0x0 1 0 9", "BRUSH 0 0x0 0x0 0 0x0",
                              "PEN x 0x0 0x0 1 0", "PEN 0 255 0x0 1 0", "PEN 0 0x0 0x0 1e99 0",
                              "PEN 0 0x123456789 0x0 1 0", "PEN 0 0x0 0x0 1 0 \"x\"", "pen 0 0x0 0x0 1 0"};
    // Differs from the values in the texts, so fields stored before the failing one was reached
    // would show.
    const QWLOGPEN original = MakePen(5, RGB(1, 2, 3), 2.5f, 0);
    for (const char* text : penTexts) {
        QWLOGPEN p = original;
        EXPECT_FALSE(p.ReadFromString(text)) << text;
        EXPECT_EQ(p, original) << text;
    }
    // The last face has 58 bytes. Reading refuses it, whereas SetFaceName cuts a long face to at
    // most 55.
    const char* fontTexts[] = {
        "FONT 40 0 0 0 400 0 0 0 134 0x0 Arial",             // face not quoted
        "FONT 40 0 0 0 400 0 0 0 134 0x0 \"Arial",           // quote not closed
        "FONT 40 0 0 0 400 0 0 0 256 0x0 \"Arial\"",         // byte out of range
        "FONT 40 0 0 0 400 0 0 0 134 0x0 \"A\\q\"",          // unknown escape
        "FONT 40 0 0 0 400 0 0 0 134 0x0 \"A\" extra",       // text after the face
        "FONT 40 0 0 0 400 0 0 0 134 0x0 \"A\\x00B\"",       // zero byte would cut the face
        "FONT 40 0 0 0 400 0 0 0 134 0x0 \"0123456789012345678901234567890123456789012345678901234567\"",
    };
    const QWLOGFONT font;
    for (const char* text : fontTexts) {
        QWLOGFONT f = font;
        EXPECT_FALSE(f.ReadFromString(text)) << text;
        EXPECT_EQ(f, font) << text;
    }
}

TEST(LogStyleRecords, SurroundingBlanksAreTolerated) {
    QWLOGPEN pen = MakePen(1001, 255, 1.0f, 0);
    QWLOGPEN back;
    ASSERT_TRUE(back.ReadFromString("  " + pen.SaveToString() + " \r\n"));
    EXPECT_EQ(back, pen);
}

TEST(LogStyleRecords, ComparisonIgnoresBytesAfterTheFaceTerminator) {
    QWLOGFONT a;
    QWLOGFONT b;
    // Keeps the array terminated whatever stands before its last byte.
    b.lfFaceName[sizeof b.lfFaceName - 1] = 0;
    b.lfFaceName[40] = 'x';
    EXPECT_EQ(a, b);
    b.SetFaceName("Arial");
    EXPECT_FALSE(a == b);
    QWLOGPEN p;
    QWLOGPEN q;
    q.lopnColor2 = 1;
    EXPECT_FALSE(p == q);
}

}  // namespace
