/*
 * Checks the search that orders data points by distance from a position and tells whether a
 * polygon lies between a position and a point. Both answers can be kept in scratch files, one
 * record per position, and the tests watch file sizes and the counters from GetCacheStats to tell
 * computed answers from stored ones. The answer for the latest position stays in a buffer, so
 * tests that want a stored record read must visit another position in between. Changes to points
 * or polygons have to make old records unusable. The remaining tests cover where scratch files are
 * made, who can read them and when they disappear.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "model/PointSearcher.h"
#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "platform/style/QWPolygon.h"
#include "tests/model/search/SearchFixtures.h"
#include "tests/support/TempFolder.h"

using namespace search_test;
namespace fs = std::filesystem;

namespace {

// The base class redirects TMPDIR before the test body runs, so searchers created there put their
// files below a directory that belongs to the test.
class PointSearcherTest : public TempDirTest {};

// An empty name means that the searcher has no file, which counts as size 0. Sizes are read right
// after a call, so the searcher may not hold back its writes.
std::uintmax_t SizeOf(const std::string& path) { return path.empty() ? 0 : fs::file_size(path); }

}  // namespace

// The kind is a set of bits and bit 1 marks an origin point, so 9 and 3 take part while 2, 4, 16
// and 0 do not. The list is as long as the data, with -1 in the places left over: in the first
// case points 3, 0 and 5 are followed by four of them.
TEST_F(PointSearcherTest, OrderTakesOnlyOriginPointsWithCoordinates) {
    const double M = NO_VALUE;
    struct Case {
        const char* name;
        std::vector<PointSpec> points;
        std::vector<int> expected;  // query at (0, 0)
    };
    const Case cases[] = {
        {"kinds: origin, border, cell node, virtual well, blank, origin+border, removed",
         {{5, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 4, 0}, {3, 0, 9, 0}, {4, 0, 16, 0}, {6, 0, 3, 0}, {0.5, 0, 0, 0}},
         {3, 0, 5, -1, -1, -1, -1}},
        {"FLT_MAX in x or y keeps any kind out",
         {{M, 0, 1, 0}, {0, M, 1, 0}, {M, M, 9, 0}, {7, 7, 1, 0}},
         {3, -1, -1, -1}},
        {"no origin point at all", {{1, 1, 2, 0}, {2, 2, 4, 0}}, {-1, -1}},
        {"equal distances keep data order",
         {{1, 0, 1, 0}, {0, 1, 1, 0}, {-1, 0, 1, 0}, {0, -1, 1, 0}, {0, 0.5, 1, 0}},
         {4, 0, 1, 2, 3}},
        {"a point on the position comes first", {{3, 4, 1, 0}, {0, 0, 1, 0}}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScatteredData d;
        Load(d, c.points);
        // The order must be the same whether or not records are kept.
        for (int save : {1, 0}) {
            d.GetPointSearcher()->SetSaveIndex(save);
            const SCATTEREDDATAINDEX* list = d.GetPointSearcher()->GetDataIndex(0, 0);
            EXPECT_EQ(Indexes(list, d.GetDataCount()), c.expected);
        }
    }
}

TEST_F(PointSearcherTest, DistancesAreEuclidean) {
    CScatteredData d;
    Load(d, {{3, 4, 1, 0}, {-1, 1, 1, 0}});
    // From (0, 1) the point (3, 4) is 3 away in both directions, giving the root of 18, and (-1,
    // 1) is 1 away.
    const SCATTEREDDATAINDEX* list = d.GetPointSearcher()->GetDataIndex(0, 1);
    EXPECT_EQ(list[0].index, 1);
    EXPECT_EQ(list[0].distance, 1.0);
    EXPECT_EQ(list[1].index, 0);
    EXPECT_EQ(list[1].distance, std::sqrt(18.0));
}

TEST_F(PointSearcherTest, RepeatedAndRevisitedPositionsUseTheCache) {
    CScatteredData d;
    Load(d, {{0, 0, 1, 0}, {3, 0, 1, 0}, {0, 4, 1, 0}, {5, 5, 1, 0}});
    CPointSearcher* s = d.GetPointSearcher();
    const std::string file = s->GetIndexFileName();
    ASSERT_FALSE(file.empty());
    // Four points at 16 bytes each. A record covers all the points of the data, so its size
    // depends only on their number.
    const std::uintmax_t record = 4 * 16;

    const SCATTEREDDATAINDEX* first = s->GetDataIndex(1, 1);
    // The returned pointer leads into a buffer that the next position overwrites, so the entries
    // have to be copied for the later comparison.
    const std::vector<SCATTEREDDATAINDEX> copy(first, first + 4);
    EXPECT_EQ(SizeOf(file), record);
    const auto afterFirst = s->GetCacheStats();

    // Same position twice in a row: the buffer as it is, nothing computed, read or written.
    EXPECT_EQ(s->GetDataIndex(1, 1), first);
    EXPECT_EQ(s->GetCacheStats().orderBuilds, afterFirst.orderBuilds);
    EXPECT_EQ(s->GetCacheStats().orderReads, afterFirst.orderReads);
    EXPECT_EQ(s->GetCacheStats().bytesWritten, afterFirst.bytesWritten);

    s->GetDataIndex(4, 4);
    EXPECT_EQ(SizeOf(file), 2 * record);

    // Coming back reads record 0, byte for byte what was computed, and the file does not grow.
    const SCATTEREDDATAINDEX* again = s->GetDataIndex(1, 1);
    EXPECT_EQ(s->GetCacheStats().orderReads, afterFirst.orderReads + 1);
    // The one additional build belongs to (4, 4), so the return to (1, 1) computed nothing.
    EXPECT_EQ(s->GetCacheStats().orderBuilds, afterFirst.orderBuilds + 1);
    EXPECT_EQ(CPointSearcher::GetLastIndexHit(), 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(again[k].index, copy[static_cast<std::size_t>(k)].index);
        // The bytes are compared because == would also accept 0.0 for -0.0. Index and distance are
        // checked apart, since the gap between them in the struct has no defined content.
        EXPECT_EQ(std::memcmp(&again[k].distance, &copy[static_cast<std::size_t>(k)].distance, sizeof(double)), 0);
    }
    EXPECT_EQ(SizeOf(file), 2 * record);
    s->GetDataIndex(4, 4);
    EXPECT_EQ(CPointSearcher::GetLastIndexHit(), 1);
    EXPECT_EQ(SizeOf(file), 2 * record);
}

TEST_F(PointSearcherTest, IndexRecordsHaveTheStoredLayout) {
    CScatteredData d;
    Load(d, {{2, 0, 1, 0}, {1, 0, 1, 0}, {9, 9, 2, 0}});
    CPointSearcher* s = d.GetPointSearcher();
    s->GetDataIndex(0, 0);
    std::ifstream in(s->GetIndexFileName(), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 3u * 16);
    struct Expect {
        std::int16_t index16;
        double distance;
    };
    // Each entry has its index at byte 0 and its distance at byte 8. Point 1 is nearest, then
    // point 0, and the point of kind 2 is left out, which leaves a -1 whose distance is not
    // checked.
    const Expect expected[] = {{1, 1.0}, {0, 2.0}, {-1, 0}};
    for (int k = 0; k < 3; ++k) {
        std::int16_t index16;
        std::memcpy(&index16, &bytes[static_cast<std::size_t>(k) * 16], 2);
        EXPECT_EQ(index16, expected[k].index16) << "a 16-bit reader sees the same index";
        if (expected[k].index16 >= 0) {
            double dist;
            std::memcpy(&dist, &bytes[static_cast<std::size_t>(k) * 16 + 8], 8);
            EXPECT_EQ(dist, expected[k].distance);
        }
    }
}

TEST_F(PointSearcherTest, WithoutSaveIndexNoFileGrows) {
    CScatteredData d;
    Load(d, {{0, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, 1, 0}});
    CPointSearcher* s = d.GetPointSearcher();
    // Set before the first question, so that no record exists yet.
    s->SetSaveIndex(0);
    const FLOATPOINT wall[] = {{0.5, -1}, {0.5, 1}};
    // An enabled polygon is needed here, because without one a separation answer needs no record
    // and the file would stay empty anyway.
    s->AddPolygon(wall, 2);
    // Position 0.0 comes back after another one, so the buffer cannot answer it and a kept record
    // would have been read.
    for (double x : {0.0, 1.0, 0.0, 2.0}) {
        s->GetDataIndex(x, 0.25);
        s->IfSeparated(x, 0.25, 2);
    }
    EXPECT_EQ(SizeOf(s->GetIndexFileName()), 0u);
    EXPECT_EQ(SizeOf(s->GetSeparationFileName()), 0u);
    EXPECT_EQ(s->GetCacheStats().orderReads, 0u);
}

TEST_F(PointSearcherTest, ChangedPointsAreNeverAnsweredFromOldRecords) {
    struct Case {
        const char* name;
        void (*change)(CScatteredData&);
        std::vector<int> expected;  // order at (0, 0) after the change
    };
    // The last change writes through the buffer pointer, with no setter call that could announce
    // it, and must still be noticed. In the second case the new node takes no part in the order
    // but makes the list one entry longer.
    const Case cases[] = {
        {"origin point added nearer", [](CScatteredData& d) { d.AddOriginPoint(0.1, 0); }, {2, 0, 1}},
        {"cell node added: count changes, order does not", [](CScatteredData& d) { d.AddCellNodePoint(0.1, 0); },
         {0, 1, -1}},
        {"point moved, count unchanged", [](CScatteredData& d) { d.SetPoint(1, 0.5, 0); }, {1, 0}},
        {"point removed through the buffer", [](CScatteredData& d) { d.GetPointBuf()[0].kind = 0; }, {1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScatteredData d;
        Load(d, {{1, 0, 1, 0}, {2, 0, 1, 0}});
        CPointSearcher* s = d.GetPointSearcher();
        s->GetDataIndex(0, 0);
        // Moves the buffer away from (0, 0), so that only the stored record could give the old
        // answer.
        s->GetDataIndex(5, 5);
        c.change(d);
        const auto reads = s->GetCacheStats().orderReads;
        const SCATTEREDDATAINDEX* list = s->GetDataIndex(0, 0);
        EXPECT_EQ(Indexes(list, d.GetDataCount()), c.expected);
        EXPECT_EQ(s->GetCacheStats().orderReads, reads) << "no record of the old points is read";
        // Two records existed before the change. The file now holds just one, sized for the
        // current number of points.
        EXPECT_EQ(SizeOf(s->GetIndexFileName()), static_cast<std::uintmax_t>(d.GetDataCount()) * 16)
            << "the old records are gone";
    }
}

TEST_F(PointSearcherTest, SeparationByPolygons) {
    // Points left and right of a vertical wall at x = 1; queries from (0, 0).
    const FLOATPOINT wall[] = {{1, -5}, {1, 5}};
    const FLOATPOINT farWall[] = {{10, -5}, {10, 5}};
    struct Case {
        const char* name;
        // Both walls are passed as arguments because a lambda that captures variables cannot be
        // stored in a plain function pointer.
        void (*setup)(CPointSearcher&, const FLOATPOINT*, const FLOATPOINT*);
        int expectRight;  // answer for the point right of x = 1
    };
    // A point is separated if the straight line from the query to it crosses an enabled polygon.
    // The line from 0 to 2 crosses the wall at x = 1 but does not reach the one at x = 10.
    const Case cases[] = {
        {"no polygon", [](CPointSearcher&, const FLOATPOINT*, const FLOATPOINT*) {}, 0},
        {"wall disabled",
         [](CPointSearcher& s, const FLOATPOINT* w, const FLOATPOINT*) {
             s.AddPolygon(w, 2);
             s.SetPolygonEnable(0, 0);
         },
         0},
        {"wall enabled", [](CPointSearcher& s, const FLOATPOINT* w, const FLOATPOINT*) { s.AddPolygon(w, 2); }, 1},
        {"only a wall beyond the point",
         [](CPointSearcher& s, const FLOATPOINT*, const FLOATPOINT* f) { s.AddPolygon(f, 2); }, 0},
        {"every polygon disabled",
         [](CPointSearcher& s, const FLOATPOINT* w, const FLOATPOINT* f) {
             s.AddPolygon(w, 2);
             s.AddPolygon(f, 2);
             s.SetAllPolygonEnable(0);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScatteredData d;
        Load(d, {{-1, 0, 1, 0}, {2, 0, 1, 0}});
        CPointSearcher* s = d.GetPointSearcher();
        c.setup(*s, wall, farWall);
        for (int pass = 0; pass < 2; ++pass) {  // computed, then from the record
            EXPECT_EQ(s->IfSeparated(0, 0, 0), 0);
            EXPECT_EQ(s->IfSeparated(0, 0, 1), c.expectRight);
        }
    }
}

TEST_F(PointSearcherTest, SeparationCellsAreFilledOnePointAtATime) {
    CScatteredData d;
    Load(d, {{-1, 0, 1, 0}, {2, 0, 1, 0}, {3, 0, 1, 0}});
    CPointSearcher* s = d.GetPointSearcher();
    const FLOATPOINT wall[] = {{1, -5}, {1, 5}};
    s->AddPolygon(wall, 2);
    const std::string file = s->GetSeparationFileName();

    EXPECT_EQ(s->IfSeparated(0, 0, 1), 1);
    // The first question for a position creates cells for all three points, 4 bytes each, though
    // only one of them is computed.
    EXPECT_EQ(SizeOf(file), 3u * 4);
    EXPECT_EQ(s->GetCacheStats().separationTests, 1u);
    // A point of the same position not asked before is computed and written into its cell.
    EXPECT_EQ(s->IfSeparated(0, 0, 0), 0);
    EXPECT_EQ(s->GetCacheStats().separationTests, 2u);
    // Asked again: its own cell's answer, nothing computed.
    EXPECT_EQ(s->IfSeparated(0, 0, 1), 1);
    EXPECT_EQ(s->IfSeparated(0, 0, 0), 0);
    EXPECT_EQ(s->GetCacheStats().separationTests, 2u);

    std::ifstream in(file, std::ios::binary);
    std::int32_t cells[3];
    in.read(reinterpret_cast<char*>(cells), sizeof cells);
    // A cell holds the answer plus one, so that 0 can mean not asked yet: 1 is not separated, 2 is
    // separated, and point 2 was never asked about.
    EXPECT_EQ(cells[0], 1);
    EXPECT_EQ(cells[1], 2);
    EXPECT_EQ(cells[2], 0);
    // The second answer went into its existing cell, so the file did not grow.
    EXPECT_EQ(SizeOf(file), 3u * 4);

    // Valid point numbers here are 0 to 2, and the single polygon has number 0.
    EXPECT_THROW(s->IfSeparated(0, 0, 3), CInvalidArgException);
    EXPECT_THROW(s->SetPolygonEnable(1, 0), CInvalidArgException);
    EXPECT_THROW(s->GetPolygonEnable(-1), CInvalidArgException);
}

// Both walls lie between the query and the point, so either one alone separates them. The same
// question is repeated after each change, which would expose an answer kept from the previous set
// of polygons.
TEST_F(PointSearcherTest, PolygonChangesRefreshCachedSeparations) {
    CScatteredData d;
    Load(d, {{2, 0, 1, 0}});
    CPointSearcher* s = d.GetPointSearcher();
    const FLOATPOINT wall[] = {{1, -5}, {1, 5}};
    const FLOATPOINT other[] = {{1.5, -5}, {1.5, 5}};
    s->AddPolygon(other, 2);
    s->SetPolygonEnable(0, 0);
    EXPECT_EQ(s->IfSeparated(0, 0, 0), 0);  // disabled: no record needed

    s->SetPolygonEnable(0, 1);
    EXPECT_EQ(s->IfSeparated(0, 0, 0), 1) << "enabling a polygon counts";
    s->SetPolygonEnable(0, 0);
    EXPECT_EQ(s->IfSeparated(0, 0, 0), 0) << "disabling it counts too";
    s->AddPolygon(wall, 2);
    EXPECT_EQ(s->IfSeparated(0, 0, 0), 1) << "a polygon added after the first question counts";
    // Taken before the polygons are cleared. The same wall is then added again, so the answer is 1
    // either way and only the counter can show that it was computed afresh.
    const auto tests = s->GetCacheStats().separationTests;
    s->ClearPolygon();
    EXPECT_EQ(s->GetPolygonCount(), 0);
    EXPECT_EQ(SizeOf(s->GetSeparationFileName()), 0u);
    s->AddPolygon(wall, 2);
    EXPECT_EQ(s->IfSeparated(0, 0, 0), 1);
    EXPECT_EQ(s->GetCacheStats().separationTests, tests + 1) << "after ClearPolygon the position is new";
}

TEST_F(PointSearcherTest, ClosedPolygonSeparatesAcrossItsClosingSide) {
    CScatteredData d;
    Load(d, {{0, 0, 1, 0}});
    CPointSearcher* s = d.GetPointSearcher();
    // A square around the point whose closing side (last to first point) faces the query.
    const FLOATPOINT square[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The line from (-3, 0) to (0, 0) can only meet the side at x = -1, which runs from the last
    // corner back to the first.
    s->AddPolygon(square, 4);  // open outline: the left side is missing
    EXPECT_EQ(s->IfSeparated(-3, 0, 0), 0);
    s->ClearPolygon();
    // The third argument of 1 makes the outline closed. The test passes the new polygon on and
    // keeps no pointer to it.
    s->AddPolygon(new CQWPolygon(square, 4, 1));
    EXPECT_EQ(s->IfSeparated(-3, 0, 0), 1);
}

TEST_F(PointSearcherTest, TwoSearchersKeepApartAndLeaveNothing) {
    const fs::path cwd = fs::current_path();
    const fs::path work = m_root / "cwd";
    fs::create_directory(work);
    // With the working directory inside the test's own folder, a scratch file made there by
    // mistake would be seen by the checks at the end.
    fs::current_path(work);
    std::ofstream(work / "dataindex0") << "unrelated";
    std::vector<std::string> names;
    {
        // The inner block ends the life of both searchers, so that their cleanup can be checked
        // afterwards.
        CScatteredData a, b;
        Load(a, {{0, 0, 1, 0}});
        Load(b, {{0, 0, 1, 0}});
        for (CScatteredData* d : {&a, &b}) {
            CPointSearcher* s = d->GetPointSearcher();
            names.push_back(s->GetIndexFileName());
            names.push_back(s->GetSeparationFileName());
            s->GetDataIndex(1, 1);
        }
        std::vector<std::string> sorted = names;
        // std::unique finds only neighbouring duplicates, so the names must be sorted first.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "four distinct files";
        for (const auto& n : names) {
            ASSERT_FALSE(n.empty());
            EXPECT_TRUE(fs::exists(n));
            EXPECT_EQ(fs::path(n).parent_path().parent_path(), m_root) << "in a private directory under TMPDIR";
            struct stat st {};
            ASSERT_EQ(::stat(n.c_str(), &st), 0);
            // Only the owner may read or write the file, and only the owner may enter its
            // directory.
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            struct stat dir {};
            ASSERT_EQ(::stat(fs::path(n).parent_path().c_str(), &dir), 0);
            EXPECT_EQ(dir.st_mode & 0777, 0700u);
        }
    }
    // The old directory must be restored before TearDown deletes the folder that is current now.
    fs::current_path(cwd);
    for (const auto& n : names) {
        EXPECT_FALSE(fs::exists(n));
        EXPECT_FALSE(fs::exists(fs::path(n).parent_path())) << "the private directory is removed";
    }
    std::ifstream in(work / "dataindex0");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "unrelated") << "a file of that name in the current directory is untouched";
    EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1);
    // The search for leftovers goes through subfolders too, and the two entries are "cwd" and the
    // file in it.
    EXPECT_EQ(FilesUnderRoot().size(), 2u) << "only the test's own directory and file remain";
}

TEST_F(PointSearcherTest, RelativeTempDirectoryIsNotUsed) {
    const fs::path cwd = fs::current_path();
    const fs::path work = m_root / "cwd";
    fs::create_directory(work);
    fs::current_path(work);
    // A relative path would mean a different place whenever the working directory changes, so the
    // searcher must choose an absolute one instead. TearDown puts the variable back.
    setenv("TMPDIR", "scratch", 1);
    // The folder exists, so it is passed over for being relative and not for being missing.
    fs::create_directory(work / "scratch");
    {
        CScatteredData d;
        const std::string name = d.GetPointSearcher()->GetIndexFileName();
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(name.front(), '/');
        EXPECT_TRUE(fs::is_empty(work / "scratch"));
    }
    fs::current_path(cwd);
}

TEST_F(PointSearcherTest, WithoutScratchFilesAnswersStayTheSame) {
    const std::vector<PointSpec> pts = {{0, 0, 1, 0}, {3, 0, 1, 0}, {0, 4, 1, 0}, {2, 2, 1, 0}, {-1, 1, 1, 0}};
    const FLOATPOINT wall[] = {{1, -5}, {1, 5}};
    // Two positions return after others have been asked, so a searcher with files can answer from
    // records where one without files has to compute again.
    const double queries[][2] = {{1, 1}, {-2, 0}, {1, 1}, {2.5, 0.5}, {-2, 0}};

    // Set up while TMPDIR still names a usable directory; the second data set is created after the
    // switch.
    CScatteredData cached;
    Load(cached, pts);
    cached.GetPointSearcher()->AddPolygon(wall, 2);

    // A temporary directory where nothing can be made, even by root: its parent is a file.
    const fs::path blocker = m_root / "not-a-directory";
    std::ofstream(blocker) << "x";
    setenv("TMPDIR", (blocker / "sub").c_str(), 1);
    CScatteredData plain;
    Load(plain, pts);
    CPointSearcher* s = plain.GetPointSearcher();
    s->AddPolygon(wall, 2);
    EXPECT_TRUE(s->GetIndexFileName().empty());
    EXPECT_TRUE(s->GetSeparationFileName().empty());

    for (const auto& q : queries) {
        const auto want = Indexes(cached.GetPointSearcher()->GetDataIndex(q[0], q[1]), 5);
        EXPECT_EQ(Indexes(s->GetDataIndex(q[0], q[1]), 5), want);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(s->IfSeparated(q[0], q[1], i), cached.GetPointSearcher()->IfSeparated(q[0], q[1], i));
    }
    EXPECT_EQ(s->GetCacheStats().orderReads, 0u);
    s->Clear();  // works without files
}

TEST_F(PointSearcherTest, ScratchFilesStayWithinTheirBound) {
    CScatteredData d;
    Load(d, {{0, 0, 1, 0}, {1, 0, 1, 0}, {0, 1, 1, 0}});
    CPointSearcher* s = d.GetPointSearcher();
    const std::uint64_t record = 3 * 16;
    // Room for two records of 48 bytes, while the loop below asks for six positions.
    s->SetScratchLimit(2 * record);
    for (int i = 0; i < 6; ++i) {
        s->GetDataIndex(i, 0.5);
        EXPECT_LE(SizeOf(s->GetIndexFileName()), 2 * record);
    }
    // An evicted position is computed again and still right.
    EXPECT_EQ(Indexes(s->GetDataIndex(0, 0.5), 3), (std::vector<int>{0, 2, 1}));
    // Point 1 is nearest to (5, 0.5). Points 0 and 2 are equally far away and therefore keep their
    // data order.
    EXPECT_EQ(Indexes(s->GetDataIndex(5, 0.5), 3), (std::vector<int>{1, 0, 2}));
}

TEST_F(PointSearcherTest, ClearEmptiesBothCachesAndPolygons) {
    CScatteredData d;
    Load(d, {{0, 0, 1, 0}, {2, 0, 1, 0}});
    CPointSearcher* s = d.GetPointSearcher();
    const FLOATPOINT wall[] = {{1, -5}, {1, 5}};
    s->AddPolygon(wall, 2);
    s->GetDataIndex(0, 0);
    s->IfSeparated(0, 0, 1);
    s->Clear();
    EXPECT_EQ(s->GetPolygonCount(), 0);
    EXPECT_EQ(SizeOf(s->GetIndexFileName()), 0u);
    EXPECT_EQ(SizeOf(s->GetSeparationFileName()), 0u);
    // The wall is gone, so the point that was separated before must now be reported as open, not
    // answered from the old cell.
    EXPECT_EQ(s->IfSeparated(0, 0, 1), 0);
    EXPECT_EQ(Indexes(s->GetDataIndex(0, 0), 2), (std::vector<int>{0, 1}));
}

TEST_F(PointSearcherTest, PositionsCompareExactly) {
    CScatteredData d;
    Load(d, {{0, 0, 1, 0}, {1, 0, 1, 0}});
    CPointSearcher* s = d.GetPointSearcher();
    s->GetDataIndex(0.0, 0.0);
    // Without this detour the next call could be answered from the buffer and would not touch a
    // record.
    s->GetDataIndex(7, 7);
    const auto reads = s->GetCacheStats().orderReads;
    s->GetDataIndex(-0.0, 0.0);  // equal to 0.0
    // One more read shows that the stored position was found, so a comparison of the bytes, which
    // differ for -0.0, would not do.
    EXPECT_EQ(s->GetCacheStats().orderReads, reads + 1);
    s->GetDataIndex(std::nextafter(0.0, 1.0), 0.0);  // a different position
    EXPECT_EQ(s->GetCacheStats().orderReads, reads + 1);
    const auto size = SizeOf(s->GetIndexFileName());
    // NaN is not equal even to itself, so a stored record could never be found again and each call
    // would make the file longer.
    for (int i = 0; i < 3; ++i) s->GetDataIndex(std::nan(""), 0.0);
    EXPECT_EQ(SizeOf(s->GetIndexFileName()), size) << "a position that equals nothing is not stored";
}

// The order by insertion at the first strictly greater distance, as plainly as it can be said.
static std::vector<SCATTEREDDATAINDEX> InsertionOrder(const CScatteredData& d, double x, double y) {
    std::vector<SCATTEREDDATAINDEX> out;
    for (int j = 0; j < d.GetDataCount(); ++j) {
        const CScatteredPoint& p = d.GetPointBuf()[j];
        if (!p.IsOriginPoint() || p.x == NO_VALUE || p.y == NO_VALUE) continue;
        // The results are later compared for exact equality, so this depends on the searcher's
        // distances rounding in the same way.
        const double dist = std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y));
        std::size_t k = 0;
        while (k < out.size() && !(out[k].distance > dist)) ++k;
        // The place found lies behind all entries with the same distance, which keeps the data
        // order. With distances 1 and 2 in the list, a further 1 goes to place 1.
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(k), SCATTEREDDATAINDEX{j, dist});
    }
    // Fills the places of skipped points with -1, so that the result is as long as the searcher's
    // list.
    out.resize(static_cast<std::size_t>(d.GetDataCount()), SCATTEREDDATAINDEX{-1, 0});
    return out;
}

TEST_F(PointSearcherTest, OrderMatchesPlainInsertionOnRandomFields) {
    struct Case {
        const char* name;
        double spread;   // coordinates drawn from 0 .. spread, rounded to `step`
        double step;
        double offset;   // added to every coordinate
        int points, queries;
    };
    // Lattices and the single spot produce many ties and so test the order among equals; the fine
    // fields test distances that are nearly all different. The large fields get few queries
    // because plain insertion takes time that grows with the square of the number of points.
    const Case cases[] = {
        {"integer lattice: many equal distances", 20, 1, 0, 400, 20},
        {"fine coordinates", 1000, 0, 0, 400, 20},
        {"field coordinates near 2e7", 5000, 0.5, 2e7, 400, 20},
        {"all on one spot", 0, 1, 3, 400, 5},
        {"large lattice", 60, 1, 0, 3000, 4},
        {"large fine field", 1000, 0, 0, 3000, 4},
    };
    // The fixed seed repeats the same fields in each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uniform_real_distribution<double> u(0, c.spread);
        std::uniform_int_distribution<int> kind(0, 9);
        auto draw = [&] {
            double v = u(rng);
            // A step of 0 means no rounding, and the condition also avoids dividing by it.
            if (c.step > 0) v = std::round(v / c.step) * c.step;
            return v + c.offset;
        };
        std::vector<PointSpec> pts;
        // About eight in ten points are origin points; the rest must be skipped and leave -1 at
        // the end of the list.
        for (int i = 0; i < c.points; ++i) pts.push_back({draw(), draw(), static_cast<BYTE>(kind(rng) < 8 ? 1 : 2), 0});
        CScatteredData d;
        Load(d, pts);
        for (int q = 0; q < c.queries; ++q) {
            const double x = draw(), y = draw();
            const auto want = InsertionOrder(d, x, y);
            const SCATTEREDDATAINDEX* got = d.GetPointSearcher()->GetDataIndex(x, y);
            for (std::size_t k = 0; k < want.size(); ++k) {
                ASSERT_EQ(got[k].index, want[k].index) << "entry " << k;
                if (want[k].index >= 0) {
                    ASSERT_EQ(got[k].distance, want[k].distance);
                }
            }
        }
    }
}

namespace {

TEST(PointSearcherScratch, FoldersOfKilledRunsAreRemovedLiveOnesKept) {
    TempFolder dir;
    const char* old = std::getenv("TMPDIR");
    // The text is copied because setenv may invalidate what getenv returned. Later the old pointer
    // is only tested for null.
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", dir.Path().c_str(), 1);
    const pid_t child = ::fork();
    // _exit ends the child without running exit handlers or flushing output buffers copied from
    // the parent. Waiting for it then removes it from the process table, which leaves a process
    // number that was real but is no longer running.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = "zelmap-search-" + std::to_string(child) + "-Ab12Cd";
    // The parent process is certainly running and is not this one, so its folder stands for
    // another live run.
    const std::string live = "zelmap-search-" + std::to_string(::getppid()) + "-Ab12Cd";
    const std::string unnamed = "zelmap-search-Ab12Cd";  // no process id: cannot be told, kept
    for (const std::string& name : {dead, live, unnamed}) TempFolder::Write(dir / name / "dataindex0", "x");
    {
        CPointSearcher searcher;  // a live searcher's own folder stays too
        EXPECT_EQ(CPointSearcher::RemoveStaleScratchFolders(), 1);
        int folders = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path())) folders += e.is_directory() ? 1 : 0;
        // Left are the folder of the parent process, the one without a number and that of the
        // searcher itself. The count has to be taken inside the block, while the searcher still
        // exists.
        EXPECT_EQ(folders, 3);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / dead));
    EXPECT_TRUE(std::filesystem::exists(dir / live));
    EXPECT_TRUE(std::filesystem::exists(dir / unnamed));
    // This test does not use the fixture, so it has to restore the variable itself for the tests
    // that follow.
    if (old) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
}

}  // namespace
