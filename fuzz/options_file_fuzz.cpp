// The options file <work path>/Config/ZELMap.xml, read at start-up and by the contour
// settings, then saved again.
#include "fuzz/FuzzSupport.h"
#include "model/ContourConfig.h"
#include "model/LibraryStartup.h"
#include "model/ScatteredData.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietUserInterface();
    AfxSetWorkPath(fuzz::Scratch().string());
    fuzz::WriteScratch("Config/ZELMap.xml", fuzz::Text(data, size));
    XML::CzelXmlConfigerFactory::GetInstance()->Reset();
    CScatteredData::m_option = CScatteredDataOption();
    CContourConfig::ResetInstance();
    LibraryAttach();
    CContourConfig* config = CContourConfig::Instance();
    config->Load();
    (void)config->CheckRunSettings();
    (void)config->CheckStepsForExtent(1000, 1000);
    SaveLibraryOption();
    return 0;
}
