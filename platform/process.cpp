// Child programs started the way the original system's spawn did: argument vector, no shell.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform.h"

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

ChildEnd ended(int status) {
    ChildEnd e;
    if (WIFEXITED(status)) {
        e.kind = ChildEnd::Kind::exited;
        e.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        e.kind = ChildEnd::Kind::signalled;
        e.status = WTERMSIG(status);
    }
    return e;
}

ChildEnd wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return {};
    }
    return ended(status);
}

// Waits at most `limit` seconds; a child still running then is killed. A process descriptor
// wakes us the moment the child ends; without one (old kernels) we poll with a growing pause.
ChildEnd wait_for(pid_t pid, double limit) {
    using clock = std::chrono::steady_clock;
    // A limit past what the clock can hold (some centuries) would overflow to a deadline long
    // gone: it is no limit.
    if (!(limit < 1e9)) return wait_for(pid);
    const auto deadline = clock::now() +
                          std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(limit));
#ifdef SYS_pidfd_open
    Fd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#else
    Fd pidfd;
#endif
    int pause_ms = 1;
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) return ended(status);
        if (got < 0 && errno != EINTR) return {};
        const auto now = clock::now();
        if (now >= deadline) break;
        const auto left_ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        if (pidfd.get() >= 0) {
            pollfd p{pidfd.get(), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::min<long long>(left_ms, 60000)));
        } else {
            ::usleep(static_cast<useconds_t>(std::min<long long>(pause_ms, left_ms)) * 1000);
            pause_ms = std::min(pause_ms * 2, 50);
        }
    }
    ::kill(pid, SIGKILL);
    wait_for(pid);
    ChildEnd e;
    e.kind = ChildEnd::Kind::timed_out;
    return e;
}

// The child being waited for, for a handler of end_child_with_program: 0 when none.
std::atomic<pid_t> waited_child{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe calls: ends the child (when it is still ours and running), then the
// program by the signal it was sent.
extern "C" void end_child_then_program(int sig) {
    const int saved = errno;
    const pid_t child = waited_child.load();
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGTERM);
        constexpr long kStepNs = 10 * 1000 * 1000;
        const long steps = static_cast<long>(kChildGraceSeconds * 1e9 / kStepNs);
        pid_t got = 0;
        for (long i = 0; i < steps && got == 0; ++i) {
            const timespec step{0, kStepNs};
            ::nanosleep(&step, nullptr);
            got = ::waitpid(child, &status, WNOHANG);
        }
        if (got == 0) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    errno = saved;
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Blocks the ending signals for its lifetime, so that a child is never started unseen by the
// handler: between fork and the note of its pid, and in the child until it has its own mask.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kEndingSignals) sigaddset(&set, s);
        ::pthread_sigmask(SIG_BLOCK, &set, &before_);
    }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
    ~EndingSignalsHeld() { release(); }
    void release() const { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_;
};

// Notes the child for the handler while it is waited for.
class WaitedChild {
public:
    explicit WaitedChild(pid_t pid) { waited_child.store(pid); }
    WaitedChild(const WaitedChild&) = delete;
    WaitedChild& operator=(const WaitedChild&) = delete;
    ~WaitedChild() { waited_child.store(0); }
};

}  // namespace

void end_child_with_program() {
    for (int s : kEndingSignals) ::signal(s, end_child_then_program);
}

void lead_own_process_group() { ::setpgid(0, 0); }

void end_process_group(long long leader) {
    if (leader > 0) ::kill(-static_cast<pid_t>(leader), SIGKILL);
}

int run_child(const fs::path& program, const std::vector<std::string>& args, const ChildIo& io) {
    const ChildEnd e = run_child_limited(program, args, io);
    switch (e.kind) {
    case ChildEnd::Kind::exited: return e.status;
    case ChildEnd::Kind::signalled: return 128 + e.status;  // the way shells report it
    default: return -1;
    }
}

ChildEnd run_child_limited(const fs::path& program, const std::vector<std::string>& args, const ChildIo& io,
                           double time_limit) {
    ChildEnd failed;
    auto fail = [&failed](int error) {
        failed.error = error;
        return failed;
    };
    fs::path exe = program;
    if (program.is_relative()) {
        auto found = resolve_existing(program.string());
        if (!found) return fail(ENOENT);
        exe = *found;
    }

    // A file that cannot be opened (a folder of its name) is named: the program itself is fine.
    Fd in(open_cloexec(io.stdin_file ? io.stdin_file->c_str() : "/dev/null", O_RDONLY));
    if (in.get() < 0) {
        failed.file = io.stdin_file ? *io.stdin_file : fs::path("/dev/null");
        return fail(errno);
    }
    Fd out;
    if (io.stdout_file) {
        out.reset(open_cloexec(io.stdout_file->c_str(), O_WRONLY | O_CREAT | O_TRUNC));
        if (out.get() < 0) {
            failed.file = *io.stdout_file;
            return fail(errno);
        }
    }

    // Tells the parent whether exec happened: closed by exec, or carries the child's errno.
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) < 0) return fail(errno);
    Fd report_read(above_standard(pipe_fds[0]));
    Fd report_write(above_standard(pipe_fds[1]));
    if (report_read.get() < 0 || report_write.get() < 0) return fail(errno);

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

    std::optional<EndingSignalsHeld> held(std::in_place);
    pid_t pid = ::fork();
    if (pid < 0) return fail(errno);
    if (pid == 0) {
        held->release();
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

    const WaitedChild noted(pid);
    held.reset();
    report_write.reset();
    int child_error = 0;
    ssize_t got;
    do got = ::read(report_read.get(), &child_error, sizeof child_error);
    while (got < 0 && errno == EINTR);
    const ChildEnd end = time_limit > 0 ? wait_for(pid, time_limit) : wait_for(pid);
    return got > 0 ? fail(child_error) : end;
}

}  // namespace platform
