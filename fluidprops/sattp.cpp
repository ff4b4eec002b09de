#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "composition.h"
#include "critp.h"
#include "errors.h"
#include "libstate.h"
#include "ranges.h"
#include "satcache.h"
#include "satguess.h"
#include "saturation.h"
#include "satstate.h"
#include "tpflsh.h"

namespace veltrix {

namespace {

constexpr const char* kName = "SATTP";
// Internal mark of a result that is not to be trusted; never returned.
constexpr int kPoor = 999;

int ncomp() { return MIXSEL.numcomp < 0 ? 0 : MIXSEL.numcomp > kMaxComp ? kMaxComp : MIXSEL.numcomp; }

struct Core {
    double& t;
    double& p;
    const double* z;
    int k;
    double& d;
    double& dl;
    double& dv;
    double* x;
    double* y;
    double& q;
    int& errcode;
    std::string& errmsg;
    int icomp = 0;
    double tc = 0, pc = 0, dc = 0;
};

void fail151(Core& c) { RECERR(151, 0, kName, " ", 0, 0, 0, c.errcode, c.errmsg); }

// The Newton iteration on the fugacity equalities of a mixture (kst: its start-value flag;
// a phase density below 1e-100 starts without a value) is not available yet: it reports
// itself as such, and the fall-back then has its say.
void mixtureIteration(Core& c, int kst) {
    (void)kst; RECERR(175, 0, kName, "mixtures", 0, 0, 0, c.errcode, c.errmsg); }

// The answer of SATT, SATP or TPFLSH, and the plausibility checks of what they return.
void fallBack(Core& c) {
    SatstateArea& st = SATSTATE;
    if (c.k == 1 || c.k == 2) {
        st.satcore = 1;
        c.p = std::fabs(c.p);
        if (st.satnest <= 0) SATT(c.t, c.z, c.k, c.p, c.dl, c.dv, c.x, c.y, c.errcode, c.errmsg);
    } else if (c.k == 3 || c.k == 4) {
        st.satcore = 1;
        c.t = std::fabs(c.t);
        if (st.satnest <= 0)
            SATP(c.p, c.z, c.k - 2, c.t, c.dl, c.dv, c.x, c.y, c.errcode, c.errmsg);
    } else if (st.FLSHNEST <= 0) {
        st.satcore = 1;
        double e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
        TPFLSH(c.t, c.p, c.z, c.d, c.dl, c.dv, c.x, c.y, c.q, e, h, s, cv, cp, w, c.errcode,
               c.errmsg);
        st.satcore = 0;
    }
    if (c.k == 1 || c.k == 3) {
        c.q = 0;
        c.d = c.dl;
    } else if (c.k == 2 || c.k == 4) {
        c.q = 1;
        c.d = c.dv;
    }

    if (c.errcode <= 0) {
        if (MIXSEL.lppf[c.icomp] != 0) return;  // icomp 0 reads the (never set) slot 0
        const bool alike = std::fabs(c.dl - c.dv) < 0.1 && std::fabs(c.dl - c.dc) > 0.1;
        if (alike || c.dl + c.dv < c.dc) {
            c.errcode = kPoor;
            fail151(c);
        }
    } else if (c.errcode == 151 || c.errcode >= 700) {
        fail151(c);
    }
}

void solve(Core& c, int kstart) {
    const int n = ncomp();
    int kst = std::min(kstart, 1);
    {
        int e = 0;
        std::string m = blankText();
        CRITP(c.z, c.tc, c.pc, c.dc, e, m);
    }
    if (kst == 0) {
        if (c.k == 1 || c.k == 2) c.p = c.pc;
        if (c.k == 3 || c.k == 4) c.t = 300;
    }
    SATSTATE.satcore = 0;
    if (c.k > 4) {
        RECERR(159, 0, kName, "iFlash", 0, 0, 0, c.errcode, c.errmsg);
        return;
    }

    bool recorded = false;  // an error recorded here, to be left to the fall-back
    if (splinesFitted() == 1 && c.k >= 1 && kstart != 2) {
        double tm = 0, pm = 0, dm = 0;
        int et = 0, ep = 0;
        std::string m = blankText();
        MAXT(c.z, tm, pm, dm, et, m);
        double tx = 0, px = 0, dx = 0;
        MAXP(c.z, tx, px, dx, ep, m);
        if ((c.k == 1 || c.k == 2) && et == 0 && c.t > tm + 1 && MIXSEL.mixtyp <= 1) {
            RECERR(121, 0, kName, " ", c.t, tm, 0, c.errcode, c.errmsg);
            recorded = true;
        } else if ((c.k == 3 || c.k == 4) && ep == 0 && c.p > px + 10 && MIXSEL.mixtyp <= 1) {
            RECERR(141, 0, kName, " ", c.p / 1000, px / 1000, 0, c.errcode, c.errmsg);
            recorded = true;
        } else {
            // Start from the fitted phase boundary.
            for (int i = 1; i <= n; ++i) c.x[i] = c.y[i] = c.z[i];
            const int input = c.k <= 2 ? 1 : 2;
            double h = 0, s = 0;
            int e = 0;
            if (c.k == 1 || c.k == 3)
                SATGUESS(1, input, 0, 0, c.x, c.t, c.p, c.dl, h, s, c.dv, c.y, e, m);
            else
                SATGUESS(2, input, 0, 0, c.y, c.t, c.p, c.dv, h, s, c.dl, c.x, e, m);
            kst = 1;
        }
    }

    if (!recorded) {
        if (c.icomp > 0 || MIXSEL.kfammix == kFamPR || MIXSEL.kfammix == kFamPR3) {
            // Single components and the cubic mixing models are answered by the fall-back.
            if (c.errcode < 100) c.errcode = kPoor;
            fallBack(c);
            return;
        }
        mixtureIteration(c, kst);
        if (c.errcode <= 0) return;
    }
    if (SATSTATE.splnbusy != 0) {
        // The spline fit handles its own failures.
        fail151(c);
        return;
    }
    fallBack(c);
}

}  // namespace

void SATTP(double& t, double& p, const double* z, int iflash, int kstart, double& d,
           double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg) {
    ++ERRSTATE.ierrdepth;
    clearErr(errcode, errmsg);
    const long kabs = std::labs(static_cast<long>(iflash));
    Core c{t, p, z, static_cast<int>(std::min(kabs, 5L)), d, dl, dv, x, y, q, errcode, errmsg};
    c.icomp = PURECMP(z);

    int hit = 0;
    SATCACHE(1, c.icomp, c.k, t, p, d, dl, dv, q, x, y, z, 0, hit);
    if (hit == 0) solve(c, kstart);

    SATSTATE.satcore = 0;
    if (errcode == kPoor) fail151(c);
    SATCACHE(2, c.icomp, c.k, t, p, d, dl, dv, q, x, y, z, errcode, hit);
    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth <= 0) FLSHCHK("S6", t, d, p, z, errcode, errmsg);
}

}  // namespace veltrix
