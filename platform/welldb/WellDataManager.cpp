/*
 * Reads a whole well database from SQLite into memory and answers lookups from that copy. Open
 * runs a Loader that fills a fresh Data, and swaps it in once every table has been read and
 * checked, so a failed load leaves the former content in place. Wells and strata are numbered by
 * their position in their lists, and the other tables are tied to those numbers while loading,
 * which is why wells and stratum names are read first. Pointers handed out by the getters lead
 * into the current Data and end with the next successful Open or with Clear.
 */
#include "platform/welldb/WellDataManager.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/datastore/SqliteDatabase.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"

using namespace welldb;

namespace {

// At most one record per well, the records side by side.
template <class T>
struct WellSlots {
    // Wells without a record cost one index entry here instead of an empty record.
    std::vector<T> records;
    std::vector<std::int32_t> byWell;  // index of the well's record, negative when it has none

    T* Get(int well) {
        // An unknown well, passed on as a negative index, gives null just as a well without a
        // record does.
        if (well < 0 || well >= static_cast<int>(byWell.size())) return nullptr;
        const std::int32_t i = byWell[static_cast<std::size_t>(well)];
        return i < 0 ? nullptr : &records[static_cast<std::size_t>(i)];
    }
    // The well's record, made from the arguments when it has none yet.
    template <class... Args>
    T& GetOrAdd(int well, Args&&... args) {
        // byWell must already be sized to the well count, as no range is checked here. The
        // reference returned holds until the next record is added, since growth may move the
        // records. For a well that has its record already, the arguments go unused.
        std::int32_t& i = byWell[static_cast<std::size_t>(well)];
        if (i < 0) {
            i = static_cast<std::int32_t>(records.size());
            records.emplace_back(std::forward<Args>(args)...);
        }
        return records[static_cast<std::size_t>(i)];
    }
};

}  // namespace

// Everything read from one database, held together so that Open and Clear can replace it in one
// step. For each grade, strata gives the name of a stratum number and strataIndex the number of a
// name, so both must be filled together. A sedimentUnitGrade of -1 means that no grade has been
// chosen.
struct CWellDataManager::Data {
    CTableDefinitionManager definitions;
    CWellPosition wells;
    std::array<std::vector<std::string>, STRATUM_GRADE_COUNT> strata;
    std::array<std::unordered_map<std::string, int, StringHash, std::equal_to<>>, STRATUM_GRADE_COUNT> strataIndex;
    // Per grade, the records of the wells that have some in that grade.
    std::array<WellSlots<CWellStratum>, STRATUM_GRADE_COUNT> stratum;
    std::array<WellSlots<CWellFineStratum>, STRATUM_GRADE_COUNT> fine;
    CWellConnectionManager connections;
    CWellGroupManager groups;
    CFaciesTypeManager facies;
    int sedimentUnitGrade = -1;
};

namespace {

// Guards the making and replacing of g_instance, not the use of the manager it points to.
std::mutex g_instanceMutex;
std::unique_ptr<CWellDataManager> g_instance;

// The position in this list is the grade, counted from 0, so "三级" is grade 2. Table names are
// built from these texts too, so changing one changes which table is read.
const char* const kGradeTypes[STRATUM_GRADE_COUNT] = {"一级", "二级", "三级", "四级", "五级"};

// Looks for a type word anywhere in the declaration, so "BIGINT" and "decimal(8,2)" are numeric
// and "VARCHAR(20)" is not. The parameter is a copy because it is put into upper case here.
bool IsNumericDeclaredType(std::string type) {
    // toupper is undefined for negative values other than EOF, which a plain char beyond ASCII can
    // be, hence the cast.
    for (auto& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* key : {"INT", "REAL", "FLOA", "DOUB", "NUM", "DEC"})
        if (type.find(key) != std::string::npos) return true;
    return false;
}

// A cell as the rest of the system sees it: empty text is an empty cell, and a numeric
// column holds numbers or nothing.
CQWVariant ToVariant(const SqliteValue& v, char type) {
    switch (v.kind) {
    case SqliteValue::Kind::Null:
    // A blob has no reading as number or text, so it counts as an empty cell.
    case SqliteValue::Kind::Blob: return CQWVariant::Null();
    case SqliteValue::Kind::Integer:
    case SqliteValue::Kind::Real:
        if (type == COLUMN_TYPE_NUMBER) return CQWVariant::Number(v.number);
        // A number stored in a text column takes its shortest form, so a well entered as the
        // number 12 is named "12" and can be matched with other tables by that text.
        return CQWVariant::Text(CQWVariant::Number(v.number).GetStringValue());
    case SqliteValue::Kind::Text: {
        std::string_view t = TrimView(v.text);
        if (t.empty()) return CQWVariant::Null();
        if (type == COLUMN_TYPE_NUMBER) {
            // Text that does not parse in a numeric column becomes null rather than stopping the
            // load, so "n/a" as a depth reads as an empty cell.
            auto d = ParseDouble(t);
            return d ? CQWVariant::Number(*d) : CQWVariant::Null();
        }
        // The trimmed view served the tests above; the text itself is kept with its blanks, so
        // names must match in these too.
        return CQWVariant::Text(v.text);
    }
    }
    return CQWVariant::Null();
}

// Fills one Data from one open database and is then dropped. Its methods pass their results on
// through the members, chiefly the layouts, the column types and the well count. A missing table
// is skipped, whereas a table that exists but breaks a rule ends the load with an exception.
class Loader {
public:
    Loader(CSqliteDatabase& db, CWellDataManager::Data& out) : m_db(db), m_out(out) {}

