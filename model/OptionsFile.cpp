/*
 * Builds the settings file's path from the current work path.
 */
#include "model/OptionsFile.h"

#include "platform/config/WorkPath.h"

std::filesystem::path GetOptionsFilePath() { return AfxGetWorkPath() / "Config" / "ZELMap.xml"; }
