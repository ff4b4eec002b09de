// Saturated states at given enthalpy or internal energy. Compositions are 1-based.
#pragma once

#include <string>

#include "veltrix.h"

namespace veltrix {

// The maximum of the saturated-vapour enthalpy (index 0) and energy (index 1) along the dew
// line: temperature, value and density there. A value of magnitude <= 1e-15 means not found
// yet. Filled by the first search and cleared with the library state (clearSathMax). Each
// entry also keeps the bounding point and the property's value there at the time it was
// found: an entry whose key no longer matches (another fluid, another reference state) is
// searched again rather than used.
struct SathmaxArea {
    double tmax[2] = {-1, -1};
    double vmax[2] = {0, 0};
    double dmax[2] = {0, 0};
    double keyt[2] = {0, 0}, keyd[2] = {0, 0}, keyv[2] = {0, 0};
};
inline SathmaxArea SATHMAX;
inline void clearSathMax() { SATHMAX = {}; }

// The maximum of the saturated-vapour enthalpy (letter H) or energy (E) along the dew line:
// from SATHMAX when its entry's key (tkey, dkey and the value there) matches, else searched
// from 0.9 tx (a mixture may go 50 K above tx) and stored. false: no maximum found (vm = dm =
// 0); errcode is that of the search's last dew point.
bool sathMaximum(int letter, double tx, bool mixture, double tkey, double dkey, const double* z, double& tm, double& vm,
                 double& dm, int& errcode);

// The form the flashes use: SATH's results and codes.
void SATHE(double h, const double* z, int kph, int& nroot, int& k1, double& t1, double& p1, double& d1, int& k2,
           double& t2, double& p2, double& d2, int& errcode, std::string& errmsg);

}  // namespace veltrix
