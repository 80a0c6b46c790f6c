#pragma once
// The small well database the contour dialogs' source lists are tested on: one numeric column
// of the well table ("poro", shown as 孔隙度), one of the first grade ("sand", 砂厚), and a
// stratum list whose names include one the lists leave out ("Fault"), so that list position
// and stratum number differ after it. Written to `path` and opened as the well database.
#include <filesystem>

#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"

namespace zeltest {

inline void OpenSourceListsDatabase(const std::filesystem::path& path) {
    {
        CWellDatabaseWriter w(path.string());
        w.DefineColumn("井位数据", "poro", "孔隙度", COLUMN_TYPE_NUMBER);
        w.DefineColumn("一级分层界限数据", "sand", "砂厚", COLUMN_TYPE_NUMBER);
        w.AddStratumName(0, "S1");
        w.AddStratumName(0, "Fault");
        w.AddStratumName(0, "S3");
        w.AddWell("W1", 0, 0);
        w.Commit();
    }
    CWellDataManager::Instance()->Open(path.string());
}

}  // namespace zeltest
