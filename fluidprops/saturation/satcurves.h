// Saturation curves of a single fluid, fitted to the library's own saturation states when the
// fluid is first asked for one, so that SATT and SATP answer a pure fluid without iterating.
// Compositions are 1-based.
#pragma once

#include <array>
#include <functional>
#include <vector>

namespace veltrix {

// ln P, ln Dl and ln Dv as segmentwise Chebyshev series in u = sqrt(1 - T/Tc) from the triple
// point to just below the critical temperature, each segment held to the solver's states at and
// between its nodes. In u the densities of an equation of state that is analytic at its
// critical point are smooth functions up to it; in T they have a square-root singularity there.
class SatCurves {
public:
    static constexpr int kDegree = 14;
    using Series = std::array<double, kDegree + 1>;

    // The saturation state at t (p, dl, dv); false where none is found. With start set, dl and
    // dv come in as start values (a neighbouring node's, extrapolated).
    using Solve = std::function<bool(double t, bool start, double& p, double& dl, double& dv)>;

    // Fits [tlow, thigh] below the critical temperature tc; false when nothing could be fitted.
    bool fit(double tlow, double thigh, double tc, const Solve& solve);

    // The saturation state at t: p, dl, dv; false outside the fitted range.
    bool atT(double t, double& p, double& dl, double& dv) const;
    // The saturation state at p: t, dl, dv; false outside the fitted range.
    bool atP(double p, double& t, double& dl, double& dv) const;

    bool empty() const { return segments_.empty(); }

private:
    struct Segment {
        double u0 = 0, u1 = 0;         // u range (u0 < u1)
        double lnp0 = 0, lnp1 = 0;     // ln P at u0 and u1 (lnp0 > lnp1)
        Series lnp{}, lndl{}, lndv{};  // in x = (2 u - u0 - u1) / (u1 - u0)
        Series uOfLnp{};               // u in y = (2 ln P - lnp0 - lnp1) / (lnp0 - lnp1)
    };
    // A segment over [u0, u1]: Fitted, or a node or check point without a solution, or series
    // that do not reach the tolerance (then split).
    enum class Fit { Fitted, NoNode, Coarse };
    Fit fitSegment(double u0, double u1, const Solve& solve, Segment& out) const;
    void fitRange(double u0, double u1, int depth, const Solve& solve);
    void invert(Segment& pc) const;
    double tOf(double u) const { return tc_ * (1 - u * u); }

    double tc_ = 0;
    std::vector<Segment> segments_;  // ascending u, adjacent
};

// The curves of the single component icomp of z for its loaded data and the gas constant,
// fitted on first use with the pure-fluid solver of SATT (pureSatTSolve); nullptr
// where the component has no Helmholtz equation, is pseudo-pure, or no curve could be fitted.
// Sets the gas constant of z, as the solver would.
const SatCurves* pureSatCurves(int icomp, const double* z);

// SATT's pure-fluid solver from its own estimates, without the cache, the range check or a
// message (satt.cpp): the nodes of the curves.
bool pureSatTSolve(int icomp, const double* z, double t, double& p, double& dl, double& dv);

}  // namespace veltrix
