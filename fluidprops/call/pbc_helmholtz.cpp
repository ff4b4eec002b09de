// Codes 201 to 274: reduced Helmholtz energy and its reducing values, critical points and
// the limits of the equation of state.
#include <string>

#include "eos/ardispatch.h"
#include "eos/idealgas.h"

#include "critical/critp.h"
#include "critical/crthmx.h"

#include "limits/ranges.h"

#include "call/pbcwork.h"

namespace veltrix {

namespace {

// Orders (tau, delta) of PHIG00 .. PHIG21 (201..210) and PHIR00 .. PHIR33 (221..236).
constexpr int kIgOrders[10][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {2, 1}};
// The row is c - 221, so 231 reads row 10, {2, 1}. The first nine rows equal those of kIgOrders
// but the tenth differs, so the tables cannot be merged by cutting one short.
constexpr int kResOrders[16][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1},
                                   {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}};

// CRTHMX into out (once per call through done); entry selects the estimating mode.
int critical(bool& done, std::array<double, 3>& out, int entry, PbcWork& w) {
    // The outputs already stand in out; returning 0 keeps the message from being joined again for
    // the other codes of the group.
    if (done) return 0;
    done = true;
    // m works both ways: it carries the mode into CRTHMX and the message number out.
    int m = entry;
    CRTHMX(w.z, out[0], out[1], out[2], m, *w.errmsg);
    return m;
}

}  // namespace

int pbcHelmholtz(int c, PbcWork& w, double* value) {
    if (c >= 201 && c <= 210) {
        const int* o = kIgOrders[c - 201];
        *value = A0DERV(o[0], o[1], w.t, w.d, w.z);
        return 0;
    }
    if (c >= 221 && c <= 236) {
        // ARDERV takes tau and del, which redpar() computes, whereas A0DERV above works on t and d
        // directly.
        w.redpar();
        const int* o = kResOrders[c - 221];
        *value = ARDERV(o[0], o[1], w.tau, w.del, w.z);
        return 0;
    }
    if (c >= 253 && c <= 256) {
        w.redpar();
        const double v[4] = {w.tr, w.dr, w.tau, w.del};
        *value = v[c - 253];
        return 0;
    }
    if (c >= 241 && c <= 243) {
        const int m = critical(w.critDone, w.crit, 0, w);
        *value = w.crit[static_cast<std::size_t>(c - 241)];
        return m;
    }
    if (c >= 250 && c <= 252) {
        // The estimate has its own flag and storage, so asking for 250 to 252 never replaces the
        // values of 241 to 243, in either order.
        const int m = critical(w.estDone, w.est, kCrtSkipSplines, w);
        *value = w.est[static_cast<std::size_t>(c - 250)];
        return m;
    }
    if (c >= 244 && c <= 249) {
        double tm = 0, pm = 0, dm = 0;
        int m = 0;
        if (c <= 246)
            MAXT(w.z, tm, pm, dm, m, *w.errmsg);
        else
            MAXP(w.z, tm, pm, dm, m, *w.errmsg);
        // Both triples share the order t, p, d: 247 gives (247 - 244) % 3 = 0, the temperature
        // from MAXT's counterpart MAXP, and 249 gives 2, its density.
        const double v[3] = {tm, pm, dm};
        *value = v[(c - 244) % 3];
        return m;
    }
    if (c >= 271 && c <= 274) {
        // One MODLIMS call serves the four codes 271 to 274.
        if (!w.limDone) {
            w.limDone = true;
            MODLIMS("EOS", w.z, w.lim[0], w.lim[1], w.lim[2], w.lim[3]);
        }
        *value = w.lim[static_cast<std::size_t>(c - 271)];
        return 0;
    }
    return 0;
}

}  // namespace veltrix
