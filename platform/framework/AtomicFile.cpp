/*
 * Replaces files by renaming a finished temporary over them, and clears away temporaries that a
 * killed writer left. WriteFileAtomically resolves links first, then writes, flushes, closes and
 * renames in that order; a failure after the temporary exists removes it again and reports the
 * reason. The process id that TempPathFor puts in the name is what RemoveStaleTemporaries reads
 * back through IsTemporaryNameOf to ask ProcessIsAlive.
 */
#include "platform/framework/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Errno(const char* what, const fs::path& p, int err) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(err);
}

// Unique within the process and across processes, so two writers never share a temporary;
// the process id also lets a later run tell a killed writer's leftover from a live one's.
fs::path TempPathFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    fs::path tmp = target;
    tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    return tmp;
}

}  // namespace

fs::path ResolveWriteTarget(const fs::path& path) {
    fs::path current = path;
    std::error_code ec;
    // A loop of links ends here like the system's own limit would end it.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(current, ec)); ++hops) {
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) break;
        // A relative link counts from its own folder: /data/cur pointing to v2/a.bin gives
        // /data/v2/a.bin.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current.lexically_normal();
}

bool WriteFileAtomically(const fs::path& given, std::string_view bytes, std::string& error) {
    const fs::path target = ResolveWriteTarget(given);
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        error = "cannot replace " + target.string() + ": it is a folder";
        return false;
    }
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot create folder " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    // Beside the target, because a rename cannot cross file systems.
    const fs::path tmp = TempPathFor(target);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Errno("cannot create", tmp, errno);
        return false;
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    int err = 0;
    const char* step = "cannot write";
    while (left > 0) {
        // write may take fewer bytes than asked: of 10000 it may accept 4096, and the loop goes on
        // with the other 5904.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Must come before the rename; otherwise a crash could leave the target's name on data that
    // never reached the disk.
    if (!err && ::fsync(fd) != 0) {
        err = errno;
        step = "cannot flush";
    }
    // The descriptor is closed even after a failure, and !err keeps the first error as the one
    // reported.
    if (::close(fd) != 0 && !err) {
        err = errno;
        step = "cannot close";
    }
    if (err) {
        error = Errno(step, tmp, err);
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        // Built before the removal below, which overwrites ec.
        error = "cannot replace " + target.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool ReadWholeFile(const fs::path& path, std::string& bytes, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = "cannot read " + path.string() + ": it is a folder, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = Errno("cannot open", path, errno);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file sets failbit on ss but not badbit on in, so it counts as read and yields empty
    // bytes.
    if (in.bad()) {
        error = Errno("cannot read", path, errno);
        return false;
    }
    bytes = std::move(ss).str();
    return true;
}

bool IsTemporaryNameOf(const std::string& name, const std::string& targetName, pid_t& pid) {
    const std::string prefix = targetName + ".tmp";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    long long id = 0;
    // from_chars accepts a minus sign, which the id <= 0 test rejects, and reports an overflowing
    // number in ec. For target a.dat, a.dat.tmp123_4 gives 123, while a.dat.tmp123_ and
    // a.dat.tmp12x are refused.
    const auto [after, ec] = std::from_chars(first, last, id);
    if (ec != std::errc() || after == first || id <= 0 || id > INT32_MAX) return false;
    // "<pid>" alone (older writers) or "<pid>_<n>".
    if (after != last) {
        if (*after != '_' || after + 1 == last) return false;
        for (const char* c = after + 1; c != last; ++c)
            if (*c < '0' || *c > '9') return false;
    }
    pid = static_cast<pid_t>(id);
    return true;
}

bool ProcessIsAlive(pid_t pid) {
    // kill with zero or a negative id addresses process groups, not one process. Signal 0 below
    // checks without sending anything.
    if (pid <= 0) return false;
    // EPERM: the process exists but belongs to someone else.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

int RemoveStaleTemporaries(const fs::path& target) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();
    std::error_code ec;
    int removed = 0;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        pid_t pid = 0;
        if (!IsTemporaryNameOf(it->path().filename().string(), name, pid)) continue;
        // When a new process has taken over the id of a dead writer, the leftover is kept: better
        // that than deleting the file of a live writer.
        if (pid == ::getpid() || ProcessIsAlive(pid)) continue;
        std::error_code rec;
        if (it->is_regular_file(rec) && fs::remove(it->path(), rec)) ++removed;
    }
    return removed;
}
