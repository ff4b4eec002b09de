// Refrigerant-side flow-boiling coefficient of the default correlation (convective term with a
// Lockhart-Martinelli enhancement plus a suppressed nucleate term), the pool-boiling constants
// of the components it uses for a mixture, and a few helpers of the same family.
// Units: K, kPa, kg/s, m, kW/(m2 K).
#pragma once

#include <array>

#include "support/compqual.h"

namespace frimo {

// Pool-boiling constants of the components of REFMIX, filled once per run by POOLBL.
struct PoolcfArea {
    // 207 (k/d_b)^0.255 (rho_v/rho_l)^0.581 Pr^0.533 of each pure component at 273.15 K.
    std::array<double, kMaxComp + 1> POOLC{};
    double PCMV = 0;  // critical pressure of the most volatile component, kPa
    int IMV = 0;      // index of the component with the lowest normal boiling point
};
inline PoolcfArea POOLCF;

// Forgets the kept terms (a test that compares a fresh pass with a kept one).
void resetHt2phKept();

// Flow-boiling coefficient over a stretch of length L between qualities X1 and X2 (mass
// basis); T and P the mean state, M the mass flow, ISUR the tube surface code; H out.
void HT2PH(const double& T, const double& P, const double& X1, const double& X2, const double& M, const double& DI,
           const double& L, const int& ISUR, double& H);
// The mixture form and the pure form of HT2PH, whatever the component count.
void HT2PHM(const double& T, const double& P, const double& X1, const double& X2, const double& M, const double& DI,
            const double& L, const int& ISUR, double& H);
void HT2PHP(const double& T, const double& P, const double& X1, const double& X2, const double& M, const double& DI,
            const double& L, const int& ISUR, double& H);
// Fills POOLCF and the component molar masses of REFMIX from the library.
void POOLBL();
// Twisted-tape enhancement factor (at least 1) from the boiling number, mass flux, diameter
// and liquid viscosity.
void ENHF3(const double& BO, const double& G, const double& DI, const double& MU, double& F);
// Corresponding-states surface tension (N/m) at T from Tc (K) and the critical molar volume
// (L/mol).
void SIGCS(const double& T, const double& TC, const double& VC, double& SIGMA);
// Quadratic fit in T through three nodes with coefficient A; at least 1.6.
void TQUAD(const double& T, const double& A, double& F);

}  // namespace frimo
