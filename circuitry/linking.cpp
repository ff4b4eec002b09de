#include "linking.h"

#include <ctime>
#include <iostream>

#include "orvik_state.h"
#include "timer.h"

namespace orvik {

namespace {
TIMER INSTANTIATION_TIMER;
}  // namespace

void TIMER::start() {
    running = true;
    started_at = static_cast<std::int64_t>(std::time(nullptr));
}

bool TIMER::expired() const {
    if (!running) return false;
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    if (now - started_at > limit) {
        std::cout << "ERROR: exceeded maximum time, aborting instantiation!" << std::endl;
        return true;
    }
    return false;
}

void check_instantiation_time() {
    if (INSTANTIATION_TIMER.expired()) throw TB{};
}

void reset_instantiation_timer() { INSTANTIATION_TIMER = TIMER{}; }

void arm_instantiation_timer(int limit, std::int64_t ago) {
    INSTANTIATION_TIMER.start();
    INSTANTIATION_TIMER.limit = limit;
    INSTANTIATION_TIMER.started_at -= ago;
}

void link_tubes(int a, int b) {
    check_instantiation_time();
    const int n = PARAMS.NUMBEROFTUBES;
    if (b >= 0 && b < n) ORVIK.current[b].succ = a;
    if (a >= 0 && a < n) ORVIK.current[a].pred = b;
}

void move_tube_between(int a, int b, int t) {
    const int n = PARAMS.NUMBEROFTUBES;
    const int p = t >= 0 && t < n ? ORVIK.current[t].pred : -1;
    const int s = t >= 0 && t < n ? ORVIK.current[t].succ : -1;
    link_tubes(s, p);
    link_tubes(t, a);
    link_tubes(b, t);
}

void route_between(int a, int b, int w) {
    check_instantiation_time();
    if (a == b || w <= 0) return;
    const int ra = a / w, ca = a % w, rb = b / w, cb = b % w;
    const int h = (ra > rb ? ra - rb : rb - ra) + 1, br = (ca > cb ? ca - cb : cb - ca) + 1;
    const int dr = rb > ra ? w : -w, dc = cb > ca ? 1 : -1;
    int c = a;
    auto step = [&](int d) {
        link_tubes(c + d, c);
        c += d;
    };
    if (h == 1) {
        while (c != b) step(dc);
        return;
    }
    if (br == 1) {
        while (c != b) step(dr);
        return;
    }
    if (br > 2 || h > 2) {
        const int cs = (br - 1) / 2, qs = (h - 1) / 2;
        const int r = ORVIK.random.next();
        if (r % (cs + qs) < cs) {
            for (int k = 0; k < h - 1; ++k) step(dr);
            step(dc);
            for (int k = 0; k < h - 1; ++k) step(-dr);
            step(dc);
        } else {
            for (int k = 0; k < br - 1; ++k) step(dc);
            step(dr);
            for (int k = 0; k < br - 1; ++k) step(-dc);
            step(dr);
        }
        route_between(c, b, w);
        return;
    }
    // A 2 x 2 square from corner to corner: a zig-zag with one diagonal step.
    const int r = ORVIK.random.next();
    const int x = r % 2 ? a + dc : b - dc;
    const int y = r % 2 ? b - dc : a + dc;
    link_tubes(x, a);
    link_tubes(y, x);
    link_tubes(b, y);
}

}  // namespace orvik
