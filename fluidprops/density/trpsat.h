// Low-temperature saturation states on which the saturation searches anchor: the saturated
// phases of a component at the lowest temperature of its equation of state, and the bubble
// point of the current composition at 0.72 Tc. Compositions are 1-based.
#pragma once

#include <string>

namespace veltrix {

// mode 1: the component's triple-point states only; 2: the cached 0.72 Tc point only; 0 both
// (the component's part last, so its outputs prevail). icomp 0 (a mixture) skips the
// component's part; t is then the lowest temperature of the equation of state for z.
// A component whose file gave no triple-point vapour density gets it from one dew-point
// calculation, stored in FLUIDK (dtpv, and ptpn, dtpn); a failed one stores dtpv = 1e-10 so
// that it is not tried again. errcode and errmsg carry what the saturation calls recorded.
void TRPSAT(int mode, int icomp, const double* z, double& t, double& p, double& dl, double& dv, int& errcode,
            std::string& errmsg);

// The state reset's share for TRPSAT.
void clearTrpsatCache();

// The densities of the bubble point at 0.72 Tc that TRPSAT keeps for the current composition
// (0 where it has made none in this generation). They are read, not computed.
void keptD72(double& dl, double& dv);

}  // namespace veltrix
