/*
 * Turns the positions of two tubes in the fin pack into an excess bend length and charges the
 * friction of that length at the feeding tube's outlet state. Both drop routines take the length
 * from one helper and the flashed state from another, then split into liquid, vapour and two-phase
 * cases. The coil geometry, the mixture data and the feeding tube's outlet pressure and enthalpy
 * in TUBERES must be set before either is called.
 */
#include "tube/benddp.h"

#include <cmath>

#include "areas/circdat.h"
#include "areas/coildat.h"
#include "areas/hxareas.h"

#include "support/compqual.h"
#include "support/constants.h"

#include "properties/lookuphp.h"

#include "tube/refdp.h"
#include "tube/refhtc.h"

namespace frimo {

namespace {

struct FacePos {
    double x = 0, y = 0;  // along the air flow, across the rows
};

// Tubes count from 1 through row 1, then row 2 and so on, so the tubes of earlier rows are
// subtracted to get the place in the row. Even rows sit half a pitch higher: with 10 tubes a row,
// tube 12 is the second of row 2, at y = 1.5 PT and x = PL.
FacePos position(int ic, int t) {
    const CoildatArea& c = COILDAT;
    const int g = CIRCDAT.IROW[ic][t];
    int before = 0;
    for (int r = 1; r < g; ++r) before += c.NT[ic][r];
    const int j = t - before - 1;
    FacePos p;
    p.y = j * c.PT[ic];
    if (std::fmod(static_cast<double>(g), 2.0) < 0.1) p.y += 0.5 * c.PT[ic];
    p.x = (g - 1) * c.PL[ic];
    return p;
}

double excessLength(int ic, int t1, int t2) {
    const FacePos a = position(ic, t1), b = position(ic, t2);
    const double pt = COILDAT.PT[ic];
    double w = std::sqrt((a.y - b.y) * (a.y - b.y) + (a.x - b.x) * (a.x - b.x)) - pt;
    // Staggered neighbours are rarely exactly one pitch apart, so small differences count as none.
    // With PT 25 and PL 22 the distance is 25.3, and the 0.3 left over becomes 0. Larger negative
    // values stay negative.
    if (std::fabs(w) < 0.2 * pt) w = 0.0;
    return w;
}

// State leaving the feeding tube.
struct OutletState {
    double P = 0, T = 0, q = 0, x = 0, VL = 0, VV = 0;
    MoleFractions X{}, Y{};
};

OutletState outletState(int ic, int t) {
    OutletState s;
    s.P = TUBERES.PRT[ic][2][t];
    // Tube enthalpies are per mass; the molar mass makes them molar for the flash.
    const double H = TUBERES.HRT[ic][2][t] * REFMIX.WMMIX;
    double HL = 0, HV = 0;
    HPINTB(s.P, H, REFMIX.XMOLE, s.T, s.q, s.X, s.Y, s.VL, s.VV, HL, HV);
    s.x = QMOMAS(s.q, s.X, s.Y);
    return s;
}

}  // namespace

void BENDLN(const int& ICOIL, const int& ITFROM, const int& ITTO, double& W) { W = excessLength(ICOIL, ITFROM, ITTO); }

void BENDDP(const int& ICOIL, const int& ITFROM, const int& ITTO, const double& G, const int& ISUR, double& DP) {
    DP = 0.0;
    const double w = excessLength(ICOIL, ITFROM, ITTO);
    // Tubes two pitches apart in one row give w = PT; the 0.99 keeps rounding from dropping that
    // case.
    if (w < 0.99 * COILDAT.PT[ICOIL]) return;

    const OutletState s = outletState(ICOIL, ITFROM);
    const double D = COILDAT.DI[ICOIL];
    double mu = 0, k = 0;
    if (s.x < 1e-5) {
        TRNTB(0.0, s.T, s.P, 0.0, s.X, mu, k, 0);
        DPFRIC(G, w, D, mu, s.VL, REFMIX.WMMIX, ISUR, DP);
    } else if (s.x >= 0.9999) {
        TRNTB(0.0, s.T, s.P, 0.0, s.Y, mu, k, 1);
        DPFRIC(G, w, D, mu, s.VV, REFMIX.WMMIX, ISUR, DP);
    } else {
        const double vm = (1.0 - s.q) * s.VL + s.q * s.VV;
        DPTPFR(110, G, REFMIX.WMCOMP, REFMIX.XMOLE, s.X, s.Y, REFMIX.WMMIX, s.P, s.T, s.q, s.x, vm, s.VL, s.VV, D, w,
               ISUR, DP);
    }
}

void BENDD2(const int& ICOIL, const int& ITFROM, const int& ITTO, const double& G, double& DP) {
    DP = 0.0;
    const double w = excessLength(ICOIL, ITFROM, ITTO);
    if (w < 0.99 * COILDAT.PT[ICOIL]) return;

    const OutletState s = outletState(ICOIL, ITFROM);
    const double D = COILDAT.DI[ICOIL];
    const double M = G * kPi * D * D / 4.0;
    const double mm = REFMIX.WMMIX;
    double mu = 0, k = 0;
    if (s.x < 1e-5 || s.x >= 0.9999) {
        const bool liquid = s.x < 1e-5;
        TRNTB(0.0, s.T, s.P, 0.0, liquid ? s.X : s.Y, mu, k, liquid ? 0 : 1);
        DP = FFISUR(M, (liquid ? s.VL : s.VV) / mm, D, w, mu, kSurfSmooth);
        return;
    }
    // Homogeneous mixture at the outlet state, liquid viscosity, from the feeding tube's outlet
    // to the fed tube's inlet (the same pressure would give the segment routine no head and so
    // no drop at all).
    TRNTB(0.0, s.T, s.P, 0.0, s.X, mu, k, 0);
    // Molar volumes over the molar mass give volume per mass, weighted by the molar quality q and
    // not by the mass quality x.
    const double v = ((1.0 - s.q) * s.VL + s.q * s.VV) / mm;
    const double pIn = TUBERES.PRT[ICOIL][1][ITTO];
    double dpf = 0, dpa = 0, re = 0, head = 0;
    DPSEG2(M, s.P, pIn, v, v, w, mu, 1.0 / v, D, kSurfSmooth, dpf, dpa, DP, re, head);
}

}  // namespace frimo
