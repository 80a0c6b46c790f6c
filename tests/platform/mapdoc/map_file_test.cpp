/*
 * Checks that a map document survives being written as text or to disk and read back, and that a
 * failed load or save changes nothing. The tests mostly start from the fixture's document, turn it
 * into text with SaveToString, and read that text into a second document or damage it first.
 * Comparing the texts before and after stands in for comparing whole documents. Failures are
 * checked through MessageOf, which turns a thrown file error into a string to search for the
 * expected place or reason. The last test follows the selection through a save, a load and a
 * drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "MapDocFixture.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapPainter.h"
#include "platform/style/RecordingCanvas.h"
#include "tests/support/TempFolder.h"

using namespace mapdoc_test;

namespace {

// Only CFileException is turned into text; another exception type passes through and fails the
// test. When nothing is thrown, the fixed text returned holds none of the fragments searched for,
// so a missing refusal also shows up as a failed check.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const CFileException& e) {
        return e.GetErrorMessage();
    }
    return "(no exception)";
}

TEST(MapFileJson, RoundTripKeepsEveryKindOfObject) {
    auto doc = EveryKind();
    const std::string text = doc->SaveToString();
    CQWMapFile back;
    back.LoadFromString(text);
    // Writing what was read gives the same text: nothing was lost or changed.
    EXPECT_EQ(back.SaveToString(), text);

    CQWMap* map = back.GetActiveMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetLayerCount(), 5);
    EXPECT_EQ(map->GetSelectedLayer(), map->GetLayer("Contour"));
    EXPECT_EQ(map->GetWorldToMap(), (QWAFFINE{0.001, 0, -20000, 0, 0.001, -4500}));
    std::string group;
    ASSERT_EQ(back.GetPropertyManager()->GetStringProperty("WellGroupName", group), 1);
    EXPECT_EQ(group, "东区井组");
    EXPECT_EQ(map->GetLayer("Fill")->GetFlag(), 7);
    EXPECT_EQ(map->GetLayer("Fault")->GetVisible(), 0);

    // The cast gives null when the loaded object has another class, so each ASSERT_NE after such a
    // cast must come before the first use of the pointer.
    auto* band = dynamic_cast<CQWObjectFill*>(map->GetLayer("Fill")->GetObjectG(0));
    ASSERT_NE(band, nullptr);
    EXPECT_DOUBLE_EQ(band->GetArea(), 84);
    EXPECT_TRUE(band->GetProperty("Locked")->GetBoolValue());
    auto* contour = dynamic_cast<CQWObjectContour*>(map->GetLayer("Contour")->GetObjectG(0));
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(contour->GetLabel(), "1500.00");
    EXPECT_FALSE(contour->GetLabels().empty());

    // The borrowed piece points at the loaded contour, not at a copy.
    auto* borrowed = dynamic_cast<CQWObjectFill*>(map->GetLayer("Fill")->GetObjectG(2));
    ASSERT_NE(borrowed, nullptr);
    EXPECT_EQ(borrowed->GetBoundary(0)->GetObjectG(0), contour);
    // The line on the series keeps its series identities.
    auto* onSeries = dynamic_cast<CQWObjectPolyline*>(map->GetLayer("Contour")->GetObjectG(1));
    ASSERT_NE(onSeries, nullptr);
    // The count is asserted first because the checks below read element 0 of this list.
    ASSERT_EQ(onSeries->GetSeriesIndexes().size(), 3u);
    EXPECT_NE(map->GetSeriesManager()->GetSeries(onSeries->GetSeriesIndexes()[0].series), nullptr);
    EXPECT_EQ(onSeries->IsNoSmoothNode(1), 1);
    // A new series does not reuse a loaded identity.
    EXPECT_NE(map->GetSeriesManager()->NewSeries()->GetID(), onSeries->GetSeriesIndexes()[0].series);

    auto* well = dynamic_cast<CQWObjectPoint*>(map->GetLayer("Well")->GetObjectG("井位1", "井位"));
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->GetPosition(), FLOATPOINT(2, 8));
    auto* rect = dynamic_cast<CQWObjectRect*>(map->GetLayer("Boundary")->GetObjectG(0));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetAngle(), 15);
}

TEST(MapFileJson, SavedFileLoadsBackAndTakesItsName) {
    TempFolder dir;
    auto doc = EveryKind();
    const std::string path = (dir / "area.map").string();
    doc->Save(path);
    EXPECT_EQ(doc->GetFileName(), path);
    CQWMapFile back;
    back.Load(path);
    EXPECT_EQ(back.GetFileName(), path);
    EXPECT_EQ(back.SaveToString(), doc->SaveToString());
    // No temporary file stays behind.
    int files = 0;
    // The count covers regular files of the folder itself, without subfolders, so one means that
    // area.map is the only file there.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST(MapFileJson, MalformedFileIsRefusedWithItsPlaceAndNothingLoaded) {
    const std::string good = EveryKind()->SaveToString();
    struct Case {
        const char* name;
        std::string text;
        std::string place;  // must appear in the message
    };
    std::string badPoints = good;
    // Each damaged text swaps a fragment for one of the same length, here 7 characters for 7. If
    // the writer stopped producing the fragment, find would return npos and replace would throw,
    // so the case cannot quietly test an undamaged text.
    badPoints.replace(badPoints.find("\"nodes\""), 7, "\"nodez\"");
    std::string badClass = good;
    badClass.replace(badClass.find("CQWObjectRect"), 13, "CQWObjectBlob");
    std::string badPen = good;
    badPen.replace(badPen.find("\"PEN "), 5, "\"PAN ");
    const Case cases[] = {
        {"syntax on line 3", "{\n \"format\": \"zelmap-document\",\n \"version\": 1,,\n}", "line 3, column"},
        {"not JSON at all", "plain text", "line 1, column 1"},
        {"other format", "{\"format\": \"other\", \"version\": 1}", "/format"},
        {"newer version", "{\"format\": \"zelmap-document\", \"version\": 99}", "version 99"},
        {"missing points", badPoints, "/maps/0/layers/0/objects/0/boundaries/0/0/line: missing \"nodes\""},
        {"unknown class", badClass, "unknown object class \"CQWObjectBlob\""},
        {"bad pen text", badPen, "/pen: not a valid style text"},
    };
    for (const Case& c : cases) {
        // A fresh, filled document per case keeps one refusal from hiding the effects of another.
        // It has to be non-empty, since an empty one could not show that a failed load had cleared
        // it.
        auto doc = EveryKind();
        const std::string before = doc->SaveToString();
        const std::string msg = MessageOf([&] { doc->LoadFromString(c.text, "area.map"); });
        EXPECT_NE(msg.find(c.place), std::string::npos) << c.name << ": " << msg;
        EXPECT_NE(msg.find("area.map"), std::string::npos) << c.name << ": " << msg;
        EXPECT_EQ(doc->SaveToString(), before) << c.name;
    }
}

TEST(MapFileJson, FailedSaveLeavesTheOldFileWhole) {
    TempFolder dir;
    const std::string path = (dir / "area.map").string();
    auto doc = EveryKind();
    doc->Save(path);
    // The bytes on disk are kept here, and after each refused save of this path the file must
    // still equal them.
    const std::string before = TempFolder::Read(path);

    // Text that is not UTF-8 cannot be stored: refused before anything is written.
    doc->GetActiveMap()->GetLayer("Well")->GetObjectG(0)->SetName(std::string("\xBE\xAE", 2));
    // 0xBE is a UTF-8 continuation byte and cannot begin a character, so the name is invalid from
    // its first byte.
    EXPECT_NE(MessageOf([&] { doc->Save(path); }).find("cannot be stored"), std::string::npos);
    EXPECT_EQ(TempFolder::Read(path), before);
    // The valid name goes back so that the next refusal can come only from the coordinate.
    doc->GetActiveMap()->GetLayer("Well")->GetObjectG(0)->SetName("井位1");
    // Nor can a coordinate without a value: it would come back as null.
    auto* well = static_cast<CQWObjectPoint*>(doc->GetActiveMap()->GetLayer("Well")->GetObjectG(0));
    well->SetPosition({NAN, 8});
    // Layer 2 is "Well" and position/0 is the x value, so the message has to lead to the exact
    // number that was set to NAN.
    EXPECT_NE(MessageOf([&] { doc->Save(path); }).find("/maps/0/layers/2/objects/0/position/0: a number is not finite"),
              std::string::npos);
    EXPECT_EQ(TempFolder::Read(path), before);
    // With the position finite again the document can be stored, which leaves the folder that does
    // not exist as the only reason for the next failure.
    well->SetPosition({2, 8});
    EXPECT_NE(MessageOf([&] { doc->Save((dir / "no" / "such" / "area.map").string()); }).find("cannot write"),
              std::string::npos);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file() ? 1 : 0;
    // Still one file after three failed saves: none of them left a partial or temporary file
    // behind.
    EXPECT_EQ(files, 1);
    EXPECT_NE(MessageOf([&] { CQWMapFile().Load((dir / "missing.map").string()); }).find("cannot open"),
              std::string::npos);
}

}  // namespace

namespace {

TEST(MapFileJson, SelectionGoesWithTheDocumentAndIsDrawnOnTop) {
    CQWMapFile doc;
    CQWLayer* layer = doc.GetActiveMap()->NewLayer("Fault", 1);
    // The lines are released because the layer takes ownership of the raw pointers. They are added
    // in the order a, b, c and so get the indexes 0, 1 and 2.
    CQWObjectPolyline* a = Polyline({{0, 0}, {1, 0}}, false).release();
    CQWObjectPolyline* b = Polyline({{0, 1}, {1, 1}}, false).release();
    CQWObjectPolyline* c = Polyline({{0, 2}, {1, 2}}, false).release();
    for (CQWObjectPolyline* o : {a, b, c}) layer->AddObject(o);
    const std::string unselected = doc.SaveToString();
    // The closing quote is part of the search, so a longer key that begins with the same word does
    // not match.
    EXPECT_EQ(unselected.find("\"selected\""), std::string::npos);  // documents without one read as before

    // The selection is given as c, then a, against the order in the layer. The loaded list must
    // therefore read index 2, then index 0; a reader that sorted or rescanned the objects would
    // fail.
    layer->SetSelectedObject(std::vector<CQWObject*>{c, a});
    CQWMapFile back;
    back.LoadFromString(doc.SaveToString());
    const CQWLayer* loaded = back.GetActiveMap()->GetLayer("Fault");
    ASSERT_EQ(loaded->GetSelectedObjects().size(), 2u);
    EXPECT_EQ(loaded->GetSelectedObjects()[0], loaded->GetObjectG(2));
    EXPECT_EQ(loaded->GetSelectedObjects()[1], loaded->GetObjectG(0));

    // The three lines, then the two selected ones again in the marking pen.
    CRecordingCanvas canvas;
    CQWMapPainter(*back.GetActiveMap()).Draw(canvas);
    std::vector<std::string> moves;
    for (const auto& call : canvas.Calls())
        if (call.rfind("move", 0) == 0) moves.push_back(call);
    // View y runs down, so the lines at y = 0, 1 and 2 start at 0, -1 and -2. The marking pass
    // then repeats c at -2 and a at 0, in selection order and not in layer order.
    EXPECT_EQ(moves, (std::vector<std::string>{"move 0 0", "move 0 -1", "move 0 -2", "move 0 -2", "move 0 0"}));

    layer->SetSelectedObject(c);
    std::string text = doc.SaveToString();
    const std::size_t at = text.find("\"selected\"");
    ASSERT_NE(at, std::string::npos);
    // With c alone selected, the first 2 after the key is its index. Changing it to 9 points past
    // the three objects of the layer, and the load must refuse that instead of dropping the
    // selection.
    text.replace(text.find('2', at), 1, "9");
    EXPECT_NE(MessageOf([&] { CQWMapFile bad; bad.LoadFromString(text); }).find("no object of that index"),
              std::string::npos);
}

}  // namespace
