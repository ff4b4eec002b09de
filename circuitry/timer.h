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

// The instantiation timer INSTANTIATION_TIMER, private to linking.cpp. The run never arms it,
// so a construction ends by TB only after a test has armed it.
// Throws TB (after the console line) once the armed timer has run past its limit.
void check_instantiation_time();
// Back to its start: not armed, the default limit.
void reset_instantiation_timer();
// Arms it with `limit` seconds, as if it had been armed `ago` seconds before now.
void arm_instantiation_timer(int limit, std::int64_t ago);

}  // namespace orvik
