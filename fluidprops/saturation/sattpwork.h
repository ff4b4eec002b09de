// The parts of SATTP's Newton iteration, each over explicit inputs: the start values
// (satstart.cpp), the two phases at the system's T and P (satphases.cpp), the equations and
// the Newton step (sateqns.cpp), the full iteration from estimates (sattpfull.cpp) and the
// joint iteration from a close start (sattpjoint.cpp). Private to those files and sattp.cpp.
#pragma once

#include <array>
#include <string>

#include "core/libstate.h"

namespace veltrix::satsys {

// The Newton system is held in a fixed array of this leading dimension.
constexpr int kLd = 50;
// The split at P and a given vapour quality, T an unknown (PQSPLIT's kind; never an iflash).
constexpr int kLever = 6;
// The split at P and a given bulk enthalpy, T and the quality unknowns (PHSPLIT's kind).
constexpr int kLeverH = 7;

// The residual orders (kCheckMixIds) the answer's checks read at the liquid's state (T, Dl, x)
// and the vapour's (T, Dv, y), where the density polish formed them there.
struct PhaseOrders {
    double l[16] = {}, v[16] = {};
    bool hl = false, hv = false;
};

// The point asked for: the caller's arguments (start values and results) and the kind.
struct Core {
    double& t;
    double& p;
    const double* z;
    int k;
    double& d;
    double& dl;
    double& dv;
    double* x;
    double* y;
    double& q;
    int& errcode;
    std::string& errmsg;
    int icomp = 0;
    double tc = 0, pc = 0, dc = 0;
    // kLever: the quality given, molar (kq 1) or mass (kq 2).
    int kq = 0;
    double qv = 0;
    // kLeverH: the bulk enthalpy given and the span its row is scaled by.
    double ht = 0, hspan = 0;
    // Where given, receives the orders of the answer's checks.
    PhaseOrders* held = nullptr;
};

void fail151(Core& c);

// Components by decreasing overall fraction (ties in slot order). Only the present ones
// carry unknowns: an absent component's fugacity row and column would be identically zero
// and leave the Newton system singular. The last entry is the dependent component.
struct Order {
    int n = 0;
    std::array<int, kMaxComp + 1> c{};
};

Order componentOrder(const double* z);

// What the iteration needs of one phase, in component order (1..n).
struct PhaseDerivs {
    std::array<double, kMaxComp + 1> lnf{}, dt{}, dp{};
    std::array<std::array<double, kMaxComp + 1>, kMaxComp + 1> m{};
    // Difference-derivative path only: d ln f / dD at fixed T and x, d ln f / dT at fixed D
    // and x, and the pressure derivatives at the phase's state.
    std::array<double, kMaxComp + 1> byDens{}, byTemp{};
    double dpdd = 0, dpdt = 0;
};

// Row a, column b: d ln f(c_a) / d w(c_b) with w(c_n) = 1 - the others, at fixed T and P, from
// the derivative set PHIDERV just held.
void copyPhase(const Order& o, const double* w, bool vapour, PhaseDerivs& ph);

// The outcome of an iteration: a state, or a failure (error 151 recorded).
enum class Iter { Converged, Failed };

// Start values of a bubble or dew point (kinds 1..4) from the correlations into c (T or P,
// the incipient composition, both densities at the critical one); restart: after a diverged
// first attempt, the incipient phase pushed away from the feed.
void bubbleDewStart(Core& c, const Order& o, bool restart, std::string& scratch);
// Start values of the split at (T, P) (kind 0): the compositions of the correlations' flash.
void splitStart(Core& c, std::string& scratch);

// The two phases of the point at its T and P: their working densities and what the
// iterations read of them.
struct SatPhases {
    SatPhases(Core& core, const Order& order);

