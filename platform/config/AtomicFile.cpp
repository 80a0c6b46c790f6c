/*
 * Writes and reads whole files. The writer fills a temporary beside the target, flushes and closes
 * it, and only then renames it over the target, so a failure before the rename leaves the old
 * contents in place. Both calls return false with a message that names the path.
 */
#include "platform/config/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

// Reads errno, so call it straight after the failing call, before a cleanup such as close can
// overwrite it.
std::string Errno(const char* what, const std::filesystem::path& p) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

// Unique within the process and across processes, so two writers never share a temporary.
std::filesystem::path TempPathFor(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    // The temporary lies in the target's own folder, so the rename stays within one file system:
    // a.xml becomes a.xml.tmp41_0 in process 41.
    std::filesystem::path tmp = target;
    tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    return tmp;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    std::error_code ec;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot create folder " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    const std::filesystem::path tmp = TempPathFor(target);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Errno("cannot create", tmp);
        return false;
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // A write may take fewer bytes than asked: with 10 left and 4 taken, 6 remain for the next
        // round.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Errno("cannot write", tmp);
            ::close(fd);
            std::filesystem::remove(tmp, ec);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (::fsync(fd) != 0) {
        error = Errno("cannot flush", tmp);
        ::close(fd);
        std::filesystem::remove(tmp, ec);
        return false;
    }
    if (::close(fd) != 0) {
        error = Errno("cannot close", tmp);
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        error = "cannot replace " + target.string() + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = Errno("cannot open", path);
        return false;
    }
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, not on in, so it reads as empty bytes and true.
    ss << in.rdbuf();
    if (in.bad()) {
        error = Errno("cannot read", path);
        return false;
    }
    bytes = std::move(ss).str();
    return true;
}
