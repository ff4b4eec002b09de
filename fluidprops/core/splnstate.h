// The phase-boundary splines of the current mixture: the traced boundary nodes, one natural
// cubic spline per stored quantity against ln D of the bulk phase, and the extremes derived
// from them. Written only by the spline fit; emptied by the state reset from level 1.
#pragma once

#include <array>

#include "vxtypes.h"

namespace veltrix {

// Node rows (1-based; row 0 unused) and quantities per node: 0 ln D of the bulk phase (the
// abscissa), 1..n ln x of the incipient phase, n+1 ln T, n+2 ln P, n+3 ln D of the incipient
// phase, n+4 H and n+5 S of the bulk phase (n = numcomp).
inline constexpr int kSplnRows = 600, kSplnQty = kMaxComp + 6;
// Statuses of the extremes when not found.
inline constexpr int kSplnNoCrit = 999, kSplnNoTmax = 992, kSplnNoPmax = 993;

struct SplnPoint {
    double t = 0, p = 0, d = 0;
    int status = 0;
};

struct SplndataArea {
    int nnodes = 0;  // 0 when no boundary is stored
    int iavail = 0;  // 1 after a successful fit
    // Every writer of node or y2 sets tables: a clear empties the tables only when it is set.
    bool tables = false;
    std::array<std::array<double, kSplnQty>, kSplnRows + 1> node{};
    std::array<std::array<double, kSplnQty>, kSplnRows + 1> y2{};  // quantity 0 unused
    std::array<double, kMaxComp + 1> zfit{};                       // 1-based; all 0 when none
    double dtmax = 0, dtmin = 0;  // densities of the temperature maximum and a later minimum
    SplnPoint crit, tmax, pmax;
};
inline SplndataArea SPLNDATA;

// Reset in place: the tables are large, and untouched since the last clear unless marked.
inline void clearSplndata() {
    SplndataArea& s = SPLNDATA;
    if (s.tables) {
        for (auto& row : s.node) row.fill(0);
        for (auto& row : s.y2) row.fill(0);
        s.tables = false;
    }
    s.nnodes = s.iavail = 0;
    s.zfit.fill(0);
    s.dtmax = s.dtmin = 0;
    s.crit = s.tmax = s.pmax = SplnPoint{};
}

}  // namespace veltrix
