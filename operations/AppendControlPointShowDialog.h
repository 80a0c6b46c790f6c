#pragma once
// The virtual wells' display dialog "虚拟井显示设置": the circle radius in millimetres.
#include "platform/ui/Dialog.h"

class CAppendControlPointShowDialog : public CDialog {
public:
    CAppendControlPointShowDialog();
    void DoDataExchange(CDataExchange* pDX) override;

    double m_dRadius = 0;  // mm
};
