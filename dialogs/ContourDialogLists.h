#pragma once
// The lists a contour dialog offers, filled from the trace adapter that opens it: the active
// map's line layers and the data sources of one kind, numeric by default, text for the
// category maps (well-head columns, the columns of every stratum table whose grade has
// strata, then the point-data sets of that kind). The one place
// where the dialogs' callers reach the adapter's list helpers; a template, so that it binds
// to whichever adapter class offers ListLayerNames, ListWellTableColumns and
// ListPointDataNames with a std::vector<std::string>* out parameter.
#include <string>
#include <vector>

#include "platform/welldb/TableDefinition.h"
#include "platform/welldb/WellDataManager.h"

constexpr int kContourLayerKind = 1;  // layers of kind 1 take lines and fills

template <class Adapter>
void FillContourDialogLists(Adapter& adapter, std::vector<std::string>& layerNames, std::vector<std::string>& dataNames,
                            char columnType = COLUMN_TYPE_NUMBER) {
    adapter.ListLayerNames(&layerNames, kContourLayerKind);
    adapter.ListWellTableColumns(&dataNames, std::string("井位数据"), columnType);
    const CWellDataManager* wells = CWellDataManager::Instance();
    for (int grade = 0; grade <= 4; ++grade)
        if (wells->GetStratumCount(grade) >= 1)
            adapter.ListWellTableColumns(&dataNames, CWellDataManager::GetStratumTableName(grade), columnType);
    // Point-data sets use the same codes: 0 text, 1 numbers.
    adapter.ListPointDataNames(&dataNames, columnType);
}
