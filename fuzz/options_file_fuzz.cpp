// The options file <work path>/Config/ZELMap.xml, read at start-up and by the contour
// settings, then formed again as it would be saved (without the disk: a flush per input
// would be most of the run's time).
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "model/ContourConfig.h"
#include "model/LibraryStartup.h"
#include "model/ScatteredData.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietUserInterface();
    AfxSetWorkPath(fuzz::Scratch().string());
    // Start-up looks for scratch folders of killed runs there: a folder of our own, not /tmp.
    static const bool tmpdir = ::setenv("TMPDIR", fuzz::Scratch().c_str(), 1) == 0;
    (void)tmpdir;
    fuzz::WriteScratch("Config/ZELMap.xml", fuzz::Text(data, size));
    XML::CzelXmlConfigerFactory::GetInstance()->Reset();
    CScatteredData::m_option = CScatteredDataOption();
    CContourConfig::ResetInstance();
    LibraryAttach();
    CContourConfig* config = CContourConfig::Instance();
    config->Load();
    (void)config->CheckRunSettings();
    (void)config->CheckStepsForExtent(1000, 1000);
    const std::filesystem::path path = fuzz::Scratch() / "Config/ZELMap.xml";
    (void)XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(path)->ToString();
    return 0;
}
