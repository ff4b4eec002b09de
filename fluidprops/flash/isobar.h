// Single-phase state at given pressure and enthalpy or entropy, next to a saturated state of
// the same side of the dome. Compositions are 1-based.
#pragma once

namespace veltrix {

// Newton steps in temperature along the isobar p (dh/dT = cp, ds/dT = cp/T), each density
// from TPRHO on side kph (1 liquid, 2 vapour) started at the last one; the steps never cross
// the saturation temperature tsat, whose density on that side is dsat. letter 8 enthalpy, 19
// entropy. true with t, d when |property - b| settles below 1e-11 of its scale; false (t, d
// untouched) otherwise, for the general search to take over.
bool ISOBARNEWTON(int letter, double p, double b, const double* z, int kph, double tsat, double dsat, double& t,
                  double& d);

}  // namespace veltrix
