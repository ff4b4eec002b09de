/*
 * Turns saturation, melting and sublimation relations around: given a pressure, density or caloric
 * value, it finds the temperature. The inverses share one path: a fallback or starting temperature
 * goes into t, ANCCHK screens the input against the component's limits, and solveT hands the rest
 * to ROOTFIND. TSATEHS goes to the solver without that screening. Because t is assigned before the
 * check, a rejected input still leaves a defined temperature behind.
 */
#include "density/ancinverse.h"

#include <cmath>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/libstate.h"

#include "critical/critp.h"

#include "ancillary/ancillary.h"

#include "limits/ranges.h"

#include "density/rootfind.h"

namespace veltrix {

namespace {

// Option numbers of one root-finder call: variable, start kind, variable and residual forms.
struct Solve {
    const char* code;
    // xform and fform are used in two pairings: 2 with 1 for the vapour-pressure, sublimation and
    // vapour-density solves, 0 with 0 for the liquid-density, melting and caloric ones.
    int start, xform, fform;
};

void solveT(const Solve& s, int iprop, double target, const double* x, double& t, double& aux, int& errcode,
            std::string& errmsg) {
    // ROOTFIND needs a density argument; its value is dropped here.
    double d = 0;
    ROOTFIND(s.code, iprop, 0, target, x, 0, 0, 1, s.start, s.xform, s.fform, t, d, aux, errcode, errmsg);
}

void solveT(const Solve& s, double target, const double* x, double& t, int& errcode, std::string& errmsg) {
    double work = 0;
    solveT(s, 0, target, x, t, work, errcode, errmsg);
}

// Rule 1 records nothing; every caller has just cleared its message, which the text form
// would only blank again.
void critical(const double* x, double& tc, double& pc, double& dc) {
    // The code goes into a local, so the caller's errcode is untouched.
    int e = 0;
    CRTAVG(1, x, tc, pc, dc, e);
}

double eosTmin(const double* x) {
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    MODLIMS("EOS", x, tmin, tmax, dmax, pmax);
    return tmin;
}

}  // namespace

void ANCCHK(int icomp, double value, int mode, std::string_view code, std::string_view name, int& errcode,
            std::string& errmsg) {
    clearErr(errcode, errmsg);
    if (icomp >= 1 && icomp <= kMaxComp) {
        // The branches exclude one another and a missing equation comes first, so a limit is
        // compared only when the line exists. The comparisons are strict: a value equal to its
        // limit passes.
        const FluidkArea& f = FLUIDK;
        if (ancAbsent(code)) {
            RECERR(kErrNoEquation, 0, name, "", 0, 0, 0, errcode, errmsg);
        } else if (value > f.pcrit[icomp] && (mode == 1 || mode == 2)) {
            // Only the reported numbers are divided by 1000 (kPa to MPa); the comparison itself is
            // in kPa.
            RECERR(kErrPAboveCritical, 0, name, "", value / 1000, f.pcrit[icomp] / 1000, 0, errcode, errmsg);
        } else if (value > f.dtpn[icomp] && mode >= 5) {
            RECERR(kErrDensityRange, 4, name, "", value, f.dtpn[icomp], 0, errcode, errmsg);
        } else if (value < f.ptpn[icomp] && mode == 3) {
            RECERR(kWarnPressRange, 2, "MELTP", "below", value / 1000, f.ptpn[icomp] / 1000, 0, errcode, errmsg);
        } else if (value > f.ptpn[icomp] && mode == 4) {
            RECERR(kWarnPressRange, 2, "SUBLP", "above", value / 1000, f.ptpn[icomp] / 1000, 0, errcode, errmsg);
        }
    }
    // Stands outside the chain so that mixtures (icomp 0) are tested too.
    if (value <= 0) RECERR(kErrInputNotPositive, 0, name, "", value, 0, 0, errcode, errmsg);
}

void ANCTCHK(int icomp, double t, std::string_view code, std::string_view name, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    if (ancAbsent(code)) {
        RECERR(kErrNoEquation, 0, name, "", 0, 0, 0, errcode, errmsg);
    } else if (icomp >= 0 && icomp <= kMaxSlot && t > FLUIDK.tcrit[icomp] + 1e-8) {
        // The 1e-8 K margin absorbs rounding at Tc: with Tc = 300, 300.000000005 passes and
        // 300.00000002 is reported.
        RECERR(kErrTAboveCritical, 0, name, "", t, FLUIDK.tcrit[icomp], 0, errcode, errmsg);
    }
    if (t <= 0) RECERR(kErrInputNotPositive, 0, name, "", t, 0, 0, errcode, errmsg);
}

void TSATP(double p, const double* x, double& t, int& errcode, std::string& errmsg) {
    const int c = PURECMP(x);
    double tc = 0, pc = 0, dc = 0;
    critical(x, tc, pc, dc);
    // The sign of p only selects the line: p = -500 is solved as 500 kPa with mode 2 and "PLA".
    const double pa = std::fabs(p);
    if (std::fabs(pa - pc) < 1e-6) {
        // This exit bypasses ANCCHK, which otherwise does the clearing, so old codes must be
        // cleared here.
        clearErr(errcode, errmsg);
        t = tc;
        return;
    }
    t = 0.8 * tc;
    // The check clears the codes first.
    ANCCHK(c, pa, p > 0 ? 1 : 2, MODCODES.ps[c], "TSATP", errcode, errmsg);
    if (noAnswer(errcode)) return;
    solveT({p > 0 ? "PVA" : "PLA", 1, 2, 1}, pa, x, t, errcode, errmsg);
}

void DSATINV(double d, const double* x, double& t, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const int c = PURECMP(x);
    double tc = 0, pc = 0, dc = 0;
    critical(x, tc, pc, dc);
    t = 0.8 * tc;
    // One flag picks the check mode, the model code and the solver options, which must agree. With
    // dc = 10, d = 12 gives mode 6 and "DLA", d = 4 gives mode 5 and "DVA"; d equal to dc counts
    // as liquid.
    const bool liquid = d >= dc;
    if (liquid)
        ANCCHK(c, d, 6, MODCODES.dl[c], "DLSATK", errcode, errmsg);
    else
        ANCCHK(c, d, 5, MODCODES.dv[c], "DVSATK", errcode, errmsg);
    if (noAnswer(errcode)) return;
    solveT(liquid ? Solve{"DLA", 11, 0, 0} : Solve{"DVA", 12, 2, 1}, d, x, t, errcode, errmsg);
}

void MELTP(double p, const double* x, double& t, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const int c = PURECMP(x);
    const double tmin = eosTmin(x);
    t = tmin;
    ANCCHK(c, p, 3, MODCODES.mlt[c], "MELTP", errcode, errmsg);
    // Stricter than the noAnswer test of the other inverses: any nonzero code, a warning included,
    // ends here with t still at tmin.
    if (errcode != 0) return;
    t = 1.05 * tmin;
    solveT({"PMA", 3, 0, 0}, p, x, t, errcode, errmsg);
}

void SUBLP(double p, const double* x, double& t, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const int c = PURECMP(x);
    // Index 0 means a mixture, which has no single component's triple point to read, so the lowest
    // EOS temperature stands in.
    const double t0 = c != 0 ? FLUIDK.ttpn[c] : eosTmin(x);
    t = t0;
    ANCCHK(c, p, 4, MODCODES.sbl[c], "SUBLP", errcode, errmsg);
    if (noAnswer(errcode)) return;
    // Sublimation lies below the triple point, so the search starts under it: t0 = 200 gives 190.
    t = 0.95 * t0;
    solveT({"PSA", 4, 2, 1}, p, x, t, errcode, errmsg);
}

void TSATEHS(int kind, double value, const double* x, double& t, double& aux, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    double tc = 0, pc = 0, dc = 0;
    critical(x, tc, pc, dc);
    t = 0.8 * tc;
    // Unlike the other inverses, kind also travels on as iprop, and a kind outside these three
    // passes a blank code.
    const char* code = kind == 5 ? "ELA" : kind == 8 ? "HLA" : kind == 19 ? "SLA" : "   ";
    solveT({code, 21, 0, 0}, kind, value, x, t, aux, errcode, errmsg);
}

}  // namespace veltrix
