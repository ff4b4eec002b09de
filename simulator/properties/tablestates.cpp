/*
 * Turns the table look-ups, which work in molar quantities, into states at a given mass quality or
 * specific enthalpy. VOLQTB and SPHTB divide by molar masses on the way out, while PXQWTT returns
 * its enthalpy and volumes still molar. SPHTB and PXQWTT read molar masses from the shared REFMIX,
 * so it has to be filled before either is called.
 */
#include "properties/tablestates.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "areas/ptable.h"

#include "support/compqual.h"
#include "support/iterstep.h"
#include "support/simfiles.h"

#include "properties/directlib.h"
#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

namespace frimo {

void VOLQTB(double T, double P, double& QW, const MoleFractions& Z, const MoleFractions& WM, double WMIX, double& H,
            double& VVS, double& VLS) {
    MoleFractions X{}, Y{};
    double h = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
    if (QW > 1e-4) {
        MoleFractions xb = Z, yb = Z, xd = Z, yd = Z;
        double tb = 0, td = 0, vlb = 0, vvb = 0, vld = 0, vvd = 0, t = 0;
        int ierr = 0;
        BBLPTB(P, xb, yb, tb, vlb, vvb, true, ierr);
        BBLPTB(P, xd, yd, td, vld, vvd, false, ierr);
        PXQWTB(P, QW, Z, WMIX, h, t, X, Y, V, VL, VV, HL, HV);
        // With a glide above 0.5 the phases differ in composition, so each molar volume is divided
        // by the molar mass of its own phase. Below that, bubble-point liquid and dew-point vapour
        // stand in and WMIX serves both.
        if (td - tb > 0.5) {
            VLS = VL / SUMXY(X, WM);
            VVS = VV / SUMXY(Y, WM);
        } else {
            VLS = vlb / WMIX;
            VVS = vvd / WMIX;
        }
    } else {
        // T is read only on this branch; above 1e-4 the temperature follows from P and QW.
        TPINTB(T, P, Z, QW, X, Y, V, VL, VV, h, HL, HV);
        VLS = VL / WMIX;
        VVS = 0.0;
    }
    H = h / WMIX;
}

void SPHTB(double P, double H, double& S) {
    const MoleFractions& Z = REFMIX.XMOLE;
    double T = 0, Q = 0, VL = 0, VV = 0, HL = 0, HV = 0;
    MoleFractions X{}, Y{};
    HPINTB(P, H * REFMIX.WMMIX, Z, T, Q, X, Y, VL, VV, HL, HV);
    // Saturated outside PXQIN's two-phase range.
    double s = 0;
    if (Q > kQHigh)
        s = TVENT(T, VV, Y);
    else if (Q < kQLow)
        s = TVENT(T, VL, X);
    else
        s = (1.0 - Q) * TVENT(T, VL, X) + Q * TVENT(T, VV, Y);
    S = s / REFMIX.WMMIX;
}

void PXQWTT(double P, double QW, const MoleFractions& Z, double, double& H, double& T, MoleFractions& X,
            MoleFractions& Y, double& V, double& VL, double& VV, double& HL, double& HV) {
    const double q0 = std::clamp(QW, 1e-6, 0.999999);
    double hl = 0, hv = 0, t = 0, v = 0, vl = 0, vv = 0, sl = 0, sv = 0;
    MoleFractions x{}, y{};
    PXQTB(P, 1e-6, Z, hl, t, x, y, v, vl, vv, sl, sv);
    PXQTB(P, 0.999999, Z, hv, t, x, y, v, vl, vv, sl, sv);
    // The quality residual becomes an enthalpy step over the dome's width.
    const double width = hv - hl;
    // First guess: the mass quality is used as if it were molar, which is exact only when both
    // phases have equal molar mass.
    double h = hl + q0 * width;
    for (int n = 1;; ++n) {
        double q = 0;
        HPINTB(P, h, Z, T, q, X, Y, VL, VV, HL, HV);
        H = h;
        V = (1.0 - q) * VL + q * VV;
        const double Mv = SUMXY(Y, REFMIX.WMCOMP), Ml = SUMXY(X, REFMIX.WMCOMP);
        const double den = (1.0 - q) * Ml + q * Mv;
        // Molar quality becomes mass quality here: q = 0.5 with Mv = 100 and Ml = 50 gives 50 / 75
        // = 0.667. A positive g means too little vapour, so the step g * width raises the
        // enthalpy.
        const double g = QW - (den != 0.0 ? q * Mv / den : q);
        if (std::abs(g) < 1e-6) return;
        double next = h;
        bool konv = true, pinch = false;
        ITER2A(n, g * width, 0.99 * hl, 1.01 * hv, h, g, 1e-5 * std::abs(width), next, konv, pinch);
        h = next;
        if (!konv || pinch) {
            std::vector<std::string> lines;
            if (!konv) lines.push_back(" PXQWTT did not converge, KONV=.FALSE.");
            if (pinch) lines.push_back(" PXQWTT did not converge, LPINCH=.TRUE.");
            lines.push_back(" Leaving PXQWTT now");
            console(lines);
            return;
        }
        // At most 15 look-ups are made; the outputs then belong to the last enthalpy evaluated,
        // not to the untried next one.
        if (n + 1 > 15) {
            console({" ROUTINE PXQWTT DID NOT CONVERGE"});
            return;
        }
    }
}

}  // namespace frimo
