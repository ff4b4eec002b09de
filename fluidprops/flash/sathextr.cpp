// The maximum of the saturated-vapour enthalpy (or internal energy) along the dew line, kept
// in SATHMAX for the saturation routines at given enthalpy.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/composition.h"
#include "core/errors.h"
#include "core/libstate.h"
#include "core/rootstep.h"
#include "flash/abfl1.h"
#include "flash/sath.h"
#include "saturation/bounding.h"
#include "saturation/getinputs.h"
#include "saturation/ranges.h"
#include "vxtypes.h"

namespace veltrix {

void SATHEXTR(const double* z, int mode, double& hmax, double& t, double& d, int& errcode,
              std::string& errmsg) {
    clearErr(errcode, errmsg);
    hmax = 0;
    t = 300;
    d = 0;
    const int letter = mode == 1 ? kInE : kInH;
    const int idx = mode == 1 ? 1 : 0;
    const int icomp = PURECMP(z);
    double tb = 0, pb = 0, db = 0;
    {
        int ec = 0;
        std::string em;
        CRITLKUP(icomp, z, tb, pb, db, ec, em);
    }
    auto value = [&](double tt, double dd) {
        double v = 0;
        EHSVAL(letter, tt, dd, z, v);
        return v;
    };
    // The key SATH checks before it trusts an entry: the bounding point and the value there.
    SathmaxArea& c = SATHMAX;
    const double key = value(tb, db);
    auto fromCache = [&] {
        hmax = c.vmax[idx];
        t = c.tmax[idx];
        d = c.dmax[idx];
    };
    if (std::fabs(c.vmax[idx]) > 1e-15 && c.keyt[idx] == tb && c.keyd[idx] == db &&
        c.keyv[idx] == key) {
        fromCache();
        return;
    }

    RootStepWork rw;
    double xs = 0;
    ROOTSTEP(0, 0, 0, rw, xs, 0);
    double tmin = 0, tmaxe = 0, dmaxe = 0, pmaxe = 0;
    MODLIMS("EOS", z, tmin, tmaxe, dmaxe, pmaxe);
    // (A mixture with fitted phase-boundary splines would start lower when they show the
    // maximum below 0.9 Tb; no splines are fitted in this library.)
    double tt = 0.9 * tb, tlast = tt, thighest = 0;
    double f = 1e20, vp = 0, vm = 0, dvp = 0, dvm = 0;
    int fails = 0, lastCode = 0;
    bool anyOk = false;
    PerComp<double> x{}, y{};
    std::string em = blankText();
    for (int pass = 1; pass <= 40; ++pass) {
        if ((pass == 20 || pass == 25 || pass == 30) && !(rw.negknown && rw.posknown))
            tt = (thighest + tb) / 2;
        double pp = 0, dl = 0;
        int e1 = 0, e2 = 0;
        SATT(tt + 0.1, z, 2, pp, dl, dvp, x.data(), y.data(), e1, em);
        SATT(tt - 0.1, z, 2, pp, dl, dvm, x.data(), y.data(), e2, em);
        lastCode = std::max(e1, e2);
        if (e1 >= 100 || e2 >= 100) {
            ++fails;
            tt = fails % 2 == 0 ? tlast * (1 + 0.01 * fails) : tlast * (1 - 0.02 * fails);
            if (tt > (icomp > 0 ? tb : tb + 50)) tt -= 50;
            continue;
        }
        vp = value(tt + 0.1, dvp);
        vm = value(tt - 0.1, dvm);
        f = vp - vm;
        thighest = std::max(thighest, tt);
        tlast = tt;
        if (std::fabs(f) < 1e-5 && f != 0) break;
        rw.x[1] = tt;
        rw.f[1] = f;
        ROOTSTEP(anyOk ? 1234 : 1, 0, 0, rw, tt, pass);
        if (!anyOk) tt += tb / 100;
        anyOk = true;
    }
    if (lastCode <= 0 && std::fabs(f) < 0.001) {
        c.tmax[idx] = tlast;
        c.vmax[idx] = 0.500005 * (vp + vm);
        c.dmax[idx] = (dvp + dvm) / 2;
        c.keyt[idx] = tb;
        c.keyd[idx] = db;
        c.keyv[idx] = key;
        fromCache();
    }
}

}  // namespace veltrix