    // The order matters. BuildDefinition needs the definition rows, and the SELECTs for wells and
    // strata need the layouts it builds. LoadWells sets the well count and the names that
    // WellIndex searches, so it comes before every table that refers to wells. LoadStratumNames
    // fixes the stratum numbers used by LoadStrata and LoadFineStrata, and tells LoadParameters
    // which grades have strata.
    void Run() {
        ReadDefinitionRows();
        std::vector<std::string> wellTables = {WELL_TABLE};
        for (int g = 0; g < STRATUM_GRADE_COUNT; ++g) wellTables.push_back(CWellDataManager::GetStratumTableName(g));
        for (const auto& t : wellTables) BuildDefinition(t);
        LoadWells();
        LoadDeviation();
        LoadStratumNames();
        for (int g = 0; g < STRATUM_GRADE_COUNT; ++g) LoadStrata(g);
        LoadParameters();
        LoadFineStrata();
        LoadConnections();
        LoadGroups();
        LoadFacies();
    }

private:
    [[noreturn]] void Fail(const std::string& table, const std::string& what) {
        throw CFileException("table \"" + table + "\": " + what);
    }

    bool HasTable(const std::string& t) { return m_db.HasTable(t); }

    // Checks that an existing table has the columns this reader selects.
    void RequireColumns(const std::string& table, std::initializer_list<const char*> columns) {
        auto actual = m_db.GetColumns(table);
        for (const char* c : columns) {
            bool found = std::any_of(actual.begin(), actual.end(), [&](const auto& a) { return a.name == c; });
            if (!found) Fail(table, std::string("has no column \"") + c + "\"");
        }
    }

    // Rows come grouped by well, connections by pair: the last two wells found are kept.
    int WellIndex(const std::string& table, std::string_view well) {
        // With rows (A, B) and (A, C), A takes slot 0 and B slot 1; the second A is found in slot
        // 0 and marks slot 1 for replacement, so C pushes out B and A stays at hand.
        for (int r = 0; r < 2; ++r)
            if (m_recentWells[r].second >= 0 && m_recentWells[r].first == well) {
                m_recentNext = static_cast<std::size_t>(r ^ 1);
                return m_recentWells[r].second;
            }
        // A row for a well missing from the well table ends the load, so the index returned is
        // valid for the lists sized by m_wellCount.
        int i = m_out.wells.FindData(well);
        if (i < 0) Fail(table, "well \"" + std::string(well) + "\" is not in \"" + WELL_TABLE + "\"");
        // The slot not used last is replaced: a connection row's first well, met row after row,
        // stays while its partners change.
        m_recentWells[m_recentNext] = {std::string(well), i};
        m_recentNext ^= 1;
        return i;
    }

    void ReadDefinitionRows() {
        if (!HasTable(DEFINITION_TABLE)) return;
        RequireColumns(DEFINITION_TABLE, {"表名", "列名", "别名", "类型"});
        CSqliteStatement st(m_db.Handle(),
                            "SELECT \"表名\", \"列名\", \"别名\", \"类型\" FROM \"表定义\" ORDER BY rowid");
        while (st.Step()) {
            DefinitionRow r;
            r.column = st.GetText(1);
            r.alias = st.IsNull(2) ? std::string() : st.GetText(2);
            // Kept apart from the type itself, because 0 is a real type (text) and could not also
            // stand for "not given".
            r.typeGiven = !st.IsNull(3);
            r.type = st.GetInt(3);
            // Rows are gathered by table name and keep their order in the file, which becomes the
            // order of the table's columns.
            m_definitionRows[st.GetText(0)].push_back(std::move(r));
        }
    }

