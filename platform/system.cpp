// Console pause and the known folders.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <pwd.h>
#include <unistd.h>

#include "platform.h"

namespace platform {

namespace {

constexpr std::streamsize kLongestAnswer = 1 << 20;  // characters

}  // namespace

bool wait_for_enter(std::istream& in) {
    // Once the stream has failed, ignore returns at once, so unattended runs never hang.
    in.ignore(kLongestAnswer, '\n');
    return in.gcount() > 0;
}

bool pause(std::string_view prompt, std::istream& in, std::ostream& out) {
    out << prompt << '\n';
    out.flush();
    return wait_for_enter(in);
}

bool pause(std::string_view prompt) { return pause(prompt, std::cin, std::cout); }

namespace {

bool outputWasClosed = false;  // standard output was closed at the start

}  // namespace

void hold_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == STDOUT_FILENO) outputWasClosed = true;
        // open() takes the lowest free number: this one.
        const int held = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != fd) ::close(held);
    }
}

bool console_written(std::string_view program) {
    if (outputWasClosed) {
        std::cerr << program << ": the console output could not be written (" << std::strerror(EBADF) << ").\n";
        std::cerr.flush();
        return false;
    }
    errno = 0;
    std::cout.flush();
    int reason = errno;
    const bool lost = !std::cout.good() || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (!lost) return true;
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        reason = EBADF;
    } else if (reason == 0) {
        // The failed write was long ago and its errno is gone: one more line end tells what
        // standard output does now (a full device, a pipe no one reads).
        void (*was)(int) = std::signal(SIGPIPE, SIG_IGN);
        errno = 0;
        if (::write(STDOUT_FILENO, "\n", 1) < 0) reason = errno;
        std::signal(SIGPIPE, was);
    }
    std::cerr << program << ": the console output could not be written"
              << (reason != 0 ? std::string(" (") + std::strerror(reason) + ")" : std::string()) << ".\n";
    std::cerr.flush();
    return false;
}

namespace {

fs::path home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Services and cron jobs may run without HOME.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir &&
        *result->pw_dir)
        return result->pw_dir;
    throw std::runtime_error("cannot find the home folder: HOME is not set");
}

}  // namespace

fs::path documents_folder() {
    fs::path folder;
    if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && *docs)
        folder = docs;
    else
        folder = home_folder() / "Documents";
    fs::create_directories(folder);
    return folder;
}

fs::path program_folder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

}  // namespace platform
