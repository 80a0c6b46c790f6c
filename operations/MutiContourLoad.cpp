/*
 * An entry's source text is split into table and column, its unit is looked up as a stratum, and
 * each well's cell is read and stored under the entry's missing-value mode. The store functions
 * write the value and return a RowFate; the loaders gather the removed rows and set their point
 * kind to 0 at the end, so row numbers keep matching well indices. LoadEntryValues puts the wells
 * first and the point-data records behind them. LoadSandControlWells groups the wells by sand
 * first, then stores texts prefixed with the group code and collects a level for each distinct
 * one.
 */
#include "operations/MutiContourLoad.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "model/ScatteredData.h"
#include "model/StepValue.h"
#include "operations/SandDistributing.h"
#include "operations/TraceAdapter.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/datastore/PointData.h"
#include "platform/framework/Encoding.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"
#include "platform/mapdoc/Map.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellRecords.h"

namespace multicontour {

// "A.B" gives table A, column B and complete; "A" alone has no column, and "A.B.C" still fills
// both fields but is not complete. Blanks and tabs separate just as the point does.
ENTRYSOURCE SplitEntrySource(const std::string& wellData) {
    const std::vector<std::string> parts = Tokenize(wellData, " \t.");
    ENTRYSOURCE out;
    if (!parts.empty()) out.table = parts[0];
    if (parts.size() > 1) out.column = parts[1];
    out.complete = parts.size() == 2;
    return out;
}

ENTRYSTRATUM FindEntryStratum(const CWellDataManager& wells, const ENTRYSOURCE& source, const std::string& unit) {
    ENTRYSTRATUM out;
    out.grade = CWellDataManager::ConvertStratumTypeToStratumGrade(source.table);
    // A negative grade means the table belongs to no stratum grade, so the unit is not searched
    // and the stratum keeps its initial value.
    if (out.grade >= 0) out.stratum = wells.FindStratum(out.grade, unit);
    return out;
}

void ReadWellValue(const CWellDataManager& wells, const ENTRYSOURCE& source, const ENTRYSTRATUM& stratum, int well,
                   CQWVariant& cell) {
    // Callers reuse one cell for all wells. Clearing it first makes each early return read as a
    // missing value instead of the previous well's.
    cell.Clear();
    // Well head fields do not depend on a stratum, so they are read before the stratum test and
    // work for an entry without a unit.
    if (source.table == WELL_HEAD_TABLE) {
        wells.GetWellPosition()->GetFieldValue(well, source.column, &cell);
        return;
    }
    if (stratum.grade < 0 || stratum.stratum < 0) return;
    if (const CWellStratum* strata = wells.GetWellStratum(stratum.grade, well))
        strata->GetFieldValue(stratum.stratum, source.column, &cell);
}

namespace {

AbsenceMode ModeOf(const MutiContourSinglePara& entry) {
    // The store functions call this before they look at the cell, so an invalid mode throws even
    // when the value is readable.
    if (!CScatteredDataOption::IsValidAbsenceMode(entry.iSelDealNull))
        throw CInvalidArgException("missing-value mode " + FormatInt(entry.iSelDealNull) + " is not 0 to 2");
    return static_cast<AbsenceMode>(entry.iSelDealNull);
}

}  // namespace

RowFate StoreNumericValue(CScatteredData& data, int row, const CQWVariant& cell, const MutiContourSinglePara& entry) {
    const AbsenceMode mode = ModeOf(entry);
    // A text that is no number is as unreadable as a missing cell.
    if (cell.IsValid() && !cell.IsNull() && (!cell.IsString() || ParseDouble(cell.GetStringValue()))) {
        const double v = cell.GetNumberValue();
        // The null value is missing here as in the range search, compared as the search does.
        const bool nullValue =
            !entry.strNullValue.empty() && static_cast<float>(v) == static_cast<float>(AtoF(entry.strNullValue));
        // Comparing as float matters for values that were once stored as float: 0.1 then reads
        // back as 0.100000001..., which differs from the parsed text "0.1" as a double but equals
        // it as a float.
        if (std::isfinite(v) && v != NO_VALUE && !nullValue) {
            data.SetData(row, 0, v);
            return RowFate::Stored;
        }
    }
    // A fixed value counts as Stored, just like a reading. Blank leaves the point in place without
    // a value, while Ignore asks the caller to take the point out.
    switch (mode) {
    case AbsenceMode::FixedValue: data.SetData(row, 0, AtoF(entry.strSubValue)); return RowFate::Stored;
    case AbsenceMode::Blank: data.SetData(row, 0, NO_VALUE); return RowFate::Missing;
    case AbsenceMode::Ignore: data.SetData(row, 0, NO_VALUE); return RowFate::Removed;
    }
    return RowFate::Removed;
}

RowFate StoreTextValue(CScatteredData& data, int row, const CQWVariant& cell, const MutiContourSinglePara& entry) {
    const AbsenceMode mode = ModeOf(entry);
    const bool readable = cell.IsValid() && !cell.IsNull();
    const std::string text = cell.IsValid() ? cell.GetStringValue() : std::string();
    // An empty but readable text ends here as Missing in every mode; it is not replaced by the
    // fixed value.
    if (readable && (entry.strNullValue.empty() || text != entry.strNullValue)) {
        data.SetStringData(row, 0, text.c_str());
        return text.empty() ? RowFate::Missing : RowFate::Stored;
    }
    // Outside FixedValue mode the cell's own text is kept. In Blank mode a cell holding the null
    // text therefore keeps that text and reports Stored, and only a cell without text is Missing.
    const std::string& stored = mode == AbsenceMode::FixedValue ? entry.strSubValue : text;
    data.SetStringData(row, 0, stored.c_str());
    if (mode == AbsenceMode::Ignore) return RowFate::Removed;
    return stored.empty() ? RowFate::Missing : RowFate::Stored;
}

std::string SandControlKey(int code, const std::string& text) {
    std::string key = "C" + FormatInt(code);
    int length = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so characters are counted,
    // not bytes.
    for (unsigned char c : text) length += (c & 0xC0) != 0x80;
    // The padding brings the text part to 20 characters: code 3 with a text of one character gives
    // "C3", 19 blanks and the text. Longer texts follow the code directly.
    if (length < 20) key.append(static_cast<std::size_t>(20 - length), ' ');
    return key + text;
}

CONTOURSTEPVALUE SandControlStep(const std::string& key, const std::string& text,
                                 const std::vector<ONE_STEP_VALUE>& steps) {
    CONTOURSTEPVALUE level;
    level.SetText(key);
    level.LogBrush.lbColor = level.LogBrush.lbColor2 = 0xFFFFFF;
    // Steps are matched by the plain text, although the level carries the key, so all groups with
    // the same text share one style. There is no break: of several matching steps the last wins,
    // and without a match the white brush stays.
    for (const ONE_STEP_VALUE& step : steps) {
        if (step.strValue != text) continue;
        level.LogPen = step.LogPen;
        level.LogBrush = step.LogBrush;
    }
    return level;
}

std::vector<CONTOURSTEPVALUE> EntryLevels(const MutiContourSinglePara& entry) {
    std::vector<CONTOURSTEPVALUE> levels;
    levels.reserve(entry.StepValues.size());
    for (const ONE_STEP_VALUE& step : entry.StepValues) {
        CONTOURSTEPVALUE level;
        level.SetText(step.strValue);
        level.LogPen = step.LogPen;
        level.LogBrush = step.LogBrush;
        levels.push_back(level);
    }
    return levels;
}

namespace {

// The point-data set a contour entry reads: the last of its name, null when none.
const CPointData* EntryPointData(const MutiContourSinglePara& entry) {
    if (entry.iCalcType != static_cast<int>(MultiCalcType::Contour) || entry.strPointData.empty()) return nullptr;
    const CPointDataManager* sets = CGeneralDataManager::Instance()->GetPointDataManager();
    const CPointData* set = nullptr;
    for (int s = 0; s < sets->GetPointDataCount(); ++s)
        if (const CPointData* candidate = sets->GetPointData(s); candidate && candidate->GetName() == entry.strPointData)
            set = candidate;
    return set;
}

int EntryWellCount(const CWellDataManager& wells, const MutiContourSinglePara& entry) {
    const bool numeric = entry.iCalcType == static_cast<int>(MultiCalcType::Contour);
    // Entries of other types take all wells even without a source text; a contour entry without
    // one takes none and relies on its point data.
    return (!numeric || !entry.strWellData.empty()) ? wells.GetWellPosition()->GetRecordCount() : 0;
}

}  // namespace

// This uses the same helpers as LoadEntryValues, so the two totals agree. Rows that loading would
// remove are counted as well.
int CountEntryRows(const CWellDataManager& wells, const MutiContourSinglePara& entry) {
    const CPointData* set = EntryPointData(entry);
    return EntryWellCount(wells, entry) + (set ? set->GetRecordCount() : 0);
}

int LoadEntryValues(CScatteredData& data, const CWellDataManager& wells, const CQWMap* map,
                    const MutiContourSinglePara& entry) {
    const bool numeric = entry.iCalcType == static_cast<int>(MultiCalcType::Contour);
    const CPointData* set = EntryPointData(entry);
    const int records = set ? set->GetRecordCount() : 0;
    const int wellCount = EntryWellCount(wells, entry);
    // Clearing comes before the empty check, so an entry without rows leaves no data of an earlier
    // entry behind.
    data.Clear();
    if (wellCount + records == 0) return 0;
    data.Initialize(wellCount + records, 1);

    const ENTRYSOURCE source = SplitEntrySource(entry.strWellData);
    const ENTRYSTRATUM stratum = FindEntryStratum(wells, source, entry.strUnitName);
    const CQWLayer* wellLayer = map ? map->GetLayer("Well") : nullptr;
    std::vector<int> removed;
    CQWVariant cell;
    for (int i = 0; i < wellCount; ++i) {
        double x = NO_VALUE, y = NO_VALUE;
        if (!GetWellMapPosition(map, wells, wellLayer, WellLayerMatch::AnyPoint, i, stratum.stratum, stratum.grade, x,
                                y)) {
            // A well without a map position is removed in every mode, and no value is written for
            // it.
            removed.push_back(i);
            continue;
        }
        data.SetPoint(i, x, y);
        ReadWellValue(wells, source, stratum, i, cell);
        const RowFate fate =
            numeric ? StoreNumericValue(data, i, cell, entry) : StoreTextValue(data, i, cell, entry);
        if (fate == RowFate::Removed) removed.push_back(i);
    }
    for (int r = 0; r < records; ++r) {
        const POINTDATA& record = set->GetRecord(r);
        // With 40 wells, record 3 goes to row 43.
        const int row = wellCount + r;
        double x = record.x, y = record.y;
        // Without a map the record keeps its world coordinates.
        if (map) map->WorldToMap(record.x, record.y, x, y);
        data.SetPoint(row, x, y);
        cell.Clear();
        // A record without a value leaves the cell cleared, so the missing-value mode handles it
        // like an empty well cell. The numeric store fits here because only contour entries have a
        // point-data set.
        if (record.value != POINTDATA_NO_VALUE) cell.SetNumberValue(record.value);
        if (StoreNumericValue(data, row, cell, entry) == RowFate::Removed) removed.push_back(row);
    }
    if (!removed.empty()) {
        CScatteredPoint* points = data.GetPointBuf();
        for (int row : removed) points[row].kind = 0;
    }
    return wellCount + records;
}

int LoadSandControlWells(CScatteredData& data, CWellDataManager& wells, const CQWMap* map,
                         const MutiContourSinglePara& entry, std::vector<CONTOURSTEPVALUE>& levels) {
    const ENTRYSOURCE source = SplitEntrySource(entry.strWellData);
    const ENTRYSTRATUM stratum = FindEntryStratum(wells, source, entry.strUnitName);
    // This returns before data is cleared, so -1 leaves the caller's data unchanged, whereas 0
    // means there are no wells.
    if (stratum.grade < 0 || stratum.stratum < 0) return -1;
    const int count = wells.GetWellPosition()->GetRecordCount();
    data.Clear();
    data.Initialize(count, 1);
    const CQWLayer* wellLayer = map ? map->GetLayer("Well") : nullptr;
    // The index in this array is both the well index and the row. The array is filled completely
    // first, because the grouping takes all the wells together.
    std::vector<SCatterWell> sandWells(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SCatterWell& w = sandWells[static_cast<std::size_t>(i)];
        w.name = wells.GetWellPosition()->GetName(i);
        if (!GetWellMapPosition(map, wells, wellLayer, WellLayerMatch::AnyPoint, i, stratum.stratum, stratum.grade, w.x,
                                w.y)) {
            w.x = w.y = NO_VALUE;
        }
        if (const CWellFineStratum* sands = wells.GetWellFineStratum(stratum.grade, i)) {
            // One record of the unit with a top depth that is not practically zero marks the well
            // as having sand, and the search stops there.
            for (int r = 0; r < sands->GetRecordCount() && !w.value; ++r) {
                const WELLFINESTRATUM& record = sands->GetRecord(r);
                if (record.ContainsUnit(stratum.stratum) && record.topDepth >= 1e-7) w.value = 1;
            }
        }
    }
    CSandDistributing grouping(&wells, &data);
    CConnectGroups groups;
    grouping.GetConnectGroups(groups, entry.strUnitName);
    // The loop below reads each well's value as it stands after this call and uses it as the code
    // in the key.
    grouping.SetScatterWellValue(sandWells, groups);

    std::vector<int> removed;
    CQWVariant cell;
    for (int i = 0; i < count; ++i) {
        const SCatterWell& w = sandWells[static_cast<std::size_t>(i)];
        if (w.x == NO_VALUE || w.y == NO_VALUE) {
            removed.push_back(i);
            continue;
        }
        data.SetPoint(i, w.x, w.y);
        // A well without sand stays on the map with the text "NULL", but adds no level.
        if (w.value < 1) {
            data.SetStringData(i, 0, "NULL");
            continue;
        }
        ReadWellValue(wells, source, stratum, i, cell);
        if (StoreTextValue(data, i, cell, entry) == RowFate::Removed) removed.push_back(i);
        // The text is read back from the data, not from the cell, so a fixed value that replaced a
        // missing one also goes into the key and the style search.
        const std::string text = data.GetStringData(i, 0);
        const std::string key = SandControlKey(w.value, text);
        CONTOURSTEPVALUE level = SandControlStep(key, text, entry.StepValues);
        // Compared as stored, so a key cut to the level's text field still finds its level.
        const std::string stored(level.GetText());
        const bool known = std::any_of(levels.begin(), levels.end(),
                                       [&](const CONTOURSTEPVALUE& l) { return l.GetText() == stored; });
        // Levels passed in by the caller are kept and take part in the comparison; new ones are
        // added in the order of the wells.
        if (!known) levels.push_back(level);
        data.SetStringData(i, 0, stored.c_str());
    }
    if (!removed.empty()) {
        CScatteredPoint* points = data.GetPointBuf();
        for (int row : removed) points[row].kind = 0;
    }
    // The count includes the removed rows, which still exist with point kind 0.
    return count;
}

}  // namespace multicontour
