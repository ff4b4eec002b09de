// Property root finder: solves property(variable) = target, the variable being the
// temperature or the density at fixed temperature, through ROOTSTEP.
#pragma once

#include <string>
#include <string_view>

#include "core/rootstep.h"

namespace veltrix {

// Forgets the finder's search state (tests).
void resetRootfind();

// code: "HLA" "ELA" "SLA" "PVA" "PLA" "PMA" "PSA" "DLA" "DVA" "D1" "D2" "A" "ML", or a blank
// code with iprop (5 E, 8 H, 16 P, 19 S) naming a property at (T, D); iprop2 serves "ML".
// nderiv 0/1/2: the property, its first or second derivative in the variable, equals target.
// tvar 1: the variable is T; 0: it is D at the given T. start: seed kind 0, 1, 3, 4, 11, 12,
// 21. xform 0 none, 1 ln x, 2 1000/x; fform 0 value-target, 1 ln(value/target),
// 2 1000/(value-target). t, d: the state (the variable holds its start value). value: the
// property at the last evaluated state. phase is not read. z is 1-based.
// Errors: 601 unknown code, 151 no convergence in 50 passes (T = 300 when tvar = 1).
void ROOTFIND(std::string_view code, int iprop, int iprop2, double target, const double* z, int phase, int nderiv,
              int tvar, int start, int xform, int fform, double& t, double& d, double& value, int& errcode,
              std::string& errmsg);

}  // namespace veltrix
