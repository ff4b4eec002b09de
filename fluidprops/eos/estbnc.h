// Estimated mixing rule of a pair that the binary-parameter file does not hold.
#pragma once

#include <string>

namespace veltrix {

// Estimates the rule of the pair entry (i, j) from the two fluids' families and constants and
// keeps its reference text under pair number p. The messages (-117, or 117 when no estimate
// can be trusted) are recorded in the saving mode; the pair always gets a rule.
void ESTBNC(int i, int j, int p, int& errcode, std::string& errmsg);

}  // namespace veltrix
