/*
 * Both loaders check the settings first, parse the null and fixed values once, and then send each
 * positioned reading through SetValue or SetNullValue, which write column 0 and settle whether the
 * row keeps its point. Point records are walked here between BeginLoad and EndLoad, while for
 * wells LoadWellCells does the walking and calls back for each cell. A row without a map position
 * gets NO_VALUE in every mode.
 */
#include "operations/FloatTraceAdapter.h"

#include <cfloat>
#include <cmath>
#include <optional>

#include "model/ScatteredData.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"
#include "platform/ui/MessageBox.h"
#include "platform/welldb/WellDataManager.h"

namespace {

// FLT_MAX is the stores' "no value"; a value that is no number at all is missing too.
bool IsStoredNumber(double v) { return std::isfinite(v) && v != static_cast<double>(FLT_MAX); }

// The number a cell holds: a text cell only when the whole text is a number.
std::optional<double> CellNumber(const CQWVariant& cell) {
    if (!IsCellValue(cell)) return std::nullopt;
    if (cell.IsString()) return ParseDouble(cell.GetStringValue());
    return cell.GetNumberValue();
}

}  // namespace

CFloatTraceAdapter::~CFloatTraceAdapter() = default;

// A text of blanks alone counts as not set, so no reading is then compared with it.
bool CFloatTraceAdapter::HasNullValue() const { return !TrimView(m_strNullValue).empty(); }

int CFloatTraceAdapter::CheckValueSettings() {
    // The fixed text matters only in FixedValue mode, so in the other modes it may hold anything.
    // Both loaders call this before touching a row, so a refused setting leaves the data as it
    // was.
    if (GetAbsenceMode() == AbsenceMode::FixedValue && !ParseDouble(m_strSubValue)) {
        AfxMessageBox("补充固定值“" + m_strSubValue + "”不是数字!", MB_OK);
        return 0;
    }
    if (HasNullValue() && !ParseDouble(m_strNullValue)) {
        AfxMessageBox("空值“" + m_strNullValue + "”不是数字!", MB_OK);
        return 0;
    }
    return 1;
}

void CFloatTraceAdapter::SetNullValue(int row, const FLOATPOINT& position, double fixedValue) {
    if (GetAbsenceMode() == AbsenceMode::FixedValue) {
        KeepPoint(row, position);
        m_pScatteredData->SetData(row, 0, fixedValue);
        return;
    }
    // Blank mode ends here too: only a reading equal to the null value becomes a blank point, in
    // SetValue.
    DropPoint(row);
    m_pScatteredData->SetData(row, 0, NO_VALUE);
}

void CFloatTraceAdapter::SetValue(int row, const FLOATPOINT& position, double value, double nullValue,
                                  double fixedValue) {
    // The null value is compared exactly, as doubles. With null value -999 in Blank mode, a
    // reading of -999 keeps a blank point, while NaN or FLT_MAX goes to SetNullValue and loses its
    // point.
    if (!HasNullValue() || value != nullValue) {
        if (IsStoredNumber(value)) {
            KeepPoint(row, position);
            m_pScatteredData->SetData(row, 0, value);
        } else {
            SetNullValue(row, position, fixedValue);
        }
        return;
    }
    if (GetAbsenceMode() == AbsenceMode::Blank) {
        BlankPoint(row, position);
        m_pScatteredData->SetData(row, 0, NO_VALUE);
        return;
    }
    SetNullValue(row, position, fixedValue);
}

int CFloatTraceAdapter::LoadFromPointData(const std::string& name, int first) {
    const CPointData* set = CGeneralDataManager::Instance()->GetPointDataManager()->GetPointData(name);
    if (!set) return 0;
    if (!CheckValueSettings()) return 0;
    const double nullValue = HasNullValue() ? ParseDouble(m_strNullValue).value_or(0.0) : 0.0;
    // The 0.0 is only a filler for modes that do not use the fixed value; in FixedValue mode the
    // check above has refused unreadable text.
    const double fixedValue = ParseDouble(m_strSubValue).value_or(0.0);

    const int count = set->GetRecordCount();
    BeginLoad(first, count);
    for (int k = 0; k < count; ++k) {
        const POINTDATA& record = set->GetRecord(k);
        const int row = first + k;
        FLOATPOINT position;
        // Without a map position there is nowhere to put even a fixed value, so the row is dropped
        // whatever the mode. It still takes up its number, and record k stays at row first + k.
        if (!WorldToMap(record.x, record.y, position)) {
            DropPoint(row);
            m_pScatteredData->SetData(row, 0, NO_VALUE);
            continue;
        }
        SetValue(row, position, record.value, nullValue, fixedValue);
    }
    EndLoad();
    return 1;
}

int CFloatTraceAdapter::LoadFromWellTable(const std::string& source, int stratum, int first) {
    if (!CheckValueSettings()) return 0;
    const double nullValue = HasNullValue() ? ParseDouble(m_strNullValue).value_or(0.0) : 0.0;
    const double fixedValue = ParseDouble(m_strSubValue).value_or(0.0);

    LoadWellCells(source, stratum, first, [&](int row, const FLOATPOINT* position, const CQWVariant& cell) {
        // A null position means the well has no place on the map, so only the value is written and
        // the fixed value is not used.
        if (!position) {
            m_pScatteredData->SetData(row, 0, NO_VALUE);
        } else if (std::optional<double> v = CellNumber(cell)) {
            SetValue(row, *position, *v, nullValue, fixedValue);
        } else {
            SetNullValue(row, *position, fixedValue);
        }
    });
    return 1;
}
