#pragma once
// Replacing a file only by a complete new one.
#include <string>

// Writes `text` to a new file beside `path`, flushes it to disk and renames it over
// `path`. On any failure the temporary file is removed, `path` is left as it was and
// CFileException is raised naming `what` (e.g. "map file").
void WriteFileAtomically(const std::string& path, const std::string& text, const std::string& what);
