/*
 * Writes values to attributes of one options element and reads them back, checking the stored
 * text, the success result and what happens to the caller's variable on failure. The tests go from
 * single numbers, texts and drawing styles to the CONTOURSTEPVALUE record, first as a raw 184-byte
 * block and then as numbered child elements with a count. Tests that concern the file save the
 * document, call Restart and look the element up again before reading. A missing number is set to
 * zero while a missing text or style keeps its old value, and several tests depend on that
 * difference.
 */
#include "model/XmlAttribute.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "tests/model/options/OptionsFixture.h"

using namespace XML;

namespace {

class XmlAttributeTest : public OptionsTest {
protected:
    // Gives the element the tests write to. After Restart the tests do not reuse this pointer but
    // ask the document for the element again.
    XMLElementPtr Section() { return OptionsDoc()->getXMLElementPtr("Test"); }
};

// Seventeen significant digits are enough to tell any two doubles apart, so the text reads back as
// the very same value. That is why 0.1 is stored as 0.10000000000000001, while 100 and 2.5, which
// are exact, carry no extra digits.
TEST_F(XmlAttributeTest, DoublesAreWrittenWithSeventeenDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {100.0, "100"},
        {0.1, "0.10000000000000001"},
        {2.5, "2.5"},
        {1.0 / 3.0, "0.33333333333333331"},
        {FLT_MAX, "3.4028234663852886e+38"},
        {-0.5, "-0.5"},
        {0.0, "0"},
    };
    XMLElementPtr s = Section();
    for (const Case& c : cases) {
        ASSERT_TRUE(XML_SetAttributesValue<double>(s, c.value, "v"));
        EXPECT_EQ(s->GetAttribute("v"), c.text);
        // Starts at 7, which no case uses, so a read that reports success without storing anything
        // fails the comparison.
        double back = 7;
        ASSERT_TRUE(XML_GetAttributesValue<double>(s, back, "v"));
        EXPECT_EQ(back, c.value) << c.text;
    }
}

TEST_F(XmlAttributeTest, BytesAndIntsAreDecimalNumbers) {
    XMLElementPtr s = Section();
    // BYTE is a character type, so plain stream output would write the character with code 1
    // instead of the digit. 255 covers the upper end of the range.
    XML_SetAttributesValue<BYTE>(s, BYTE{1}, "b");
    EXPECT_EQ(s->GetAttribute("b"), "1");
    XML_SetAttributesValue<BYTE>(s, BYTE{255}, "b");
    EXPECT_EQ(s->GetAttribute("b"), "255");
    XML_SetAttributesValue<int>(s, -42, "i");
    EXPECT_EQ(s->GetAttribute("i"), "-42");
}

