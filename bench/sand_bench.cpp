// The sand maps stage by stage on fields of 1e3 to 3e4 wells: the connection groups and well
// codes of the oil-water map, the connected sets and statistics and the twin pairs of the
// multi-class map, and the sand tracer in both of its modes.
//
// Each well has two sands in the unit: the first ones all join into one body over the
// whole field (the worst case of a set search done per sand), the second ones in blocks of
// 10 by 10 wells.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "model/ScatteredData.h"
#include "operations/SandDistributing2.h"
#include "operations/SandText.h"
#include "operations/SandTracer.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"

namespace {

// Writes a synthetic well database for each size and times the sand map stages on it. Field builds
// a database at the first request and hands out the same manager afterwards, so benchmarks of one
// size share it and its cost stays outside the timing loops. The distributing classes work from
// that manager, while Trace takes only the well positions from it and makes its own categories and
// pairs. Both rely on the same row-major grid, with well i in row i / side and column i % side.
constexpr double kSpacing = 100;

// Rounds up so that all wells fit, which can leave the last row partly filled: 1000 wells give
// side 32, with 8 wells in row 31.
int Side(int wells) { return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(wells)))); }
std::string Name(int i) { return "W" + std::to_string(i); }

// The field's database, written once per size.
CWellDataManager& Field(int wells) {
    static std::map<int, std::unique_ptr<CWellDataManager>> fields;
    // A null entry means the size has not been built yet. The reference stays valid because map
    // entries do not move.
    auto& db = fields[wells];
    if (db) return *db;
    const auto path = std::filesystem::temp_directory_path() / ("zel_sand_bench_" + std::to_string(wells) + ".db");
    // Removes a file left by an earlier run, so the writer starts without its records.
    std::filesystem::remove(path);
    {
        // The inner block destroys the writer before the manager opens the same file.
        CWellDatabaseWriter w(path.string());
        w.AddStratumName(4, "U1");
        w.SetSedimentUnitGrade(4);
        const int side = Side(wells);
        for (int i = 0; i < wells; ++i) {
            const int r = i / side, c = i % side;
            // The offsets are fixed by row and column, at most 28 in x and 20 in y, so the grid is
            // irregular but repeatable and no two wells coincide at spacing 100.
            w.AddWell(Name(i), c * kSpacing + 7.0 * ((r * 31 + c * 17) % 5), r * kSpacing + 5.0 * ((r * 13 + c * 7) % 5));
            w.AddFineStratum(Name(i), 4, 1000, 4, "U1", "U1", 2);
            w.AddFineStratum(Name(i), 4, 1010, 3, "U1", "U1", i % 3 ? 1 : 0);
        }
        // A second pass, so that both wells of a connection have been added before it names them.
        for (int i = 0; i < wells; ++i) {
            const int r = i / side, c = i % side;
            // Links each well to the right and to the next row, so no pair is written twice. With
            // side 32, well 31 has no right neighbour and links only to 63; the range test below
            // drops links past a short last row.
            for (const int j : {c + 1 < side ? i + 1 : -1, i + side})
                if (j >= 0 && j < wells) {
                    w.AddConnection(Name(i), Name(j), 1002, 1002);
                    const int rj = j / side, cj = j % side;
                    // Integer division gives the block: columns 9 and 10 fall in blocks 0 and 1,
                    // so the second sand is not joined between them.
                    if (rj / 10 == r / 10 && cj / 10 == c / 10) w.AddConnection(Name(i), Name(j), 1011, 1011);
                }
        }
        w.Commit();
    }
    db = std::make_unique<CWellDataManager>();
    db->Open(path.string());
    return *db;
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 3000, 10000, 30000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

// Inherits the constructors and overrides nothing, so the calls run the base class code.
class Probe : public CSandDistributing {
public:
    using CSandDistributing::CSandDistributing;
};

void BM_OilWaterGroupsAndCodes(benchmark::State& state) {
    CWellDataManager& db = Field(static_cast<int>(state.range(0)));
    CScatteredData data;
    Probe sand(&db, &data);
    for (auto _ : state) {
        CConnectGroups groups;
        sand.GetConnectGroups(groups, "U1");
        // Rebuilt in each iteration because SetScatterWellValue works on the list in place;
        // copying the names is therefore part of the measured time.
        std::vector<SCatterWell> wells(static_cast<std::size_t>(db.GetWellPosition()->GetRecordCount()));
        for (std::size_t i = 0; i < wells.size(); ++i) {
            wells[i].name = db.GetWellPosition()->GetName(static_cast<int>(i));
            wells[i].value = 1;
        }
        sand.SetScatterWellValue(wells, groups);
        benchmark::DoNotOptimize(wells.data());
    }
}
BENCHMARK(BM_OilWaterGroupsAndCodes)->Apply(Sizes);

void BM_ConnectedSetsAndStatistics(benchmark::State& state) {
    CWellDataManager& db = Field(static_cast<int>(state.range(0)));
    CScatteredData data;
    for (auto _ : state) {
        // A new object for each iteration keeps results of the previous round out; its
        // construction is timed too.
        CSandDistributing2 sand(&db, &data);
        sand.SetUnit(4, 0);
        sand.InitWellSands(0);
        sand.InitWellConts();
        auto stats = sand.BuildStatistics();
        benchmark::DoNotOptimize(stats.data());
    }
}
BENCHMARK(BM_ConnectedSetsAndStatistics)->Apply(Sizes);

void BM_TwinPairs(benchmark::State& state) {
    CWellDataManager& db = Field(static_cast<int>(state.range(0)));
    CScatteredData data;
    CSandDistributing2 sand(&db, &data);
    sand.SetUnit(4, 0);
    sand.InitWellSands(0);
    sand.InitWellConts();
    const auto stats = sand.BuildStatistics();
    CSandDistributing2::SetTwinsDumpPath(std::filesystem::temp_directory_path() / "zel_sand_bench_twins.txt");
    for (auto _ : state) {
        // POINT serves here as a pair of classes, x with y, not as a position.
        for (const POINT& c : CSandDistributing2::Classes(stats)) sand.GetTwinsConnection(stats, c.x, c.y);
        benchmark::DoNotOptimize(sand.GetTwins().data());
    }
    state.counters["twins"] = static_cast<double>(sand.GetTwins().size());
}
BENCHMARK(BM_TwinPairs)->Apply(Sizes);

// The tracer on the wells' body categories: oil-water mode, or the refinement with the
// direct pairs of neighbouring wells.
void Trace(benchmark::State& state, bool oilWater) {
    const int n = static_cast<int>(state.range(0));
    CWellDataManager& db = Field(n);
    const int side = Side(n);
    for (auto _ : state) {
        // Setup is not timed, but the objects made here are destroyed at the end of the body,
        // after timing has resumed.
        state.PauseTiming();
        CScatteredData data;
        CQWMap map;
        CQWLayer* layer = map.NewLayer("sand", QW_COORDINATE_MAP);
        data.Initialize(n, 1);
        std::vector<POINT> pairs;
        for (int i = 0; i < n; ++i) {
            data.SetPoint(i, db.GetWellPosition()->GetX(i), db.GetWellPosition()->GetY(i));
            const int r = i / side, c = i % side;
            // Numbers the 10 by 10 blocks: row 23, column 47 gives 2 * 100 + 4 = 204, so the
            // category is "C204". The numbers stay distinct while there are at most 100 blocks in
            // a row.
            const int body = (r / 10) * 100 + c / 10;
            data.SetStringData(i, 0, ((r + c) % 7 == 0) ? "NULL" : ("C" + std::to_string(body)).c_str());
            // Pairs join neighbours within a row only; the second test guards the end of a short
            // last row.
            if (c + 1 < side && i + 1 < n) pairs.push_back(POINT{i, i + 1});
        }
        CSandTracer& tracer = *data.GetSandTracer();
        tracer.SetProcessBar(0);
        tracer.SetContourLineLayer(layer);
        tracer.SetContourPolygonLayer(layer);
        const double extent = side * kSpacing;
        // Encloses all wells: for side 32 the border ends at 3200, while the largest well x is
        // 3128.
        const QWPOINT box[4] = {{-50, -50}, {-50, extent}, {extent, extent}, {extent, -50}};
        tracer.AddOutBorder(box, 4, 1);
        SANDTRACESETTINGS settings;
        settings.oilWater = oilWater ? 1 : 0;
        settings.directEnhance = oilWater ? 0 : 1;
        settings.relativePos = 0.7f;
        tracer.SetSettings(settings);
        tracer.SetDirectConnect(pairs);
        tracer.SetCurrentDataType(0);
        CONTOURSTEPVALUE style;
        state.ResumeTiming();
        tracer.TraceStringData2(style, 0);
        state.counters["fills"] = tracer.GetMadeFillCount();
        state.counters["triangles"] = tracer.GetTriangleCount();
    }
}

void BM_TraceOilWaterMode(benchmark::State& state) { Trace(state, true); }
void BM_TraceRefinedDirect(benchmark::State& state) { Trace(state, false); }
// One iteration per size, so the library does not repeat the run and its untimed setup to reach a
// minimum time.
BENCHMARK(BM_TraceOilWaterMode)->Apply(Sizes)->Iterations(1);
BENCHMARK(BM_TraceRefinedDirect)->Apply(Sizes)->Iterations(1);

}  // namespace
