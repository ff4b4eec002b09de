// Two-phase state of a pseudo-pure fluid (a blend read as one fluid from a ".PPF" file),
// whose bubble and dew lines are its own ancillary equations.
#pragma once

namespace veltrix {

// At pressure p and one more property v of letter kin (17 quality: q as given; 4 density;
// 5, 8, 19 energy, enthalpy, entropy: the lever rule on the saturated phases), the
// temperature t (in: start value) at which the pressure interpolated by the quality between
// the bubble and the dew pressure equals p; secant steps, at most 20 passes. Returns t, q
// and the saturated liquid (bubble) and vapour (dew) densities. Reports nothing: after 20
// passes the last temperature stands.
void PPF2PH(double& t, double p, double& q, double v, int kin, double& dl, double& dv);

// Names the routine has under the flash families' contract.
inline void PP2PHASE(double& t, double p, double& q, double v, int kin, double& dl, double& dv) {
    PPF2PH(t, p, q, v, kin, dl, dv);
}

}  // namespace veltrix
