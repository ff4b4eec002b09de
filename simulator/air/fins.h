// Fin efficiency, exchanger effectiveness and the series conductances of a tube segment.
// Conductances and capacity rates kW/K, coefficients kW/(m2 K), areas m2, lengths m.
#pragma once

#include "areas/coildat.h"

#include <array>

namespace frimo {

// Efficiency of the equivalent circular fin of a staggered array (0..1). PTE is the tube
// pitch times the fin-strip fraction, t the fin thickness.
double FINEFF(double PTE, double Pl, double OD, double t, double KFIN, double HAIR);

// Effectiveness of a two-stream exchanger; stream 1 the refrigerant, stream 2 the air.
// ICODE 2 cross flow with stream 1 mixed, 3 both mixed, any other stream 1 at constant
// temperature.
void EPSNTU(int ICODE, double CP1, double CP2, double M1, double M2, double UA, double& CMIN, double& EPS);

// Series conductances: refrigerant film HI and contact C1 on A2, wall C2 on A3, fin contact
// C3 on A4, layer C4 and air C5 on A1. UA1..UA4 stop after each further resistance.
void UACALC(double A1, double A2, double A3, double A4, double HI, double C1, double C2, double C3, double C4,
            double C5, double& UA1, double& UA2, double& UA3, double& UA4, double& UA);

// UACALC that also records the area-specific resistances of the coil model's current tube
// (SEGCOM ITCUR) in the tube results.
void UACALR(double A1, double A2, double A3, double A4, double HI, double C1, double C2, double C3, double C4,
            double C5, double& UA1, double& UA2, double& UA3, double& UA4, double& UA);

struct UacalrArea {
    int lastTube = 0;                 // tube of the previous call
    std::array<double, 6> saved{};    // [1..5] contribution of the previous segment
};
inline UacalrArea UACALRSV;

// Sweep-to-sweep smoothing of a per-tube value; MODE is the sweep number.
void AVGTUB(int MODE, int ITUBE, double VALUE, double& RESULT);

struct AvgtubArea {
    PerTube<double> current{}, previous{};
};
inline AvgtubArea AVGTUBSV;

}  // namespace frimo
