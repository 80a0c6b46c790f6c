/*
 * Lets the user edit the circle radius: ShowOption copies the stored value into the dialog, the
 * data exchange checks its range, and only OK writes it back, so any other way out returns 0 and
 * changes nothing.
 */
#include "operations/AppendControlPointShowDialog.h"

#include "model/ScatteredData.h"
#include "resources/DialogTemplates.h"

namespace {

constexpr int IDC_RADIUS = 6623;

}  // namespace

CAppendControlPointShowDialog::CAppendControlPointShowDialog()
    : CDialog((res::InstallDialogTemplates(), res::IDD_VIRTUAL_WELL_DISPLAY)) {}

void CAppendControlPointShowDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_RADIUS, m_dRadius);
    DDV_MinMaxDouble(pDX, m_dRadius, 0.0001, 100000);
}

int CScatteredData::ShowOption() {
    CAppendControlPointShowDialog dialog;
    // The option keeps hundredths of a millimetre; the user sees millimetres.
    dialog.m_dRadius = m_option.dCircleRadius / 100;
    if (dialog.DoModal() != IDOK) return 0;
    // An entry of 2.5 is stored as 250.
    m_option.dCircleRadius = dialog.m_dRadius * 100;
    return 1;
}
