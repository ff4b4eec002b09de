// Fin efficiency, effectiveness-NTU relations and series conductances of a tube segment.
#include "air/fins.h"

#include <algorithm>
#include <cmath>

#include "areas/hxareas.h"

namespace frimo {

namespace {

struct UacalrArea {
    int lastTube = 0;               // tube of the previous call
    std::array<double, 6> saved{};  // [1..5] contribution of the previous segment
};
UacalrArea UACALRSV;  // the previous call's tube and segment
AvgtubArea AVGTUBSV;  // the smoothed values of the sweep before

}  // namespace

double FINEFF(double PTE, double Pl, double OD, double t, double KFIN, double HAIR) {
    const double XM = PTE / 2.0;
    const double XL = std::sqrt(Pl * Pl + XM * XM) / 2.0;
    const double r = OD / 2.0;
    const double S = std::min(XM, XL), B = std::max(XM, XL);
    const double R = 1.27 * (S / r) * std::sqrt(B / S - 0.3);
    const double phi = (R - 1.0) * (1.0 + 0.35 * std::log(R));
    const double m = std::sqrt(2.0 * HAIR / (KFIN * t));
    const double x = m * r * phi;
    // No air-side coefficient (or no fin beyond the tube): the fin is all at tube temperature.
    if (x == 0.0) return 1.0;
    return std::tanh(x) / x;
}

void UACALR(double A1, double A2, double A3, double A4, double HI, double C1, double C2, double C3, double C4,
            double C5, double& UA1, double& UA2, double& UA3, double& UA4, double& UA) {
    UACALC(A1, A2, A3, A4, HI, C1, C2, C3, C4, C5, UA1, UA2, UA3, UA4, UA);
    const int t = SEGCOM.ITCUR;
    if (t < 1 || t > kMaxTubes) return;
    // Per unit of air-side surface, in the order the result file prints them.
    const std::array<double, 6> r = {0.0,     A1 / (HI * A2) + A1 / (C1 * A2), A1 / (C2 * A3), A1 / (C3 * A4), 1.0 / C4,
                                     1.0 / C5};
    UacalrArea& sv = UACALRSV;
    const double frac = SEGCOM.FRPART;
    if (t != sv.lastTube || frac >= 1.0) {
        for (int k = 1; k <= 5; ++k) {
            TUBERES.RTUB[k][t] = r[k];
            sv.saved[k] = 0.0;
        }
        sv.lastTube = t;
        return;
    }
    for (int k = 1; k <= 5; ++k) {
        const double part = frac * r[k];
        TUBERES.RTUB[k][t] += part - sv.saved[k];
        sv.saved[k] = part;
    }
}

void AVGTUB(int MODE, int ITUBE, double VALUE, double& RESULT) {
    AvgtubArea& sv = AVGTUBSV;
    if (MODE == 1) {
        sv.current[ITUBE] = sv.previous[ITUBE] = 1e11;
        RESULT = VALUE;
        return;
    }
    if (MODE < 3) {
        RESULT = VALUE;
        return;
    }
    const double former = sv.current[ITUBE];
    sv.previous[ITUBE] = former;
    sv.current[ITUBE] = VALUE;
    RESULT = MODE == 3 ? VALUE : 0.5 * (VALUE + former);
}

void resetUacalr() { UACALRSV = UacalrArea{}; }
const AvgtubArea& avgtubState() { return AVGTUBSV; }
void resetAvgtub() { AVGTUBSV = AvgtubArea{}; }

}  // namespace frimo
