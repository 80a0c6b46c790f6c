#pragma once
// Replacing a file only by a complete new one.
#include <string>

// The throwing form of the framework's writer (platform/framework/AtomicFile.h): writes
// `text` to a new file beside `path` (a symbolic link's target), flushes it and renames it over
// `path`. On any failure the temporary file is removed, `path` is left as it was and
// CFileException is raised naming `what` (e.g. "map file").
void WriteFileAtomically(const std::string& path, const std::string& text, const std::string& what);