// The whole text must be a number that fits the type: a space, a leading plus, a trailing letter
// or a hex prefix refuses it. "1.0" is no int because ".0" would be left over, "300" and "-1" fit
// an int but not a BYTE, "99999999999" is above the int limit of 2147483647, and "1e400" is beyond
// the range of a double.
TEST_F(XmlAttributeTest, MalformedNumbersAreRefusedAndKeepTheValue) {
    struct Case {
        const char* text;
        bool asDouble, asInt, asByte;  // accepted as that type
    };
    const Case cases[] = {
        {"5", true, true, true},
        {" 5", false, false, false},
        {"5 ", false, false, false},
        {"5x", false, false, false},
        {"1.0", true, false, false},
        {"", false, false, false},
        {"300", true, true, false},
        {"-1", true, true, false},
        {"+5", false, false, false},
        {"99999999999", true, false, false},
        {"1e400", false, false, false},
        {"0x10", false, false, false},
    };
    XMLElementPtr s = Section();
    for (const Case& c : cases) {
        s->SetAttribute("n", c.text);
        // The start values are set anew for each case, so a value accepted earlier cannot hide a
        // refused read that overwrote its target.
        double d = 7.5;
        int i = 7;
        BYTE b = 7;
        EXPECT_EQ(XML_GetAttributesValue<double>(s, d, "n"), c.asDouble) << '"' << c.text << '"';
        EXPECT_EQ(XML_GetAttributesValue<int>(s, i, "n"), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(XML_GetAttributesValue<BYTE>(s, b, "n"), c.asByte) << '"' << c.text << '"';
        if (!c.asDouble) {
            EXPECT_EQ(d, 7.5) << c.text;
        }
        if (!c.asInt) {
            EXPECT_EQ(i, 7) << c.text;
        }
        if (!c.asByte) {
            EXPECT_EQ(b, 7) << c.text;
        }
    }
}

// An absent number overwrites the variable with zero, unlike a malformed one, which leaves it
// alone. The variants ending in D take the value to use from the caller.
TEST_F(XmlAttributeTest, MissingNumbersReadZeroOrTheDefault) {
    XMLElementPtr s = Section();
    double d = 7.5;
    int i = 7;
    BYTE b = 7;
    XML_GetAttributesValue<double>(s, d, "none");
    XML_GetAttributesValue<int>(s, i, "none");
    XML_GetAttributesValue<BYTE>(s, b, "none");
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(b, 0);

    XML_GetAttributesValueD<double>(s, d, "none", 3.5);
    XML_GetAttributesValueD<int>(s, i, "none", 3);
    std::string text = "x";
    XML_GetAttributesValueD<std::string>(s, text, "none", std::string("dflt"));
    EXPECT_EQ(d, 3.5);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(text, "dflt");

    // A null name takes the default; an invalid element changes nothing.
    XML_GetAttributesValueD<int>(s, i, nullptr, 9);
    // The default of 9 replaces the 3 read before, and this 9 then shows that the reads and writes
    // refused below leave the variable as it was.
    EXPECT_EQ(i, 9);
    EXPECT_FALSE(XML_GetAttributesValue<int>(nullptr, i, "x"));
    EXPECT_EQ(i, 9);
    EXPECT_FALSE(XML_SetAttributesValue<int>(nullptr, i, "x"));
    EXPECT_FALSE(XML_SetAttributesValue<int>(s, i, nullptr));
    // Neither the reads of absent names nor the refused write may leave an attribute behind on the
    // element.
    EXPECT_TRUE(s->GetAttributeNames().empty());
}

TEST_F(XmlAttributeTest, MissingTextsAndStylesKeepTheirValues) {
    XMLElementPtr s = Section();
    std::string text = "kept";
    QWLOGPEN pen;
    pen.lopnColor = 255;
    QWLOGBRUSH brush;
    brush.lbColor = 1;
    QWLOGFONT font;
    font.lfSize = 12.5f;
    // Copies taken after the fields are changed from their defaults, so a failed read that resets
    // a style to its defaults is noticed as well.
    const QWLOGPEN pen0 = pen;
    const QWLOGBRUSH brush0 = brush;
    const QWLOGFONT font0 = font;
    EXPECT_FALSE(XML_GetAttributesValue<std::string>(s, text, "t"));
    EXPECT_FALSE(XML_GetAttributesValue<QWLOGPEN>(s, pen, "p"));
    EXPECT_FALSE(XML_GetAttributesValue<QWLOGBRUSH>(s, brush, "b"));
    EXPECT_FALSE(XML_GetAttributesValue<QWLOGFONT>(s, font, "f"));
    // The attribute now exists but its text is no pen, and the read must fail without storing a
    // half-parsed pen.
    s->SetAttribute("p", "not a pen");
    EXPECT_FALSE(XML_GetAttributesValue<QWLOGPEN>(s, pen, "p"));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(pen, pen0);
    EXPECT_EQ(brush, brush0);
    EXPECT_EQ(font, font0);
}

TEST_F(XmlAttributeTest, TextsAndStylesRoundTrip) {
    XMLElementPtr s = Section();
    QWLOGPEN pen;
    pen.lopnStyle = 1001;
    pen.lopnColor = RGB(10, 20, 30);
    QWLOGBRUSH brush;
    brush.lbColor = RGB(1, 2, 3);
    QWLOGFONT font;
    font.SetFaceName("微软雅黑");
    // Quotes and angle brackets have a meaning in XML and must be escaped in the file, and the
    // other characters take several bytes in UTF-8.
    XML_SetAttributesValue(s, "井位 \"A\" <1>", "t");
    XML_SetAttributesValue<QWLOGPEN>(s, pen, "p");
    XML_SetAttributesValue<QWLOGBRUSH>(s, brush, "b");
    XML_SetAttributesValue<QWLOGFONT>(s, font, "f");
    // Saving has to come before Restart, because the reads below are meant to see what went
    // through the file.
    ASSERT_TRUE(OptionsDoc()->Save());
    Restart();
    XMLElementPtr r = OptionsDoc()->FindXMLElementPtr("Test");
    std::string text;
    QWLOGPEN pen2;
    QWLOGBRUSH brush2;
    QWLOGFONT font2;
    EXPECT_TRUE(XML_GetAttributesValue<std::string>(r, text, "t"));
    EXPECT_TRUE(XML_GetAttributesValue<QWLOGPEN>(r, pen2, "p"));
    EXPECT_TRUE(XML_GetAttributesValue<QWLOGBRUSH>(r, brush2, "b"));
    EXPECT_TRUE(XML_GetAttributesValue<QWLOGFONT>(r, font2, "f"));
    EXPECT_EQ(text, "井位 \"A\" <1>");
    EXPECT_EQ(pen2, pen);
    EXPECT_EQ(brush2, brush);
    EXPECT_EQ(font2, font);
}

// ---------------------------------------------------------------- the step record

TEST(StepValueRecord, DefaultsAndRawLayout) {
    CONTOURSTEPVALUE s;
    EXPECT_EQ(s.dValue, 0.0);
    EXPECT_EQ(s.GetText(), "");
    EXPECT_EQ(s.LogPen.lopnWidth, 5.0f);
    EXPECT_EQ(s.LogBrush, QWLOGBRUSH{});
    EXPECT_EQ(s.byteEnhanceConnection, 0);
    EXPECT_EQ(s.byteLineColorCal, 1);
    EXPECT_EQ(s.byteLabel, 0);
    EXPECT_EQ(s.byteFillColorCal, 1);

    // Changed from the default of 5 so that the bytes found below cannot be mistaken for an
    // untouched record.
    s.LogPen.lopnWidth = 2.0f;
    unsigned char raw[sizeof s];
    std::memcpy(raw, &s, sizeof s);
    float width = 0;
    // The pen starts at 136, after the 8-byte number and the 128-byte text field, and its width
    // lies 12 bytes into it. Copying the bytes avoids reading a float through an unsuitably typed
    // pointer.
    std::memcpy(&width, raw + 136 + 12, sizeof width);
    EXPECT_EQ(width, 2.0f);
    EXPECT_EQ(raw[177], 1);
}

TEST(StepValueRecord, LongTextIsCutAtACharacterBoundary) {
    // The text field holds 128 bytes including the terminator. Cutting 180 bytes plainly at 127
    // would leave the first byte of a 43rd character, which is not valid UTF-8.
    CONTOURSTEPVALUE s;
    std::string text;
    for (int i = 0; i < 60; ++i) text += "层";  // 180 bytes
    s.SetText(text);
    EXPECT_EQ(s.GetText().size(), 126u);  // 42 whole characters within 127 bytes
    EXPECT_EQ(s.GetText(), text.substr(0, 126));
}

TEST(StepValueRecord, RawBlocksCarryWholeRecordsOnly) {
    std::vector<CONTOURSTEPVALUE> steps(3);
    for (int i = 0; i < 3; ++i) {
        steps[i].dValue = i * 1.5;
        steps[i].SetText("类别" + std::to_string(i));
        steps[i].LogBrush.lbColor = RGB(i, 0, 0);
        steps[i].byteLabel = 1;
    }
    // Garbage after the text's terminator must not reach the file.
    steps[1].strValue[100] = 'x';
    std::vector<BYTE> bytes = StepValuesToBytes(steps);
    ASSERT_EQ(bytes.size(), 3 * 184u);
    // Byte 100 of the text field in the second record: 184 for the first record, 8 for the number,
    // then 100. The text there has 7 bytes, so this byte lies past its terminator.
    EXPECT_EQ(bytes[184 + 8 + 100], 0);
    // Bytes 180 to 183 fill the record up to 184. They must be written as zero, or the same steps
    // could give different files.
    for (int pad = 180; pad < 184; ++pad) EXPECT_EQ(bytes[pad], 0);

    bytes.resize(bytes.size() + 100, 0xAB);  // a remainder shorter than a record is ignored
    std::vector<CONTOURSTEPVALUE> back = StepValuesFromBytes(bytes.data(), bytes.size());
    ASSERT_EQ(back.size(), 3u);
    // This holds although steps[1] still has its 'x' behind the terminator and the copy has 0
    // there, so equality goes by the text and not by the whole field.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], steps[i]) << back[i];

    // A stored text without a terminator is cut inside its field.
    std::vector<BYTE> bad(184, 'A');
    back = StepValuesFromBytes(bad.data(), bad.size());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].GetText().size(), 127u);
    EXPECT_TRUE(StepValuesFromBytes(nullptr, 500).empty());
}

