/*
 * Keeps the process-wide store of point sets, networks and property grids, and moves it to and
 * from three SQLite tables. Open reads the file into a temporary store and replaces the live
 * contents only once reading has succeeded. Save runs the other way: inside one transaction it
 * empties the three tables and writes the whole store again. Row order carries the order of sets
 * and grids, so loading reads by rowid. The remembered path changes only after a successful Open
 * or Save.
 */
#include "platform/datastore/GeneralDataManager.h"

#include <cmath>
#include <mutex>

#include "platform/datastore/SqliteDatabase.h"
#include "platform/framework/Exceptions.h"

namespace {

// Guards creation and replacement of the instance pointer, not the contents of the store.
std::mutex g_instanceMutex;
std::unique_ptr<CGeneralDataManager> g_instance;

// Stored in the 类别 column to tell the two grid managers' rows apart in their shared table.
// Changing these values would send grids of existing files to the wrong manager.
constexpr int kNetworkKind = 0;
constexpr int kPropertyKind = 1;

// IF NOT EXISTS lets this run on every save. The index serves loading, which queries the record
// table once per set.
const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS \"点数据集\" (\"编号\" INTEGER PRIMARY KEY, \"名称\" TEXT NOT NULL,"
    " \"类型\" INTEGER NOT NULL DEFAULT 1);"
    "CREATE TABLE IF NOT EXISTS \"点数据\" (\"集号\" INTEGER NOT NULL, \"X\" REAL NOT NULL, \"Y\" REAL NOT NULL,"
    " \"文本\" TEXT, \"数值\" REAL);"
    "CREATE INDEX IF NOT EXISTS \"点数据_集号\" ON \"点数据\" (\"集号\");"
    "CREATE TABLE IF NOT EXISTS \"网格数据\" (\"类别\" INTEGER NOT NULL, \"名称\" TEXT NOT NULL,"
    " \"最小值\" REAL, \"最大值\" REAL, \"当前\" INTEGER NOT NULL DEFAULT 0, \"数据\" BLOB NOT NULL);";

// Staging area for Open: when a read throws, it is discarded and the live store has not been
// touched.
struct LoadedStore {
    CPointDataManager points;
    CTriangleGridManager grids;
    CTriangleGridManager props;
};

void LoadPointData(CSqliteDatabase& db, CPointDataManager& out) {
    if (!db.HasTable(POINTDATA_SET_TABLE)) return;
    bool hasRecords = db.HasTable(POINTDATA_RECORD_TABLE);
    CSqliteStatement sets(db.Handle(), "SELECT \"编号\", \"名称\", \"类型\" FROM \"点数据集\" ORDER BY rowid");
    CSqliteStatement recs(db.Handle(),
                          "SELECT \"X\", \"Y\", \"文本\", \"数值\" FROM \"点数据\" WHERE \"集号\" = ?1 ORDER BY rowid");
    while (sets.Step()) {
        // Type 0 gives a text set; any other number is read as a number set.
        auto set = std::make_unique<CPointData>(sets.GetText(1), sets.GetInt(2) == 0 ? POINTDATA_TYPE_TEXT
                                                                                     : POINTDATA_TYPE_NUMBER);
        if (hasRecords) {
            recs.Bind(1, sets.GetInt(0));
            while (recs.Step()) {
                // Stays at the no-value mark when the column is NULL or holds text or a blob, so
                // only a stored number becomes a value.
                double value = POINTDATA_NO_VALUE;
                if (!recs.IsNull(3)) {
                    SqliteValue v = recs.GetValue(3);
                    if (v.kind == SqliteValue::Kind::Integer || v.kind == SqliteValue::Kind::Real) value = v.number;
                }
                set->AddRecord(recs.GetDouble(0), recs.GetDouble(1), recs.IsNull(2) ? std::string() : recs.GetText(2),
                               value);
            }
            // The statement is reused for the next set, so it must be rewound and its set number
            // cleared before the next Bind.
            recs.Reset();
        }
        out.AddPointData(std::move(set));
    }
}

void LoadGrids(CSqliteDatabase& db, CTriangleGridManager& grids, CTriangleGridManager& props) {
    if (!db.HasTable(GRID_TABLE)) return;
    CSqliteStatement st(db.Handle(), "SELECT \"类别\", \"名称\", \"当前\", \"数据\" FROM \"网格数据\" ORDER BY rowid");
    while (st.Step()) {
        auto grid = std::make_unique<CTriangleGrid>();
        std::string name = st.GetText(1);
        try {
            grid->LoadFromBytes(st.GetBlob(3));
        } catch (const CFileException& e) {
            // Adds the grid's name, since the parser sees only bytes and cannot say which row
            // failed.
            throw CFileException("grid \"" + name + "\": " + e.GetErrorMessage());
        }
        grid->SetName(name);
        // Only kind 1 goes to the property grids; every other kind lands among the networks.
        CTriangleGridManager& target = st.GetInt(0) == kPropertyKind ? props : grids;
        int index = target.AddGrid(std::move(grid));
        // Uses the index AddGrid returned, because networks and property grids share one row
        // sequence but are counted separately. If several rows of a kind are flagged, the last one
        // wins.
        if (st.GetInt(2) != 0) target.SetCurrentGrid(index);
    }
}

void SaveGrids(CSqliteStatement& insert, const CTriangleGridManager& manager, int kind) {
    int current = manager.GetCurrentGridIndex();
    for (int i = 0; i < manager.GetGridCount(); ++i) {
        const CTriangleGrid* g = manager.GetGrid(i);
        // Held until the row is written, so that range and bytes describe the same state of the
        // grid.
        auto lock = g->LockContent();
        insert.Bind(1, kind).Bind(2, g->GetName());
        // A minimum above the maximum, or a NaN in either, means there is no usable range, and
        // both columns become NULL. Loading does not read these columns.
        if (g->GetMinValue() <= g->GetMaxValue()) insert.Bind(3, g->GetMinValue()).Bind(4, g->GetMaxValue());
        else insert.BindNull(3).BindNull(4);
        insert.Bind(5, i == current ? 1 : 0).BindBlob(6, g->SaveToBytes());
        insert.Execute();
    }
}

// Moves the grids of one manager into another (the managers themselves are not movable).
void MoveGrids(CTriangleGridManager& from, CTriangleGridManager& to) {
    to.Clear();
    int current = from.GetCurrentGridIndex();
    for (int i = 0; i < from.GetGridCount(); ++i) to.AddGrid(std::make_unique<CTriangleGrid>(*from.GetGrid(i)));
    // Set after the grids are added, since the index refers to their positions.
    to.SetCurrentGrid(current);
    from.Clear();
}

}  // namespace

