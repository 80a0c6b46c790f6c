#pragma once
// The progress and problem receiver of the outside library, shown in the host's modeless
// progress window. The window exists only between Create and Close; the problem arrays
// stay readable after Close until the next Create.
#include <memory>
#include <string>

#include "platform/meshline/Meshline.h"

class CProcessDialog;

// The notice the outside library puts in some of its titles; shown as "(Ovmesh)...".
inline constexpr const char* MESHLINE_MAKER_NOTICE = "Meshline(R) by Zel Mapping";

// Every "..." becomes one blank, then the maker notice becomes "(Ovmesh)...".
std::string RewriteProgressTitle(const std::string& text);

class CProgressMess : public IProgressMess {
public:
    CProgressMess();
    virtual ~CProgressMess();
    CProgressMess(const CProgressMess&) = delete;
    CProgressMess& operator=(const CProgressMess&) = delete;

    void Start(int maximum, int step, const std::string& text) override;
    void Step(int n) override;  // 1 means the step given to Start
    void SetPos(int position, const std::string& text) override;
    void SetText(const std::string& text) override;

    // Empties the problem report and opens the window ("请稍等......"); the show result.
    virtual int Create();
    virtual void Close();

    int GetPos() const { return m_nPos; }
    int GetStep() const { return m_nStep; }
    bool HasWindow() const;

private:
    int m_nPos = 0;
    int m_nStep = 0;
    std::unique_ptr<CProcessDialog> m_pDialog;  // null when no window
};
