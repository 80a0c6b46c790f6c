#pragma once
// Replacing a file only by a complete new one: the bytes go to a temporary file beside the
// target, are flushed to disk, and the temporary file is renamed over the target. A failure
// at any step leaves the old file as it was.
#include <filesystem>
#include <string>
#include <string_view>

// Creates missing parent folders. On failure returns false and puts the reason in error.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error);

// Reads a whole file. On failure returns false and puts the reason in error.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error);
