#include "run/runev3.h"

#include <algorithm>

#include "run/exitsolver.h"
#include "run/runev2.h"

namespace frimo {

namespace {

using namespace exitstate;

// RUNEV3, RUNEV3X, RUNEV8 and RUNEV2 solve for the flow by a bracketed secant, which makes a
// tight tolerance cheap; RUNEV3D keeps its own steps and tolerance (run type 7 moves on from its
// answer). The tolerances are tighter than any change of capacity they are used to compare (the
// optimiser ranks designs that differ by a few tenths of a per cent, a designer sweeps the
// superheat target in tenths of a kelvin): a looser one shows as noise, even a capacity that
// reverses, against every target.
constexpr Variant kRun3{"RUNEV3", "RUNEV3", Kind::Run3, Held::MixedSuperheat, 25, 0.01, 0.25};
constexpr Variant kRun3X{"RUNEV3X", "RUNEV3", Kind::Run3X, Held::MixedSuperheat, 25, 0.01, 0.25};
constexpr Variant kRun3D{"RUNEV3D", "RUNEV3", Kind::Run3D, Held::MixedSuperheat, 30, 0.5, 0.25};
constexpr Variant kRun8{"RUNEV8", "RUNEV8", Kind::Run8, Held::LeastOutletSuperheat, 25, 0.01, 0.25};
// An exit quality of 1e-4 moves the capacity about as 0.01 K of superheat does.
constexpr Variant kRun2{"RUNEV2", "RUNEV2", Kind::Run2, Held::ExitQuality, 25, 1e-4, 0.005};

void drive(const Variant& v, const MoleFractions& XMOLE, const double& WMMIX, const double& X1, const double& TSATX,
           const double& TSUPX, double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    ExitStateSolver solver(v,
                           {.composition = XMOLE,
                            .molarMass = WMMIX,
                            .inletQuality = X1,
                            .exitTsat = TSATX,
                            .target = TSUPX,
                            .airT = TAI,
                            .airP = PAIR,
                            .airRH = RHI},
                           AMREF);
    Q = solver.run();
    AMREF = solver.massFlow();
}

}  // namespace

void RUNEV3(const MoleFractions& XMOLE, const double& WMMIX, const double& X1, const double& TSATX, const double& TSUPX,
            double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    drive(kRun3, XMOLE, WMMIX, X1, TSATX, TSUPX, AMREF, TAI, PAIR, RHI, Q);
}

void RUNEV3X(const MoleFractions& XMOLE, const double& WMMIX, const double& X1, const double& TSATX,
             const double& TSUPX, double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    drive(kRun3X, XMOLE, WMMIX, X1, TSATX, TSUPX, AMREF, TAI, PAIR, RHI, Q);
}

void RUNEV3D(const MoleFractions& XMOLE, const double& WMMIX, const double& X1, const double& TSATX,
             const double& TSUPX, double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    drive(kRun3D, XMOLE, WMMIX, X1, TSATX, TSUPX, AMREF, TAI, PAIR, RHI, Q);
}

namespace runev {

double leastOutletRun(const MoleFractions& XMOLE, double WM, double X1, double TX, double SHMIN, double& AMREF,
                      double TAI, double PAIR, double RHI) {
    ExitStateSolver solver(kRun8,
                           {.composition = XMOLE,
                            .molarMass = WM,
                            .inletQuality = X1,
                            .exitTsat = TX,
                            .target = SHMIN,
                            .startP1 = dewPressure(TX + 3.5),
                            .airT = TAI,
                            .airP = PAIR,
                            .airRH = RHI},
                           AMREF);
    const double q = solver.run();
    AMREF = solver.massFlow();
    return q;
}

double exitQualityRun(bool fromTemperature, const MoleFractions& XMOLE, double WM, double X1, double P2X, double X2X,
                      double& AMREF, double TAI, double PAIR, double RHI) {
    double t2x = 0, h2x = 0;
    stateAtQuality(P2X, X2X, XMOLE, WM, t2x, h2x);
    ExitStateSolver solver(kRun2,
                           {.composition = XMOLE,
                            .molarMass = WM,
                            .inletQuality = X1,
                            .exitTsat = t2x,
                            .exitPressure = P2X,
                            .target = X2X,
                            .startP1 = dewPressure(fromTemperature ? t2x + 3.5 : std::min(t2x + 3.5, TAI)),
                            .airT = TAI,
                            .airP = PAIR,
                            .airRH = RHI,
                            .fromTemperature = fromTemperature},
                           AMREF);
    const double q = solver.run();
    AMREF = solver.massFlow();
    return q;
}

}  // namespace runev

}  // namespace frimo
