// LASTCALL: look-up (mode 1) and store (mode 2) of the previous string-driven call's state.
#pragma once

#include <string>

namespace veltrix {

inline constexpr int kVxNoUnits = -98765;  // no unit system: the next look-up misses

// The converted inputs, T, P, D, the flash option, the upper-cased input string and the
// internal composition travel in VXCALL. Look-up: VXCALL.cacheValid stays 1 only on a hit,
// which restores T, P, D into VXCALL and Dl, Dv, q, x, y, x3 (x[1..numcomp] ...), errcode
// and errmsg from the entry. Store: keeps the key and the state (errcode 0). errcode is 0 on
// return of both; any other mode does nothing.
void LASTCALL(int mode, int iUnits, int iMass, int iFlag, double* x, double* y, double* x3, double& q, double& dl,
              double& dv, int& errcode, std::string& errmsg);

// The stored entry's unit system (kVxNoUnits while none is stored) and converted first input;
// and the entry forgotten (tests).
int lastCallUnits();
double lastCallInput1();
void resetLastCall();

}  // namespace veltrix
