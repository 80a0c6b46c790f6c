#pragma once
// Fresh process-wide stores for one test: the options file factory, the contour
// configuration, the well database and the general-data store are reset and the work path
// set when the guard is made, and all of it reset again (the work path cleared) when it goes.
// The dialog templates are installed too.
#include <filesystem>

#include "model/ContourConfig.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"

namespace zeltest {

class ProcessStores {
public:
    explicit ProcessStores(const std::filesystem::path& workPath) {
        AfxSetWorkPath(workPath.string());
        Reset();
        res::InstallDialogTemplates();
    }
    ~ProcessStores() {
        Reset();
        AfxSetWorkPath({});
    }
    ProcessStores(const ProcessStores&) = delete;
    ProcessStores& operator=(const ProcessStores&) = delete;

private:
    static void Reset() {
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        CWellDataManager::ResetInstance();
        CGeneralDataManager::ResetInstance();
    }
};

}  // namespace zeltest
