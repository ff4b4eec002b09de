// Completion of every flash result: bulk properties of a two-phase state from its two phases,
// or the full property set of a single-phase state. Compositions 1-based.
#pragma once

namespace veltrix {

// Cv and Cp inside the two-phase region (w there is kNotComputed of tdprops.h).
inline constexpr double kTwoPhaseCap = -9999980.0;

// mode 0: P left alone; 1: P returned; 2: a two-phase state also gets its bulk density (D is
// kept in modes 0 and 1); 3: a two-phase result on mass basis (qout mass quality, D in g/L,
// e, h, s per gram) with its pressure.
// errcode is the caller's: above 99 the state is undefined, q becomes 999 and the single-phase
// branch evaluates the last density. A single-phase state (q <= 0, q >= 1 or a flag) gets
// the property set at (T, D, z), its pressure returned in mode 1; a flag (q < 0 or q > 1)
// also sets Dl = Dv = D and x = y = z, while q = 0 or 1 keeps the saturated phases.
void MIX2PH(int mode, int errcode, double& q, double t, double& p, double& d, double& dl, double& dv, const double* z,
            double* x, double* y, double& qout, double& e, double& h, double& s, double& cv, double& cp, double& w);

}  // namespace veltrix
