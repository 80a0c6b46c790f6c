#pragma once
// The program's dialog templates: for each dialog its identifier, caption and controls with
// their identifiers and kinds. Answers files and test scripts address controls through them,
// and each dialog model builds its controls from its template.
#include <span>

#include "platform/ui/DialogTemplate.h"

namespace res {

constexpr int IDD_UNNAMED_6501 = 6501;           // identifier reserved; no dialog uses it
constexpr int IDD_FORMULA_CALCULATOR = 6503;     // CSimplexParserDlg
constexpr int IDD_STEP_VALUE = 6504;             // CContourDialog
constexpr int IDD_TRACE_SAND = 6505;             // CDialogTraceSand
constexpr int IDD_TRACE_SAND_STYLES = 6506;      // CDialogTraceSand2
constexpr int IDD_TRANS_MULTI_SAND = 6507;       // CDialogTransMutiSand
constexpr int IDD_MULTI_CONTOUR = 6508;          // CDialogMutilContour
constexpr int IDD_TRACE_FACIES = 6509;           // CTraceFaciesDialog
constexpr int IDD_TRACE_CONTOUR = 6510;          // CTraceContourDialog
constexpr int IDD_VIRTUAL_WELL_DISPLAY = 6511;   // CAppendControlPointShowDialog
constexpr int IDD_CONTOUR_SETTINGS = 6513;       // CDialogContour
constexpr int IDD_CONTOUR_NET = 6514;            // CDlgContourNet
constexpr int IDD_INTERPOLATE = 6515;            // CDlgInterploate
constexpr int IDD_LINE_FILL = 6516;              // CDlgLineFill

std::span<const ui::DialogTemplate> AllDialogTemplates();
// Null for an identifier without a template.
const ui::DialogTemplate* FindDialogTemplate(int id);
// Raises CInvalidArgException for an identifier without a template.
const ui::DialogTemplate& GetDialogTemplate(int id);

// Makes ui::FindDialogTemplate (and so CDialog(id)) find these templates. Also done when
// this file is linked in; calling it again is harmless.
void InstallDialogTemplates();

}  // namespace res
