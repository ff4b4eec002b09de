// Fin efficiency, exchanger effectiveness and the series conductances of a tube segment.
// Conductances and capacity rates kW/K, coefficients kW/(m2 K), areas m2, lengths m.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "areas/coildat.h"

namespace frimo {

// Efficiency of the equivalent circular fin of a staggered array (0..1). PTE is the tube
// pitch times the fin-strip fraction, t the fin thickness.
double FINEFF(double PTE, double Pl, double OD, double t, double KFIN, double HAIR);

// Effectiveness of a two-stream exchanger; stream 1 the refrigerant, stream 2 the air.
// ICODE 2 cross flow with stream 1 mixed, 3 both mixed, any other stream 1 at constant
// temperature. Inline, as UACALC.
inline void EPSNTU(int ICODE, double CP1, double CP2, double M1, double M2, double UA, double& CMIN, double& EPS) {
    const double C1 = CP1 * M1, C2 = CP2 * M2;
    if (ICODE == 2) {
        if (C2 < C1) {
            CMIN = C2;
            const double Cr = C2 / C1, NTU = UA / C2;
            EPS = (1.0 - std::exp(-Cr * (1.0 - std::exp(-NTU)))) / Cr;
        } else {
            CMIN = C1;
            const double Cr = C1 / C2, NTU = UA / C1;
            EPS = 1.0 - std::exp(-(1.0 - std::exp(-Cr * NTU)) / Cr);
        }
    } else if (ICODE == 3) {
        CMIN = C2 < C1 ? C2 : C1;
        const double Cr = CMIN / std::max(C1, C2), NTU = UA / CMIN;
        EPS = 1.0 / (1.0 / (1.0 - std::exp(-NTU)) + Cr / (1.0 - std::exp(-Cr * NTU)) - 1.0 / NTU);
    } else {
        CMIN = C2;
        EPS = 1.0 - std::exp(-UA / C2);
    }
}

// Series conductances: refrigerant film HI and contact C1 on A2, wall C2 on A3, fin contact
// C3 on A4, layer C4 and air C5 on A1. UA1..UA4 stop after each further resistance. Inline:
// every pass of a zone asks for it.
inline void UACALC(double A1, double A2, double A3, double A4, double HI, double C1, double C2, double C3, double C4,
                   double C5, double& UA1, double& UA2, double& UA3, double& UA4, double& UA) {
    const double Ri = 1.0 / (HI * A2), Rd = 1.0 / (C1 * A2), Rw = 1.0 / (C2 * A3);
    const double Rc = 1.0 / (C3 * A4), Rl = 1.0 / (C4 * A1), Ra = 1.0 / (C5 * A1);
    UA1 = 1.0 / (Ri + Rd);
    UA2 = 1.0 / (Ri + Rd + Rw);
    UA3 = 1.0 / (Ri + Rd + Rw + Rc);
    UA4 = 1.0 / (Ri + Rd + Rw + Rc + Rl);
    UA = 1.0 / (Ri + Rd + Rw + Rc + Rl + Ra);
}

// UACALC that also records the area-specific resistances of the coil model's current tube
// (SEGCOM ITCUR) in the tube results.
void UACALR(double A1, double A2, double A3, double A4, double HI, double C1, double C2, double C3, double C4,
            double C5, double& UA1, double& UA2, double& UA3, double& UA4, double& UA);

// Forgets the tube and segment UACALR keeps from its previous call.
void resetUacalr();

// Sweep-to-sweep smoothing of a per-tube value; MODE is the sweep number.
void AVGTUB(int MODE, int ITUBE, double VALUE, double& RESULT);

struct AvgtubArea {
    PerTube<double> current{}, previous{};
};
// The smoothing's kept values, and their reset.
const AvgtubArea& avgtubState();
void resetAvgtub();

}  // namespace frimo
