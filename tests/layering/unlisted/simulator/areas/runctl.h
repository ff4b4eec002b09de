// Seeded faults: a work area declared extern, and a shared area exported from another header.
#pragma once

namespace frimo {

struct RunlogArea {
    int lines = 0;
};
extern RunlogArea RUNLOG;

struct HxresArea {
    double q = 0;
};
inline HxresArea HXRES{};

}  // namespace frimo
