#include <gtest/gtest.h>

#include "platform/welldb/QWVariant.h"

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
        EXPECT_EQ(c.v.GetNumberValue(), c.number) << c.what;
        EXPECT_EQ(c.v.GetStringValue(), c.text) << c.what;
    }
}

TEST(Variant, ClearMakesItInvalidAgain) {
    CQWVariant v = CQWVariant::Text("x");
    v.Clear();
    EXPECT_FALSE(v.IsValid());
    EXPECT_EQ(v, CQWVariant());
    v.SetNumberValue(-9999);
    EXPECT_TRUE(v.IsNumber());
    EXPECT_FALSE(v.IsNull());
}
