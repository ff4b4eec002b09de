// The air side of the coil model between sweeps: the air-flow correction for the layer on
// the fins, the relaxation of the air behind every depth row, the condensate or frost layer
// of every row and the air entering every tube for the next sweep.
#pragma once

#include "areas/airrow.h"

namespace frimo {

struct HxcallArea;

// Relaxation weights of sweep k: s = 1 - 0.047333333 (k - 1) in single precision (1 in sweep
// 1), f = 1 - s; s never below 0. The new value of a relaxed quantity is f old + s new. The air
// update no longer takes them (it takes the coil model's step).
void RLXFAC(const int& isweep, double& s, double& f);

// Air-flow correction of a sweep for coil icoil from the largest free fin gap over the rows
// and the inlet air density (tai K, pair kPa); 1 when IAFADJ of the coil is not 1. Also
// stored in HXRES.AFCOR. The corrected air mass flow of the sweep is AFCOR x AIRM.
double AFCOR(const int& icoil, const AirrowArea& st, const double& tai, const double& pair);

// Air velocity between the fins of coil icoil for the layer properties: the corrected air
// mass flow airmc over the free area left by a layer of thickness dlayer (m) and the inlet
// air density (tai K, pair kPa); 0 when the geometry leaves no free area.
double LAYVEL(const int& icoil, const double& dlayer, const double& airmc, const double& tai, const double& pair);

// Clears the per-sweep row sums (NTUB, MSUM and the boiling-surface sums); call at the start of
// every sweep.
void ROWCLR(AirrowArea& st);

// Layer of row r after sweep isweep (s, f its relaxation weights) at the corrected air mass
// flow airmc (kg/s): sets HL, CW, D of the row, may reset WROW(1, r) to the entering humidity,
// clears the row's mean temperature, and keeps the latent heat in st.HLAT.
void ROWLYR(const int& icoil, const int& isweep, const int& ir, const double& s, const double& f, const double& airmc,
            const double& tai, const double& pair, AirrowArea& st);

// Air update between sweeps (not after the converged sweep): relaxes the rows and each tube's
// wet share (WETF from WETS) by the step st.STEP, forms each row's layer and sets TAT/WAT(in)
// and MAIRT of every tube for sweep isweep + 1. airmc is the corrected air mass flow of sweep isweep, tai/pair
// the coil's inlet air (K, kPa).
void AIRUPD(const int& icoil, const int& isweep, const double& airmc, const double& tai, const double& pair,
            AirrowArea& st);

// Air side of the pass as it ends: the sweep's entering air lags the air its front tubes let
// out (it is relaxed, and the march blends it from sweep 16 on), and each tube balances its
// heat against the air it took in, so the rows would lose or gain the heat of that lag between
// them. Each tube, row by row, now takes in the air its front tubes let out (as the update
// above forms it, unrelaxed) and lets out that air less the sensible and latent heat and the
// water it took in the sweep (TAT/WAT of the tube shift by the change of its entering air):
// the air that leaves the coil carries the tubes' heat whole. Refrigerant results are left
// as the sweep made them.
void carryAirThrough(int icoil, const HxcallArea& hc);

}  // namespace frimo
