#include "saturation/satcache.h"

#include "core/keptstate.h"
#include "core/libflags.h"
#include "core/libgen.h"

namespace veltrix {

namespace {

// An entry answers its own input only: any tolerance would hand a neighbouring input the
// stored state (a pressure of 1e-7 kPa differs from its neighbour by far less than any
// absolute step). A NaN input or stored value never equals, so it never gives a hit.
bool same(double a, double b) { return a == b; }

}  // namespace

void SatcacheArea::operator()(int mode, int key, int kind, double& t, double& p, double& d, double& dl, double& dv,
                              double& q, double* x, double* y, const double* z, int errcode, int& hit) {
    hit = 0;
    keepGeneration(gen, [this] { satvalid = {}; });
    if ((LIBFLAGS.lcache2 & 1) == 0) return;
    if (kind < 1 || kind > 4) return;
    // Key 0 (a mixture) reads the flag word of slot 0, which is never set.
    if (key < 0 || key > kMaxComp || MIXSEL.lppf[key] != 0) return;
    const int n = ncomp();
    if (errcode > 0) {
        // A failed calculation leaves no usable entry of its kind, even through a store.
        satvalid[kind] = 0;
        return;
    }
    if (mode == 2) {
        satkey[kind] = key;
        sattemp[kind] = t;
        satpres[kind] = p;
        satdliq[kind] = dl;
        satdvap[kind] = dv;
        for (int i = 1; i <= n; ++i) {
            satxliq[kind][i] = x[i];
            satyvap[kind][i] = y[i];
            satzfeed[kind][i] = z[i];
        }
        satvalid[kind] = -1;
        return;
    }
    if ((satvalid[kind] & 1) == 0 || satkey[kind] != key) return;
    const bool givenT = kind <= 2;
    if (!same(givenT ? t : p, givenT ? sattemp[kind] : satpres[kind])) return;
    if (key == 0) {
        for (int i = 1; i <= n; ++i)
            if (!same(z[i], satzfeed[kind][i])) return;
    }
    if (givenT)
        p = satpres[kind];
    else
        t = sattemp[kind];
    q = (kind == 2 || kind == 4) ? 1.0 : 0.0;
    dl = satdliq[kind];
    dv = satdvap[kind];
    d = q == 1.0 ? dv : dl;
    for (int i = 1; i <= n; ++i) {
        x[i] = satxliq[kind][i];
        y[i] = satyvap[kind][i];
    }
    hit = 1;
}

void clearSatState() {
    SATCACHE.satvalid.fill(0);
    SATSTATE = {};
}

// SATSTATE (core/satstate.h) has no file of its own; the solvers' re-entry words go with the
// kept state here, beside the cache they guard.
const KeptState keptSatstate("SATSTATE", [] { SATSTATE = {}; });

}  // namespace veltrix