    void BuildDefinition(const std::string& table) {
        // The definition and the two empty lists are made even when the table is missing, so later
        // lookups find a table without columns instead of nothing.
        CTableDefinition* def = m_out.definitions.AddTableDefinition(table);
        std::vector<std::string>& layout = m_layouts[table];
        std::vector<char>& types = m_types[table];
        if (!HasTable(table)) return;
        auto actual = m_db.GetColumns(table);
        auto has = [&](std::string_view name) {
            return std::any_of(actual.begin(), actual.end(), [&](const auto& a) { return a.name == name; });
        };
        bool wellTable = table == WELL_TABLE;
        std::vector<std::pair<std::string, char>> fixed;
        // The fixed columns come first and in this order because the readers address them by
        // position: LoadWells takes cells 0, 1 and 2 as name, x and y, and LoadStrata takes cells
        // 0 and 1 as well and stratum.
        fixed.emplace_back(COL_WELL, COLUMN_TYPE_TEXT);
        if (wellTable) {
            fixed.emplace_back(COL_X, COLUMN_TYPE_NUMBER);
            fixed.emplace_back(COL_Y, COLUMN_TYPE_NUMBER);
        } else {
            fixed.emplace_back(COL_STRATUM, COLUMN_TYPE_TEXT);
            fixed.emplace_back(COL_TOP, COLUMN_TYPE_NUMBER);
        }
        for (const auto& [name, type] : fixed) {
            if (!has(name)) Fail(table, "has no column \"" + name + "\"");
            layout.push_back(name);
            types.push_back(type);
        }
        // A fixed column keeps its own type: a well's position must stay a number whatever
        // the definitions say it is shown as.
        auto addToLayout = [&](const std::string& name, char type) {
            // Layout and types run side by side, so a name must enter both or neither. A fixed
            // column that is also defined is already there and is not selected a second time.
            if (std::find(layout.begin(), layout.end(), name) != layout.end()) return;
            layout.push_back(name);
            types.push_back(type);
        };
        auto rows = m_definitionRows.find(table);
        // Where the file defines columns for this table, only these are offered as data, in the
        // order given. Otherwise the table's own columns are offered under their own names.
        if (rows != m_definitionRows.end() && !rows->second.empty()) {
            for (const auto& r : rows->second) {
                // Names from the file reach SQL only quoted, and only when they name a real
                // column; names no data-source text could address are refused outright.
                if (!IsAcceptableIdentifier(r.column))
                    Fail(DEFINITION_TABLE, "column name \"" + r.column + "\" of \"" + table + "\" is not allowed");
                auto a = std::find_if(actual.begin(), actual.end(), [&](const auto& c) { return c.name == r.column; });
                if (a == actual.end()) Fail(DEFINITION_TABLE, "\"" + table + "\" has no column \"" + r.column + "\"");
                // Each branch sets the type or ends in Fail, which does not return. A type the
                // file leaves out is taken from the column's SQL declaration.
                char type;
                if (!r.typeGiven) type = IsNumericDeclaredType(a->declaredType) ? COLUMN_TYPE_NUMBER : COLUMN_TYPE_TEXT;
                else if (r.type == 0 || r.type == 1) type = static_cast<char>(r.type);
                else Fail(DEFINITION_TABLE, "column \"" + r.column + "\" has type " + std::to_string(r.type) + " (0 or 1)");
                if (def->GetColumnDefinition(r.column))
                    Fail(DEFINITION_TABLE, "column \"" + r.column + "\" of \"" + table + "\" is defined twice");
                // An empty alias falls back to the column name, so there is a text to show and to
                // search by.
                def->AddColumnDefinition(CColumnDefinition(r.column, r.alias.empty() ? r.column : r.alias, type));
                addToLayout(r.column, type);
            }
        } else {
            for (const auto& c : actual) {
                // The well and stratum names identify a row and are not offered as data here. A
                // column whose name is not acceptable is passed over, while the same name in the
                // definition table ends the load.
                if (c.name == COL_WELL || c.name == COL_STRATUM || !IsAcceptableIdentifier(c.name)) continue;
                char type = IsNumericDeclaredType(c.declaredType) ? COLUMN_TYPE_NUMBER : COLUMN_TYPE_TEXT;
                // Positions and tops count as numbers even if the file declares them otherwise, in
                // line with the types they have in the layout.
                if (c.name == COL_X || c.name == COL_Y || c.name == COL_TOP) type = COLUMN_TYPE_NUMBER;
                def->AddColumnDefinition(CColumnDefinition(c.name, c.name, type));
                addToLayout(c.name, type);
            }
        }
    }

    // SELECT of the layout's columns, every name quoted and checked against the table above.
    std::string SelectSql(const std::string& table) {
        // Columns are selected in layout order, so result column c belongs to types[c]. The layout
        // of a missing table is empty, which would give no valid SELECT: callers check HasTable
        // first. Ordering by rowid makes the numbering of wells follow the file.
        std::string sql = "SELECT ";
        const auto& layout = m_layouts[table];
        for (std::size_t i = 0; i < layout.size(); ++i) {
            if (i) sql += ", ";
            sql += QuoteIdentifier(layout[i]);
        }
        sql += " FROM " + QuoteIdentifier(table) + " ORDER BY rowid";
        return sql;
    }

    // The row's cells into cells, which keeps its room from row to row.
    void ReadCells(CSqliteStatement& st, const std::vector<char>& types, std::vector<CQWVariant>& cells) {
        cells.resize(types.size());
        for (std::size_t c = 0; c < types.size(); ++c) cells[c] = ToVariant(st.GetValue(static_cast<int>(c)), types[c]);
    }

    // A well's index is its place among the rows read here, and every later table is tied to it.
    // Without a well table the list is empty, and then the first row of another table that names a
    // well ends the load.
    void LoadWells() {
        std::vector<WELLPOSITION> wells;
        auto layout = std::make_shared<CWellCellLayout>(m_layouts[WELL_TABLE]);
        if (HasTable(WELL_TABLE)) {
            CSqliteStatement st(m_db.Handle(), SelectSql(WELL_TABLE));
            std::unordered_set<std::string> names;
            const auto& types = m_types[WELL_TABLE];
            while (st.Step()) {
                WELLPOSITION w;
                ReadCells(st, types, w.cells);
                // The name column is of type text, so a number has become text by now; what fails
                // here is a null, a blob or a blank name.
                if (!w.cells[0].IsString()) Fail(WELL_TABLE, "a row has no well name");
                w.name = w.cells[0].GetStringValue();
                // Names must be unique because the other tables refer to wells by name alone.
                if (!names.insert(w.name).second) Fail(WELL_TABLE, "well \"" + w.name + "\" is listed twice");
                // A cell without a number leaves the coordinate at the value a new record starts
                // with, so a well without a position is still loaded.
                if (w.cells[1].IsNumber()) w.x = w.cells[1].GetNumberValue();
                if (w.cells[2].IsNumber()) w.y = w.cells[2].GetNumberValue();
                wells.push_back(std::move(w));
            }
        }
        wells.shrink_to_fit();
        m_out.wells = CWellPosition(layout, std::move(wells));
        // Set after the last well is stored; the per-well lists of the later steps are sized by
        // it.
        m_wellCount = static_cast<std::size_t>(m_out.wells.GetRecordCount());
    }

