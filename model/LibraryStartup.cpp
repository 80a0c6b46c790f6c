#include "model/LibraryStartup.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "model/OptionsFile.h"
#include "model/PointSearcher.h"
#include "model/ScatteredData.h"
#include "platform/framework/AtomicFile.h"

int LibraryAttach() {
    try {
        const std::filesystem::path path = GetOptionsFilePath();
        // What killed runs left behind: half-written options and search scratch folders.
        RemoveStaleTemporaries(ResolveWriteTarget(path));
        CPointSearcher::RemoveStaleScratchFolders();
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            // Read into a copy: a file that fails half-way must not leave half of its values.
            CScatteredDataOption option = CScatteredData::m_option;
            if (option.ReadFromXML(path)) CScatteredData::m_option = option;
        }
    } catch (const std::exception&) {
        // The options are a convenience; the library works with its defaults.
    }
    return 1;
}

int LibraryDetach() { return 1; }

int SaveLibraryOption() {
    try {
        return CScatteredData::m_option.SaveToXML(GetOptionsFilePath()) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}
