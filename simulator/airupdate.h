// The air side of the coil model between sweeps: the air-flow correction for the layer on
// the fins, the relaxation of the air behind every depth row, the condensate or frost layer
// of every row and the air entering every tube for the next sweep.
#pragma once

#include "hxareas.h"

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

// Relaxation weights of sweep k: s = 1 - 0.047333333 (k - 1) in single precision (1 in sweep
// 1), f = 1 - s; s never below 0. The new value of a relaxed quantity is f old + s new.
void RLXFAC(const int& isweep, double& s, double& f);

// Air-flow correction of a sweep for coil icoil from the largest free fin gap over the rows
// and the inlet air density (tai K, pair kPa); 1 when IAFADJ of the coil is not 1. Also
// stored in HXRES.AFCOR. The corrected air mass flow of the sweep is AFCOR x AIRM.
double AFCOR(const int& icoil, const AirrowArea& st, const double& tai, const double& pair);

// Air velocity between the fins of coil icoil for the layer properties: the corrected air
// mass flow airmc over the free area left by a layer of thickness dlayer (m) and the inlet
// air density (tai K, pair kPa); 0 when the geometry leaves no free area.
double LAYVEL(const int& icoil, const double& dlayer, const double& airmc, const double& tai, const double& pair);

// Clears the per-sweep row counters (NTUB, NSUP, TSUP); call at the start of every sweep.
void ROWCLR(AirrowArea& st);

// Layer of row r after sweep isweep (s, f its relaxation weights) at the corrected air mass
// flow airmc (kg/s): sets HL, CW, D of the row, may reset WROW(1, r) to the entering humidity,
// clears the row's mean temperature, and keeps the latent heat in st.HLAT.
void ROWLYR(const int& icoil, const int& isweep, const int& ir, const double& s, const double& f,
            const double& airmc, const double& tai, const double& pair, AirrowArea& st);

// Air update between sweeps (not after the converged sweep): relaxes the rows, forms each
// row's layer and sets TAT/WAT(in) and MAIRT of every tube for sweep isweep + 1. airmc is the
// corrected air mass flow of sweep isweep, tai/pair the coil's inlet air (K, kPa).
void AIRUPD(const int& icoil, const int& isweep, const double& airmc, const double& tai,
            const double& pair, AirrowArea& st);

}  // namespace frimo