CGeneralDataManager* CGeneralDataManager::Instance() {
    std::lock_guard lock(g_instanceMutex);
    if (!g_instance) g_instance = std::make_unique<CGeneralDataManager>();
    return g_instance.get();
}

// Destroys the previous store, so pointers obtained from Instance or from its managers must not be
// used afterwards.
void CGeneralDataManager::ResetInstance() {
    std::lock_guard lock(g_instanceMutex);
    g_instance = std::make_unique<CGeneralDataManager>();
}

// The path is kept: a later Save() without argument writes the empty store over the one in that
// file.
void CGeneralDataManager::Clear() {
    m_pointData.Clear();
    m_grids.Clear();
    m_props.Clear();
}

void CGeneralDataManager::Open(const std::string& path) {
    CSqliteDatabase db(path, SqliteOpenMode::ReadOnly);
    LoadedStore loaded;
    LoadPointData(db, loaded.points);
    LoadGrids(db, loaded.grids, loaded.props);
    // Everything read: only now replace what we hold.
    m_pointData.Clear();
    for (int i = 0; i < loaded.points.GetPointDataCount(); ++i)
        m_pointData.AddPointData(std::make_unique<CPointData>(*loaded.points.GetPointData(i)));
    MoveGrids(loaded.grids, m_grids);
    MoveGrids(loaded.props, m_props);
    m_path = path;
}

void CGeneralDataManager::Save(const std::string& path) const {
    CSqliteDatabase db(path, SqliteOpenMode::Create);
    // Declared after the connection, so on an exception the rollback runs before the connection
    // closes. Table creation is covered by the rollback too.
    CSqliteTransaction tx(db);
    db.Execute(kCreateSql);
    db.Execute("DELETE FROM \"点数据\"; DELETE FROM \"点数据集\"; DELETE FROM \"网格数据\";");
    {
        CSqliteStatement set(db.Handle(), "INSERT INTO \"点数据集\" (\"编号\", \"名称\", \"类型\") VALUES (?1, ?2, ?3)");
        CSqliteStatement rec(db.Handle(),
                             "INSERT INTO \"点数据\" (\"集号\", \"X\", \"Y\", \"文本\", \"数值\") VALUES (?1, ?2, ?3, ?4, ?5)");
        for (int i = 0; i < m_pointData.GetPointDataCount(); ++i) {
            const CPointData* s = m_pointData.GetPointData(i);
            // Sets are numbered from 1 by position: the set at index 1 is stored as 2, and its
            // records carry 2 as their set number.
            set.Bind(1, i + 1).Bind(2, s->GetName()).Bind(3, static_cast<int>(s->GetType()));
            set.Execute();
            for (int k = 0; k < s->GetRecordCount(); ++k) {
                const POINTDATA& r = s->GetRecord(k);
                rec.Bind(1, i + 1).Bind(2, r.x).Bind(3, r.y).Bind(4, r.GetText());
                // The no-value mark and NaN both become NULL, so a NaN comes back as "no value"
                // after reloading.
                if (r.value == POINTDATA_NO_VALUE || std::isnan(r.value)) rec.BindNull(5);
                else rec.Bind(5, r.value);
                rec.Execute();
            }
        }
        CSqliteStatement grid(db.Handle(),
                              "INSERT INTO \"网格数据\" (\"类别\", \"名称\", \"最小值\", \"最大值\", \"当前\", \"数据\")"
                              " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        SaveGrids(grid, m_grids, kNetworkKind);
        SaveGrids(grid, m_props, kPropertyKind);
    }
    tx.Commit();
    m_path = path;
}

void CGeneralDataManager::Save() const {
    if (m_path.empty()) throw CFileException("the general-data store has no file to save to");
    // Passes m_path by reference, so the assignment at the end of the other Save is a harmless
    // self-assignment.
    Save(m_path);
}
