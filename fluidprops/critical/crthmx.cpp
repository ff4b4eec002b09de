// Mixture critical point: phase-boundary result, predefined mixture, or the estimate from the
// pairs' critical-line fits around linear mixing of the components' critical constants.
#include "critical/crthmx.h"

#include <algorithm>
#include <cmath>

#include "core/bncpairs.h"
#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"
#include "core/predefmix.h"
#include "core/satstate.h"
#include "core/splnstate.h"

#include "eos/pressure.h"

#include "critical/critp.h"

namespace veltrix {

namespace {

// The text of the linear estimate CRTHMX starts from, which it drops; kept so that no text is
// allocated per call.
std::string averageText;

// Critical-line estimate over every pair present; false (errcode set) when a pair has no fit.
bool criticalLine(const double* x, int nc, double& tc, double& dc, int& errcode, std::string& errmsg) {
    const FluidkArea& fk = FLUIDK;
    const BncpairsArea& bp = BNCPAIRS;
    double st = 0, sv = 0, w = 0;
    for (int i = 1; i < nc; ++i) {
        if (!(x[i] > 0)) continue;
        for (int k = i + 1; k <= nc; ++k) {
            if (!(x[k] > 0)) continue;
            const auto& c = bp.tcl[i][k];
            const auto& d = bp.vcl[i][k];
            const int mark = bp.itcmark[i][k];
            if (mark == 0 || std::fabs(c[1]) <= 1e-10) {
                RECERR(mark == 7 ? kErrTypeIIIFits : kErrNoCritLineCoefs, 0, "CRTHMX", "", 0, 0, 0, errcode, errmsg);
                return false;
            }
            const int a = bp.iorder[i][k] == 1 ? k : i;
            const int b = a == i ? k : i;
            const double g = (1 + x[a] - x[b]) / 2, h = (1 - x[a] + x[b]) / 2;
            const double g2h = g * g * h;
            const double tab = fk.tcrit[a] * g + fk.tcrit[b] * h + c[1] * g * h +
                               (c[2] + g * (c[3] + g * (c[4] + g * (c[5] + g * c[6])))) * g2h;
            const double vab = SDIVBIG(g, fk.dcrit[a]) + SDIVBIG(h, fk.dcrit[b]) + d[1] * g * h +
                               (d[2] + g * (d[3] + g * (d[4] + g * (d[5] + g * d[6])))) * g2h;
            const double xx = x[i] * x[k];
            st += xx * tab;
            sv += xx * vab;
            w += xx;
        }
    }
    if (sv < 1e-12) {
        sv = 0;
        for (int i = 1; i <= nc; ++i) sv += SDIVBIG(x[i], fk.dcrit[i]);
    }
    if (w < 1e-12) w = 1;
    tc = st / w;
    dc = SDIVBIG(w, sv);
    return true;
}

// The phase-boundary splines' answer: true when it stands (tc, pc, dc and errcode set);
// false to go on with the estimate (errcode 311 when the fit belongs to another composition).
bool splineCriticalPoint(const double* x, int nc, bool useSplines, double& tc, double& pc, double& dc, int& errcode,
                         std::string& errmsg) {
    const SplndataArea& sd = SPLNDATA;
    if (!useSplines || sd.iavail == 0) return false;
    if (sd.crit.status != 0 && sd.pmax.status != 0) {
        if (sd.tmax.status == 0) {
            tc = sd.tmax.t;
            pc = sd.tmax.p;
            dc = sd.tmax.d;
            RECERR(kErrNoCriticalPoint, 0, "CRTHMX", "", 0, 0, 0, errcode, errmsg);
            return true;
        }
        if (sd.nnodes > 50) {
            tc = 1000;
            pc = 100000;
            dc = 1;
            RECERR(kErrTypeIIINoCritical, 0, "CRTHMX", "", 0, 0, 0, errcode, errmsg);
            return true;
        }
    }
    double diff = 0;
    for (int i = 1; i <= nc; ++i) diff += std::fabs(x[i] - sd.zfit[i]);
    if (NEARZERO(diff)) {
        tc = sd.crit.t;
        pc = sd.crit.p;
        dc = sd.crit.d;
        return true;
    }
    RECERR(kErrSplineComposition, 0, "CRTHMX", "", 0, 0, 0, errcode, errmsg);
    return false;
}

// The critical point stored with a loaded predefined mixture, at that mixture's composition.
bool predefinedPoint(const double* x, int nc, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg) {
    const PredefmixArea& pm = PREDEFMIX;
    if (pm.count <= 0) return false;
    double d = 0;
    for (int i = 1; i <= nc; ++i) d += std::fabs(x[i] - pm.x[i]);
    if (!NEARZERO(d)) return false;
    tc = pm.tc;
    pc = pm.pc;
    dc = pm.dc;
    RECERR(kWarnCritFromMixFile, 0, "CRTHMX", "", 0, 0, 0, errcode, errmsg);
    return true;
}

// pending (when given) takes the pressure at the estimated temperature and density instead of
// forming it: the caller forms it with criticalPressure when it reads it.
void estimate(const double* x, bool useSplines, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg,
              bool* pending) {
    const FluidkArea& fk = FLUIDK;
    const int nc = ncomp();
    const int ip = PURECMP(x);
    if (ip != 0) {
        tc = fk.tcrit[ip];
        pc = fk.pcrit[ip];
        dc = fk.dcrit[ip];
        return;
    }
    double sum = 0;
    for (int i = 1; i <= nc; ++i) sum += x[i];
    if (sum < 1e-12) {
        RECERR(kErrSumZero, 0, "CRTHMX", "", 0, 0, 0, errcode, errmsg);
    } else {
        if (splineCriticalPoint(x, nc, useSplines, tc, pc, dc, errcode, errmsg)) return;
        if (predefinedPoint(x, nc, tc, pc, dc, errcode, errmsg)) return;
        if (criticalLine(x, nc, tc, dc, errcode, errmsg)) {
            if (std::fabs(sum - 1) > 1e-4)
                RECERR(kErrCompositionSum, 0, "CRTHMX", "", 0, 0, 0, errcode, errmsg);
            else if (errcode == 0)
                RECERR(kWarnCritEstimated, 0, "CRTHMX", "", 0, 0, 0, errcode, errmsg);
        } else {
            // A pair without a fit: linear mixing of the critical constants stands. Made only
            // here, where it is read; every other way above sets the whole point itself.
            int e = 0;
            CRTAVG(3, x, tc, pc, dc, e, averageText);
        }
    }
    if (pending != nullptr) {
        *pending = true;
        return;
    }
    criticalPressure(x, tc, dc, pc);
}

}  // namespace

void criticalPressure(const double* x, double tc, double dc, double& pc) {
    PRESTD(tc, dc, x, pc);
    if (pc < 0) {
        const int nc = ncomp();
        double p = 0;
        for (int i = 1; i <= nc; ++i) p += x[i] * FLUIDK.pcrit[i];
        pc = std::fabs(p);
    }
}

void CRTHMX(const double* x, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg) {
    CRTHMX(x, tc, pc, dc, errcode, errmsg, nullptr);
}

void CRTHMX(const double* x, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg, bool* pending) {
    const bool useSplines = errcode != kCrtSkipSplines;
    if (pending != nullptr) *pending = false;
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    estimate(x, useSplines, tc, pc, dc, errcode, errmsg, pending);
    --ERRSTATE.ierrdepth;
    ERRTEXT(errcode, errmsg);
}

}  // namespace veltrix
