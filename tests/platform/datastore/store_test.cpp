/*
 * Exercises the triangle grids, the managers that own them and the store that writes them to an
 * SQLite file. MakeGrid supplies the sample grid; the tests put it through copying, moving, the
 * byte form, a manager or a database, and mostly judge the result with HasSameContent. Tests that
 * touch the disk get an emptied folder of their own from ScratchDir, so they can run in any order.
 * Only the last test uses the process-wide store.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/datastore/GeneralDataManager.h"
#include "platform/datastore/SqliteDatabase.h"
#include "platform/framework/Exceptions.h"

namespace {

// The path is built from the running test's suite and name, so it has to be called from inside a
// test: current_test_info() is null elsewhere. The folder stays after the test and is emptied on
// the next call.
std::filesystem::path ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() / "zel_datastore_tests" /
               (std::string(info->test_suite_name()) + "." + info->name());
    // Without this a p.db from an earlier run would still be there when the test saves. Removing a
    // folder that does not exist is no error, so the first run passes too.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Opened in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, not an exception.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Two regions: a square split into two triangles, and a single triangle.
//
//   3---2      6
//   | / |     / \ .
//   0---1    4---5
std::unique_ptr<CTriangleGrid> MakeGrid(const std::string& name, double z0) {
    auto g = std::make_unique<CTriangleGrid>();
    g->SetName(name);
    g->GetBoundaryPolygons() = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{2, 0, 0}, {3, 0, 0}, {2.5, 1, 0}}};
    // With z0 = 1 the first three nodes hold 1, 2 and 3, and the fourth holds FLT_MAX, which the
    // value range leaves out. The triangles use nodes 0-1-2 and 0-2-3. The second number of each
    // triple is -1 except where the edge from that corner to the next is the shared diagonal 0-2.
    g->AddRegion({{0, 0, z0}, {1, 0, z0 + 1}, {1, 1, z0 + 2}, {0, 1, FLT_MAX}}, {{0, 1, 2, 3}},
                 {{0, -1, 0, 1, -1, 0, 2, 1, 0}, {0, 1, 0, 2, -1, 0, 3, -1, 0}});
    // These values do not depend on z0. The first x is odd and above 2^24, so a float could not
    // hold it exactly.
    g->AddRegion({{2.0000001e7, 4.3e6, 5.5}, {3, 0, 6.5}, {2.5, 1, 7.5}}, {}, {{0, -1, 0, 1, -1, 0, 2, -1, 0}});
    g->GetReverseFaultPairs() = {{{{0.2, 0.2, 0}, {0.8, 0.8, 0}}, {{0.25, 0.2, 0}, {0.85, 0.8, 0}}}};
    // Comes after the last region so that the range covers both: for z0 = 1 it is 1 to 7.5.
    g->UpdateValueRange();
    return g;
}

}  // namespace

TEST(TriangleGrid, CopyIsDeepAndKeepsItsOwnManager) {
    auto g = MakeGrid("net", 1);
    CTriangleGridManager m;
    CTriangleGrid target(&m);
    g->CopyTo(&target);
    EXPECT_TRUE(target.HasSameContent(*g));
    // CopyTo carries the content across but not the manager, which stays the one given to the
    // constructor.
    EXPECT_EQ(target.GetDataManager(), &m);
    // Writing to the copy must leave the source's value and its range of 1 to 7.5 as they were.
    target.SetNodeValue(0, 0, 99);
    EXPECT_EQ(g->GetNodeValue(0, 0), 1);
    EXPECT_EQ(g->GetMinValue(), 1);
    EXPECT_EQ(g->GetMaxValue(), 7.5);
    EXPECT_EQ(g->GetNodeValue(0, 3), FLT_MAX);
    target.Clear();
    EXPECT_EQ(target.GetRegionCount(), 0);
    EXPECT_THROW(target.GetNodes(0), CInvalidArgException);
}

// A copy shares the regions until one side changes one: then only that region is copied, on
// the side that changed it, and the other side keeps what it had.
TEST(TriangleGrid, CopiesShareRegionsUntilOneSideChangesThem) {
    auto g = MakeGrid("net", 1);
    CTriangleGrid copy;
    g->CopyTo(&copy);
    // The addresses are compared through const references because the non-const accessor hands out
    // writable data, as GetTriangles(1) does further down, and so has to separate the region
    // first.
    const CTriangleGrid& readOriginal = *g;
    const CTriangleGrid& readCopy = copy;
    EXPECT_EQ(readCopy.GetNodes(0).data(), readOriginal.GetNodes(0).data());
    EXPECT_EQ(readCopy.GetTriangles(1).data(), readOriginal.GetTriangles(1).data());
    g->SetNodeValue(0, 1, 42);  // the original changes region 0
    EXPECT_EQ(copy.GetNodeValue(0, 1), 2);
    EXPECT_EQ(g->GetNodeValue(0, 1), 42);
    EXPECT_NE(readCopy.GetNodes(0).data(), readOriginal.GetNodes(0).data());
    EXPECT_EQ(readCopy.GetNodes(1).data(), readOriginal.GetNodes(1).data());
    copy.GetTriangles(1)[0][1] = 7;  // the copy changes region 1
    EXPECT_EQ(readOriginal.GetTriangles(1)[0][1], -1);
    EXPECT_FALSE(copy.HasSameContent(*g));
}

// The hand-over between a run's stages: the same content as a copy, nothing left behind.
TEST(TriangleGrid, TakeFromMovesTheWholeContentAndKeepsItsOwnManager) {
    auto g = MakeGrid("net", 1);
    // Taken before the move, since g is empty afterwards and could not serve for the comparison.
    const CTriangleGrid original = *g;
    CTriangleGridManager m;
    CTriangleGrid target(&m);
    target.TakeFrom(*g);
    EXPECT_TRUE(target.HasSameContent(original)) << target;
    EXPECT_EQ(target.GetDataManager(), &m);
    EXPECT_EQ(g->GetRegionCount(), 0);
    EXPECT_TRUE(g->GetBoundaryPolygons().empty());
    EXPECT_TRUE(g->GetReverseFaultPairs().empty());
    target.TakeFrom(target);  // onto itself: unchanged
    EXPECT_TRUE(target.HasSameContent(original));
}

TEST(TriangleGrid, StoredFormRoundTripsAndRefusesDamage) {
    auto g = MakeGrid("net", 1);
    std::string bytes = g->SaveToBytes();
    CTriangleGrid back;
    back.LoadFromBytes(bytes);
    // The test supplies the name itself and does not expect it from the bytes.
    back.SetName("net");
    EXPECT_TRUE(back.HasSameContent(*g)) << back;
    // The cuts leave nothing, three bytes, half, and all but the last byte. Each must raise and
    // leave the grid already held in keep untouched, so loading may not overwrite it piece by
    // piece.
    for (std::size_t cut : {std::size_t(0), std::size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        CTriangleGrid keep = *g;
        EXPECT_THROW(keep.LoadFromBytes(std::string_view(bytes).substr(0, cut)), CFileException) << cut;
        EXPECT_TRUE(keep.HasSameContent(*g));
    }
    std::string huge = bytes;
    // Four FF bytes read as 4294967295 in either byte order. The count has to be refused with
    // CFileException; a failed allocation would raise another type and fail the test.
    huge[4] = huge[5] = huge[6] = huge[7] = '\xFF';  // boundary count of four thousand million
    EXPECT_THROW(back.LoadFromBytes(huge), CFileException);
}

TEST(GridManager, AbsentEntriesAreNullOrNegative) {
    // Lookups answer absence with a negative index, nullptr or false, whereas GetGridName raises,
    // having no value to stand for a missing name.
    CTriangleGridManager m;
    EXPECT_LT(m.FindGrid("x"), 0);
    EXPECT_EQ(m.GetGrid(0), nullptr);
    EXPECT_EQ(m.GetGrid(-1), nullptr);
    EXPECT_EQ(m.GetCurrentGrid(), nullptr);
    EXPECT_FALSE(m.DeleteGrid("x"));
    EXPECT_THROW(m.GetGridName(0), CInvalidArgException);
    CPointDataManager p;
    EXPECT_LT(p.FindPointData("x"), 0);
    EXPECT_EQ(p.GetPointData("x"), nullptr);
    EXPECT_EQ(p.GetPointData(3), nullptr);
}

TEST(GridManager, ReplacingAGridOfTheSameName) {
    // What the save steps do: find the name, delete it, add the new grid, make it current.
    CTriangleGridManager m;
    m.AddGrid(MakeGrid("a", 1));
    m.AddGrid(MakeGrid("net", 1));
    m.AddGrid(MakeGrid("b", 1));
    // Index 2 is "b". Deleting "net" at index 1 moves "b" down to 1, and the current index has to
    // move with it or it would point past the end.
    m.SetCurrentGrid(2);
    ASSERT_EQ(m.FindGrid("net"), 1);
    EXPECT_TRUE(m.DeleteGrid("net"));
    EXPECT_EQ(m.GetCurrentGrid()->GetName(), "b");  // the current entry follows its grid
    // Added at the end, so the order becomes a, b, net and the new grid has index 2.
    m.AddGrid(MakeGrid("net", 10));
    m.SetCurrentGrid(m.GetGridCount() - 1);
    EXPECT_EQ(m.GetGridCount(), 3);
    EXPECT_EQ(m.FindGrid("net"), 2);
    EXPECT_EQ(m.GetCurrentGrid()->GetNodeValue(0, 0), 10);
    EXPECT_EQ(m.GetCurrentGrid()->GetDataManager(), &m);
}

TEST(GeneralDataStore, GridsPropertiesAndPointDataAreStoredAndReloaded) {
    auto dir = ScratchDir();
    std::string path = (dir / "p.db").string();
    CGeneralDataManager store;
    store.GetGridDataManager()->AddGrid(MakeGrid("net", 1));
    store.GetPropDataManager()->AddGrid(MakeGrid("孔隙度", 12));
    store.GetPropDataManager()->AddGrid(MakeGrid("渗透率", 300));
    store.GetPropDataManager()->SetCurrentGrid(1);
    auto set = std::make_unique<CPointData>("测点", POINTDATA_TYPE_NUMBER);
    set->AddRecord(2.05e7, 4.3e6, "a", 1.5);
    // The offset 0.125 is exact in a double at this size but lost in a float. The text has 21
    // characters of three bytes, 63 in all; under the limit of 47 checked below, at most 15
    // characters (45 bytes) remain.
    set->AddRecord(2.05e7 + 0.125, 4.3e6, "一个很长的文本一个很长的文本一个很长的文本", POINTDATA_NO_VALUE);
    store.GetPointDataManager()->AddPointData(std::move(set));
    store.Save(path);

    CGeneralDataManager back;
    back.Open(path);
    ASSERT_EQ(back.GetGridDataManager()->GetGridCount(), 1);
    ASSERT_EQ(back.GetPropDataManager()->GetGridCount(), 2);
    EXPECT_TRUE(back.GetGridDataManager()->GetGrid(0)->HasSameContent(*store.GetGridDataManager()->GetGrid(0)));
    EXPECT_TRUE(back.GetPropDataManager()->GetGrid(1)->HasSameContent(*store.GetPropDataManager()->GetGrid(1)));
    EXPECT_EQ(back.GetPropDataManager()->GetCurrentGridIndex(), 1);
    // No current grid was chosen in this manager, and that state must also survive the store as
    // -1.
    EXPECT_EQ(back.GetGridDataManager()->GetCurrentGridIndex(), -1);
    const CPointData* p = back.GetPointDataManager()->GetPointData("测点");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetRecordCount(), 2);
    EXPECT_EQ(p->GetRecord(1).x, 2.05e7 + 0.125);
    EXPECT_EQ(p->GetRecord(1).value, POINTDATA_NO_VALUE);
    EXPECT_EQ(p->GetRecord(0).GetText(), "a");
    // The long text was cut at a character boundary to fit the record.
    EXPECT_LE(p->GetRecord(1).GetText().size(), 47u);
    EXPECT_EQ(p->GetRecord(1).GetText().size() % 3, 0u);

    // Saving again replaces the store rather than adding to it.
    back.GetPropDataManager()->DeleteGrid("孔隙度");
    // Without a path, Save writes back to the file that was opened.
    back.Save();
    CGeneralDataManager third;
    third.Open(path);
    EXPECT_EQ(third.GetPropDataManager()->GetGridCount(), 1);
    EXPECT_EQ(third.GetPropDataManager()->GetGridName(0), "渗透率");
}

TEST(GeneralDataStore, DamagedOrForeignFilesChangeNothing) {
    auto dir = ScratchDir();
    std::string path = (dir / "p.db").string();
    CGeneralDataManager store;
    store.GetGridDataManager()->AddGrid(MakeGrid("net", 1));
    store.Save(path);
    {
        CSqliteDatabase raw(path, SqliteOpenMode::ReadWrite);
        // Adds a row with a blob of only six bytes beside the sound grid "net". Open must then
        // reject everything: the count of 0 below shows that the sound row was not kept either.
        raw.Execute("INSERT INTO \"网格数据\" VALUES (1, 'bad', 0, 1, 0, X'5A544731FFFF');");
    }
    CGeneralDataManager other;
    other.GetPointDataManager()->AddPointData(std::make_unique<CPointData>("keep", POINTDATA_TYPE_TEXT));
    EXPECT_THROW(other.Open(path), CFileException);
    EXPECT_EQ(other.GetPointDataManager()->GetPointDataCount(), 1);
    EXPECT_EQ(other.GetGridDataManager()->GetGridCount(), 0);

    std::filesystem::path notes = dir / "notes.txt";
    // The stream is a temporary, destroyed at the end of the statement, so the text is on disk
    // before it is read back.
    std::ofstream(notes) << "plain text that is certainly not an SQLite database file, padded out a little.";
    std::string before = ReadFile(notes);
    EXPECT_THROW(store.Save(notes.string()), CFileException);
    EXPECT_EQ(ReadFile(notes), before);
    // SQLite's default way of opening creates a missing file, so the test also checks that none
    // appeared.
    EXPECT_THROW(other.Open((dir / "missing.db").string()), CFileException);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.db"));
}

TEST(GeneralDataStore, ProcessWideAndResettable) {
    CGeneralDataManager* s = CGeneralDataManager::Instance();
    EXPECT_EQ(s, CGeneralDataManager::Instance());
    s->GetGridDataManager()->AddGrid(MakeGrid("net", 1));
    CGeneralDataManager::ResetInstance();
    // Asks for the instance again, since s may no longer point to a live store after the reset.
    EXPECT_EQ(CGeneralDataManager::Instance()->GetGridDataManager()->GetGridCount(), 0);
}
