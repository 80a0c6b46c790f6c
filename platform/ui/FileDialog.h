#pragma once
// File dialogs: the framework's dialog class and the tool library's short forms.
#include <string>
#include <string_view>

#include "platform/ui/Services.h"

constexpr unsigned OFN_READONLY = 0x1;
constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
constexpr unsigned OFN_HIDEREADONLY = 0x4;
constexpr unsigned OFN_PATHMUSTEXIST = 0x800;
constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

class CFileDialog {
public:
    CFileDialog(bool openFileDialog, std::string_view defaultExt = {}, std::string_view fileName = {},
                unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, std::string_view filter = {});

    int DoModal();  // IDOK or IDCANCEL
    std::string GetPathName() const { return m_path; }
    std::string GetFileName() const;  // the last path component
    std::string GetFileExt() const;   // without the dot
    ui::FileDialogRequest& Request() { return m_request; }

private:
    ui::FileDialogRequest m_request;
    std::string m_path;
};

// Short forms: filter name and extension give the filter "<name> (*.<ext>)|*.<ext>|";
// nonzero with the path on OK.
int AfxGetOpenFileName(std::string& path, std::string_view filterName, std::string_view ext,
                       std::string_view title);
int AfxGetSaveFileName(std::string& path, std::string_view filterName, std::string_view ext,
                       std::string_view title);
