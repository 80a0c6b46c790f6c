#pragma once
// Small worlds for the trace adapters: a well database written in code, point-data sets in
// the process-wide store, a map document and a data set, and concrete adapters whose
// parameter dialog is a switch.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/ScatteredData.h"
#include "operations/FloatTraceAdapter.h"
#include "operations/StringTraceAdapter.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"
#include "tests/support/TempFolder.h"

namespace adaptertest {

inline const std::string kGrade2Table = CWellDataManager::GetStratumTableName(2);  // "三级分层界限数据"
constexpr const char* kSand = "砂厚";        // numeric stratum column
constexpr const char* kRemark = "解释";      // text stratum column
constexpr const char* kPorosity = "孔隙度";  // numeric well-head column
constexpr const char* kFacies = "沉积相";    // text well-head column

// The cell kinds of the loading tables, one well each, all in stratum S1 of grade 2:
//
//   row  well  砂厚      解释      (x, y) world
//   0    W1    12.5      "砂岩"    (1000, 1000)
//   1    W2    -9999     "无"      (2000, 1000)
//   2    W3    (no S1 row: the cell cannot be read)   (3000, 1000)
//   3    W4    null      null      (4000, 1000)
//   4    W5    FLT_MAX   "泥岩"    (5000, 1000)
//   5    W6    0         "砂岩"    (6000, 1000)
enum LoadingRow { kNumber, kNullValue, kNoCell, kNullCell, kFltMax, kZero, kLoadingWells };

inline void WriteLoadingField(const std::string& path) {
    CWellDatabaseWriter w(path);
    w.DefineColumn(welldb::WELL_TABLE, kPorosity, "孔隙度(%)", COLUMN_TYPE_NUMBER);
    w.DefineColumn(welldb::WELL_TABLE, kFacies, "相", COLUMN_TYPE_TEXT);
    w.DefineColumn(kGrade2Table, kSand, "砂厚(m)", COLUMN_TYPE_NUMBER);
    w.DefineColumn(kGrade2Table, kRemark, "解释结论", COLUMN_TYPE_TEXT);
    w.AddStratumName(2, "S1");
    w.AddStratumName(2, "S2");
    w.AddWell("W1", 1000, 1000, {{kPorosity, CQWVariant::Number(20)}, {kFacies, CQWVariant::Text("河道")}});
    w.AddWell("W2", 2000, 1000, {{kPorosity, CQWVariant::Null()}});
    w.AddWell("W3", 3000, 1000);
    w.AddWell("W4", 4000, 1000);
    w.AddWell("W5", 5000, 1000);
    w.AddWell("W6", 6000, 1000);
    w.AddStratum(2, "W1", "S1", 1500, {{kSand, CQWVariant::Number(12.5)}, {kRemark, CQWVariant::Text("砂岩")}});
    w.AddStratum(2, "W2", "S1", 1500, {{kSand, CQWVariant::Number(-9999)}, {kRemark, CQWVariant::Text("无")}});
    w.AddStratum(2, "W3", "S2", 1600, {{kSand, CQWVariant::Number(7)}, {kRemark, CQWVariant::Text("砂岩")}});
    w.AddStratum(2, "W4", "S1", 1500);
    w.AddStratum(2, "W5", "S1", 1500, {{kSand, CQWVariant::Number(FLT_MAX)}, {kRemark, CQWVariant::Text("泥岩")}});
    w.AddStratum(2, "W6", "S1", 1500, {{kSand, CQWVariant::Number(0)}, {kRemark, CQWVariant::Text("砂岩")}});
    w.Commit();
}

// A loaded row as the tables state it.
struct ROW {
    int kind;
    double value;
    bool operator==(const ROW& o) const { return kind == o.kind && value == o.value; }
};
inline std::ostream& operator<<(std::ostream& os, const ROW& r) {
    os << "{kind " << r.kind << ", ";
    if (r.value == FLT_MAX)
        os << "FLT_MAX";
    else
        os << r.value;
    return os << "}";
}
struct TEXTROW {
    int kind;
    std::string text;
    bool operator==(const TEXTROW& o) const { return kind == o.kind && text == o.text; }
};
inline std::ostream& operator<<(std::ostream& os, const TEXTROW& r) {
    return os << "{kind " << r.kind << ", \"" << r.text << "\"}";
}

inline ROW RowOf(const CScatteredData& data, int row) {
    CScatteredPoint p;
    data.GetPoint(row, p);
    return {p.kind, data.GetData(row, 0)};
}
inline TEXTROW TextRowOf(const CScatteredData& data, int row) {
    CScatteredPoint p;
    data.GetPoint(row, p);
    return {p.kind, data.GetStringData(row, 0)};
}

// Concrete adapters: the dialog answers as told and counts its showings.
template <class Base>
class Scripted : public Base {
public:
    int AskParameters() override {
        ++asked;
        return answer;
    }
    int answer = 1;
    int asked = 0;

    using Base::BeginLoad;
    using Base::DropPoint;
    using Base::EndLoad;
    using Base::KeepPoint;
};
using FloatAdapter = Scripted<CFloatTraceAdapter>;
using StringAdapter = Scripted<CStringTraceAdapter>;

// A data set, a map document with an empty active map and a well database from a file
// written by `write`; the process-wide general-data store starts empty.
class World {
public:
    template <class Write>
    explicit World(Write write) {
        CGeneralDataManager::ResetInstance();
        const std::string path = (folder / "wells.db").string();
        write(path);
        wells.Open(path);
    }
    World() : World([](const std::string& path) { CWellDatabaseWriter(path).Commit(); }) {}
    ~World() { CGeneralDataManager::ResetInstance(); }

    CQWMap& Map() { return *mapFile.GetActiveMap(); }

    template <class Adapter>
    void Attach(Adapter& adapter) {
        adapter.SetMapFile(&mapFile);
        adapter.SetWellDataManager(&wells);
        adapter.SetScatteredData(&data);
        adapter.SetLayerNames("Well", "Fault", "Boundary");
    }

    // A point-data set in the process-wide store.
    CPointData& AddPointData(const std::string& name, char type) {
        auto* sets = CGeneralDataManager::Instance()->GetPointDataManager();
        const int index = sets->AddPointData(std::make_unique<CPointData>(name, type));
        return *sets->GetPointData(index);
    }

    TempFolder folder;
    CWellDataManager wells;
    CQWMapFile mapFile;
    CScatteredData data;
};

}  // namespace adaptertest
