#include "engine/prefs/FolderLock.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& dir, std::string& holder) {
    Release();
    const std::string file = (dir / "prefs.lock").string();
    bool writable = true;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        // A lock on a file opened for reading still excludes the others.
        writable = false;
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) return Result::Unavailable;
    // flock, not fcntl: SQLite's own fcntl locks on the store must not mix with this one, and a
    // flock is not dropped when some other descriptor of the file is closed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        if (error != EWOULDBLOCK) return Result::Unavailable;
        const long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
        holder = pid > 0 ? "process " + std::to_string(pid) : "";
        return Result::HeldElsewhere;
    }
    if (writable) {
        // Only to name the owner to a second copy; nothing depends on it being written.
        const std::string pid = std::to_string(::getpid()) + "\n";
        [[maybe_unused]] const bool named =
            ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    }
    fd_ = fd;
    return Result::Held;
}

void FolderLock::Release() {
    // Closing drops the lock; an explicit unlock would also drop it for a forked child that
    // shares this descriptor.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
