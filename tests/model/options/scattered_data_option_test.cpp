/*
 * Covers the two stored forms of the scattered data options: a section of the shared XML options
 * file, and a record file of its own. A table of elements, attributes and member pointers drives
 * the comparisons. XML documents are cached by the factory, so tests call Restart when values must
 * come from disk, and edit the cached document when they want a damaged input without writing it.
 * The two forms differ in content: only the record file carries the clear switches. An object also
 * remembers the record file it last read, and a save without a path depends on that.
 */
#include "model/ScatteredDataOption.h"

#include <gtest/gtest.h>

#include <variant>

#include "model/XmlAttribute.h"
#include "platform/config/RecordFile.h"
#include "tests/model/options/OptionsFixture.h"

namespace {

using O = CScatteredDataOption;
using Member = std::variant<std::string O::*, int O::*, double O::*>;

// One row per stored member. The variant lets a single loop visit text, int and double members
// with their own types.
struct Key {
    const char* child;  // nullptr: an attribute of the section itself
    const char* attribute;
    Member member;
};

// Every member the options file carries, with its element and attribute.
const Key kKeys[] = {
    {"TraceFacies", "DataName", &O::strTraceFaciesDataName},
    {"TraceFacies", "LineLayer", &O::strTraceFaciesLineLayer},
    {"TraceFacies", "PolygonLayer", &O::strTraceFaciesPolygonLayer},
    {"TraceFacies", "bTraceFaciesUseBoundary", &O::bTraceFaciesUseBoundary},
    {"TraceFacies", "bTraceFaciesUseFault", &O::bTraceFaciesUseFault},
    {"TraceFacies", "iTraceFaciesAbsence", &O::iTraceFaciesAbsence},
    {"TraceFacies", "strTraceFaciesAbsenceValue", &O::strTraceFaciesAbsenceValue},
    {"TraceFacies", "Precision", &O::iTraceFaciesPrecision},
    {"TraceRegion", "DataName", &O::strTraceRegionDataName},
    {"TraceRegion", "LineLayer", &O::strTraceRegionLineLayer},
    {"TraceRegion", "PolygonLayer", &O::strTraceRegionPolygonLayer},
    {"TraceRegion", "bTraceRegionUseBoundary", &O::bTraceRegionUseBoundary},
    {"TraceRegion", "bTraceRegionUseFault", &O::bTraceRegionUseFault},
    {"TraceRegion", "iTraceRegionAbsence", &O::iTraceRegionAbsence},
    {"TraceRegion", "strTraceRegionAbsenceValue", &O::strTraceRegionAbsenceValue},
    {"TraceRegion", "Precision", &O::iTraceRegionPrecision},
    {"TraceContour", "DataName", &O::strTraceContourDataName},
    {"TraceContour", "LineLayer", &O::strTraceContourLineLayer},
    {"TraceContour", "PolygonLayer", &O::strTraceContourPolygonLayer},
    {"TraceContour", "bTraceContourUseBoundary", &O::bTraceContourUseBoundary},
    {"TraceContour", "bTraceContourUseFault", &O::bTraceContourUseFault},
    {"TraceContour", "iTraceContourAbsence", &O::iTraceContourAbsence},
    {"TraceContour", "strTraceContourAbsenceValue", &O::strTraceContourAbsenceValue},
    {"TraceContour", "Precision", &O::iTraceContourPrecision},
    {nullptr, "CircleRadius", &O::dCircleRadius},
};

// Distinct values, none of them a default.
O Distinctive() {
    // Returns equal objects on each call, so tests can use a fresh call as the expected value.
    // Texts contain markup characters to prove that they are escaped, ints start above 100, and
    // the radius, as key 25, becomes 25.1. The clear switches are not in the table and are set
    // apart, opposite to their default of 1.
    O o;
    int i = 0;
    for (const Key& k : kKeys) {
        ++i;
        std::visit(
            [&](auto m) {
                using T = std::remove_reference_t<decltype(o.*m)>;
                if constexpr (std::is_same_v<T, std::string>) o.*m = "值" + std::to_string(i) + " <&\">";
                else if constexpr (std::is_same_v<T, int>) o.*m = 100 + i;
                else o.*m = i + 0.1;
            },
            k.member);
    }
    o.bClearLineLayer = 0;
    o.bClearFillLayer = 0;
    return o;
}

// Compares only the members in the table. A test that cares about the clear switches has to check
// them itself.
void ExpectSame(const O& a, const O& b, const char* what) {
    for (const Key& k : kKeys)
        std::visit([&](auto m) { EXPECT_EQ(a.*m, b.*m) << what << ": " << k.attribute; }, k.member);
}

// A null child name stands for the section itself, as with CircleRadius, so callers need no
// special case.
XML::XMLElementPtr Element(const XML::XMLElementPtr& section, const Key& k) {
    return k.child ? XML::XML_FindNode(section, k.child) : section;
}

class ScatteredDataOptionTest : public OptionsTest {};

TEST_F(ScatteredDataOptionTest, Defaults) {
    const O o;
    EXPECT_EQ(o.strTraceFaciesLineLayer, "FaciesLine");
    EXPECT_EQ(o.strTraceFaciesPolygonLayer, "FaciesPolygon");
    EXPECT_EQ(o.bTraceFaciesUseFault, 1);
    EXPECT_EQ(o.bTraceFaciesUseBoundary, 0);
    EXPECT_EQ(o.bTraceRegionUseBoundary, 1);
    EXPECT_EQ(o.bTraceRegionUseFault, 0);
    EXPECT_EQ(o.bTraceContourUseBoundary, 1);
    EXPECT_EQ(o.bTraceContourUseFault, 1);
    EXPECT_EQ(o.iTraceContourPrecision, 1);
    EXPECT_EQ(o.dCircleRadius, 100.0);
    EXPECT_EQ(o.bClearLineLayer, 1);
    EXPECT_EQ(o.bClearFillLayer, 1);
    EXPECT_TRUE(o.GetInitFilePath().empty());
}

TEST_F(ScatteredDataOptionTest, EveryKeyRoundTripsThroughTheOptionsFile) {
    O written = Distinctive();
    ASSERT_TRUE(written.SaveToXML(GetOptionsFilePath())) << written.GetLastError();
    // Drops the cached document, so the read below has to parse the saved file.
    Restart();
    O read;
    EXPECT_EQ(read.ReadFromXML(GetOptionsFilePath()), 1);
    ExpectSame(read, written, "read back");
    // The clear switches have no XML form.
    EXPECT_EQ(read.bClearLineLayer, 1);
    EXPECT_EQ(read.bClearFillLayer, 1);

    XML::XMLElementPtr section = OptionsDoc()->FindXMLElementPtr("ScatteredDataOption");
    // The double 25.1 is written with 17 significant digits, enough to get exactly the same double
    // back. A shorter form would be neater but could lose the last bits of other values.
    EXPECT_EQ(section->GetAttribute("CircleRadius"), "25.100000000000001");
    EXPECT_EQ(XML::XML_FindNode(section, "TraceFacies")->GetAttributeNames(),
              (std::vector<std::string>{"DataName", "LineLayer", "PolygonLayer", "bTraceFaciesUseBoundary",
                                        "bTraceFaciesUseFault", "iTraceFaciesAbsence", "strTraceFaciesAbsenceValue",
                                        "Precision"}));
}

TEST_F(ScatteredDataOptionTest, AMissingAttributeReadsZeroOrKeepsItsText) {
    ASSERT_TRUE(Distinctive().SaveToXML(GetOptionsFilePath()));
    for (const Key& k : kKeys) {
        Restart();
        // Removes one attribute from the cached document only. ReadFromXML sees the edit because
        // it gets the same document for that path, and the next Restart discards it.
        ASSERT_TRUE(Element(OptionsDoc()->FindXMLElementPtr("ScatteredDataOption"), k)->RemoveAttribute(k.attribute));
        O read;
        // Keeps the defaults, since a text whose attribute is missing must stay as it was. Ints
        // and doubles become zero, so the radius ends at 0 and not at 100.
        const O before = read;
        read.ReadFromXML(GetOptionsFilePath());
        std::visit(
            [&](auto m) {
                using T = std::remove_reference_t<decltype(read.*m)>;
                if constexpr (std::is_same_v<T, std::string>) EXPECT_EQ(read.*m, before.*m) << k.attribute;
                else EXPECT_EQ(read.*m, T{}) << k.child << "/" << k.attribute;
            },
            k.member);
    }
}

TEST_F(ScatteredDataOptionTest, AnUnreadableNumberKeepsItsValue) {
    ASSERT_TRUE(Distinctive().SaveToXML(GetOptionsFilePath()));
    XML::XMLElementPtr section = OptionsDoc()->FindXMLElementPtr("ScatteredDataOption");
    // Here the attributes exist but cannot be read, which is handled differently from a missing
    // one: the member keeps its value and does not fall to zero.
    XML::XML_FindNode(section, "TraceRegion")->SetAttribute("bTraceRegionUseBoundary", "yes");
    // A number has to be readable to its end. Stopping at the comma would give 1.0, not the
    // default 100.0 expected below.
    section->SetAttribute("CircleRadius", "1,5");
    O read;
    read.ReadFromXML(GetOptionsFilePath());
    EXPECT_EQ(read.bTraceRegionUseBoundary, 1);
    EXPECT_EQ(read.dCircleRadius, 100.0);
    // An unreadable number does not stop the reading: other attributes of the same element are
    // still taken.
    EXPECT_EQ(read.strTraceRegionDataName, Distinctive().strTraceRegionDataName);
}

TEST_F(ScatteredDataOptionTest, AMissingSectionOrChildChangesNothing) {
    // Starts from values that are not defaults, so a member that was reset by mistake would show.
    O read = Distinctive();
    EXPECT_EQ(read.ReadFromXML(GetOptionsFilePath()), 0);
    ExpectSame(read, Distinctive(), "no file");

    // Makes a section with a radius but no child elements. A missing child leaves its whole group
    // untouched, unlike a missing attribute in a child that exists, which sets a number to zero.
    OptionsDoc()->getXMLElementPtr("ScatteredDataOption")->SetAttribute("CircleRadius", "7");
    EXPECT_EQ(read.ReadFromXML(GetOptionsFilePath()), 1);
    EXPECT_EQ(read.dCircleRadius, 7.0);
    EXPECT_EQ(read.strTraceContourLineLayer, Distinctive().strTraceContourLineLayer);
}

TEST_F(ScatteredDataOptionTest, RecordFileCarriesEveryMemberAndTheClearSwitches) {
    const auto path = work / "ScatteredDataOption.dat";
    O written = Distinctive();
    ASSERT_TRUE(written.SaveInitToFile(path)) << written.GetLastError();
    EXPECT_TRUE(written.GetInitFilePath().empty());  // writing does not remember the path
    O read;
    ASSERT_TRUE(read.ReadInitFromFile(path));
    ExpectSame(read, written, "record file");
    // The switches come back as 0, so the file really carried them; a new object has 1.
    EXPECT_EQ(read.bClearLineLayer, 0);
    EXPECT_EQ(read.bClearFillLayer, 0);
    EXPECT_EQ(read.GetInitFilePath(), path);

    // Reads the file again at record level to pin down its layout, which a round trip through the
    // same class could not show.
    CQWMFile f;
    ASSERT_TRUE(f.OpenForRead(path));
    EXPECT_EQ(f.GetVersion(), "1");
    EXPECT_EQ(f.GetFileType(), 0);
    std::vector<int> numbers;
    while (f.ReadNextRecord()) numbers.push_back(f.GetRecordNumber());
    // Record 79 opens a group, 80 closes it and 153 holds one key. A group has eight members but
    // seven key records, because the absence choice and its value share one.
    std::vector<int> group = {79, 153, 153, 153, 153, 153, 153, 153, 80};
    std::vector<int> expected;
    for (int g = 0; g < 3; ++g) expected.insert(expected.end(), group.begin(), group.end());
    // After the three groups come three keys outside any group, for the radius and the two clear
    // switches, which makes 3 * 9 + 3 = 30 records.
    expected.insert(expected.end(), {153, 153, 153});
    EXPECT_EQ(numbers, expected);
}

// A record file written by hand, to show how keys are matched.
void WriteHandMade(const std::filesystem::path& path) {
    CQWMFile f;
    f.OpenForWrite(path, "1", 0);
    // Sets the record number and the text elements but does not write the record, so that numbers
    // can be added before WriteNextRecord.
    auto rec = [&](int n, std::initializer_list<const char*> texts) {
        f.SetRecordNumber(n);
        for (const char* t : texts) f.AddRecordElement(t);
    };
    rec(79, {"TraceRegion"});
    f.WriteNextRecord();
    rec(153, {"dataname", "ignored: key case differs"});
    f.WriteNextRecord();
    rec(153, {"LineLayer", "分区线"});
    f.WriteNextRecord();
    // One record with two values after the key: the absence choice as a number, then the absence
    // value as text.
    rec(153, {"AbsenceSelect"});
    f.AddRecordElement(2);
    f.AddRecordElement("-1");
    f.WriteNextRecord();
    // The key is known but the record number is not, so the line layer set just before must
    // survive.
    rec(999, {"LineLayer", "other record number"});
    f.WriteNextRecord();
    rec(80, {});
    f.WriteNextRecord();
    // An unknown name opens no group, so the records that follow are read as keys outside a group.
    rec(79, {"Unknown"});
    f.WriteNextRecord();
    // This all lower-case spelling is accepted for the clear switch, while the lower-case radius
    // key in the next record is not.
    rec(153, {"bclearfilllayer"});
    f.AddRecordElement(0);
    f.WriteNextRecord();
    rec(153, {"circleradius"});  // exact match only
    f.AddRecordElement(5.0);
    f.WriteNextRecord();
    rec(153, {"UseBoundary"});  // outside any group
    f.AddRecordElement(0);
    f.WriteNextRecord();
    rec(79, {"TraceContour"});  // a group without its end record
    f.WriteNextRecord();
    rec(153, {"UseFault"});
    f.AddRecordElement(0);
    f.WriteNextRecord();
    // An ASSERT leaves only this helper, and works here because the function returns void. The
    // calling test would go on after a failure.
    ASSERT_TRUE(f.Close());
}

TEST_F(ScatteredDataOptionTest, RecordFileKeysAreMatchedAsStored) {
    const auto path = work / "hand.dat";
    WriteHandMade(path);
    O o;
    ASSERT_TRUE(o.ReadInitFromFile(path));
    // The key dataname does not match DataName, so the text stays empty as in a new object.
    EXPECT_EQ(o.strTraceRegionDataName, "");
    EXPECT_EQ(o.strTraceRegionLineLayer, "分区线");
    EXPECT_EQ(o.iTraceRegionAbsence, 2);
    EXPECT_EQ(o.strTraceRegionAbsenceValue, "-1");
    EXPECT_EQ(o.bClearFillLayer, 0);
    EXPECT_EQ(o.bClearLineLayer, 1);
    EXPECT_EQ(o.dCircleRadius, 100.0);
    // The default of 1 remains because UseBoundary stood outside a group and so belongs to none of
    // the three.
    EXPECT_EQ(o.bTraceRegionUseBoundary, 1);
    // The default was 1, so the 0 shows that a group's keys take effect as they are read, even
    // when the file ends without the closing record.
    EXPECT_EQ(o.bTraceContourUseFault, 0);
}

TEST_F(ScatteredDataOptionTest, UnreadableRecordFilesChangeNothing) {
    TempFolder::Write(work / "bad.dat", "not a record file");
    for (const char* name : {"bad.dat", "missing.dat"}) {
        O o = Distinctive();
        ASSERT_TRUE(o.SaveInitToFile(work / "good.dat"));
        // Reading a good file first makes the object remember its path. The failed read that
        // follows must clear that path but leave the option values alone.
        ASSERT_TRUE(o.ReadInitFromFile(work / "good.dat"));
        EXPECT_FALSE(o.ReadInitFromFile(work / name));
        EXPECT_FALSE(o.GetLastError().empty());
        EXPECT_TRUE(o.GetInitFilePath().empty());
        ExpectSame(o, Distinctive(), name);
    }
}

TEST_F(ScatteredDataOptionTest, SavingWithoutARememberedPathWritesNothing) {
    O o;
    // A new object has no remembered path, so the save fails and must not create a file under some
    // fallback name.
    EXPECT_FALSE(o.SaveInitToFile());
    EXPECT_TRUE(std::filesystem::is_empty(work.Path()));

    const auto path = work / "remembered.dat";
    ASSERT_TRUE(o.SaveInitToFile(path));
    // Saving to a path does not remember it; reading does. Without this read, the save without a
    // path below would fail.
    ASSERT_TRUE(o.ReadInitFromFile(path));
    o.strTraceFaciesDataName = "井位数据.孔隙度";
    ASSERT_TRUE(o.SaveInitToFile());
    O back;
    ASSERT_TRUE(back.ReadInitFromFile(path));
    EXPECT_EQ(back.strTraceFaciesDataName, "井位数据.孔隙度");
}

}  // namespace
