// Row and tube air state of one coil-model call.
#pragma once

#include "areas/hxareas.h"

namespace frimo {

// Row and tube air state that lives for one coil-model call. The coil model owns one
// instance: it resets it at the start of a call (AirrowArea{} gives the cleared layer state),
// then fills TROW with its first guesses; WROW itself is in TUBERES. Rows 0..5, tubes 1-based.
struct AirrowArea {
    std::array<PerRow0<double>, 3> TROW{};  // [1 relaxed, 2 sweep mean][row], K
    PerRow0<double> TS1{}, TS2{};           // running mean surface / wall temperature of the
                                            // row's two-phase-exit tubes (cleared per call only)
    PerRow0<double> TS1P{}, TS2P{};         // their relaxed values of the previous sweep
    PerRow0<double> HL = filled(1.0e10);    // layer conductance, 1.0e30 = no layer
    PerRow0<double> CW{};                   // wet-surface factor of the air-side coefficient
    PerRow0<double> D{};                    // layer thickness, m
    PerRow0<int> NTUB{};                    // tubes booked into the row means this sweep
    PerRow0<int> NSUP{};                    // of them, tubes whose refrigerant left superheated
    PerRow0<double> TSUP{};                 // sum of those tubes' leaving air temperatures, K
    PerTube<double> DTLAT{};                // latent temperature correction of each tube, K
    double HLAT = 0;                        // latent heat of the latest layer evaluation, kJ/kg

    static PerRow0<double> filled(double v) {
        PerRow0<double> a{};
        a.fill(v);
        return a;
    }
};

}  // namespace frimo