    // The densities at (T, P) of the vapour (y) and the liquid (x), each moving the state away
    // from the two-phase region and retrying where it fails.
    bool vapourDensity();
    bool liquidDensity();
    // One phase's derivatives at its working density (full iteration): 0, or the code to fail
    // with.
    int derivatives(bool vapour);
    // The difference-derivative path of a mixing rule without composition derivatives.
    bool numericBase(const double* w, double dens, PhaseDerivs& ph);
    bool numericDerivs(const double* w, double dens, int phase, PhaseDerivs& ph);
    // Newton steps in D onto the root at the system pressure from a density close to it.
    bool polishDensity(const double* w, double& dens, bool evaluated = false, double* held = nullptr,
                       bool* formed = nullptr) const;
    // The orders each density polish formed for CHECKSTATE, and whether it formed them.
    struct Polished {
        double al[16], av[16];
        bool hl = false, hv = false;
    };
    // Both densities onto their roots at the system pressure (both unchanged where either fails).
    bool polishBoth(Polished& h);
    // The full iteration's answer: both densities onto their roots at its T and P.
    void settleDensities();
    // The joint iteration's phase, evaluated once at its own density (jointPhase), or only
    // what the convergence test reads (confirmPhase).
    bool jointPhase(bool vapour);
    bool confirmPhase(bool vapour);
    // The iteration's result into c, or the failure that a callee's positive code means.
    Iter finalChecks(int code, const double* heldL = nullptr, const double* heldV = nullptr);

    Core& c;
    const Order& o;
    int fl = 0, fv = 0;  // density start flags
    // The mixing rule gives no composition derivatives (code 191): difference derivatives,
    // and no further asking.
    bool numV = false, numL = false;
    double dlw = 0, dvw = 0;  // working densities
    PhaseDerivs vap, liq;
    // The joint iteration's phase at the density it was evaluated at: its own pressure, the
    // pressure's derivatives, n dD/dn_i at fixed T and P; for kLeverH its molar enthalpy and
    // heat capacity at fixed P.
    struct Evaluated {
        double p = 0, dpdd = 0, dpdt = 0, h = 0, cp = 0;
        PerComp<double> dddn{};
    };
    Evaluated jv, jl;
    // The orders finalChecks was last given at the answer's phases.
    PhaseOrders checked;
    std::string scratch;
};

// The equations of the point over its phases (the fugacity rows, the split's lever rows,
// kLeverH's enthalpy row), the Newton step over them and its admissibility.
struct SatEquations {
    SatEquations(Core& core, const Order& order, SatPhases& phases)
        : c(core), o(order), ph(phases), n(order.n), m(core.k == 0         ? 2 * order.n - 2
                                                       : core.k == kLeverH ? order.n + 1
                                                                           : order.n) {}

    // Residual rows, negated, into rhs; their largest size.
    double residual(std::array<double, kLd>& rhs) const;
    // The Newton step d (1..m) of the residuals rhs and its largest size s.
    bool newtonStep(std::array<double, kLd>& rhs, std::array<double, kLd + 1>& d, double& s);
    // Kinds 0..4: the step applied, halved until every new fraction is admissible.
    bool applyStep(std::array<double, kLd + 1>& d);
    // kLever, kLeverH: the lever rule, its part of the Jacobian, the step applied.
    bool lever(const double* u, double* other, double& b, double& q) const;
    void leverJacobian(double* jac) const;
    bool leverStep(std::array<double, kLd + 1>& d);

    Core& c;
    const Order& o;
    SatPhases& ph;
    const int n, m;
    // kLever: whether the vapour carries the unknowns (else the liquid), the feed's molar mass.
    bool vapU = false;
    double mz = 0;
};

// The full iteration of a bubble or dew point or a split (kinds 0..4): both densities solved
// at every pass, from the correlations' start (kst 0) or the caller's.
Iter fullIteration(SatEquations& eq, int kstart, int kst);

// The joint iteration from a close start (phases near the answer, densities given), each
// phase evaluated once a pass; false where it leaves its sure ground (the state in c then
// not to be used). leverIteration: the kLever or kLeverH split from the start in c.
bool jointIteration(SatEquations& eq, Iter& out);
bool leverIteration(SatEquations& eq, Iter& out);

}  // namespace veltrix::satsys
