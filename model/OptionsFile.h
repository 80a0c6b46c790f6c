#pragma once
// Where the system keeps its settings: <work path>/Config/ZELMap.xml, formed anew on every
// call so that a host changing its work path is followed.
#include <filesystem>

std::filesystem::path GetOptionsFilePath();
