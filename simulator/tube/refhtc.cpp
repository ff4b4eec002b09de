// Single-phase refrigerant correlations: Dittus-Boelter and laminar Nusselt forms for plain
// and rifled tubes, twisted-tape swirl-flow forms for the insert.
#include "tube/refhtc.h"

#include <algorithm>
#include <cmath>

#include <platform.h>

#include "areas/hxareas.h"
#include "areas/runctl.h"

#include "support/constants.h"
#include "support/simfiles.h"

namespace frimo {

namespace {

// Another surface code is mended to the smooth tube, but the operator has to see it.
int checkedSurface(int ISUR) {
    if (ISUR == kSurfSmooth || ISUR == kSurfRifled || ISUR == kSurfTape) return ISUR;
    if (RUNCTL.IQUIET == 0) {
        console({" ERROR: Variable ISUR must be 1, 2 or 3", "        Smooth tube assumed"});
        platform::pause();
    }
    return kSurfSmooth;
}

double massFlux(double M, double D) { return M / (kQuarterPiTo7Digits * D * D); }

// Twisted-tape swirl parameter at Reynolds number R.
double swirl(double R) {
    const IsurgmArea& g = ISURGM;
    const double q = kPiTo8Digits / (2.0 * g.GA);
    return R / std::sqrt(g.GA) * g.GF1 * std::sqrt(1.0 + q * q);
}

// Laminar swirl-flow Nusselt number; the squared bracket to the power 0.2 is written as 0.4.
double tapeLaminarNu(double R, double Gz, double Pr) {
    const double a = std::pow(1.0 + 0.0951 * std::pow(Gz, 0.894), 2.5);
    const double b = 6.413e-9 * std::pow(swirl(R) * std::pow(Pr, 0.391), 3.835);
    return 4.612 * std::pow(a + b, 0.4);
}

double tapeTurbulentNu(double R, double Pr) {
    const IsurgmArea& g = ISURGM;
    return 0.023 * (1.0 + 0.769 / g.GA) * std::pow(R, 0.8) * std::pow(Pr, 0.4) * std::pow(g.GF1, 0.8) *
           std::pow(g.GF2, 0.2);
}

// Friction factors divide by Re or take its logarithm; at Re of 1 or less (no flow) they are
// taken at Re = 1, so the drop goes to 0 with the flow instead of becoming undefined.
double atLeastOne(double Re) { return std::max(Re, 1.0); }

double smoothTurbulentDarcy(double Re) {
    const double d = 1.58 * std::log(atLeastOne(Re)) - 3.28;
    return 4.0 / (d * d);
}

}  // namespace

double HTISUR(double CP, double MU, double K, double M, double D, double L, int ISUR) {
    const int surf = checkedSurface(ISUR);
    const double G = massFlux(M, D);
    const double Re = G * D / MU;
    const double Pr = CP * MU / K;
    if (surf != kSurfTape) {
        if (Re < 2000.0) return 4.364 * K / D;
        const double h = 0.023 * K * std::pow(Pr, 0.4) * std::pow(Re, 0.8) / D;
        return surf == kSurfRifled ? 1.9 * h : h;
    }
    double Nu;
    if (Re < 3500.0) {
        const double Gz = M * CP / (K * L);
        Nu = tapeLaminarNu(Re, Gz, Pr);
    } else if (Re < 10000.0) {
        const double Gz3500 = kPiTo8Digits * D * 3500.0 * MU * CP / (4.0 * K * L);
        const double Nu3500 = tapeLaminarNu(3500.0, Gz3500, Pr);
        const double Nu10000 = tapeTurbulentNu(10000.0, Pr);
        Nu = Nu3500 + (Nu10000 - Nu3500) * (Re - 3500.0) / 6500.0;
    } else {
        Nu = tapeTurbulentNu(Re, Pr);
    }
    return Nu * K / D;
}

double FFISUR(double M, double V, double D, double L, double MU, int ISUR) {
    const int surf = checkedSurface(ISUR);
    const double G = massFlux(M, D);
    const double Re = G * D / MU;
    double fD;
    if (surf == kSurfSmooth) {
        fD = Re < 2000.0 ? 64.0 / atLeastOne(Re) : smoothTurbulentDarcy(Re);
    } else if (surf == kSurfRifled) {
        fD = (1.5497 + 1.1846e-4 * G) * smoothTurbulentDarcy(Re);
    } else {
        const IsurgmArea& g = ISURGM;
        const double Reh = atLeastOne((M / g.GAREA) * g.GPERIM / MU);
        const double q = kPiTo8Digits / (2.0 * g.GA);
        const double fL = 15.767 / Reh * std::pow(1.0 + 1e-6 * std::pow(swirl(Re), 2.55), 1.0 / 6.0) * (1.0 + q * q) *
                          g.GF1 * g.GF2;
        const double fT = 0.0791 / std::pow(Reh, 0.25) * (1.0 + 2.752 / std::pow(g.GA, 1.29));
        fD = 4.0 * std::pow(std::pow(fL, 10.0) + std::pow(fT, 10.0), 0.1);
    }
    return fD * 0.001 * L * V * G * G / (2.0 * D);
}

void FAC3PT(double B, double A, double& F) {
    const double c1 = 0.12 * A + 1.67;
    const double c2 = (0.96 - 0.32 * A) * A + 1.43;
    const double c3 = (1.04 - 0.32 * A) * A + 1.44;
    const double db = B - 223.5;
    F = c1 + (c2 - c1) * db / 154.5 + (c3 / 66797.5 + c1 / 53611.5 - c2 / 29741.25) * db * (B - 378.0);
    F = std::max(F, 1.1);
}

}  // namespace frimo
