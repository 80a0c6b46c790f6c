/*
 * Checks that the contour settings survive the trip from object to options file and back, and that
 * settings unfit for a run are reported. Most tests save, call Restart to forget the cached
 * document and the shared instance, and then load, so that the values compared come from disk. One
 * table of attribute names and member pointers drives the round trip, the attribute order and the
 * missing attribute test. Save refuses an object without step values, so tests that need a file
 * fill in at least one.
 */
#include "model/ContourConfig.h"

#include <gtest/gtest.h>

#include <thread>
#include <variant>

#include "model/XmlAttribute.h"
#include "tests/model/options/OptionsFixture.h"

namespace {

using C = CContourConfig;
using Member = std::variant<std::string C::*, int C::*, double C::*>;

// Ties an attribute name to a member of one of three types. std::visit then picks the real type,
// so a loop over the table can handle text, whole numbers and doubles alike.
struct Key {
    const char* attribute;
    Member member;
};

// The section's attributes in the order they are written.
const Key kKeys[] = {
    {"dStartValue", &C::dStartValue},         {"dStopValue", &C::dStopValue},
    {"dInterval", &C::dInterval},             {"iInterval", &C::iInterval},
    {"iBeginPos", &C::iBeginPos},             {"strNullValue", &C::strNullValue},
    {"strSubValue", &C::strSubValue},         {"dGridStep", &C::dGridStep},
    {"dSmoothCoef", &C::dSmoothCoef},         {"iDotCount", &C::iDotCount},
    {"dCoefA", &C::dCoefA},                   {"dCoefB", &C::dCoefB},
    {"bUseB", &C::bUseB},                     {"iSelDealNull", &C::iSelDealNull},
    {"bUseOrigionPt", &C::bUseOrigionPt},     {"iSelMethod", &C::iSelMethod},
    {"dLineStep", &C::dLineStep},             {"bSaveGrid", &C::bSaveGrid},
    {"bSaveProp", &C::bSaveProp},             {"strGridName", &C::strGridName},
    {"strPropName", &C::strPropName},         {"iCurUnitA", &C::iCurUnitA},
    {"iCurUnitB", &C::iCurUnitB},             {"strCurFieldA", &C::strCurFieldA},
    {"strCurFieldB", &C::strCurFieldB},       {"strCurLineLayer", &C::strCurLineLayer},
    {"strCurFillLayer", &C::strCurFillLayer}, {"strControlLayer", &C::strControlLayer},
    {"iSmoothtimes", &C::iSmoothtimes},       {"bUseFault", &C::bUseFault},
};

// Builds the same list for the same n, so a test can compare a loaded list with a fresh call. Step
// 2, for example, has value 1005.0, pen colour RGB(255, 60, 0) and label 0. The green part i * 30
// fits a byte up to n = 9.
std::vector<CONTOURSTEPVALUE> Steps(int n) {
    std::vector<CONTOURSTEPVALUE> steps(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& s = steps[static_cast<std::size_t>(i)];
        s.dValue = 1000.0 + 2.5 * i;
        s.SetText("等值线" + std::to_string(i));
        s.LogPen.lopnColor = RGB(255, i * 30, 0);
        s.LogPen.lopnColor2 = s.LogPen.lopnColor;
        s.LogBrush.lbColor = RGB(0, 0, 200 - i);
        s.byteLabel = static_cast<BYTE>(i % 2);
        s.byteLineColorCal = 0;
    }
    return steps;
}

// Gives members values by their place in the table: dStartValue is first and gets 1/3, iInterval
// is fourth and gets 54. Many thirds have no short decimal form, so they come back equal only if
// enough digits are written. The values are not fit for a run: iSelMethod becomes 66, so loading
// has to return settings as stored without judging them.
void Fill(C& c) {
    int i = 0;
    for (const Key& k : kKeys) {
        ++i;
        // The branches need if constexpr because the lambda is compiled once per member type, and
        // assigning text to an int would not compile.
        std::visit(
            [&](auto m) {
                using T = std::remove_reference_t<decltype(c.*m)>;
                if constexpr (std::is_same_v<T, std::string>) c.*m = "文本" + std::to_string(i);
                else if constexpr (std::is_same_v<T, int>) c.*m = 50 + i;
                else c.*m = i / 3.0;
            },
            k.member);
    }
    c.StepValue = Steps(3);
    c.LabelFont.lfSize = 33.0f;
    c.LabelFont.SetFaceName("黑体");
}

class ContourConfigTest : public OptionsTest {};

// Instance loads on first use. With no file to read, the constructor's defaults must remain and
// must pass the run check.
TEST_F(ContourConfigTest, FirstInstanceWithoutAFileHasTheDefaults) {
    C* c = C::Instance();
    EXPECT_EQ(c, C::Instance());
    EXPECT_EQ(c->dGridStep, 100.0);
    EXPECT_EQ(c->strCurLineLayer, "Line");
    EXPECT_EQ(c->strCurFillLayer, "Fill");
    EXPECT_EQ(c->strNullValue, "-9999");
    EXPECT_EQ(c->strSubValue, "0");
    EXPECT_EQ(c->strGridName, "Default");
    EXPECT_TRUE(c->StepValue.empty());
    EXPECT_EQ(c->LabelFont.lfSize, 50.0f);
    EXPECT_EQ(c->LabelFont.lfMapHeight, 0.0f);
    EXPECT_EQ(c->arrDealNullNames, (std::vector<std::string>{"忽略", "固定值", "留空白"}));
    EXPECT_EQ(c->arrMethodNames.size(), 5u);
    EXPECT_EQ(c->arrMethodNames[2], "克里金插值");
    EXPECT_EQ(c->CheckRunSettings(), "");
}

TEST_F(ContourConfigTest, SavingWithoutStepsWritesNothingAndSaysSo) {
    C* c = C::Instance();
    // A changed setting alone is not enough to save; with an empty step list no file is created.
    c->dGridStep = 5.0;
    EXPECT_EQ(c->Save(), 0);
    EXPECT_FALSE(c->GetLastError().empty());
    EXPECT_FALSE(std::filesystem::exists(GetOptionsFilePath()));
}

TEST_F(ContourConfigTest, EveryKeyRoundTripsThroughTheOptionsFile) {
    C written;
    Fill(written);
    ASSERT_EQ(written.Save(), 1) << written.GetLastError();
    // Without this, Instance could hand back values still held in memory and the test would not
    // prove that the file carries them.
    Restart();
    C* read = C::Instance();  // loads on first use
    for (const Key& k : kKeys)
        std::visit([&](auto m) { EXPECT_EQ(read->*m, written.*m) << k.attribute; }, k.member);
    EXPECT_EQ(read->StepValue, Steps(3));
    EXPECT_EQ(read->LabelFont, written.LabelFont);

    // The order of attributes in the file is checked too, with LabelFont last, so adding a key
    // means placing it in the table where Save writes it.
    XML::XMLElementPtr s = OptionsDoc()->FindXMLElementPtr("ContourConfig");
    std::vector<std::string> order;
    for (const Key& k : kKeys) order.push_back(k.attribute);
    order.push_back("LabelFont");
    EXPECT_EQ(s->GetAttributeNames(), order);
}

TEST_F(ContourConfigTest, ThreeStepsThenTwo) {
    C* c = C::Instance();
    c->StepValue = Steps(3);
    ASSERT_EQ(c->Save(), 1);
    // The second save must replace the stored list. A third step left over in the file would make
    // the reload differ from Steps(2).
    c->StepValue.pop_back();
    ASSERT_EQ(c->Save(), 1);
    Restart();
    EXPECT_EQ(C::Instance()->StepValue, Steps(2));
}

TEST_F(ContourConfigTest, AMissingAttributeReadsZeroOrKeepsItsText) {
    C written;
    Fill(written);
    ASSERT_EQ(written.Save(), 1);
    for (const Key& k : kKeys) {
        Restart();
        // The attribute is removed only from the document in memory, which Load then reads.
        // Restart drops that edit in the next round, so just one attribute is missing at a time.
        ASSERT_TRUE(OptionsDoc()->FindXMLElementPtr("ContourConfig")->RemoveAttribute(k.attribute));
        C read;
        // A default object shows which text a string member should keep, while numbers fall to
        // zero even where the default is something else.
        const C before;
        EXPECT_EQ(read.Load(), 1);
        std::visit(
            [&](auto m) {
                using T = std::remove_reference_t<decltype(read.*m)>;
                if constexpr (std::is_same_v<T, std::string>) EXPECT_EQ(read.*m, before.*m) << k.attribute;
                else EXPECT_EQ(read.*m, T{}) << k.attribute;
            },
            k.member);
    }
}

TEST_F(ContourConfigTest, SettingsThatWouldBreakARunAreCaught) {
    struct Case {
        const char* attribute;
        const char* text;  // nullptr: removed from the file
    };
    // Removed numbers read as zero, which is no usable grid step or coefficient. Comparisons with
    // nan are false, so a plain check for values below or equal to zero would let it through.
    // Valid choices run from 0 to 4 for the five methods and from 0 to 2 for the three null
    // treatments.
    const Case cases[] = {
        {"dGridStep", nullptr}, {"dGridStep", "-5"},   {"dGridStep", "nan"}, {"dLineStep", "0"},
        {"dCoefA", nullptr},    {"iSelMethod", "5"},   {"iSelMethod", "-1"}, {"iSelDealNull", "3"},
        {"iSmoothtimes", "-2"},
    };
    C written;
    // Save needs one step. The other settings stay at defaults that pass the check, so a complaint
    // below comes from the one edited attribute.
    written.StepValue = Steps(1);
    ASSERT_EQ(written.Save(), 1);
    for (const Case& c : cases) {
        Restart();
        XML::XMLElementPtr s = OptionsDoc()->FindXMLElementPtr("ContourConfig");
        if (c.text) s->SetAttribute(c.attribute, c.text);
        else s->RemoveAttribute(c.attribute);
        C read;
        read.Load();
        EXPECT_NE(read.CheckRunSettings(), "") << c.attribute << "=" << (c.text ? c.text : "(missing)");
    }
}

TEST_F(ContourConfigTest, DamagedOrMissingSectionKeepsTheDefaults) {
    TempFolder::Write(GetOptionsFilePath(), "<Config><ContourConfig dGridStep=\"5\"");
    // First use already meets the cut-off file and falls back to the defaults; the explicit Load
    // afterwards reports the failure as 0.
    EXPECT_EQ(C::Instance()->dGridStep, 100.0);
    EXPECT_EQ(C::Instance()->Load(), 0);

    Restart();
    TempFolder::Write(GetOptionsFilePath(), "<Config><Other/></Config>");
    EXPECT_EQ(C::Instance()->Load(), 0);
    EXPECT_EQ(C::Instance()->strCurFillLayer, "Fill");
}

TEST_F(ContourConfigTest, OtherSectionsSurviveASave) {
    // Puts a foreign section into the file first. Saving the contour settings has to rewrite their
    // own section and leave this one in place.
    XML::XMLElementPtr other = OptionsDoc()->getXMLElementPtr("FloatDataStepValue");
    XML::XML_SetAttributesValue<double>(other, 12.5, "MinValue");
    ASSERT_TRUE(OptionsDoc()->Save());
    Restart();
    C* c = C::Instance();
    c->StepValue = Steps(1);
    ASSERT_EQ(c->Save(), 1);
    Restart();
    double v = 0;
    EXPECT_TRUE(XML::XML_GetAttributesValue<double>(OptionsDoc()->FindXMLElementPtr("FloatDataStepValue"), v,
                                                    "MinValue"));
    EXPECT_EQ(v, 12.5);
}

}  // namespace

namespace {

// SetUp has dropped the instance, so the eight threads compete to create it. Each writes its own
// element of seen, which needs no lock, and the joins come before the results are read.
TEST_F(ContourConfigTest, ConcurrentFirstUseMakesOneInstance) {
    std::vector<CContourConfig*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = CContourConfig::Instance(); });
    for (auto& t : threads) t.join();
    for (CContourConfig* c : seen) EXPECT_EQ(c, seen[0]);
}

}  // namespace
