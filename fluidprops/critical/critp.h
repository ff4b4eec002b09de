// Critical parameters and the top of the two-phase region of the current fluid system.
// Compositions are 1-based (z[1..numcomp]).
#pragma once

#include <string>

#include "veltrix.h"

#include "core/libstate.h"

namespace veltrix {

// Non-positive critical values replaced by values no caller divides by zero with.
inline void usablePoint(double& tc, double& pc, double& dc) {
    if (tc <= 0) tc = 100;
    if (pc <= 0) pc = 1;
    if (dc <= 0) dc = 1;
}
// CRITP's answer for the single component i (PURECMP's answer, not 0): its stored point, made
// usable. Inline: every density search asks.
inline void storedCritical(int i, double& tc, double& pc, double& dc) {
    const FluidkArea& k = FLUIDK;
    tc = k.tcrit[i];
    pc = k.pcrit[i];
    dc = k.dcrit[i];
    usablePoint(tc, pc, dc);
}

// CRITP for a density search, which reads the critical pressure only in its supercritical and
// near-critical tests: tc, dc and the record as CRITP gives them; pressure() CRITP's pc, formed
// from the mixture's equation on the first read. z must outlive the object.
struct CriticalPoint {
    double tc = 0, pc = 0, dc = 0;
    double pressure();

    const double* z = nullptr;
    bool pcSet = true;
    double tcEst = 0, dcEst = 0;  // the estimate before it is made usable
};
void CRITPDEFER(const double* z, CriticalPoint& c, int& errcode, std::string& errmsg);

// Mole-fraction mixed constants. sel 1 (also 0 and >= 5): linear densities; 2 mass-weighted;
// 3 volume rule; 4 mass-volume rule; negative: triple-point constants.
void CRTAVG(int sel, const double* z, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg);
// The same without a text: the rules record nothing but the code (999 for a non-positive
// triple-point temperature), so a caller that reads no text need not blank one.
void CRTAVG(int sel, const double* z, double& tc, double& pc, double& dc, int& errcode);

// The point of highest temperature / highest pressure of the phase boundary.
void MAXT(const double* z, double& tm, double& pm, double& dm, int& errcode, std::string& errmsg);
void MAXP(const double* z, double& tm, double& pm, double& dm, int& errcode, std::string& errmsg);

// Moves the critical temperature of every mixture critical point CRITP keeps by dtc, so that
// a test tells an answer served from them from one worked out anew; and the number of kept
// points whose pressure is not formed yet (tests).
void markKeptCritPoints(double dtc);
int pendingCritPoints();

}  // namespace veltrix
