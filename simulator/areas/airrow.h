// Row and tube air state of one coil-model call.
#pragma once

#include "areas/hxareas.h"

namespace frimo {

// Row and tube air state that lives for one coil-model call. The coil model owns one
// instance: it resets it at the start of a call (AirrowArea{} gives the cleared layer state),
// then fills TROW with its first guesses; WROW itself is in TUBERES. Rows 0..5, tubes 1-based.
struct AirrowArea {
    std::array<PerRow0<double>, 3> TROW{};       // [1 relaxed, 2 sweep mean][row], K
    PerRow0<double> TS1{}, TS2{};                // mean surface / wall temperature of the row's
                                                 // boiling tubes, weighted by each tube's two-phase
                                                 // share of its length; a sweep in which no tube of
                                                 // the row boils keeps the earlier value
    PerRow0<double> TS1P{}, TS2P{};              // their relaxed values of the previous sweep
    PerRow0<double> HL = filled(1.0e10);         // layer conductance, 1.0e30 = no layer
    PerRow0<double> CW{};                        // wet-surface factor of the air-side coefficient
    PerRow0<double> D{};                         // layer thickness, m
    PerRow0<int> NTUB{};                         // tubes booked into the row means this sweep
    PerRow0<double> MSUM{};                      // their air mass flow, kg/s (weights the air means)
    PerRow0<double> F2SUM{};                     // their two-phase shares of length, summed
    PerRow0<double> TS1SUM{}, TS2SUM{};          // and the surface / wall temperatures so weighted
    PerTube<double> DTLAT{};                     // latent temperature correction of each tube, K
    PerTube<double> WETS{};                      // wet share of each tube's surface in the sweep
    PerTube<double> WETF{};                      // and its relaxed value, which the march uses
    PerTube<double> WETFP{}, WETSP{};            // both of the sweep before, for the gain estimate
    PerTube<double> WETSTEP = filledTubes(1.0);  // largest step of each tube's relaxed share
    double HLAT = 0;                             // latent heat of the latest layer evaluation, kJ/kg
    double STEP = 1;                             // step of the relaxed air values (the coil model's)

    static PerRow0<double> filled(double v) {
        PerRow0<double> a{};
        a.fill(v);
        return a;
    }
    static PerTube<double> filledTubes(double v) {
        PerTube<double> a{};
        a.fill(v);
        return a;
    }
};

}  // namespace frimo
