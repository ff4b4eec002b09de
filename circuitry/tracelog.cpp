/*
 * Writes the trace file and sizes the design arrays for a tube count. A null f_ marks a log that
 * is closed or has failed, and write, cycle and close then do nothing.
 */
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "orvik_state.h"

namespace orvik {

bool TraceLog::open_new(const std::string& path) {
    close();
    path_ = path;
    failure_.clear();
    errno = 0;
    f_ = std::fopen(path.c_str(), "w");
    if (!f_) fail(errno);
    return f_ != nullptr;
}

void TraceLog::fail(int error) {
    if (f_) std::fclose(f_);
    f_ = nullptr;
    // The first failure message stays until open_new clears it.
    if (!failure_.empty()) return;
    std::error_code ec;
    const auto shown = std::filesystem::absolute(path_, ec);
    failure_ = "Cannot write " + (ec ? path_ : shown.string()) + ": " + std::strerror(error ? error : EIO) + ".";
}

void TraceLog::close() {
    if (!f_) return;
    errno = 0;
    const int closed = std::fclose(f_);
    f_ = nullptr;
    if (closed != 0) fail(errno);
}

void TraceLog::write(const std::string& text) {
    if (!f_) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) fail(errno);
}

void TraceLog::cycle() {
    if (!f_) return;
    errno = 0;
    const int closed = std::fclose(f_);
    f_ = nullptr;
    if (closed != 0) return fail(errno);
    errno = 0;
    // Append mode keeps what was written before the close; "w" would empty the file.
    f_ = std::fopen(path_.c_str(), "a");
    if (!f_) fail(errno);
}

int bits_per_tube_for(int n) {
    if (n < 1) return 1;
    // The 0.005 keeps exact powers of two from rounding down: n = 8 gives floor(3.007) + 1 = 4.
    return static_cast<int>(std::floor((std::log(static_cast<double>(n)) + 0.005) / std::log(2.0))) + 1;
}

void size_design_arrays(int n) {
    ORVIK.current.assign(n, TUBE{});
    ORVIK.work.assign(n, TUBE{});
    ORVIK.saved.assign(n, TUBE{});
    ORVIK.current_roots = ORVIK.work_roots = ORVIK.saved_roots = -1;
    ORVIK.tube_count_odd = n % 2;
    const int b = bits_per_tube_for(n);
    ORVIK.bits_per_tube = b;
    // Rounds up to whole groups of eight bits: 20 tubes at 5 bits make 100 bits, hence 13.
    ORVIK.packed_length = (b * n + 7) / 8;
}

}  // namespace orvik
