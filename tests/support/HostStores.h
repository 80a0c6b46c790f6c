#pragma once
// The process-wide stores a host-level test touches (options store, contour settings, well
// database, general data, work path), reset when the guard is made and when it goes, so no
// test sees another's.
#include <filesystem>

#include "model/ContourConfig.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"

namespace zeltest {

class HostStores {
public:
    explicit HostStores(const std::filesystem::path& workPath) {
        AfxSetWorkPath(workPath.string());
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        CGeneralDataManager::ResetInstance();
        res::InstallDialogTemplates();
    }
    ~HostStores() {
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        CWellDataManager::ResetInstance();
        CGeneralDataManager::ResetInstance();
        AfxSetWorkPath({});
    }
    HostStores(const HostStores&) = delete;
    HostStores& operator=(const HostStores&) = delete;
};

}  // namespace zeltest
