// Critical point of the loaded fluid system at a composition: the component's own constants,
// the phase-boundary result, a predefined mixture's values or the critical-line estimate.
// Compositions are 1-based (x[1..numcomp]).
#pragma once

#include <string>

namespace veltrix {

// Entry value of errcode that makes CRTHMX skip the phase-boundary spline results.
inline constexpr int kCrtSkipSplines = -999999;

// Tc (K), Pc (kPa), Dc (mol/l). errcode is read on entry (kCrtSkipSplines) and then set to the
// routine's own result.
void CRTHMX(const double* x, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg);
// The same with the pressure of the critical-line estimate left to the caller: *pending true
// when pc is not set and criticalPressure forms it (no record of its own at a usable
// composition), false when every value is set.
void CRTHMX(const double* x, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg, bool* pending);
// The estimate's pressure at its temperature and density (before they are made usable).
void criticalPressure(const double* x, double tc, double dc, double& pc);

}  // namespace veltrix