    void LoadDeviation() {
        if (!HasTable(DEVIATION_TABLE)) return;
        RequireColumns(DEVIATION_TABLE, {"井名", "斜深", "X", "Y"});
        CSqliteStatement st(m_db.Handle(), "SELECT \"井名\", \"斜深\", \"X\", \"Y\" FROM \"井斜数据\" ORDER BY rowid");
        // One list per well, so the rows of a well need not stand together in the table.
        std::vector<std::vector<WELLPATHPOINT>> paths(m_wellCount);
        while (st.Step()) {
            int w = WellIndex(DEVIATION_TABLE, st.GetText(0));
            // A path point needs its depth and both coordinates, so a gap ends the load instead of
            // placing the point somewhere wrong.
            if (st.IsNull(1) || st.IsNull(2) || st.IsNull(3))
                Fail(DEVIATION_TABLE, "a row of well \"" + st.GetText(0) + "\" lacks its depth or position");
            paths[static_cast<std::size_t>(w)].push_back({st.GetDouble(1), st.GetDouble(2), st.GetDouble(3)});
        }
        for (std::size_t w = 0; w < m_wellCount; ++w) {
            auto& path = paths[w];
            if (path.empty()) continue;
            // Points are put in order of depth whatever their order in the file. The sort is
            // stable, so two points at the same depth stay in file order.
            std::stable_sort(path.begin(), path.end(),
                             [](const WELLPATHPOINT& a, const WELLPATHPOINT& b) { return a.depth < b.depth; });
            m_out.wells.SetPath(static_cast<int>(w), std::vector<WELLPATHPOINT>(path.begin(), path.end()));
            path = {};
        }
    }

    void AddStratumName(int grade, const std::string& name, const std::string& source) {
        // The number of a stratum is its position in names. The size before the push is that
        // position, so index and names agree as long as names enter both through this method.
        auto& index = m_out.strataIndex[static_cast<std::size_t>(grade)];
        auto& names = m_out.strata[static_cast<std::size_t>(grade)];
        if (name.empty()) Fail(source, "a stratum has no name");
        if (!index.emplace(name, static_cast<int>(names.size())).second)
            Fail(source, "stratum \"" + name + "\" of grade " + std::to_string(grade) + " is listed twice");
        names.push_back(name);
    }

    void LoadStratumNames() {
        if (HasTable(STRATUM_NAME_TABLE)) {
            RequireColumns(STRATUM_NAME_TABLE, {"级别", "层名"});
            CSqliteStatement st(m_db.Handle(), "SELECT \"级别\", \"层名\" FROM \"分层名称\" ORDER BY rowid");
            while (st.Step()) {
                long long g = st.GetInt(0);
                // A null grade is refused by a test of its own, so that a row without a grade
                // cannot be taken for grade 0.
                if (st.IsNull(0) || g < 0 || g >= STRATUM_GRADE_COUNT)
                    Fail(STRATUM_NAME_TABLE, "grade of stratum \"" + st.GetText(1) + "\" is not 0 to 4");
                AddStratumName(static_cast<int>(g), st.GetText(1), STRATUM_NAME_TABLE);
            }
        }
        // A grade the list leaves out takes its strata from its own table, shallowest first.
        for (int g = 0; g < STRATUM_GRADE_COUNT; ++g) {
            std::string table = CWellDataManager::GetStratumTableName(g);
            // One listed name is enough to make the list binding for its grade: nothing is added
            // from the grade's table, and a stratum found there but not listed ends the load in
            // LoadStrata.
            if (!m_out.strata[static_cast<std::size_t>(g)].empty() || !HasTable(table)) continue;
            // Strata are ordered by their mean top: one met at 1000 and 1020 averages 1010 and
            // comes before one at 1050. Equal means go by the first row. Grouping leaves each name
            // once, so the check for repeats in AddStratumName does not trip here.
            CSqliteStatement st(m_db.Handle(), "SELECT \"层名\" FROM " + QuoteIdentifier(table) +
                                                   " WHERE \"层名\" IS NOT NULL AND \"层名\" <> ''"
                                                   " GROUP BY \"层名\" ORDER BY AVG(\"顶深\"), MIN(rowid)");
            while (st.Step()) AddStratumName(g, st.GetText(0), table);
        }
    }

