#include "core/libflags.h"

namespace veltrix {

void registerLogFile(const std::string& path) {
    for (const std::string& p : LIBFLAGS.logsCreated)
        if (p == path) return;
    LIBFLAGS.logsCreated.push_back(path);
}

}  // namespace veltrix
