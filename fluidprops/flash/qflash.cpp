#include "flash/qflash.h"

#include <algorithm>
#include <cmath>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "critical/bounding.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "saturation/ppf2ph.h"
#include "saturation/saturation.h"

#include "flash/fl2core.h"
#include "flash/flashutil.h"
#include "flash/mix2ph.h"

namespace veltrix {

namespace {

// A pseudo-pure fluid lies between its own bubble line (given: t, p, dl) and dew line: at
// given T the pressure, at given P the temperature follows the quality between them.
void pseudoPure(double& t, double& p, double q, const double* z, int kb, int kd, double& dl, double& dv, double* x,
                double* y, int& errcode, std::string& errmsg) {
    double td = t, pd = p, dscratch = 0, qscratch = 0, dld = 0;
    SATTP(td, pd, z, kd, 0, dscratch, dld, dv, x, y, qscratch, errcode, errmsg);
    if (noAnswer(errcode)) return;
    if (kb == 1) {
        p = q * pd + (1 - q) * p;
        return;
    }
    t = q * td + (1 - q) * t;
    double qq = q;
    PP2PHASE(t, p, qq, 0, kInQ, dl, dv);
}

// What the saturated state(s) behind a quality are found from: kb and kd the SATTP kinds of
// its bubble and dew points, code the pair FL2CORE solves between them.
struct QualityIn {
    double q = 0;
    const double* z = nullptr;
    int icomp = 0, kb = 0, kd = 0;
    const char* code = nullptr;
    int qbasis = 0;
};

// The given T or P in its place and the other found, the saturated densities and the phases'
// compositions: the caller's own variables, written in place (no copies back in the flash).
struct SatPoint {
    double &t, &p, &dl, &dv;
    double* x;
    double* y;
    int& errcode;
    std::string& errmsg;
};

// The saturated state(s) behind the quality; errcode as the inner calls leave it.
void saturated(const QualityIn& in, const SatPoint& sat) {
    const auto& [q, z, icomp, kb, kd, code, qbasis] = in;
    auto& [t, p, dl, dv, x, y, errcode, errmsg] = sat;
    double dscratch = 0, qscratch = 0;
    if (q <= 1e-8) {
        SATTP(t, p, z, kb, 0, dscratch, dl, dv, x, y, qscratch, errcode, errmsg);
    } else if (1 - q <= 1e-8) {
        SATTP(t, p, z, kd, 0, dscratch, dl, dv, x, y, qscratch, errcode, errmsg);
    } else if (icomp > 0) {
        // One component: the bubble point carries both saturated phases.
        SATTP(t, p, z, kb, 0, dscratch, dl, dv, x, y, qscratch, errcode, errmsg);
        if (!noAnswer(errcode) && MIXSEL.lppf[icomp] != 0)
            pseudoPure(t, p, q, z, kb, kd, dl, dv, x, y, errcode, errmsg);
    } else {
        // A mixture's state between its bubble and dew lines.
        PerComp<double> yb{}, xd{};
        double tb = 0, td = 0, pb = 0, pd = 0, dlb = 0, dvd = 0, qq = 0;
        const double given = kb == 1 ? t : p;
        FL2CORE(code, given, q, z, qbasis, 0, tb, td, pb, pd, dlb, dvd, yb.data(), xd.data(), t, p, dl, dv, x, y, qq,
                errcode, errmsg);
    }
}

}  // namespace

void AQFLSH(double& t, double& p, double q, const double* z, int iflag, int qbasis, double& d, double& dl, double& dv,
            double* x, double* y, double& e, double& h, double& s, double& cv, double& cp, double& w, double& qout,
            int& errcode, std::string& errmsg) {
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    int icomp = 0;
    XYINIT(icomp, z, x, y);
    double tb = 0, pb = 0, db = 0;
    {
        int ec = 0;
        std::string m = blankText();
        CRITLKUP(icomp, z, tb, pb, db, ec, m);
    }
    d = 0;
    dl = dv = 0;

    const char* code = iflag == 1 ? "TQ" : "PQ";
    const char* name = iflag == 1 ? "TQFLSH" : "PQFLSH";
    bool ok = true;
    int kb = 1, kd = 2;
    if (iflag == 1) {
        p = 0;
        if (!(t <= tb + 1e-8)) {
            RECERR(kErrTAboveCritical, 0, name, " ", t, tb, 0, errcode, errmsg);
            ok = false;
        }
    } else if (iflag == 2) {
        t = 300;
        kb = 3;
        kd = 4;
        if (!(p <= pb + 1e-6) || p <= 0) {
            RECERR(kErrPAboveCritical, 0, name, " ", p / 1000, pb / 1000, 0, errcode, errmsg);
            ok = false;
        }
    } else {
        code = "AQ";
        RECERR(kErrWrongInput, 0, "AQFLSH", "iFlag", 0, 0, 0, errcode, errmsg);
        ok = false;
    }
    if (ok && !(q >= 0 && q <= 1)) {
        RECERR(kErrQualityRange, 0, code, " ", q, 0, 0, errcode, errmsg);
        ok = false;
    }
    if (ok) {
        SatPoint sat{.t = t, .p = p, .dl = dl, .dv = dv, .x = x, .y = y, .errcode = errcode, .errmsg = errmsg};
        saturated({.q = q, .z = z, .icomp = icomp, .kb = kb, .kd = kd, .code = code, .qbasis = qbasis}, sat);
    }

    qout = q;
    if (qbasis == 2) {
        const double mx = MIXMM(x), my = MIXMM(y);
        if (mx > 0 && my > 0) {
            const double den = q / my + (1 - q) / mx;
            if (NONZERO(den)) qout = (q / my) / den;
        }
    }
    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth <= 0) FLSHCHK(code, t, d, p, z, errcode, errmsg);
    if (std::fabs(qout) < 1e-12) qout = 0;
    if (std::fabs(qout - 1) < 1e-12) qout = 1;
    double pp = p, qmix = 0;
    MIX2PH(2, errcode, qout, t, pp, d, dl, dv, z, x, y, qmix, e, h, s, cv, cp, w);
}

void TQFLSH(double t, double q, const double* z, int qbasis, double& p, double& d, double& dl, double& dv, double* x,
            double* y, double& e, double& h, double& s, double& cv, double& cp, double& w, int& errcode,
            std::string& errmsg) {
    if (refuseInputs("TQFLSH", {{"T", t, InputRule::Temperature}, {"q", q}}, z, errcode, errmsg)) {
        setNotSet(p, d, dl, dv, e, h, s, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    double tt = t, qout = 0;
    AQFLSH(tt, p, q, z, 1, qbasis, d, dl, dv, x, y, e, h, s, cv, cp, w, qout, errcode, errmsg);
}

void PQFLSH(double p, double q, const double* z, int qbasis, double& t, double& d, double& dl, double& dv, double* x,
            double* y, double& e, double& h, double& s, double& cv, double& cp, double& w, int& errcode,
            std::string& errmsg) {
    if (refuseInputs("PQFLSH", {{"P", p, InputRule::Positive, 0, "kPa"}, {"q", q}}, z, errcode, errmsg)) {
        setNotSet(t, d, dl, dv, e, h, s, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    double pp = p, qout = 0;
    AQFLSH(t, pp, q, z, 2, qbasis, d, dl, dv, x, y, e, h, s, cv, cp, w, qout, errcode, errmsg);
}

}  // namespace veltrix
