/*
 * Converts compositions and qualities between mole and mass basis with the molar masses held in
 * FLUIDK. QMASS and QMOLE convert both phase compositions first, then weight the quality with the
 * two mixture masses this yields. The arrays are 1-based, and the component count and masses are
 * shared state, so results follow the fluid system loaded at the time.
 */
#include "core/composition.h"

#include <array>
#include <cmath>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/libstate.h"

namespace veltrix {

namespace {

// Replaces a sum too small to divide by with 1, so an all-zero composition gives molar mass 1
// instead of 0.
double guardOne(double s) { return std::fabs(s) > 1e-10 ? s : 1.0; }

void recordQuality(const char* routine, int& errcode, std::string& errmsg) {
    RECERR(kWarnQualityRange, 0, routine, "", 0, 0, 0, errcode, errmsg);
}

}  // namespace

int pureComponentScan(const double* x) {
    for (int i = 1; i <= ncomp(); ++i)
        if (std::fabs(x[i] - 1.0) < 1e-12) return i;
    return 0;
}

double MIXMM(const double* x) {
    const int k = PURECMP(x);
    double w = 0;
    if (k > 0) {
        w = FLUIDK.wmas[k];
    } else {
        for (int i = 1; i <= ncomp(); ++i) w += x[i] * FLUIDK.wmas[i];
    }
    return guardOne(w);
}

double CMPMM(int icomp) { return FLUIDK.wmas[icomp]; }

void CMPINFO(int icomp, double& wmm, double& ttrp, double& tnbpt, double& tc, double& pc, double& dc, double& zc,
             double& acf, double& dip, double& rgas) {
    // Slot 0 passes this check; an index outside the range gets 1.0 for the properties and
    // kRDefault for rgas, with no error reported.
    if (icomp < 0 || icomp > MIXSEL.numcomp || icomp > kMaxSlot) {
        wmm = ttrp = tnbpt = tc = pc = dc = zc = acf = dip = 1.0;
        rgas = kRDefault;
        return;
    }
    const FluidkArea& f = FLUIDK;
    wmm = f.wmas[icomp];
    ttrp = f.ttpn[icomp];
    tnbpt = f.tnbp[icomp];
    tc = f.tcrit[icomp];
    pc = f.pcrit[icomp];
    dc = f.dcrit[icomp];
    const double den = f.tcrit[icomp] * f.reos[icomp] * f.dcrit[icomp];
    zc = den != 0 ? f.pcrit[icomp] / den : 0.0;  // slot 0 and empty slots have no critical point
    acf = f.accen[icomp];
    dip = f.dipole[icomp];
    rgas = f.reos[icomp];
}

void MOL2MAS(const double* x, double* xmass, double& wmix) {
    const int n = ncomp();
    const int k = PURECMP(x);
    if (k > 0) {
        wmix = FLUIDK.wmas[k];
        for (int i = 1; i <= n; ++i) xmass[i] = 0;
        xmass[k] = 1;
        return;
    }
    // The products are stored before any output is written, so x and xmass may be the same array.
    // With x = 0.5, 0.5 and molar masses 20 and 60, w is 10 and 30, wmix 40 and xmass 0.25, 0.75.
    std::array<double, kMaxComp + 1> w{};
    double s = 0;
    for (int i = 1; i <= n; ++i) {
        w[i] = x[i] * FLUIDK.wmas[i];
        s += w[i];
    }
    wmix = guardOne(s);
    for (int i = 1; i <= n; ++i) xmass[i] = w[i] / wmix;
}

void MAS2MOL(const double* xmass, double* x, double& wmix) {
    const int n = ncomp();
    const int k = PURECMP(xmass);
    if (k > 0) {
        wmix = FLUIDK.wmas[k];
        for (int i = 1; i <= n; ++i) x[i] = 0;
        x[k] = 1;
        return;
    }
    std::array<double, kMaxComp + 1> w{};
    double s = 0;
    for (int i = 1; i <= n; ++i) {
        // A component whose molar mass is near zero keeps w = 0 and so gets mole fraction 0.
        if (std::fabs(FLUIDK.wmas[i]) > 1e-10) w[i] = xmass[i] / FLUIDK.wmas[i];
        s += w[i];
    }
    s = guardOne(s);
    wmix = 0;
    for (int i = 1; i <= n; ++i) {
        x[i] = w[i] / s;
        wmix += x[i] * FLUIDK.wmas[i];
    }
}

void QMASS(double qmol, const double* xl, const double* xv, double& qkg, double* xlkg, double* xvkg, double& wliq,
           double& wvap, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    qkg = qmol;
    MOL2MAS(xl, xlkg, wliq);
    MOL2MAS(xv, xvkg, wvap);
    // Out of range, the quality stays as given and a warning is recorded, but the phase
    // compositions and masses are already converted.
    if (qmol < -1e-8 || qmol > 1.00000001) {
        recordQuality("QMASS", errcode, errmsg);
        return;
    }
    // For qmol = 0.5 and phase masses 20 and 60, d is 40 and qkg is 30 / 40 = 0.75.
    const double d = (1 - qmol) * wliq + qmol * wvap;
    if (std::fabs(d) > 1e-10) qkg = qmol * wvap / d;
}

void QMOLE(double qkg, const double* xlkg, const double* xvkg, double& qmol, double* xl, double* xv, double& wliq,
           double& wvap, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    qmol = qkg;
    MAS2MOL(xlkg, xl, wliq);
    MAS2MOL(xvkg, xv, wvap);
    if (qkg < -1e-8 || qkg > 1.00000001) {
        recordQuality("QMOLE", errcode, errmsg);
        return;
    }
    if (wliq > 0 && wvap > 0) {
        const double d = (1 - qkg) / wliq + qkg / wvap;
        if (std::fabs(d) > 1e-10) qmol = (qkg / wvap) / d;
    }
}

double massQuality(double q, const double* x, const double* y) {
    const double ml = MIXMM(x), mv = MIXMM(y), d = (1 - q) * ml + q * mv;
    return std::fabs(d) > 1e-10 ? q * mv / d : q;
}

double molarQuality(double qm, const double* x, const double* y) {
    const double ml = MIXMM(x), mv = MIXMM(y);
    // The negated test also catches a NaN mass, and qm is then returned unchanged.
    if (!(ml > 0 && mv > 0)) return qm;
    const double d = qm / mv + (1 - qm) / ml;
    return std::fabs(d) > 1e-10 ? (qm / mv) / d : qm;
}

void SWAPX(double* a, double* b) {
    for (int i = 1; i <= ncomp(); ++i) std::swap(a[i], b[i]);
}

}  // namespace veltrix
