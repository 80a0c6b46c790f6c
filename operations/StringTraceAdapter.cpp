/*
 * Writes one text and one point state per source record or well into the data set, from a given
 * first row. Both loaders send a row with a usable position on to SetValue or SetNullValue, and
 * SetValue hands texts that count as missing to SetNullValue. These use the base class's row
 * helpers, which need a load opened by BeginLoad and closed by EndLoad.
 */
#include "operations/StringTraceAdapter.h"

#include "model/ScatteredData.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Strings.h"
#include "platform/welldb/WellDataManager.h"

CStringTraceAdapter::~CStringTraceAdapter() = default;

void CStringTraceAdapter::SetNullValue(int row, const FLOATPOINT& position) {
    switch (GetAbsenceMode()) {
    case AbsenceMode::FixedValue:
        KeepPoint(row, position);
        m_pScatteredData->SetStringData(row, 0, m_strSubValue.c_str());
        return;
    case AbsenceMode::Blank:
        KeepPoint(row, position);
        m_pScatteredData->SetStringData(row, 0, "");
        return;
    case AbsenceMode::Ignore:
        break;
    }
    // Ignore mode only queues the row here; its kind becomes 0 when EndLoad runs.
    DropPoint(row);
    m_pScatteredData->SetStringData(row, 0, "");
}

void CStringTraceAdapter::SetValue(int row, const FLOATPOINT& position, const std::string& text) {
    // An empty text is no category: it follows the mode like a missing cell, so the
    // "ignore" mode does not keep a point without a value.
    if (TrimView(text).empty() || (!m_strNullValue.empty() && text == m_strNullValue)) {
        SetNullValue(row, position);
        return;
    }
    KeepPoint(row, position);
    m_pScatteredData->SetStringData(row, 0, text.c_str());
}

int CStringTraceAdapter::LoadFromPointData(const std::string& name, int first) {
    const CPointData* set = CGeneralDataManager::Instance()->GetPointDataManager()->GetPointData(name);
    if (!set) return 0;
    const int count = set->GetRecordCount();
    BeginLoad(first, count);
    for (int k = 0; k < count; ++k) {
        const POINTDATA& record = set->GetRecord(k);
        const int row = first + k;
        FLOATPOINT position;
        // A record whose world coordinates are not finite or reach FLT_MAX has no place even for a
        // substitute text, so it is dropped in every mode.
        if (!WorldToMap(record.x, record.y, position)) {
            DropPoint(row);
            m_pScatteredData->SetStringData(row, 0, "");
            continue;
        }
        SetValue(row, position, std::string(record.GetText()));
    }
    EndLoad();
    return 1;
}

int CStringTraceAdapter::LoadFromWellTable(const std::string& source, int stratum, int first) {
    LoadWellCells(source, stratum, first, [&](int row, const FLOATPOINT* position, const CQWVariant& cell) {
        if (!position) {
            // LoadWellCells has already dropped this row, so only its text is left to write.
            m_pScatteredData->SetStringData(row, 0, "");
        } else if (IsCellValue(cell)) {
            SetValue(row, *position, cell.GetStringValue());
        } else {
            SetNullValue(row, *position);
        }
    });
    return 1;
}
