// Child programs started the way the original system's spawn did: argument vector, no shell.
#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes the descriptor on scope exit.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Keeps fd off 0..2 so the child's dup2 onto the standard descriptors cannot clobber another
// source descriptor (possible when the parent runs with a standard descriptor closed).
int above_standard(int fd) {
    if (fd < 0 || fd > 2) return fd;
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

int open_cloexec(const char* path, int flags) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return above_standard(fd);
}

int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Killed by a signal: report it the way shells do.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

int run_child(const fs::path& program, const std::vector<std::string>& args, const ChildIo& io) {
    fs::path exe = program;
    if (program.is_relative()) {
        auto found = resolve_existing(program.string());
        if (!found) return -1;
        exe = *found;
    }

    Fd in(open_cloexec(io.stdin_file ? io.stdin_file->c_str() : "/dev/null", O_RDONLY));
    if (in.get() < 0) return -1;
    Fd out;
    if (io.stdout_file) {
        out.reset(open_cloexec(io.stdout_file->c_str(), O_WRONLY | O_CREAT | O_TRUNC));
        if (out.get() < 0) return -1;
    }

    // Tells the parent whether exec happened: closed by exec, or carries the child's errno.
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) < 0) return -1;
    Fd report_read(above_standard(pipe_fds[0]));
    Fd report_write(above_standard(pipe_fds[1]));
    if (report_read.get() < 0 || report_write.get() < 0) return -1;

    // Everything the child needs is built before fork: only async-signal-safe calls after it.
    // A relative program is found from the parent's folder, not the child's.
    if (io.working_dir && exe.is_relative()) exe = fs::absolute(exe);
    std::string exe_string = exe.string();
    std::string dir_string = io.working_dir ? io.working_dir->string() : std::string();
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(exe_string.data());
    std::vector<std::string> arg_copies(args);
    for (std::string& arg : arg_copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // Otherwise our buffered output could appear after the child's.
    std::cout.flush();
    std::fflush(nullptr);

    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int error = 0;
        if (::dup2(in.get(), STDIN_FILENO) < 0) error = errno;
        if (!error && out.get() >= 0 && ::dup2(out.get(), STDOUT_FILENO) < 0) error = errno;
        if (!error && !dir_string.empty() && ::chdir(dir_string.c_str()) < 0) error = errno;
        if (!error) {
            ::execv(argv[0], argv.data());
            error = errno;
        }
        ssize_t written;
        do written = ::write(report_write.get(), &error, sizeof error);
        while (written < 0 && errno == EINTR);
        ::_exit(127);
    }

    report_write.reset();
    int child_error = 0;
    ssize_t got;
    do got = ::read(report_read.get(), &child_error, sizeof child_error);
    while (got < 0 && errno == EINTR);
    int status = wait_for(pid);
    return got > 0 ? -1 : status;
}

}  // namespace platform
