/*
 * Chooses the work folder: the host's setting if there is one, else the first environment variable
 * that is set, all under one mutex.
 */
#include "platform/config/WorkPath.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace {

struct WorkPathSetting {
    std::mutex mutex;
    std::filesystem::path path;  // empty: not set by the host
};

WorkPathSetting& Setting() {
    static WorkPathSetting setting;
    return setting;
}

std::filesystem::path FromEnvironment() {
    // A variable that is set but empty counts as unset. This path is taken as it stands; the later
    // ones get zelmap added.
    if (const char* env = std::getenv("ZELMAP_WORK_PATH"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "zelmap";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "zelmap";
    return std::filesystem::current_path() / "zelmap";
}

}  // namespace

std::filesystem::path AfxGetWorkPath() {
    WorkPathSetting& s = Setting();
    std::lock_guard lock(s.mutex);
    if (!s.path.empty()) return s.path;
    // Looked up on each call, so later environment changes take effect.
    return FromEnvironment();
}

void AfxSetWorkPath(const std::filesystem::path& path) {
    WorkPathSetting& s = Setting();
    std::lock_guard lock(s.mutex);
    s.path = path;
}