    void LoadStrata(int grade) {
        auto& slots = m_out.stratum[static_cast<std::size_t>(grade)];
        // Done before the table is looked for, so that each well has an entry saying "no record"
        // even when the grade has no table.
        slots.byWell.assign(m_wellCount, -1);
        std::string table = CWellDataManager::GetStratumTableName(grade);
        if (!HasTable(table)) return;
        const auto& types = m_types[table];
        // The well-name column is omitted: its cell is the name of the row's well.
        std::vector<CWellCellTable::Column> columns;
        // The columns follow the layout, whose first entry is the well name. This list must stay
        // as long as types, since each row is handed over as a plain array of cells.
        for (std::size_t c = 0; c < types.size(); ++c)
            columns.push_back(c == 0 ? CWellCellTable::Column::Omitted
                              : types[c] == COLUMN_TYPE_NUMBER ? CWellCellTable::Column::Number
                                                                : CWellCellTable::Column::Text);
        // One cell table serves all wells of the grade: each well's record shares it and notes
        // which of its rows belong to which stratum.
        auto cellTable = std::make_shared<CWellCellTable>(std::make_shared<CWellCellLayout>(m_layouts[table]), columns);
        const auto& index = m_out.strataIndex[static_cast<std::size_t>(grade)];
        int count = static_cast<int>(m_out.strata[static_cast<std::size_t>(grade)].size());
        CSqliteStatement st(m_db.Handle(), SelectSql(table));
        std::vector<CQWVariant> cells;
        while (st.Step()) {
            ReadCells(st, types, cells);
            if (!cells[0].IsString()) Fail(table, "a row has no well name");
            // This view and the one for the stratum name point into cells, so they are good until
            // the next ReadCells overwrites the row.
            std::string_view well = cells[0].TextView();
            int w = WellIndex(table, well);
            std::string_view name = cells[1].TextView();
            auto it = index.find(name);
            // An empty stratum cell reads as an empty name, which AddStratumName never lets into
            // the index, so such a row fails here as well.
            if (it == index.end())
                Fail(table, "stratum \"" + std::string(name) + "\" of well \"" + std::string(well) + "\" is not in \"" +
                                STRATUM_NAME_TABLE + "\"");
            // The first row of a well makes its record, with room for count strata; later rows
            // reuse it. The count is final by now because all names were read earlier.
            CWellStratum& s = slots.GetOrAdd(w, std::string(well), grade, cellTable, count);
            // Checked before the row is added: a record has one row per stratum, and a second
            // would replace the first unnoticed.
            if (s.HasRow(it->second))
                Fail(table, "well \"" + std::string(well) + "\" lists stratum \"" + std::string(name) + "\" twice");
            s.SetRow(it->second, cellTable->AddRow(cells.data()));
        }
        // Called once the last row is in; no rows may be added to the table after this.
        cellTable->FinishRows();
        slots.records.shrink_to_fit();
    }

    void LoadParameters() {
        // The default is the highest grade number that has strata: with strata in grades 0, 1 and
        // 3 it is 3. If no grade has strata it stays -1.
        for (int g = STRATUM_GRADE_COUNT - 1; g >= 0; --g)
            if (!m_out.strata[static_cast<std::size_t>(g)].empty()) {
                m_out.sedimentUnitGrade = g;
                break;
            }
        if (!HasTable(PARAMETER_TABLE)) return;
        RequireColumns(PARAMETER_TABLE, {"名称", "值"});
        CSqliteStatement st(m_db.Handle(), "SELECT \"值\" FROM \"参数\" WHERE \"名称\" = ?1");
        st.Bind(1, PARAM_SEDIMENT_UNIT_GRADE);
        // A missing row or a null value keeps the default found above. A given grade overrides it
        // even if that grade has no strata, in which case the unit count is 0.
        if (st.Step() && !st.IsNull(0)) {
            // The value is read as text and parsed, so a word or a number outside 0 to 4 is
            // reported instead of being taken as some grade.
            auto g = ParseInt(st.GetText(0));
            if (!g || *g < 0 || *g >= STRATUM_GRADE_COUNT)
                Fail(PARAMETER_TABLE, std::string("\"") + PARAM_SEDIMENT_UNIT_GRADE + "\" is not a grade 0 to 4");
            m_out.sedimentUnitGrade = static_cast<int>(*g);
        }
    }

    int UnitIndex(int grade, const std::string& unit, const std::string& well) {
        const auto& index = m_out.strataIndex[static_cast<std::size_t>(grade)];
        auto it = index.find(unit);
        if (it == index.end())
            Fail(FINE_STRATUM_TABLE, "unit \"" + unit + "\" of well \"" + well + "\" is no stratum of grade " +
                                         std::to_string(grade));
        // Unit numbers are stored in 16 signed bits, where 32767 is the largest value; 32768 would
        // turn into a negative unit.
        if (it->second > 32767) Fail(FINE_STRATUM_TABLE, "unit \"" + unit + "\" lies beyond stratum 32767");
        return it->second;
    }

