/*
 * Checks the framework's basic helpers: conversion between UTF-8 and code page 936, string and
 * number handling, index checks and the small geometry records. Most tests run a table of inputs
 * and expected results through one function, so a new edge case is usually one more row. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/framework/Encoding.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/QWTypes.h"
#include "platform/framework/Strings.h"

TEST(Encoding, ChineseRoundTripThroughCodePage936) {
    const std::string texts[] = {"井位数据", "一级分层界限数据", "等值线填充", "没有边界，是否自动创建一个缺省边界？",
                                 "mixed ASCII 和 中文 123", ""};
    for (const auto& utf8 : texts) {
        std::string gbk = Utf8ToCp936(utf8);
        EXPECT_EQ(Cp936ToUtf8(gbk), utf8);
    }
    // Two bytes per Chinese character in code page 936, three in UTF-8.
    EXPECT_EQ(Utf8ToCp936("井位").size(), 4u);
    EXPECT_EQ(Utf8ToCp936("井位"), std::string("\xBE\xAE\xCE\xBB"));
}

TEST(Encoding, UnconvertibleBytesRaiseWithOffset) {
    // A lone lead byte of a two-byte character, then an invalid UTF-8 sequence.
    EXPECT_THROW(Cp936ToUtf8(std::string("ab\x81", 3)), CEncodingException);
    try {
        Utf8ToCp936(std::string("ok\xFF", 3));
        // Reached only if nothing was raised; without it a silent success would pass. The offset
        // counts from zero: "ok" fills bytes 0 and 1, so the bad byte is number 2.
        FAIL();
    } catch (const CEncodingException& e) {
        EXPECT_NE(e.GetErrorMessage().find("byte 2"), std::string::npos) << e.GetErrorMessage();
    }
    // A character outside code page 936.
    EXPECT_THROW(Utf8ToCp936("\xF0\x9F\x98\x80"), CEncodingException);
}

TEST(Encoding, FixedFieldCutNeverSplitsACharacter) {
    struct Case {
        // The field size includes the terminating zero, so a field of 4 keeps three letters of
        // "abcdefgh".
        const char* text;
        std::size_t field;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 8, "abc"},
        {"abcdefgh", 4, "abc"},
        {"井位数据", 7, "井位"},      // 6 bytes fit, the third character would need 9
        {"井位数据", 6, "井"},        // 5 usable bytes: one character only
        {"a井", 3, "a"},
        {"井", 1, ""},
    };
    for (const auto& c : cases) {
        char field[16];
        // Filled with a visible letter first, so that any byte the function fails to zero shows up
        // in the loop below.
        std::memset(field, 'x', sizeof field);
        CopyToFixedField(field, c.field, c.text);
        EXPECT_STREQ(field, c.expected) << c.text << " in " << c.field;
        EXPECT_TRUE(IsValidUtf8(field));
        // The rest of the field is zeroed, so stored records compare byte for byte.
        for (std::size_t i = std::strlen(field); i < c.field; ++i) EXPECT_EQ(field[i], 0);
    }
}

TEST(Strings, TrimSplitTokenize) {
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
    // Split keeps empty parts, and an empty text gives one empty part, not none. Tokenize treats a
    // run of blanks as one separator and yields no empty parts.
    EXPECT_EQ(Split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Split("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(Tokenize("  1.5\t2  3 "), (std::vector<std::string>{"1.5", "2", "3"}));
}

TEST(Strings, ListPrefixSearchStartsAfterTheGivenEntry) {
    const std::vector<std::string> items = {"Well", "well.A", "Fault", "WELL.B"};
    // The search ignores case and goes once round the list from start + 1. With start 1 and "well"
    // it passes "Fault" at 2 and finds "WELL.B" at 3. An empty prefix matches the very next entry.
    struct Case {
        int start;
        const char* prefix;
        int expected;
    };
    const Case cases[] = {
        {0, "well", 1},   // entries from the second on are searched first
        {1, "well", 3},
        {3, "well", 0},   // wraps round to the first
        {-1, "well", 0},  // whole list from the first
        {0, "fa", 2},
        {0, "none", -1},
        {0, "", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(FindStringPrefix(items, c.start, c.prefix), c.expected) << c.prefix;
    EXPECT_EQ(FindStringPrefix({}, 0, "a"), -1);
}

TEST(Numbers, FormattingIsLocaleIndependentAndRoundTrips) {
    EXPECT_EQ(FormatG17(0.1), "0.10000000000000001");
    EXPECT_EQ(FormatG17(20500000.25), "20500000.25");
    EXPECT_EQ(FormatFixed(1.5), "1.500000");
    EXPECT_EQ(FormatFixed(-2.345, 2), "-2.35");
    EXPECT_EQ(FormatInt(-42), "-42");
    // Seventeen significant digits are enough to restore a double exactly, so the comparison needs
    // no tolerance. The third value is FLT_MAX widened to double.
    for (double v : {0.1, 1e-300, 3.4028234663852886e38, -123456.789, 2.05e7 + 0.001})
        EXPECT_EQ(*ParseDouble(FormatG17(v)), v);
}

TEST(Numbers, StrictAndLenientParsing) {
    // The strict form accepts a text only if all of it is a number, apart from blanks around it
    // and one leading plus. The lenient form reads as far as it can and gives 0 if nothing fits:
    // "12abc" gives 12, and "1,5" gives 1 because the comma ends the number.
    struct Case {
        const char* text;
        bool strictOk;
        double strict;
        double lenient;
    };
    const Case cases[] = {
        {"1.5", true, 1.5, 1.5},       {"  -2e3 ", true, -2000, -2000}, {"+7", true, 7, 7},
        {"12abc", false, 0, 12},       {"abc", false, 0, 0},            {"", false, 0, 0},
        {"1,5", false, 0, 1},          {"+-1", false, 0, 0},            {".5", true, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        auto v = ParseDouble(c.text);
        EXPECT_EQ(v.has_value(), c.strictOk) << c.text;
        // An empty optional must not be dereferenced, so the value is compared only when there is
        // one.
        if (v) {
            EXPECT_EQ(*v, c.strict) << c.text;
        }
        EXPECT_EQ(AtoF(c.text), c.lenient) << c.text;
    }
    EXPECT_EQ(AtoI(" 42x"), 42);
    EXPECT_EQ(AtoI("x"), 0);
    EXPECT_FALSE(ParseInt("4.2").has_value());
    EXPECT_EQ(*ParseInt(" -17 "), -17);
}

TEST(Exceptions, InvalidArgumentIsAFrameworkException) {
    try {
        // Valid indexes run from 0 to count - 1: with a count of 3, index 2 passes while 5 and -1
        // raise.
        CheckIndex("row", 5, 3);
        FAIL();
    } catch (const CException& e) {
        // Catching by reference keeps the real type, so the cast can tell the derived exception
        // from its base.
        EXPECT_NE(dynamic_cast<const CInvalidArgException*>(&e), nullptr);
        EXPECT_NE(e.GetErrorMessage().find("row"), std::string::npos);
    }
    EXPECT_NO_THROW(CheckIndex("row", 2, 3));
    EXPECT_THROW(CheckIndex("row", -1, 3), CInvalidArgException);
}

TEST(QWRecords, OperationsFollowTheirRules) {
    EXPECT_TRUE(QWPOINT(1, 2, 5) == QWPOINT(1, 2, 7));  // attribute bytes not compared
    QWPOINT copy = QWPOINT(1, 2, 5);
    // Checked field by field, because == on points ignores the attributes and would not notice a
    // lost one.
    EXPECT_EQ(copy.attribute, 5);
    EXPECT_EQ(copy.secondAttribute, 0);
    QWPOINT p(1, 2);
    p += QWSIZE(0.5, -1);
    p *= 2;
    // (1, 2) plus (0.5, -1) is (1.5, 1), doubled (3, 2).
    EXPECT_EQ(p, QWPOINT(3, 2));
    // Conversion cuts towards zero: -2.7 becomes -2, where rounding down would give -3.
    EXPECT_EQ(QWPOINT(-2.7, 3.9).ConvertToPOINT(), (POINT{-2, 3}));

    // The order is left, top, right, bottom with y pointing up, so top is the larger y. Points on
    // the edge count as inside, as the corner (20, 10) shows.
    QWRECT r(0, 10, 20, 0);
    EXPECT_EQ(r.PointInRect(QWPOINT(20, 10)), 1);
    EXPECT_EQ(r.PointInRect(QWPOINT(20.000001, 5)), 0);
    QWPOINT c = r.GetCenter();
    EXPECT_EQ(c, QWPOINT(10, 5));
    EXPECT_EQ(c.attribute, 0);
    r += QWPOINT(1, 2);
    EXPECT_EQ(r, QWRECT(1, 12, 21, 2));
    EXPECT_EQ(QWRECT(1.9, -2.9, 3.1, 4).ConvertToRECT(), (RECT{1, -2, 3, 4}));

    POINTINDEX a(POINTSERIESID(1, 2, 3), 4), b(POINTSERIESID(1, 2, 3), 4);
    EXPECT_TRUE(a == b);
    // Changing one part of the series id is enough to make two indexes differ, even though both
    // still have index 4.
    b.series.id3 = 9;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.series != b.series);
}
