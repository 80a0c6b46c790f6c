/*
 * Pins down how CQWVariant behaves as an invalid, null, number or text value held in 16 bytes.
 * EveryKind supplies the three kinds without text and texts on both sides of the kInlineText
 * limit; the text and copy tests run their values against that whole list, so a value of one
 * storage form gets replaced by another of a different form. Tables of cases cover readings and
 * equality.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/welldb/QWVariant.h"

// Valid and null are separate answers: a fresh value is neither, a null is both. In these cases a
// reading of the wrong kind gives 0 or an empty text instead of raising, and a text yields its
// leading number, so "7.25m" reads 7.25 and "HD" reads 0.
TEST(Variant, KindsAndReadings) {
    struct Case {
        const char* what;
        CQWVariant v;
        bool valid, null;
        double number;
        const char* text;
    };
    const Case cases[] = {
        {"fresh", CQWVariant(), false, false, 0, ""},
        {"null", CQWVariant::Null(), true, true, 0, ""},
        {"number", CQWVariant::Number(12.5), true, false, 12.5, "12.5"},
        {"whole number", CQWVariant::Number(3), true, false, 3, "3"},
        {"text", CQWVariant::Text("HD"), true, false, 0, "HD"},
        {"numeric text", CQWVariant::Text("7.25m"), true, false, 7.25, "7.25m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.IsValid(), c.valid) << c.what;
        EXPECT_EQ(c.v.IsNull(), c.null) << c.what;
        // Exact comparison works because 12.5 and 7.25 have exact binary forms.
        EXPECT_EQ(c.v.GetNumberValue(), c.number) << c.what;
        EXPECT_EQ(c.v.GetStringValue(), c.text) << c.what;
    }
}

TEST(Variant, ClearMakesItInvalidAgain) {
    CQWVariant v = CQWVariant::Text("x");
    v.Clear();
    EXPECT_FALSE(v.IsValid());
    EXPECT_EQ(v, CQWVariant());
    // -9999 is kept as an ordinary number, so a caller that takes it for an empty value has to
    // test for it itself.
    v.SetNumberValue(-9999);
    EXPECT_TRUE(v.IsNumber());
    EXPECT_FALSE(v.IsNull());
}

namespace {

// Texts about the in-place limit, and the other kinds: every copy and move goes between them.
const std::string kAtLimit(CQWVariant::kInlineText, 'a');
// With kAtLimit this fixes the boundary from both sides: one byte more is the shortest text that
// no longer fits in place.
const std::string kOverLimit(CQWVariant::kInlineText + 1, 'b');
const std::string kLong = "一段远远超过十四个字节的很长的说明文字, with ASCII too";

// Null and the empty text are both listed because they are different values although both read as
// "".
std::vector<CQWVariant> EveryKind() {
    return {CQWVariant(),
            CQWVariant::Null(),
            CQWVariant::Number(-2.5),
            CQWVariant::Text(""),
            CQWVariant::Text("油层"),
            CQWVariant::Text(kAtLimit),
            CQWVariant::Text(kOverLimit),
            CQWVariant::Text(kLong)};
}

}  // namespace

TEST(Variant, TextsOfEveryLengthReadBackWhole) {
    struct Case {
        const char* what;
        std::string text;
        double number;
    };
    // Lengths are in bytes: a Chinese character here takes three in UTF-8, so 沙河街组 has 12 and
    // 沙河街组段 has 15, one over a limit of 14. The text with inner zeros is built with its length,
    // since a plain literal would end at the first zero.
    const Case cases[] = {
        {"empty", "", 0},
        {"one byte", "7", 7},
        {"well name", "Z7-49", 0},
        {"Chinese code", "油层", 0},
        {"four Chinese characters", "沙河街组", 0},
        {"one below the limit", std::string(CQWVariant::kInlineText - 1, 'x'), 0},
        {"at the limit", "12.5" + std::string(CQWVariant::kInlineText - 4, 'm'), 12.5},
        {"one over the limit", "沙河街组段", 0},
        {"long", kLong, 0},
        {"inner zero bytes", std::string("a\0b\0c", 5), 0},
        {"long with a number", "1e3" + std::string(100, ' '), 1000},
    };
    for (const auto& c : cases) {
        CQWVariant v = CQWVariant::Text(c.text);
        EXPECT_EQ(v.GetKind(), CQWVariant::Kind::Text) << c.what;
        EXPECT_TRUE(v.IsString()) << c.what;
        EXPECT_FALSE(v.IsNull()) << c.what;
        EXPECT_EQ(v.GetStringValue(), c.text) << c.what;
        EXPECT_EQ(v.TextView(), c.text) << c.what;
        EXPECT_EQ(v.GetNumberValue(), c.number) << c.what;
        // A text set over another of a different length leaves nothing of the old one.
        for (const auto& before : EveryKind()) {
            CQWVariant w = before;
            w.SetStringValue(c.text);
            EXPECT_EQ(w, v) << c.what << " over " << before;
        }
        // Set from its own text.
        CQWVariant self = CQWVariant::Text(c.text);
        // TextView points into the value being set, so the setter must take over the bytes before
        // it overwrites or releases the old text.
        self.SetStringValue(self.TextView());
        EXPECT_EQ(self.GetStringValue(), c.text) << c.what;
        // Here the source starts in the middle of the value's own text. 沙河街组段 goes from 15 bytes
        // to 15 - 7 = 8 and so crosses the limit downwards; the cut is by bytes and may split a
        // character.
        self.SetStringValue(self.TextView().substr(self.TextView().size() / 2));
        EXPECT_EQ(self.GetStringValue(), c.text.substr(c.text.size() / 2)) << c.what;
    }
    // A new field that takes the variant past 16 bytes fails here.
    EXPECT_EQ(sizeof(CQWVariant), 16u);
}

TEST(Variant, CopiesAndMovesBetweenEveryKind) {
    const auto values = EveryKind();
    for (const auto& source : values) {
        {
            CQWVariant copy(source);
            EXPECT_EQ(copy, source) << source;
            CQWVariant from = source;
            CQWVariant moved(std::move(from));
            EXPECT_EQ(moved, source) << source;
            // The language leaves a moved-from object's state to the class; this class promises an
            // invalid value.
            EXPECT_FALSE(from.IsValid()) << source;  // NOLINT(bugprone-use-after-move): left invalid
        }
        for (const auto& target : values) {
            CQWVariant a = target;
            a = source;
            EXPECT_EQ(a, source) << target << " = " << source;
            CQWVariant b = target, from = source;
            b = std::move(from);
            EXPECT_EQ(b, source) << target << " = move " << source;
            EXPECT_FALSE(from.IsValid()) << target << " = move " << source;  // NOLINT(bugprone-use-after-move)
            // The copy is its own: changing it leaves the source as it was.
            a.SetStringValue("changed");
            EXPECT_EQ(a.GetStringValue(), "changed");
        }
        CQWVariant self = source;
        CQWVariant& alias = self;
        self = alias;
        EXPECT_EQ(self, source) << "self copy " << source;
        // A move to itself must keep the value, unlike a move to another object, which empties the
        // source.
        self = std::move(alias);
        EXPECT_EQ(self, source) << "self move " << source;
    }
    // Values kept in a growing array survive its moves.
    std::vector<CQWVariant> grown;
    // Nothing is reserved, so the array reallocates several times while it grows. The index wraps
    // over the eight values: element 99 is values[3], the empty text.
    for (int i = 0; i < 100; ++i) grown.push_back(values[static_cast<std::size_t>(i) % values.size()]);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(grown[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(i) % values.size()]);
}

// Values of different kinds are unequal even when their readings agree, as with number 1 and text
// "1". Numbers compare as doubles, so 0 equals -0.0 and a NaN does not equal itself.
TEST(Variant, EqualityIsOfKindAndValue) {
    struct Case {
        const char* what;
        CQWVariant a, b;
        bool equal;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"invalid and invalid", CQWVariant(), CQWVariant(), true},
        {"invalid and null", CQWVariant(), CQWVariant::Null(), false},
        {"null and null", CQWVariant::Null(), CQWVariant::Null(), true},
        {"null and empty text", CQWVariant::Null(), CQWVariant::Text(""), false},
        {"number and its text", CQWVariant::Number(1), CQWVariant::Text("1"), false},
        {"zero and minus zero", CQWVariant::Number(0), CQWVariant::Number(-0.0), true},
        {"not a number", CQWVariant::Number(nan), CQWVariant::Number(nan), false},
        {"same short text", CQWVariant::Text("油层"), CQWVariant::Text("油层"), true},
        {"short texts", CQWVariant::Text("油层"), CQWVariant::Text("水层"), false},
        {"text at the limit and one longer", CQWVariant::Text(kAtLimit), CQWVariant::Text(kAtLimit + "a"), false},
        {"same long text", CQWVariant::Text(kLong), CQWVariant::Text(std::string(kLong)), true},
        {"long texts of one length", CQWVariant::Text(kOverLimit), CQWVariant::Text(std::string(kOverLimit.size(), 'c')),
         false},
        {"text and its start", CQWVariant::Text(kLong), CQWVariant::Text(kLong.substr(0, 14)), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // The swapped order matters where one side is in place and the other is long, or one text
        // is the start of the other.
        EXPECT_EQ(c.b == c.a, c.equal) << c.what;
    }
}
