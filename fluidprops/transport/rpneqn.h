// The evaluate mode of RPNEQN: one compiled section of a slot's equation-language program
// (EQNPROG, compiled by fluidfile/rpncompile.h) at temperature T (K) and density D (mol/L).
#pragma once

#include <string>

namespace veltrix {

// mode 0: the value section (1..15) of slot leaves on its stack; sections 2..5 run after
// section 1 and sections 7..9 after section 6 when those hold commands. x is the composition
// of "CV", "CP" and "SND" (1-based; may be null for a reference slot), eta the viscosity
// pushed by "ETA". T <= 0, D < 0 or an empty section give 0 without an error; failures are
// error 691 and return the result of the passes completed before.
double RPNEQN(int mode, int slot, int section, double t, double d, const double* x, double eta, int& errcode,
              std::string& errmsg);

// The section of slot k at (T, D) for the slot alone, as the transport models evaluate it.
double RPNPURE(int k, int section, double t, double d, double eta, int& errcode, std::string& errmsg);

// Empties the programs' variable and constant cells, which nothing but their own stores
// changes, not even a new setup (tests).
void resetEqnCells();

}  // namespace veltrix
