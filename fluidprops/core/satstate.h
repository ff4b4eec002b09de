// Library-wide re-entry words of the saturation and flash routines. The saturation core
// falls back on SATT, SATP and TPFLSH, which in turn call the core; these words keep those
// calls from recursing. All are cleared by the state reset (registered in satcache.cpp).
#pragma once

#include "core/splnstate.h"

namespace veltrix {

struct SatstateArea {
    int satnest = 0;   // raised by SATT and SATP around their call of the core; nested calls return at once
    int satcore = 0;   // 1 while the core asks SATT, SATP or TPFLSH for its fall-back result
    int FLSHNEST = 0;  // raised by TPFL2 around its core calls; TPFLSH returns at once while > 0
    int satlinesw =
        0;             // set around the core call of the TP/TD/PD flash: no melting or sublimation line result is final
    int splnbusy = 0;  // 1 while the phase-boundary spline fit runs (it calls the core meanwhile)
};
inline SatstateArea SATSTATE;

}  // namespace veltrix

namespace veltrix {

// Words of the phase-boundary spline fit read by the solvers: splnset (1 while splines of the
// current mixture are fitted), critfail and pmaxfail (the statuses of the critical and the
// maximum-pressure point; 0 when found or when nothing is fitted).
inline int splinesFitted() { return SPLNDATA.iavail; }
inline int splineCritFail() { return SPLNDATA.crit.status; }
inline int splinePmaxFail() { return SPLNDATA.pmax.status; }

}  // namespace veltrix
