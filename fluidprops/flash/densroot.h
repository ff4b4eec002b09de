// The temperature at a given density whose (T, D) flash has a given energy, enthalpy, entropy
// or quality: the fall-back of the density flashes where their two-phase iteration ends beside
// the answer next to a phase boundary.
#pragma once

#include "core/libstate.h"

namespace veltrix {

// How far the value of a state may lie from the given one: the flashes' relative 1e-6 with a
// floor for values near zero (R T for the energies, R for the entropy); 1e-6 for a quality.
double valueTolerance(int letter, double b);

// At fixed density the pressure, energy, enthalpy and entropy rise with the temperature, in one
// phase and in two; the quality rises toward the dew side and falls toward the bubble side
// (falling = true). A bracket grown from the start and a regula falsi (Illinois, bisection
// when it stalls) find the root within a bounded number of flashes.
class DensityRoot {
public:
    DensityRoot(double d, double b, int letter, const double* z, bool falling = false);

    // True with the state at the root; the search stays inside [tmin, tmax].
    bool solve(double t0, double tmin, double tmax);
    // True when the state at t already gives back the value, with that state.
    bool holdsAt(double t);

    double t = 0, p = 0, dl = 0, dv = 0, q = 0;
    PerComp<double> x{}, y{};

private:
    static constexpr int kMaxBracket = 80;
    static constexpr int kMaxSteps = 100;

    bool value(double tt, double& g);
    bool keep(double tt);

    double d_, b_;
    int letter_;
    const double* z_;
    double sign_, accept_, tol_;
};

}  // namespace veltrix
