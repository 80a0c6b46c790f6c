/*
 * Hands each services call unchanged to one wrapped object and returns what that object returns. A
 * derived class changes a single interaction by overriding its method and reaches the wrapped
 * services through Inner for the rest of the work. Wrappers can be stacked, as the wrapped object
 * may itself be one of these.
 */
#pragma once
// Services that pass every call to other services: a caller that changes one interaction
// (answers a menu, watches the messages of one dialog) derives and overrides only that.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Services.h"

namespace ui {

// Calls that the wrapped object makes on itself do not come back through this object, so an
// override here sees just the calls made on the wrapper.
class ForwardingServices : public Services {
public:
    // Shares ownership of inner, which must not be null: the methods below dereference it without
    // a test.
    explicit ForwardingServices(std::shared_ptr<Services> inner) : m_inner(std::move(inner)) {}

    int MessageBox(std::string_view text, Buttons buttons) override { return m_inner->MessageBox(text, buttons); }
    int RunModal(CDialog& dialog) override { return m_inner->RunModal(dialog); }
    void SetCursor(Cursor cursor) override { m_inner->SetCursor(cursor); }
    void ProgressOpen(int window, std::string_view title) override { m_inner->ProgressOpen(window, title); }
    void ProgressTitle(int window, std::string_view title) override { m_inner->ProgressTitle(window, title); }
    void ProgressMaximum(int window, int maximum) override { m_inner->ProgressMaximum(window, maximum); }
    void ProgressPosition(int window, int position) override { m_inner->ProgressPosition(window, position); }
    void ProgressClose(int window) override { m_inner->ProgressClose(window); }
    // The path is passed by reference, so what the wrapped services write reaches the caller
    // directly.
    bool RunFileDialog(const FileDialogRequest& request, std::string& path) override {
        return m_inner->RunFileDialog(request, path);
    }
    unsigned TrackPopupMenu(const std::vector<MenuItem>& items, POINT screen) override {
        return m_inner->TrackPopupMenu(items, screen);
    }
    WindowId SetCapture(WindowId window) override { return m_inner->SetCapture(window); }
    void ReleaseCapture() override { m_inner->ReleaseCapture(); }
    WindowId GetCapture() override { return m_inner->GetCapture(); }
    std::string GetUserName() override { return m_inner->GetUserName(); }
    bool SelectLineStyle(QWLOGPEN& pen, std::string_view title) override { return m_inner->SelectLineStyle(pen, title); }
    bool SelectFillStyle(QWLOGBRUSH& brush, std::string_view title) override {
        return m_inner->SelectFillStyle(brush, title);
    }
    bool SelectFont(QWLOGFONT& font, std::string_view title) override { return m_inner->SelectFont(font, title); }

protected:
    // For overrides that need another service than the one they replace; the reference is valid as
    // long as this object lives.
    Services& Inner() { return *m_inner; }

private:
    std::shared_ptr<Services> m_inner;
};

}  // namespace ui
