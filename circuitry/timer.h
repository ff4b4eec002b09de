// The instantiation timer and its exception: a bound on the time one design construction takes.
#pragma once

#include <cstdint>

namespace orvik {

// Thrown when the armed instantiation timer has run past its limit.
struct TB {};

struct TIMER {
    bool running = false;
    std::int64_t started_at = 0;  // calendar seconds at arming
    int limit = 200;              // seconds

    void start();
    // True (with the console line) once more than `limit` seconds have passed since start.
    bool expired() const;
    void reset() { running = false; }
};

inline TIMER INSTANTIATION_TIMER;

}  // namespace orvik
