/*
 * Turns the framework writer's false result and error text into a CFileException that names both
 * the kind of file and its path.
 */
#include "platform/mapdoc/AtomicFile.h"

#include <filesystem>
#include <string_view>

#include "platform/framework/AtomicFile.h"
#include "platform/framework/Exceptions.h"

void WriteFileAtomically(const std::string& path, const std::string& text, const std::string& what) {
    std::string error;
    if (!WriteFileAtomically(std::filesystem::path(path), std::string_view(text), error)) {
        throw CFileException("cannot write " + what + " " + path + ": " + error);
    }
}
