#include "run_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <platform.h>

namespace orvik {

namespace {

constexpr const char* kLockFile = "orvik.lock";

// The process that holds the lock, as it wrote itself into the file ("" when it has not yet).
std::string holder(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

// True when fd is still the file at path: a run that ends removes its lock file, and one that
// locked the removed file holds nothing.
bool still_there(int fd, const std::string& path) {
    struct stat open_file {
    }, named{};
    return ::fstat(fd, &open_file) == 0 && ::stat(path.c_str(), &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
}

}  // namespace

RunLock::RunLock() {
    std::error_code ec;
    path_ = std::filesystem::absolute(platform::resolve_for_create(kLockFile), ec).string();
    // A run that ends removes the file while it holds it: locking a file just removed is tried again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            std::string pid = holder(fd);
            // The holder writes its number just after it locks.
            for (int wait = 0; pid.empty() && wait < 50; ++wait) {
                ::usleep(2000);
                pid = holder(fd);
            }
            ::close(fd);
            if (error != EWOULDBLOCK) return;  // no locks here (some network folders): no refusal
            refused_ = "another Orvik run is using this folder" + (pid.empty() ? "" : " (process " + pid + ")");
            return;
        }
        if (!still_there(fd, path_)) {
            ::close(fd);
            continue;
        }
        // Held all the same when the number cannot be written: another run's message lacks it.
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0) {
            const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
            (void)written;
        }
        fd_ = fd;
        return;
    }
}

RunLock::~RunLock() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
}

}  // namespace orvik
