// Library-wide re-entry words of the saturation and flash routines. The saturation core
// falls back on SATT, SATP and TPFLSH, which in turn call the core; these words keep those
// calls from recursing. All are cleared by the state reset (clearSatState in satcache.h).
#pragma once

namespace veltrix {

struct SatstateArea {
    int satnest = 0;    // raised by SATT and SATP around their call of the core; nested calls return at once
    int satcore = 0;    // 1 while the core asks SATT, SATP or TPFLSH for its fall-back result
    int FLSHNEST = 0;   // raised by TPFL2 around its core calls; TPFLSH returns at once while > 0
    int satlinesw = 0;  // set around the core call of the TP/TD/PD flash: no melting or sublimation line result is final
    int splnbusy = 0;   // 1 while the phase-boundary spline fit runs (it calls the core meanwhile)
};
inline SatstateArea SATSTATE;

}  // namespace veltrix

namespace veltrix {

// Words of the phase-boundary spline fit, answered here as "no splines fitted" until the fit
// exists: splnset 0, critfail 0.
inline int splinesFitted() { return 0; }
inline int splineCritFail() { return 0; }

}  // namespace veltrix
