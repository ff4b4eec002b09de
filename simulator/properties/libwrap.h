// Wrappers between the simulator and the fluid-property library: each prepares the composition
// in the library's form, turns densities into molar volumes (L/mol), copies phase compositions
// back and reduces the library's error code to a flag (-1 for any non-zero code, 0 otherwise).
// No wrapper writes the library's message. Units: K, kPa, J/mol, J/(mol K), m/s.
#pragma once

#include <algorithm>
#include <array>
#include <string>

#include <veltrix.h>

#include "support/compqual.h"

#include "properties/memos.h"

namespace frimo {

// Last library codes of the saturation and flash wrappers, and the composition FIXPRP hands to
// TPDENW.
struct LibwrapArea {
    int IERSATT = 0, IERSATP = 0, IERPH = 0, IERPS = 0;
    MoleFractions fixComp{};
};
// The wrappers' last codes and FIXPRP's composition (the start-up clears the composition).
LibwrapArea& libwrapState();

// Keeps the phase densities of a blend's state as handed out (X, Y, VL, VV at T, P). Nothing is
// kept for a pure fluid or one of more than five components (whose handed-out compositions are
// not whole).
void keepStateDensities(double T, double P, const MoleFractions& X, const MoleFractions& Y, double VL, double VV);

// The library's form of a composition: the first min(NCOMP, limit) fractions, or the single
// value 1 for a pure fluid unless the caller's first fraction is to be used as it is.
MoleFractions libraryComposition(const MoleFractions& x, int limit, bool pureRule = true);

// Saturation at T or at P. LBUBL true: bubble point of X; false: dew point of Y. Both phase
// compositions are copied back.
void SATTW(double T, MoleFractions& X, MoleFractions& Y, double& P, double& VL, double& VV, bool LBUBL, int& IERR);
void SATPW(double P, MoleFractions& X, MoleFractions& Y, double& T, double& VL, double& VV, bool LBUBL, int& IERR);

// Asks the library for TVPROP's answer into PropertyMemos::tvprop.
void tvpropAsk(int MODE, double T, double V, const MoleFractions& X);
// Caloric properties at T and molar volume V. MODE 1: enthalpy only (CV = CP = W = 0). A state
// inside the unstable two-phase region is answered by the flash at T and its pressure. A
// stretch asks for its saturated liquid at one T several times in a row (the coefficient,
// then the heat balance), so the kept answer's test is inline.
inline void TVPROP(int MODE, double T, double V, const MoleFractions& X, double& H, double& CV, double& CP, double& W) {
    const TvpropMemoArea& m = propertyMemos().tvprop;
    const int n = std::min(REFMIX.NCOMP, 5);
    bool same = m.gen == veltrix::libraryGeneration() && m.mode == MODE && m.T == T && m.V == V && m.n == n;
    for (int i = 1; same && n > 1 && i <= n; ++i) same = X[i] == m.x[i];
    if (!same) tvpropAsk(MODE, T, V, X);
    H = m.h;
    CV = m.cv;
    CP = m.cp;
    W = m.w;
}
double TVENT(double T, double V, const MoleFractions& X);

// State at P and H: quality (molar; below 0 subcooled, above 1 superheated), phase compositions
// and volumes, and the phase enthalpies at the state's temperature. A failed flash is handed to
// PHTBIS, and HL and HV then keep their entry values.
void PHSTAT(double H, double P, const MoleFractions& Z, double& T, double& Q, MoleFractions& X, MoleFractions& Y,
            double& VL, double& VV, double& HL, double& HV);
void PSSTAT(double S, double P, const MoleFractions& Z, double& T, double& Q, MoleFractions& X, MoleFractions& Y,
            double& VL, double& VV, double& SL, double& SV);

// Density, viscosity (micropascal seconds) and conductivity (W/(m K)) at P in bar. KPH 1 liquid
// root, 2 vapour root, otherwise the flash decides; a two-phase flash gives ETA = TCX = 0.
void TPTRN(double Pbar, double T, double& D, const MoleFractions& X, double& ETA, double& TCX, int KPH);
// TPTRN's density and viscosity alone, for a caller that reads no conductivity: the same D and
// ETA, the same effect on PropertyMemos::tptrnStart.
void TPETA(double Pbar, double T, double& D, const MoleFractions& X, double& ETA, int KPH);

// Flash at T and P. VV is 0 when the library has no vapour density.
void TPFLW(double P, double T, const MoleFractions& Z, MoleFractions& X, MoleFractions& Y, double& Q, int& NC,
           double& VL, double& VV);

// Always a pair: FIXPRP stores the composition, TPDENW finds the liquid (LLIQ) or vapour root
// at T and P, starting from V when it is positive. A composition outside its bounds gives
// IERR -1 and V = 0.
void FIXPRP(double spare1, double spare2, const MoleFractions& X, double& A, double& B);
void TPDENW(double T, double P, double spare1, double spare2, double& V, bool LLIQ, int& IERR);
// The vapour volume FIXPRP and TPDENW give for X at T and P (0 for a composition outside its
// bounds), its root started and kept as TPTRN's vapour root is (PropertyMemos::tptrnStart).
double vapourVolume(double T, double P, const MoleFractions& X);

// Asks the library for the critical point of X into PropertyMemos::critw.
void critwAsk(const MoleFractions& X);
// Critical point; VC the critical molar volume. The library's code is ignored. Every table
// look-up asks, mostly for one bulk composition (a pure fluid's is the constant one whatever X
// holds), so the kept answer's test is inline.
inline void CRITW(const MoleFractions& X, double& TC, double& PC, double& VC) {
    const CritwMemoArea& m = propertyMemos().critw;
    const int n = std::min(REFMIX.NCOMP, kMaxComp);
    bool same = m.gen == veltrix::libraryGeneration() && m.n == n;
    for (int i = 1; same && n > 1 && i <= n; ++i) same = X[i] == m.z[i];
    if (!same) critwAsk(X);
    TC = m.tc;
    PC = m.pc;
    VC = m.vc;
}

// Temperature at P and H of the mixture XMOLE by bisection on flashes at given T and P; Q 999
// marks a failure. F1..F4 are always 999.
void PHTBIS(double P, double H, double& Q, double& T, double& V, double& VL, double& VV, MoleFractions& X,
            MoleFractions& Y, double& CV, double& CP, double& F1, double& F2, double& F3, double& F4, int& IERR);

// Properties at T and P on the liquid (KPH 1) or vapour (KPH 2) root, P then being the
// pressure of the root's state; any other KPH: the flash at T and P.
void TPPROP(int KPH, double T, double& P, const MoleFractions& X, double& H, double& S, double& CV, double& CP,
            double& W);
// Pressure at T and molar volume V.
double TVPRES(double T, double V, const MoleFractions& X);
// The density part of TPTRN (P in bar); IERR the library's own code.
void TPDEN(double Pbar, double& D, double T, const MoleFractions& X, int KPH, int& IERR);

// Every property of a state in the library's units: temperature, densities (bulk, liquid,
// vapour), phase compositions, energy, entropy, enthalpies, heat capacities, viscosities and
// conductivities (bulk and per phase), surface tension, speed of sound; the flash's code and text.
struct PqstatResult {
    double T = 0, D = 0, DL = 0, DV = 0;
    MoleFractions X{}, Y{};
    double E = 0, S = 0, H = 0, HL = 0, HV = 0;
    double CV = 0, CVL = 0, CVV = 0, CP = 0, CPL = 0, CPV = 0;
    double ETA = 0, ETAL = 0, ETAV = 0, TCX = 0, TCXL = 0, TCXV = 0;
    double SIGMA = 0, W = 0;
    int IERR = 0;
    std::string MSG;
};

// Every property at P and molar (KQ 1) or mass (KQ 2) quality Q of Z, passed as given. Inside
// the dome (0 < Q < 1; Q raised to 0.01 below it) the phase properties come per phase and
// ETA, TCX are 0, a two-phase state having no single value; otherwise the state at P and the
// enthalpy extrapolated from the saturated ones.
void PQSTAT(double P, double Q, const MoleFractions& Z, int KQ, PqstatResult& out);

}  // namespace frimo
