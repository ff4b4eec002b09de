// Where a single fluid's saturation line ends, and its states next to the end. The equation of
// state's own critical point lies a little off the fluid file's (above or below it in T, some
// 1e-4 of pc off in P): the line ends where its phases merge on the equation, or, where that is
// above the file's critical temperature, at the file's critical temperature. SATT and SATP answer
// up to that one end and refuse past it. Compositions are 1-based.
#pragma once

namespace veltrix {

// The end of the line: its temperature, pressure and both densities (equal where the phases
// merge there); from: the lower end of the range the near-end solvers below serve (0.999 of the
// file's critical temperature, where the fitted curves stop) and the saturation pressure there.
struct SatLineEnd {
    double t = 0, p = 0, dl = 0, dv = 0;
    double tfrom = 0, pfrom = 0;
};

// The end of the line of the single component icomp of z, found once for the library's
// generation; false where the component has none of its own (no Helmholtz equation, a
// pseudo-pure fluid, no critical point of the equation next to the file's): the file's
// critical point then ends it. Sets the gas constant of z.
bool pureLineEnd(int icomp, const double* z, SatLineEnd& end);

// The saturation state at t between 0.999 of the file's critical temperature and the end:
// Newton steps on both densities (equal pressures and Gibbs energies) from the densities
// interpolated in sqrt(1 - T/Tc) between the state at 0.999 Tc and the equation's critical point.
bool pureNearEndAtT(int icomp, const double* z, double t, double& p, double& dl, double& dv);

// The same at p: T by regula falsi between 0.999 Tc and the end over pureNearEndAtT.
bool pureNearEndAtP(int icomp, const double* z, double p, double& t, double& dl, double& dv);

}  // namespace veltrix