    void LoadFineStrata() {
        for (auto& f : m_out.fine) f.byWell.assign(m_wellCount, -1);
        if (!HasTable(FINE_STRATUM_TABLE)) return;
        RequireColumns(FINE_STRATUM_TABLE, {"井名", "级别", "顶深", "厚度", "起始单元", "终止单元", "有效厚度"});
        CSqliteStatement st(m_db.Handle(),
                            "SELECT \"井名\", \"级别\", \"顶深\", \"厚度\", \"起始单元\", \"终止单元\", \"有效厚度\""
                            " FROM \"细分层数据\" ORDER BY rowid");
        // Rows may come in any mix of grades and wells, so they are first sorted into a list per
        // grade and well. Within a list they keep the order of the file.
        std::array<std::vector<std::vector<WELLFINESTRATUM>>, STRATUM_GRADE_COUNT> rows;
        for (auto& r : rows) r.resize(m_wellCount);
        while (st.Step()) {
            std::string well = st.GetText(0);
            int w = WellIndex(FINE_STRATUM_TABLE, well);
            long long g = st.GetInt(1);
            if (st.IsNull(1) || g < 0 || g >= STRATUM_GRADE_COUNT)
                Fail(FINE_STRATUM_TABLE, "a row of well \"" + well + "\" has no grade 0 to 4");
            if (st.IsNull(2) || st.IsNull(3))
                Fail(FINE_STRATUM_TABLE, "a row of well \"" + well + "\" lacks its top depth or thickness");
            WELLFINESTRATUM r;
            r.topDepth = st.GetDouble(2);
            r.thickness = st.GetDouble(3);
            // A thickness of zero is accepted; a negative one would put the bottom of the layer
            // above its top.
            if (r.thickness < 0) Fail(FINE_STRATUM_TABLE, "a row of well \"" + well + "\" has a negative thickness");
            std::string first = st.GetText(4);
            // A row without a last unit covers the first one alone.
            std::string last = st.IsNull(5) || st.GetText(5).empty() ? first : st.GetText(5);
            int a = UnitIndex(static_cast<int>(g), first, well);
            int b = UnitIndex(static_cast<int>(g), last, well);
            // The units may be given in either order: numbers 7 and 4 are stored as first 4 and
            // last 7, so firstUnit never exceeds lastUnit.
            r.firstUnit = static_cast<std::int16_t>(std::min(a, b));
            r.lastUnit = static_cast<std::int16_t>(std::max(a, b));
            // A missing net thickness counts as 0 and does not end the load, unlike a missing top
            // or thickness.
            r.netValidThick = st.IsNull(6) ? 0.0 : st.GetDouble(6);
            rows[static_cast<std::size_t>(g)][static_cast<std::size_t>(w)].push_back(r);
        }
        for (int g = 0; g < STRATUM_GRADE_COUNT; ++g) {
            auto& slots = m_out.fine[static_cast<std::size_t>(g)];
            for (std::size_t w = 0; w < m_wellCount; ++w) {
                auto& list = rows[static_cast<std::size_t>(g)][w];
                // A well without rows in this grade gets no record, and GetWellFineStratum gives
                // null for it.
                if (list.empty()) continue;
                // Kept without the room the list grew into.
                slots.GetOrAdd(static_cast<int>(w), m_out.wells.GetName(static_cast<int>(w)), g,
                               std::vector<WELLFINESTRATUM>(list.begin(), list.end()));
                list = {};
            }
            slots.records.shrink_to_fit();
        }
    }

    void LoadConnections() {
        if (!HasTable(CONNECTION_TABLE)) return;
        RequireColumns(CONNECTION_TABLE, {"井名1", "井名2", "深度1", "深度2"});
        CSqliteStatement st(m_db.Handle(),
                            "SELECT \"井名1\", \"井名2\", \"深度1\", \"深度2\" FROM \"井连通数据\" ORDER BY rowid");
        while (st.Step()) {
            std::string a = st.GetText(0), b = st.GetText(1);
            // The two indexes are not needed: the calls are made for their check that both wells
            // exist, as connections are kept by name.
            WellIndex(CONNECTION_TABLE, a);
            WellIndex(CONNECTION_TABLE, b);
            // With equal names the two depths of a pair could not be told apart, since
            // CWellConnection picks the depth by well name.
            if (a == b) Fail(CONNECTION_TABLE, "well \"" + a + "\" is connected to itself");
            if (st.IsNull(2) || st.IsNull(3)) Fail(CONNECTION_TABLE, "a pair of \"" + a + "\" and \"" + b + "\" lacks a depth");
            m_out.connections.AddDepthPair(a, b, st.GetDouble(2), st.GetDouble(3));
        }
        // Comes after the last pair, because it may move the connections and further pairs would
        // make the lists grow again.
        m_out.connections.FinishLoading();
    }

    void LoadGroups() {
        if (!HasTable(GROUP_TABLE)) return;
        RequireColumns(GROUP_TABLE, {"井组", "井名"});
        CSqliteStatement st(m_db.Handle(), "SELECT \"井组\", \"井名\" FROM \"井组数据\" ORDER BY rowid");
        while (st.Step()) {
            std::string group = st.GetText(0), well = st.GetText(1);
            if (group.empty()) Fail(GROUP_TABLE, "well \"" + well + "\" is given to a group without a name");
            // Called for its check alone, so a group cannot come to hold a well that is missing
            // from the well table.
            WellIndex(GROUP_TABLE, well);
            m_out.groups.GetOrAddWellGroup(group)->AddWell(well);
        }
    }

