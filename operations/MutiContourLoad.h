#pragma once
// How the batch tool loads an entry's data into the data set: the entry's source split into
// table and column, the well values, the numeric and text missing-value tables and the
// sand-control keys.
#include <string>
#include <vector>

#include "model/StepValue.h"
#include "operations/MutiContourPara.h"
#include "platform/welldb/QWVariant.h"

class CQWMap;
class CScatteredData;
class CWellDataManager;

namespace multicontour {

// strWellData split at blanks, tabs and points: table and column, complete only when the
// source gives exactly these two parts.
struct ENTRYSOURCE {
    std::string table;
    std::string column;
    bool complete = false;
};
ENTRYSOURCE SplitEntrySource(const std::string& wellData);

// The stratum an entry's unit names in the grade of its table: grade -1 for the well table
// or an unknown one, stratum -1 when the unit is not in the grade (or the table is no
// boundary table).
struct ENTRYSTRATUM {
    int grade = -1;
    int stratum = -1;
};
ENTRYSTRATUM FindEntryStratum(const CWellDataManager& wells, const ENTRYSOURCE& source, const std::string& unit);

// Well i's cell of the source; cleared (unreadable) when the table has no such cell.
void ReadWellValue(const CWellDataManager& wells, const ENTRYSOURCE& source, const ENTRYSTRATUM& stratum, int well,
                   CQWVariant& cell);

// What a loaded row becomes.
enum class RowFate {
    Stored,   // the value (or text) is stored and the point kept
    Missing,  // no value stored (FLT_MAX, or an empty text), the point kept
    Removed,  // no value and the point removed
};

// The numeric rule of the contour map: a readable value that is not the null value is stored;
// a null, unreadable or null-valued cell by the entry's mode (1 the fixed value, 2 missing,
// 0 removed). The mode must be 0 to 2 (CheckMutiContourEntry refuses others).
RowFate StoreNumericValue(CScatteredData& data, int row, const CQWVariant& cell, const MutiContourSinglePara& entry);

// The text rule of the zoning and sand-control maps (mode as above).
RowFate StoreTextValue(CScatteredData& data, int row, const CQWVariant& cell, const MutiContourSinglePara& entry);

// The sand-control key of a sand body's code and its fluid text: "C", the code and the text
// right-aligned in 20 characters.
std::string SandControlKey(int code, const std::string& text);
// The level of a new key: styled by the last entry step whose text is the fluid text, else the
// default pen with a white brush.
CONTOURSTEPVALUE SandControlStep(const std::string& key, const std::string& text,
                                 const std::vector<ONE_STEP_VALUE>& steps);

// The steps of a category entry as the tracers' levels: text, pen and brush.
std::vector<CONTOURSTEPVALUE> EntryLevels(const MutiContourSinglePara& entry);

// Loads the wells (and for a contour entry the point-data set's records) into the data set,
// positioned on `map` (null: world coordinates); removed rows end as points of kind 0.
// Returns the number of rows. Contour entries use the numeric rule, the others the text rule.
// The wells of a sand-control entry: each well's sand flag in the entry's unit, turned into
// its sand body's code by the oil-water map's grouping, and its text "NULL" (no sand) or the
// key of its code and fluid; one level per new key, styled by the entry's steps. -1 when the
// table names no grade or the unit is not in it (nothing is loaded).
int LoadSandControlWells(CScatteredData& data, CWellDataManager& wells, const CQWMap* map,
                         const MutiContourSinglePara& entry, std::vector<CONTOURSTEPVALUE>& levels);

// The rows LoadEntryValues would load, without loading.
int CountEntryRows(const CWellDataManager& wells, const MutiContourSinglePara& entry);

int LoadEntryValues(CScatteredData& data, const CWellDataManager& wells, const CQWMap* map,
                    const MutiContourSinglePara& entry);

}  // namespace multicontour
