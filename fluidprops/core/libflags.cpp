/*
 * Keeps the calorie and Btu factors in step, and records each debug log path once in the shared
 * LIBFLAGS area.
 */
#include "core/libflags.h"

namespace veltrix {

void setCalorie(int v) {
    LibflagsArea& f = LIBFLAGS;
    if (v == 0)
        f.calorie = 4.184;
    else if (v == 1)
        f.calorie = 4.1868;
    // Runs for every v, also one that keeps the calorie: 4.184 gives a btu of about 1.05435,
    // 4.1868 about 1.05506.
    f.btu = f.calorie * 0.25199576111111116;
}

void registerLogFile(const std::string& path) {
    // Paths are compared as plain text, so a repeated path is not added twice, but two spellings
    // of one file count as two entries.
    for (const std::string& p : LIBFLAGS.logsCreated)
        if (p == path) return;
    LIBFLAGS.logsCreated.push_back(path);
}

}  // namespace veltrix