    void LoadFacies() {
        if (!HasTable(FACIES_TABLE)) return;
        RequireColumns(FACIES_TABLE, {"代码", "名称", "画笔", "画刷", "空相"});
        CSqliteStatement st(m_db.Handle(),
                            "SELECT \"代码\", \"名称\", \"画笔\", \"画刷\", \"空相\" FROM \"沉积相类型\" ORDER BY rowid");
        while (st.Step()) {
            FACIESTYPE t;
            // Null texts are read as empty. A blank pen or brush leaves the one a new FACIESTYPE
            // starts with, while a text that cannot be read ends the load.
            t.code = st.IsNull(0) ? std::string() : st.GetText(0);
            t.name = st.IsNull(1) ? std::string() : st.GetText(1);
            std::string pen = st.IsNull(2) ? std::string() : st.GetText(2);
            std::string brush = st.IsNull(3) ? std::string() : st.GetText(3);
            if (!TrimView(pen).empty() && !t.pen.ReadFromString(pen))
                Fail(FACIES_TABLE, "pen of facies \"" + t.code + "\" is not a pen text: " + pen);
            if (!TrimView(brush).empty() && !t.brush.ReadFromString(brush))
                Fail(FACIES_TABLE, "brush of facies \"" + t.code + "\" is not a brush text: " + brush);
            // Null and 0 both mean an ordinary facies; any other number marks the null facies.
            t.nullFacies = !st.IsNull(4) && st.GetInt(4) != 0;
            // Facies are looked up by code, so a second entry with the same code is refused before
            // it is added.
            if (m_out.facies.FindFacies(t.code) >= 0) Fail(FACIES_TABLE, "facies code \"" + t.code + "\" is listed twice");
            m_out.facies.AddFacies(std::move(t));
        }
    }

    // One row of the definition table, kept as read; BuildDefinition checks it against the columns
    // of the real table.
    struct DefinitionRow {
        std::string column;
        std::string alias;
        bool typeGiven = false;
        long long type = 0;
    };

    CSqliteDatabase& m_db;
    CWellDataManager::Data& m_out;
    std::unordered_map<std::string, std::vector<DefinitionRow>> m_definitionRows;
    // Column names per table in SELECT order; m_types holds the type of each at the same position.
    std::unordered_map<std::string, std::vector<std::string>> m_layouts;
    std::unordered_map<std::string, std::vector<char>> m_types;
    std::size_t m_wellCount = 0;
    // The last two wells found, with their indexes; -1 marks a slot not used yet. m_recentNext is
    // the slot the next miss will overwrite.
    std::array<std::pair<std::string, int>, 2> m_recentWells{{{std::string(), -1}, {std::string(), -1}}};
    std::size_t m_recentNext = 0;
};

}  // namespace

// Constructor and destructor stand here because unique_ptr needs the complete Data to delete it,
// and Data is defined in this source. A new manager has an empty Data, so the getters work before
// any Open.
CWellDataManager::CWellDataManager() : m_data(std::make_unique<Data>()) {}
CWellDataManager::~CWellDataManager() = default;

CWellDataManager* CWellDataManager::Instance() {
    // The manager is made on first use, and under the lock, so two threads asking at once get the
    // same one.
    std::lock_guard lock(g_instanceMutex);
    if (!g_instance) g_instance = std::make_unique<CWellDataManager>();
    return g_instance.get();
}

void CWellDataManager::ResetInstance() {
    std::lock_guard lock(g_instanceMutex);
    // The former manager is destroyed here: pointers from earlier Instance calls, and all that was
    // reached through them, must not be used afterwards.
    g_instance = std::make_unique<CWellDataManager>();
}

void CWellDataManager::Open(const std::string& path) {
    // Everything is read into a Data of its own, so an exception at any point leaves m_data and
    // m_path as they were.
    auto data = std::make_unique<Data>();
    try {
        // The connection lives and dies on this thread.
        CSqliteDatabase db(path, SqliteOpenMode::ReadOnly, SqliteThreading::OneThread);
        Loader(db, *data).Run();
    } catch (const CException& e) {
        // Adds the path to the message, so a fault deep in a table reads as database, table and
        // cause in one line.
        throw CFileException("well database " + path + ": " + e.GetErrorMessage());
    }
    // By now the database is closed again, as db ended with the try block. The old Data goes here,
    // and with it whatever callers still point to.
    m_data = std::move(data);
    m_path = path;
}

void CWellDataManager::Clear() {
    // Replaced by an empty Data, not by null, because the getters use m_data without a test.
    m_data = std::make_unique<Data>();
    m_path.clear();
}

CWellPosition* CWellDataManager::GetWellPosition() const { return &m_data->wells; }

CWellStratum* CWellDataManager::GetWellStratum(int grade, int well) const {
    // The range is checked because the grade indexes a fixed array. A grade of -1, as given for an
    // unknown table name, ends in null.
    if (grade < 0 || grade >= STRATUM_GRADE_COUNT) return nullptr;
    return m_data->stratum[static_cast<std::size_t>(grade)].Get(well);
}

CWellStratum* CWellDataManager::GetWellStratum(int grade, std::string_view well) const {
    // A name that is not found gives a negative index, which ends in null like a well without
    // strata.
    return GetWellStratum(grade, m_data->wells.FindData(well));
}

