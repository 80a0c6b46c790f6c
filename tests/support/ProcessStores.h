#pragma once
// The process-wide stores a map run reads and writes, reset when the guard is made and when
// it goes: the work path (set to `workPath`), the XML options documents, the contour
// configuration, the well database, the general-data store and the remembered options; the
// dialog templates are installed.
#include <filesystem>

#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"

namespace zeltest {

class ProcessStores {
public:
    explicit ProcessStores(const std::filesystem::path& workPath) : m_option(CScatteredData::m_option) {
        Reset();
        AfxSetWorkPath(workPath.string());
        res::InstallDialogTemplates();
    }
    ~ProcessStores() {
        Reset();
        AfxSetWorkPath({});
        CScatteredData::m_option = m_option;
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

    const CScatteredDataOption m_option;
};

}  // namespace zeltest
