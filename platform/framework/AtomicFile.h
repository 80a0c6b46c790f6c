#pragma once
// Replacing a file only by a complete new one: the bytes go to a temporary file beside the
// target, are flushed to disk, and the temporary file is renamed over the target. A failure
// at any step leaves the old file as it was. Every writer of whole files goes through here.
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

// The file a write to `path` should replace: a symbolic link is followed (to its last
// target, relative links from the link's own folder), so saving through a link updates
// what it points at instead of replacing the link by a plain file.
std::filesystem::path ResolveWriteTarget(const std::filesystem::path& path);

// Creates missing parent folders. On failure returns false and puts the reason in error.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error);

// Reads a whole file. On failure returns false and puts the reason in error; a folder is
// refused as one.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

// The temporary files are named "<target>.tmp<pid>_<n>". True, with the writer's process
// id, when `name` is such a name for a file called `targetName`.
bool IsTemporaryNameOf(const std::string& name, const std::string& targetName, pid_t& pid);

// Removes the temporaries of dead processes left beside `target` by a killed run; a live
// process's temporary is kept. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& target);

// True while a process of that id exists.
bool ProcessIsAlive(pid_t pid);
