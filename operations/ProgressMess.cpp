/*
 * Keeps the position and step of a running job and mirrors them in a modeless dialog while that
 * has a window. Create opens the window, Start sets the range and rewinds, Step and SetPos move
 * on, and Close removes the window. Without a window the counters still advance, so progress calls
 * need no check by the sender.
 */
#include "operations/ProgressMess.h"

#include "platform/ui/ProcessDialog.h"

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot loop forever.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string RewriteProgressTitle(const std::string& text) {
    std::string out = text;
    // The dots go first: the notice's replacement itself ends in "...", which would otherwise be
    // blanked too.
    ReplaceAll(out, "...", " ");
    ReplaceAll(out, MESHLINE_MAKER_NOTICE, "(Ovmesh)...");
    return out;
}

CProgressMess::CProgressMess() = default;
CProgressMess::~CProgressMess() { Close(); }

bool CProgressMess::HasWindow() const { return m_pDialog && m_pDialog->HasWindow(); }

int CProgressMess::Create() {
    m_problemCodes.clear();
    m_problemIndexes.clear();
    m_problemTexts.clear();
    m_problemLines.clear();
    Close();
    m_pDialog = std::make_unique<CProcessDialog>();
    m_pDialog->Initialize("请稍等......");
    return m_pDialog->ShowWindow(1);
}

void CProgressMess::Close() {
    if (!m_pDialog) return;
    if (m_pDialog->HasWindow()) m_pDialog->DestroyWindow();
    m_pDialog.reset();
}

void CProgressMess::Start(int maximum, int step, const std::string& text) {
    m_nStep = step;
    m_nPos = 0;
    const std::string title = RewriteProgressTitle(text);
    if (HasWindow()) {
        m_pDialog->ShowWindow(1);
        m_pDialog->SetTitle(title);
        m_pDialog->SetMaxValue(maximum);
        m_pDialog->SetPos(0);
    }
}

void CProgressMess::Step(int n) {
    // After Start(100, 5, ...) Step(1) adds 5, while Step(3) adds exactly 3.
    m_nPos += n == 1 ? m_nStep : n;
    if (HasWindow()) m_pDialog->SetPos(m_nPos);
}

void CProgressMess::SetPos(int position, const std::string& text) {
    m_nPos = position;
    const std::string title = RewriteProgressTitle(text);
    if (HasWindow()) {
        m_pDialog->SetPos(m_nPos);
        m_pDialog->SetTitle(title);
    }
}

void CProgressMess::SetText(const std::string& text) {
    const std::string title = RewriteProgressTitle(text);
    if (HasWindow()) m_pDialog->SetTitle(title);
}
