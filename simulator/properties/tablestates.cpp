#include "properties/tablestates.h"

#include "areas/ptable.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

namespace frimo {

namespace {

// Where SPHTB takes a state as saturated: the bounds of PXQIN's two-phase range (directlib.cpp).
const double kQLow = static_cast<double>(0.001f);
const double kQHigh = static_cast<double>(0.999f);

}  // namespace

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
        if (td - tb > 0.5) {
            VLS = VL / SUMXY(X, WM);
            VVS = VV / SUMXY(Y, WM);
        } else {
            VLS = vlb / WMIX;
            VVS = vvd / WMIX;
        }
    } else {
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
    double s = 0;
    if (Q > kQHigh)
        s = TVENT(T, VV, Y);
    else if (Q < kQLow)
        s = TVENT(T, VL, X);
    else
        s = (1.0 - Q) * TVENT(T, VL, X) + Q * TVENT(T, VV, Y);
    S = s / REFMIX.WMMIX;
}

}  // namespace frimo
