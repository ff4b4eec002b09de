// The evaporator coil model: one slab of the finned-tube coil for a given refrigerant flow and
// inlet state, sweep by sweep until the outlet state and the tube pressures settle. Units: kg/s,
// K, kPa, kJ/kg (mass basis), kW.
#pragma once

#include "airupdate.h"
#include "cirset.h"
#include "coildat.h"

#include <array>
#include <functional>

namespace frimo {

inline constexpr int kMaxSweeps = 20;
inline constexpr int kFirstConvergenceSweep = 10;

// Runs the model for coil ICOIL. In: AMREF the refrigerant flow of one slab, T1 an estimate of
// the inlet temperature (it only shapes the first air guess), p1 and h1 the inlet state, PDIST
// the pressure in front of the distributor (run type 7 only), the air inlet TAI, PAIR, RHI.
// Out: T1 and X1 (mass basis) at the inlet, in run type 7 also p1 (mean inlet-tube pressure);
// T2, p2, h2 and X2 (molar basis, 1 from 0.999 on) at the outlet; HXRES, TUBERES and ICONVG.
// A negative refrigerant pressure ends the program (Stop) after its messages.
void FRIMOHX(const int& ICOIL, const double& AMREF, double& T1, double& p1, const double& h1, double& X1,
             const double& PDIST, const double& TAI, const double& PAIR, const double& RHI, double& T2, double& p2,
             double& h2, double& X2);

// What the model keeps for the length of one call; cleared or guessed at its start.
struct HxcallArea {
    // Changes across each tube in the previous sweep: start estimates of the next.
    PerTube<double> DTT{}, DPT{}, DHT{}, DXT{};
    // Air values used at each tube in the previous sweep: [1 TAin, 2 TAout, 3 Win, 4 Wout].
    PerTube<std::array<double, 5>> AIRUSE{};
    PerTube<int> ISPL{};                     // 1 for a split tube
    AirrowArea air;                          // rows, layers, tube latent corrections
    std::array<double, kMaxSweeps + 1> DPMAX{}, H2{}, DH2{};
    PerTube<double> FAVG{}, FSAVE{};         // running mean of FRAC; FRAC after the sweep-18 re-split
    std::array<int, kMaxPending + 1> PEND{}; // branch tubes waiting for the walk
    int NPEND = 0, NTAKEN = 0;
    int ISWEEP = 0;
    double AIRMC = 0;                        // corrected air mass flow of the sweep, kg/s
    double DH = 0;                           // air-side hydraulic diameter, m
    // Inlet state every circuit starts from outside run type 7.
    double T1 = 0, P1 = 0, H1 = 0, X1 = 0, VL1 = 0, VV1 = 0;
    double PDIST = 0;
    double AMREF = 0, TAI = 0, PAIR = 0;
    // Heat of the last subcooled or superheated part since the current tube's sections began.
    double QSP = 0;
};
inline HxcallArea HXCALL;

// Routines of the distributor run that are connected where they are built. PDROP leaves the
// drop of the distributor tube feeding inlet tube itube (pressure pdist in front, enthalpy h1
// kJ/kg, mass flow m kg/s) in DISTDAT.DPDIST; BALFL5 re-divides FRAC after sweep isweep.
// Calling one unconnected throws std::logic_error.
struct FrimohxLinkArea {
    std::function<void(int itube, double pdist, double h1, double m)> PDROP;
    std::function<void(int isweep, int icoil)> BALFL5;
};
inline FrimohxLinkArea FRIMOHXLINK;

// A refrigerant pressure below zero in the march: the messages of the build, in the quiet build
// the capacity file with the heat of the last single-phase part, then Stop.
[[noreturn]] void PNEGSTOP();

// The capacity file of the quiet build: "capa.txt" holding the one value q (kW).
void WRCAPA(double q);

}  // namespace frimo
