/*
 * Writes a trace log, dropping text while no file is open, and resets the shared ORVIK design
 * arrays for a given tube count.
 */
#include "orvik_state.h"

#include <cmath>

namespace orvik {

bool TraceLog::open_new(const std::string& path) {
    close();
    path_ = path;
    f_ = std::fopen(path.c_str(), "w");
    return f_ != nullptr;
}

void TraceLog::close() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
}

void TraceLog::write(const std::string& text) {
    if (f_) std::fwrite(text.data(), 1, text.size(), f_);
}

void TraceLog::cycle() {
    if (!f_) return;
    std::fclose(f_);
    // Append mode keeps the text written so far, which "w" would erase.
    f_ = std::fopen(path_.c_str(), "a");
}

int bits_per_tube_for(int n) {
    if (n < 1) return 1;
    // 7 gives 3 and 8 gives 4; the 0.005 keeps rounding from losing a bit at powers of two.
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
    ORVIK.packed_length = (b * n + 7) / 8;
}

}  // namespace orvik