CWellFineStratum* CWellDataManager::GetWellFineStratum(int grade, int well) const {
    if (grade < 0 || grade >= STRATUM_GRADE_COUNT) return nullptr;
    return m_data->fine[static_cast<std::size_t>(grade)].Get(well);
}

CWellFineStratum* CWellDataManager::GetWellFineStratum(int grade, std::string_view well) const {
    return GetWellFineStratum(grade, m_data->wells.FindData(well));
}

CWellFineStratum* CWellDataManager::GetWellFineSedimentUnit(int well) const {
    // While no sediment unit grade is set the grade is -1, and the result is null for every well.
    return GetWellFineStratum(GetSedimentUnitGrade(), well);
}

CWellFineStratum* CWellDataManager::GetWellFineSedimentUnit(std::string_view well) const {
    return GetWellFineStratum(GetSedimentUnitGrade(), well);
}

int CWellDataManager::GetStratumCount(int grade) const {
    // An unknown grade has no strata, so a loop up to the count simply does not run.
    if (grade < 0 || grade >= STRATUM_GRADE_COUNT) return 0;
    return static_cast<int>(m_data->strata[static_cast<std::size_t>(grade)].size());
}

const std::string& CWellDataManager::GetStratumName(int grade, int i) const {
    // Returns a reference, so there is no value for "none": a bad grade or number raises an
    // exception, unlike in GetStratumCount and FindStratum. The reference ends with the current
    // Data.
    CheckIndex("stratum grade", grade, STRATUM_GRADE_COUNT);
    const auto& names = m_data->strata[static_cast<std::size_t>(grade)];
    CheckIndex("stratum", i, static_cast<long long>(names.size()));
    return names[static_cast<std::size_t>(i)];
}

int CWellDataManager::FindStratum(int grade, std::string_view name) const {
    if (grade < 0 || grade >= STRATUM_GRADE_COUNT) return -1;
    const auto& index = m_data->strataIndex[static_cast<std::size_t>(grade)];
    // The index compares string views directly, so no string is built for the lookup. The match is
    // exact, blanks included.
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

int CWellDataManager::GetSedimentUnitGrade() const { return m_data->sedimentUnitGrade; }

int CWellDataManager::GetSedimentUnitCount() const { return GetStratumCount(GetSedimentUnitGrade()); }

const std::string& CWellDataManager::GetSedimentUnitName(int i) const {
    return GetStratumName(GetSedimentUnitGrade(), i);
}

int CWellDataManager::ConvertStratumTypeToStratumGrade(std::string_view table) {
    for (int g = 0; g < STRATUM_GRADE_COUNT; ++g)
        if (table == kGradeTypes[g] || table == GetStratumTableName(g)) return g;
    return -1;
}

std::string CWellDataManager::ConvertStratumGradeToStratumType(int grade) {
    if (grade < 0 || grade >= STRATUM_GRADE_COUNT) return {};
    return kGradeTypes[grade];
}

std::string CWellDataManager::GetStratumTableName(int grade) {
    if (grade < 0 || grade >= STRATUM_GRADE_COUNT) return {};
    // The inverse of ConvertStratumTypeToStratumGrade for a valid grade; the loader and the data
    // sources use it, so both mean the same tables.
    return std::string(kGradeTypes[grade]) + STRATUM_TABLE_SUFFIX;
}

WELLDATASOURCE CWellDataManager::ResolveDataSource(std::string_view name) const {
    WELLDATASOURCE out;
    // The name is split at its first dot, so a column name may hold further dots: "T.a.b" is
    // column "a.b" of table "T". Without a dot the result is returned as it was made, with no
    // definition.
    auto dot = name.find('.');
    if (dot == std::string_view::npos) return out;
    std::string table(name.substr(0, dot));
    std::string column(name.substr(dot + 1));
    int grade = ConvertStratumTypeToStratumGrade(table);
    // The conversion above also accepts a bare grade name, but a data source must give the full
    // table name, so "三级.X" is not resolved.
    if (table != WELL_TABLE && (grade < 0 || table != GetStratumTableName(grade))) return out;
    const CTableDefinition* def = m_data->definitions.GetTableDefinition(table);
    const CColumnDefinition* col = def ? def->GetColumnDefinition(column) : nullptr;
    if (!col) return out;
    // Decided before the table name is moved into the result, as it cannot be compared after that.
    bool wellTable = table == WELL_TABLE;
    out.kind = wellTable ? WELLDATASOURCE::Kind::WellTable : WELLDATASOURCE::Kind::StratumTable;
    out.grade = wellTable ? -1 : grade;
    out.table = std::move(table);
    out.column = std::move(column);
    // Points into the current definitions, so a resolved source must be resolved again after Open
    // or Clear.
    out.definition = col;
    return out;
}

// These managers are parts of the current Data and are never null, but Open and Clear replace
// them, so they should be fetched anew after either.
CTableDefinitionManager* CWellDataManager::GetTableDefinitionManager() const { return &m_data->definitions; }
CFaciesTypeManager* CWellDataManager::GetFaciesTypeManager() const { return &m_data->facies; }
CWellGroupManager* CWellDataManager::GetWellGroupManager() const { return &m_data->groups; }
CWellConnectionManager* CWellDataManager::GetWellConnectionManager() const { return &m_data->connections; }
