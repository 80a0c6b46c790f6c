#pragma once
// The lists a contour dialog offers, filled from the trace adapter that opens it: the active
// map's line layers and the numeric data sources (well-head columns, the columns of every
// stratum table whose grade has strata, then the numeric point-data sets). The one place
// where the dialogs' callers reach the adapter's list helpers; a template, so that it binds
// to whichever adapter class offers ListLayerNames, ListWellTableColumns and
// ListPointDataNames with a std::vector<std::string>* out parameter.
#include <string>
#include <vector>

#include "platform/welldb/TableDefinition.h"
#include "platform/welldb/WellDataManager.h"

constexpr int kContourLayerKind = 1;  // layers of kind 1 take lines and fills

template <class Adapter>
void FillContourDialogLists(Adapter& adapter, std::vector<std::string>& layerNames, std::vector<std::string>& dataNames) {
    adapter.ListLayerNames(&layerNames, kContourLayerKind);
    adapter.ListWellTableColumns(&dataNames, std::string("井位数据"), COLUMN_TYPE_NUMBER);
    const CWellDataManager* wells = CWellDataManager::Instance();
    for (int grade = 0; grade <= 4; ++grade)
        if (wells->GetStratumCount(grade) >= 1)
            adapter.ListWellTableColumns(&dataNames, CWellDataManager::GetStratumTableName(grade), COLUMN_TYPE_NUMBER);
    adapter.ListPointDataNames(&dataNames, COLUMN_TYPE_NUMBER);
}
