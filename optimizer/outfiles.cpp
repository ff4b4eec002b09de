/*
 * Replaces a result file in one step: put_all fills a temporary beside the target, and
 * write_file_or_stop renames it into place. Errors travel as errno values to the stop lambda,
 * which throws them as RunStop.
 */
#include "outfiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <unistd.h>

#include "evaluation.h"

namespace fs = std::filesystem;

namespace orvik {

namespace {

// Writes and closes; the first failing step's errno, or 0.
int put_all(const fs::path& path, std::string_view text) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return errno ? errno : EIO;
    int e = 0;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) e = errno ? errno : EIO;
    if (!e && std::fflush(f) != 0) e = errno ? errno : EIO;
    // Closes even after a failed write, but an earlier error keeps precedence over the one from
    // closing.
    if (std::fclose(f) != 0 && !e) e = errno ? errno : EIO;
    return e;
}

}  // namespace

std::string shown_path(const fs::path& p) {
    std::error_code ec;
    const fs::path a = fs::absolute(p, ec);
    return (ec ? p : a).lexically_normal().string();
}

void write_file_or_stop(const fs::path& path, std::string_view text) {
    auto stop = [&](int e) { throw RunStop("Cannot write " + shown_path(path) + ": " + std::strerror(e) + "."); };
    std::error_code ec;
    // Does not follow a link, so a link is seen as one and written through, not replaced.
    const fs::file_status st = fs::symlink_status(path, ec);
    const bool in_place = fs::exists(st) && !fs::is_regular_file(st);
    if (in_place) {
        if (fs::is_directory(fs::status(path, ec))) stop(EISDIR);
        if (const int e = put_all(path, text)) stop(e);
        return;
    }
    fs::path temp = path;
    // The same folder keeps the rename within one file system.
    temp += ".part" + std::to_string(::getpid());
    if (const int e = put_all(temp, text)) {
        fs::remove(temp, ec);
        stop(e);
    }
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        stop(ec.value());
    }
}

}  // namespace orvik
