// Density from temperature and pressure on a requested side of the phase diagram, and the
// bracket search and bounded Newton solver that go with it. Compositions are 1-based.
#pragma once

#include <string>

#include "veltrix.h"

#include "core/rootstep.h"

namespace veltrix {

// Forgets the solver's history records (tests).
void resetTprho();

// Five-try bracket search for side j (kphLiquid, kphVapour) on records in the layout of
// ROOTSTEP; b (= -ln D) becomes the middle of the first bracket found and is left unchanged
// when none is found; nothing happens when both flags are already set.
void RHOBRACK(double t, double p, const double* x, int j, double* xrec, double* frec, double& b, double tc, double dc,
              bool& negknown, bool& posknown);

// Newton steps kept inside [dlow, dhigh] (either order). errcode 0 or 151; errmsg blank.
void TPRHOB(double t, double p, double dlow, double dhigh, const double* x, double& d, int& errcode,
            std::string& errmsg);

}  // namespace veltrix
