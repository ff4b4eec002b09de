#include "density/trpsat.h"

#include "veltrix.h"

#include "core/errors.h"
#include "core/keptstate.h"
#include "core/libgen.h"
#include "core/libstate.h"

#include "critical/critp.h"

#include "limits/ranges.h"

namespace veltrix {

namespace {

// The bubble point at 0.72 Tc of the current composition, computed once. Valid while d72l
// is at least 1e-8; cleared by the state reset (clearTrpsatCache).
struct D72CacheArea {
    double d72l = 0;        // saturated-liquid density
    double d72v = 0;        // vapour density (of the dew point for a pseudo-pure component)
    std::uint64_t gen = 0;  // generation the point belongs to
};
D72CacheArea D72CACHE;

}  // namespace

void clearTrpsatCache() { D72CACHE = {}; }
const KeptState keptD72cache("D72CACHE", clearTrpsatCache);

void keptD72(double& dl, double& dv) {
    keepGeneration(D72CACHE.gen, [] { clearTrpsatCache(); });
    dl = D72CACHE.d72l;
    dv = D72CACHE.d72v;
}

namespace {

// A stored triple-point vapour density at least this large counts as known.
constexpr double kKnown = 1e-15;
// Marks a failed computation so that it is not repeated.
constexpr double kFailed = 1e-10;

bool pseudoPure(int icomp) { return icomp >= 0 && icomp <= kMaxComp && MIXSEL.lppf[icomp] != 0; }

}  // namespace

void TRPSAT(int mode, int icomp, const double* z, double& t, double& p, double& dl, double& dv, int& errcode,
            std::string& errmsg) {
    clearErr(errcode, errmsg);
    const bool comp = icomp >= 1 && icomp <= kMaxComp;
    if (comp) {
        t = FLUIDK.ttpn[icomp];
    } else {
        double tmax = 0, dmax = 0, pmax = 0;
        MODLIMS("EOS", z, t, tmax, dmax, pmax);
    }
    PerComp<double> x{}, y{};

    if (mode == 0 || mode == 2) {
        p = 0;
        keepGeneration(D72CACHE.gen, [] { clearTrpsatCache(); });
        D72CacheArea& c = D72CACHE;
        if (!(c.d72l >= 1e-8)) {
            double tc = 0, pc = 0, dc = 0;
            int ic = 0;
            std::string scratch = blankText();
            CRITP(z, tc, pc, dc, ic, scratch);
            t = 0.72 * tc;
            double d1 = 0, d2 = 0;
            SATT(t, z, kphLiquid, p, d1, d2, x.data(), y.data(), errcode, errmsg);
            if (errcode <= 0) c.d72l = d1;
            if (pseudoPure(icomp)) {
                double pd = 0;
                SATT(t, z, kphVapour, pd, d1, d2, x.data(), y.data(), errcode, errmsg);
            }
            if (errcode <= 0) c.d72v = d2;
        }
        dl = c.d72l;
        dv = c.d72v;
    }

    if ((mode == 0 || mode == 1) && comp) {
        FluidkArea& f = FLUIDK;
        t = f.tmeos[icomp];
        if (!(f.dtpv[icomp] >= kKnown)) {
            double d1 = 0, d2 = 0, pt = 0;
            SATT(t, z, kphVapour, pt, d1, d2, x.data(), y.data(), errcode, errmsg);
            if (errcode > 0) {
                f.dtpv[icomp] = kFailed;
            } else {
                f.dtpv[icomp] = d2;
                if (pseudoPure(icomp)) SATT(t, z, kphLiquid, pt, d1, d2, x.data(), y.data(), errcode, errmsg);
                f.dtpn[icomp] = d1;
                f.ptpn[icomp] = pt;
            }
        }
        p = f.ptpn[icomp];
        dl = f.dtpn[icomp];
        dv = f.dtpv[icomp];
    }
}

}  // namespace veltrix
