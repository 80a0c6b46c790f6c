#pragma once
// The host's work folder, under which programs keep their settings and remembered files.
// The host sets it (the command-line host from --work-path); when it has not, the
// environment variable ZELMAP_WORK_PATH is used, else a folder under the user's data
// directory ($XDG_DATA_HOME/zelmap, or ~/.local/share/zelmap).
#include <filesystem>

std::filesystem::path AfxGetWorkPath();

// An empty path returns to the environment's choice.
void AfxSetWorkPath(const std::filesystem::path& path);
