// What the coil model keeps for the length of one call, and the distributor routines it calls.
// FRIMOHX makes the call's area and hands it down the march.
#pragma once

#include <array>
#include <functional>

#include "areas/airrow.h"
#include "areas/circdat.h"
#include "areas/coildat.h"

namespace frimo {

inline constexpr int kMaxSweeps = 40;

// Routines of the distributor run that are connected where they are built. PDROP leaves the
// drop of the distributor tube feeding inlet tube itube (pressure pdist in front, enthalpy h1
// kJ/kg, mass flow m kg/s) in DISTDAT.DPDIST; BALFL5 re-divides FRAC after sweep isweep.
// Calling one unconnected throws std::logic_error.
struct FrimohxLinkArea {
    std::function<void(int itube, double pdist, double h1, double m)> PDROP;
    std::function<void(int isweep, int icoil)> BALFL5;
};

// What the model keeps for the length of one call; made fresh or guessed at its start.
struct HxcallArea {
    // Changes across each tube in the previous sweep: start estimates of the next.
    PerTube<double> DTT{}, DPT{}, DHT{}, DXT{};
    // Air values used at each tube in the previous sweep: [1 TAin, 2 TAout, 3 Win, 4 Wout].
    PerTube<std::array<double, 5>> AIRUSE{};
    PerTube<int> ISPL{};  // 1 for a split tube
    AirrowArea air;       // rows, layers, tube latent corrections
    std::array<double, kMaxSweeps + 1> DPMAX{}, H2{}, DH2{};
    PerTube<double> FAVG{}, FSAVE{};          // running mean of FRAC; FRAC after the sweep-18 re-split
    std::array<int, kMaxPending + 1> PEND{};  // branch tubes waiting for the walk
    int NPEND = 0, NTAKEN = 0;
    int ISWEEP = 0;
    double AIRMC = 0;  // corrected air mass flow of the sweep, kg/s
    double DH = 0;     // air-side hydraulic diameter, m
    // Inlet state every circuit starts from outside run type 7.
    double T1 = 0, P1 = 0, H1 = 0, X1 = 0, VL1 = 0, VV1 = 0;
    double PDIST = 0;
    double AMREF = 0, TAI = 0, PAIR = 0;
    // Heat of the last subcooled or superheated part since the current tube's sections began.
    double QSP = 0;
    const FrimohxLinkArea* link = nullptr;  // the distributor run's routines (FRIMOHX's)
};

}  // namespace frimo