// ---------------------------------------------------------------- the "StepValue" child form

std::vector<CONTOURSTEPVALUE> MakeSteps(int n) {
    // The same count gives the same steps each time, so tests call this again for the expected
    // list. The colour parts stay within 255 for up to six steps.
    std::vector<CONTOURSTEPVALUE> steps(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        CONTOURSTEPVALUE& s = steps[static_cast<std::size_t>(i)];
        // Adding 0.1 gives values without an exact binary form, so lost digits in the stored text
        // would show.
        s.dValue = 10.0 * i + 0.1;
        s.SetText("砂岩" + std::to_string(i));
        s.LogPen.lopnColor = RGB(i * 40, 0, 255);
        s.LogPen.lopnWidth = 1.5f + i;
        s.LogBrush.lbColor = RGB(0, i * 50, 0);
        s.byteEnhanceConnection = static_cast<BYTE>(i % 4);
        s.byteLineColorCal = static_cast<BYTE>(i % 2);
        s.byteLabel = 1;
        // The opposite of the record's default of 1, so a reader that skips this flag is caught.
        s.byteFillColorCal = 0;
    }
    return steps;
}

TEST_F(XmlAttributeTest, AShorterListReplacesALongerOne) {
    XMLElementPtr s = Section();
    ASSERT_TRUE(XML_SetStepValues(s, MakeSteps(3)));
    ASSERT_TRUE(OptionsDoc()->Save());
    Restart();
    std::vector<CONTOURSTEPVALUE> back;
    ASSERT_TRUE(XML_GetStepValues(OptionsDoc()->FindXMLElementPtr("Test"), back));
    EXPECT_EQ(back, MakeSteps(3));

    std::vector<CONTOURSTEPVALUE> two = MakeSteps(2);
    two[0].SetText("泥岩");
    ASSERT_TRUE(XML_SetStepValues(OptionsDoc()->getXMLElementPtr("Test"), two));
    ASSERT_TRUE(OptionsDoc()->Save());
    Restart();
    // The list still holds three steps from the first read, so the result has to replace them and
    // not just overwrite the first two.
    ASSERT_TRUE(XML_GetStepValues(OptionsDoc()->FindXMLElementPtr("Test"), back));
    EXPECT_EQ(back, two);
    // The third child stays in the file; nothing reads it.
    EXPECT_TRUE(ValidateXMLNode(XML_FindNode(XML_FindNode(OptionsDoc()->FindXMLElementPtr("Test"), "StepValue"),
                                             "StepValue3")));
}

