// Refrigerant pressure drops of the coil model: straight-tube friction (single and two phase),
// return bends and acceleration. Mass flux kg/(m2 s), lengths m, viscosity kg/(m s), molar
// volumes m3/kmol, molar masses kg/kmol, specific volumes m3/kg, pressures kPa, temperatures
// K. Drops are positive for a loss. Compositions are mole fractions, 1-based.
#pragma once

#include <array>
#include <functional>

#include "areas/coildat.h"
#include "areas/ptable.h"

namespace frimo {

using MoleFractions = std::array<double, kMaxComp + 1>;

// Friction-factor selector codes of the three routine families: (a) DPFRIC and DPSPFR,
// (b) DPTPFR and DPTPF2, (c) DPBEND and FFCODE. 0 until the family's first call makes it 501.
struct FricselArea {
    int KODEA = 0, KODEB = 0, KODEC = 0;
};
// The selector codes (a test reads them and sets one).
FricselArea& fricsel();

// The program's look-ups (declared with the table look-ups, which need this header's types).
void HPINTB(double P, double H, const MoleFractions& Z, double& T, double& Q, MoleFractions& X, MoleFractions& Y,
            double& VL, double& VV, double& HL, double& HV);
void TPVTB(double P, double T, const MoleFractions& Z, double& VL, double& VV);
void TRNTB(double spare1, double T, double P, double spare2, const MoleFractions& Z, double& ETA, double& TCX, int IPH);

// The refrigerant property look-ups these routines consult (state at pressure and molar
// enthalpy, phase volumes at temperature and pressure, transport at temperature and
// pressure): the program's own unless a test puts others in their place; a fresh area holds
// the program's. Calling one that has been emptied throws std::logic_error.
struct RefdpLookupArea {
    std::function<void(double P, double H, const MoleFractions& Z, double& T, double& Q, MoleFractions& X,
                       MoleFractions& Y, double& VL, double& VV, double& HL, double& HV)>
        HPINTB = frimo::HPINTB;
    std::function<void(double P, double T, const MoleFractions& Z, double& VL, double& VV)> TPVTB = frimo::TPVTB;
    // spare1 and V are not used by the look-up; IPH 0 liquid, otherwise vapour. Pa s, kW/(m K).
    std::function<void(double spare1, double T, double P, double V, const MoleFractions& Z, double& ETA, double& TCX,
                       int IPH)>
        TRNTB = frimo::TRNTB;
};
// The look-ups the routines call through (a test puts stand-ins there).
RefdpLookupArea& refdpLookup();

// Fanning friction factor of selector code KODE; a code of 0 is first set to 501.
double FFCODE(double RE, int& KODE);

// Single-phase friction over length L; density MMOL/VMOL. Rifled tubes (ISUR 2) lose more.
void DPFRIC(double G, double L, double D, double MU, double VMOL, double MMOL, int ISUR, double& DP);

// Two-phase friction over L at the mean of the mass qualities X1 and X2. MI component molar
// masses, XL/XV phase compositions, VL/VV phase molar volumes; Z, MMOL and VM are not used.
// Only correlation ICORR 110 is defined; any other gives 0.
void DPTPFR(int ICORR, double G, const MoleFractions& MI, const MoleFractions& Z, const MoleFractions& XL,
            const MoleFractions& XV, double MMOL, double P, double T, double X1, double X2, double VM, double VL,
            double VV, double D, double L, int ISUR, double& DP);

// Return bend after tube ITUBE of a circuit (ICIRC the feeding tube of each tube), at the
// tube outlet's pressure P and specific enthalpy H (kJ/kg); PB the bend's centre distance.
void DP2PH(int ICOIL, int ITUBE, double G, double D, double PB, int ISUR, const PerTube<int>& ICIRC, int NTOT, double P,
           double H, double& DP);

// The refrigerant in a return bend: mass quality, mass flux, the phases' compositions and molar
// volumes at (P, T); the tube diameter and the bend's centre distance PB.
struct BendState {
    double X = 0, G = 0, P = 0, T = 0;
    MoleFractions XL{}, XV{};
    double VL = 0, VV = 0;
    double D = 0, PB = 0;
};
// A bend's drop and the last transport look-up (viscosity, conductivity).
struct BendResult {
    double DP = 0, OUT1 = 0, OUT2 = 0;
};

// Return-bend drop of the mixture mix (its component molar masses and molar mass); KBEND is
// the surface code of a single-phase bend.
void PHI2PH(const BendState& s, const RefmixArea& mix, int KBEND, BendResult& out);

// Acceleration change from inlet specific volume VPREV to the outlet state (molar quality X).
void DPACC(double G, double VPREV, double MMOL, double X, double VL, double VV, double& DP);

// Routines of the family no run calls.
void DPSPFR(double G, double L, double D, int ISUR, double spare1, double T1, double P1, double spare2, double T2,
            double P2, double& DP);
void DPTPF2(double G, double L, double D, int ISUR, double X1, double X2, double HMOL, double P, double& DP);
void PHI2PX(const BendState& s, const RefmixArea& mix, double& DP);
void DPBEND(double G, double D, double PB, double MU, double VMOL, double MMOL, double spare, double& DP);
// Specific volumes V, VL, VV in m3/kg here.
void BEND1P(double LB, double D, double G, double MU, double V, double& DP);
void BEND2P(double M, double D, double PB, double X, double VL, double VV, double MUL, double MUV, double& DP);
void DPSEG2(double M, double P1, double P2, double V1, double V2, double FL, double MU, double RHO, double D, int ISUR,
            double& DPF, double& DPA, double& DPT, double& RE, double& HEAD);
// Two-phase multiplier from the Martinelli parameter, written to XTT (0 < X <= 1; else 1).
double PHIXTT(double P, double X, double T, const MoleFractions& XL, const MoleFractions& XV, double VL, double VV,
              double& XTT);

}  // namespace frimo
