// True critical point of a mixture from its equation of state (limit of stability where the
// cubic term of the tangent-plane expansion vanishes). Compositions are 1-based (z[1..numcomp]).
#pragma once

#include <string>

namespace veltrix {

// t (K), p (kPa), d (mol/L): a first estimate on entry (CRITP's values are taken when
// t <= 0 or t > 5000), the critical point on return, or the last iterate after a failure
// (error 151, or the code of a failed density/fugacity evaluation at the base point).
// A single component returns its stored critical constants.
void CRTPNT(const double* z, double& t, double& p, double& d, int& errcode, std::string& errmsg);

}  // namespace veltrix