TEST_F(XmlAttributeTest, CountZeroEmptiesAndAMissingChildKeepsTheList) {
    std::vector<CONTOURSTEPVALUE> list = MakeSteps(2);
    XMLElementPtr s = Section();
    // Without a "StepValue" child the read fails and the caller's list stays. A stored count of
    // zero is a valid answer and empties it, so the two situations can be told apart.
    EXPECT_FALSE(XML_GetStepValues(s, list));
    EXPECT_EQ(list.size(), 2u);
    XML_SetStepValues(s, {});
    EXPECT_TRUE(XML_GetStepValues(s, list));
    EXPECT_TRUE(list.empty());
}

// Two steps are stored, so a count of 3 already promises a child that does not exist. The largest
// int must be refused as well, not used to size the list, and the last two texts are no numbers.
TEST_F(XmlAttributeTest, UnusableCountsAreRefused) {
    const char* counts[] = {"-1", "3", "2147483647", "abc", ""};
    XMLElementPtr s = Section();
    XML_SetStepValues(s, MakeSteps(2));
    XMLElementPtr child = XML_FindNode(s, "StepValue");
    for (const char* count : counts) {
        child->SetAttribute("count", count);
        std::vector<CONTOURSTEPVALUE> list = MakeSteps(1);
        EXPECT_FALSE(XML_GetStepValues(s, list)) << count;
        EXPECT_EQ(list, MakeSteps(1)) << count;
    }
}

TEST_F(XmlAttributeTest, MissingStepAttributesReadAsTheFormSays) {
    XMLElementPtr s = Section();
    // Both nodes are built by hand here, since XML_SetStepValues would write the attributes whose
    // absence is being tested.
    XMLElementPtr list = XML_GetNode(s, "StepValue", -1);
    list->SetAttribute("count", "1");
    XMLElementPtr step = XML_GetNode(list, "StepValue1", -1);
    step->SetAttribute("strValue", "只有文字");
    std::vector<CONTOURSTEPVALUE> steps;
    ASSERT_TRUE(XML_GetStepValues(s, steps));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].GetText(), "只有文字");
    EXPECT_EQ(steps[0].dValue, 0.0);
    EXPECT_EQ(steps[0].LogPen.lopnWidth, 5.0f);  // pen and brush keep the resize defaults
    EXPECT_EQ(steps[0].byteLineColorCal, 0);     // bytes read 0, not the record's 1
    EXPECT_EQ(steps[0].byteFillColorCal, 0);
}

}  // namespace
