#include "model/LibraryStartup.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "model/OptionsFile.h"
#include "model/PointSearcher.h"
#include "model/ScatteredData.h"
#include "platform/config/XmlConfig.h"
#include "platform/framework/AtomicFile.h"

namespace {

std::string& StartupWarning() {
    static std::string warning;
    return warning;
}

// A damaged options file is not used; a copy is kept at once, before any save replaces it,
// and the user is told where.
void KeepDamagedOptions(const std::filesystem::path& path) {
    auto doc = XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(path);
    if (!doc->IsDamaged()) return;
    std::filesystem::path backup = path;
    backup += ".bad";
    std::error_code ec;
    std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, ec);
    StartupWarning() = "the options file " + path.string() + " is damaged (" + doc->GetLastError() +
                       "); the defaults are used" +
                       (ec ? "; it could not be kept: " + ec.message() : "; it was kept as " + backup.string());
}

}  // namespace

const std::string& LibraryStartupWarning() { return StartupWarning(); }

int LibraryAttach() {
    StartupWarning().clear();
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
            KeepDamagedOptions(path);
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
