// The compile modes of RPNEQN: an equation-language block of an open fluid file becomes
// sections of the slot's compiled program (EQNPROG, core/eqnprog.h). The evaluate mode is in
// transport/rpneqn.h.
//
// Modes and the section markers they accept: -1 viscosity ("$VR" 1, "$DG" 2, "$VV" 3,
// "$RF" 4, "$CE" 5), -2 thermal conductivity ("$VR" 6, "$DG" 7, "$RF" 8, "$CE" 9), -3 critical
// enhancement ("$CE" 10), 1..5 user function k ("$FN" 10 + k). The unit is positioned at the
// block's first line and left after its last coefficient line. Failures are error 691 with
// the failure as its text; function value 0.
#pragma once

#include <string>

#include "recio.h"

namespace veltrix {

double RPNEQN(int mode, int slot, recio::InFile& unit, int& errcode, std::string& errmsg);

}  // namespace veltrix
