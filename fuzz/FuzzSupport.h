#pragma once
// What the fuzz targets share: the input as text, and a private scratch folder for the
// readers that take a path.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// One folder per process, removed when the process ends.
inline const std::filesystem::path& Scratch() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            path = std::filesystem::temp_directory_path() / ("zel-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

inline std::filesystem::path WriteScratch(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = Scratch() / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    return p;
}

}  // namespace fuzz

#include <ostream>
#include <streambuf>

#include "platform/ui/ConsoleServices.h"
#include "platform/ui/Services.h"

namespace fuzz {

// Messages the readers show go nowhere: a fuzz run prints only what it finds.
inline void QuietUserInterface() {
    struct NullBuffer : std::streambuf {
        int overflow(int c) override { return c; }
    };
    static NullBuffer buffer;
    static std::ostream nowhere(&buffer);
    static const bool installed = [] {
        ui::SetServices(std::make_shared<ui::ConsoleServices>(nowhere, ui::ConsoleOptions{}));
        return true;
    }();
    (void)installed;
}

}  // namespace fuzz
