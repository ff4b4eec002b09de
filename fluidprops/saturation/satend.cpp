#include "saturation/satend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "veltrix.h"

#include "core/libgen.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"

#include "critical/bounding.h"

#include "density/scratchtext.h"

#include "saturation/satcurves.h"

namespace veltrix {

namespace {

// The state at this fraction of the file's critical temperature is the last the fitted curves
// give; from there up the near-end solver answers.
constexpr double kFrom = 0.999;
// A critical point of the equation further than this from the file's (relative, in T) is no end
// of this line; methanol's lies 0.17 % above its file's, the others' within 2e-5.
constexpr double kOwnCritical = 1e-2;

// Nodes of the line between kFrom Tc and the end, at tau = 1 - T/Tce falling by sqrt(10) a node
// from the first: the densities' start at any T comes from the two nodes around it.
constexpr int kNodes = 15;

struct Node {
    double tau = 0, dl = 0, dv = 0;
};

struct EndEntry {
    std::uint64_t gen = 0;
    double r = 0;
    bool ok = false;
    SatLineEnd end;
    double tce = 0, dce = 0;                          // the equation's critical point
    double tref = 0, pref = 0, dlref = 0, dvref = 0;  // the state at kFrom Tc
    std::array<Node, kNodes> node{};                  // node[0]: the state at kFrom Tc
    int nodes = 0;
};
PerComp<EndEntry> endStore;

// G_r / (R T) = alpha_r + delta alpha_r,delta of icomp at (t, d); rt receives R T.
double residualGibbs(int icomp, const double* z, double t, double d, double& rt) {
    SETRGAS(z);
    double tred = 0, dred = 0;
    REDPAR(z, tred, dred);
    static constexpr int kIds[2] = {ordId(0, 0), ordId(0, 1)};
    double a[16];
    ARCOMPSET(icomp, OrderIds(kIds), tred / t, d / dred, a);
    rt = FLUIDK.r * t;
    return a[ordId(0, 0)] + a[ordId(0, 1)];
}

// Newton steps on both densities from (dl, dv) to equal pressures and Gibbs energies at t, each
// step held within a third of the density gap; p the vapour's pressure (the liquid's carries
// more rounding). Next to the critical point both slopes dP/dD vanish: the residuals' rounding
// (some 1e-11 for some equations there), divided by them, sends a step anywhere, so the
// iteration ends at the rounding (or where the residuals stop falling below 1e-11) and takes
// the best state it had, when that is within 1e-11, where a step leaves the stable sides or the
// passes run out.
bool coexisting(int icomp, const double* z, double t, double& dl, double& dv, double& p) {
    constexpr int kPasses = 40;
    constexpr double kRounding = 1e-14, kSettled = 1e-11;
    double l = dl, v = dv, rprev = 1e300;
    double bl = 0, bv = 0, bp = 0, best = 1e300;
    const auto take = [&](double tl, double tv, double tp) {
        dl = tl;
        dv = tv;
        p = tp;
        return p > 0;
    };
    for (int it = 0; it < kPasses; ++it) {
        double pl = 0, pv = 0, sl = 0, sv = 0, rt = 0;
        PRESTD(t, l, z, pl);
        PRESTD(t, v, z, pv);
        DPDRHO(t, l, z, sl);
        DPDRHO(t, v, z, sv);
        const double gv = residualGibbs(icomp, z, t, v, rt);
        const double gl = residualGibbs(icomp, z, t, l, rt);
        if (!(sl > 0) || !(sv > 0) || !(l > v) || !(v > 0)) break;
        const double dg = rt * (std::log(l / v) + gl - gv);  // Gl - Gv
        const double dp = pl - pv;
        const double r = std::max(std::fabs(dp) / pv, std::fabs(dg) / rt);
        if (!std::isfinite(r)) break;
        if (r <= kRounding || (r <= kSettled && r >= 0.5 * rprev)) return take(l, v, pv);
        if (r < best) {
            best = r;
            bl = l;
            bv = v;
            bp = pv;
        }
        rprev = r;
        // sl dl' - sv dv' = -dp and (sl / l) dl' - (sv / v) dv' = -dg (dG/dD = (dP/dD) / D).
        const double det = sl * sv * (1 / l - 1 / v);
        double el = sv * (dp / v - dg) / det, ev = sl * (dp / l - dg) / det;
        if (!std::isfinite(el) || !std::isfinite(ev)) break;
        const double cap = (l - v) / 3, big = std::max(std::fabs(el), std::fabs(ev));
        if (big > cap) {
            el *= cap / big;
            ev *= cap / big;
        }
        l += el;
        v += ev;
    }
    return best <= kSettled && take(bl, bv, bp);
}

// The start at tau: the density gap as a power of tau and the mean density as linear in tau
// from the two nodes next to it (beyond the last node, from the last two). Across the critical
// region the gap's exponent runs from that of the equation's analytic part (1/2) to its
// non-analytic terms' (about 1/3): the nodes follow whichever the equation has.
void startAt(const EndEntry& e, double tau, double& dl, double& dv) {
    int k = 1;
    while (k + 1 < e.nodes && e.node[k].tau > tau) ++k;
    const Node &a = e.node[k - 1], &b = e.node[k];
    const double ga = a.dl - a.dv, gb = b.dl - b.dv;
    const double beta = std::log(ga / gb) / std::log(a.tau / b.tau);
    const double gap = gb * std::pow(tau / b.tau, beta);
    const double mean = e.dce + ((b.dl + b.dv) / 2 - e.dce) * tau / b.tau;
    dl = mean + gap / 2;
    dv = mean - gap / 2;
}

// The nodes by continuation from the state at kFrom Tc, the first step taking the gap's
// exponent as 1/3 (the smaller exponent: a start too wide rather than inside the spinodals);
// they stop where a node is not found.
void fitNodes(int icomp, const double* z, EndEntry& e) {
    e.node[0] = {1 - e.tref / e.tce, e.dlref, e.dvref};
    e.nodes = 1;
    for (int k = 1; k < kNodes; ++k) {
        const double tau = e.node[k - 1].tau / std::sqrt(10.0);
        double dl = 0, dv = 0, p = 0;
        if (k == 1) {
            const Node& a = e.node[0];
            const double gap = (a.dl - a.dv) * std::pow(tau / a.tau, 1.0 / 3);
            const double mean = e.dce + ((a.dl + a.dv) / 2 - e.dce) * tau / a.tau;
            dl = mean + gap / 2;
            dv = mean - gap / 2;
        } else {
            startAt(e, tau, dl, dv);
        }
        if (!coexisting(icomp, z, e.tce * (1 - tau), dl, dv, p)) return;
        e.node[k] = {tau, dl, dv};
        e.nodes = k + 1;
    }
}

const EndEntry* entry(int icomp, const double* z) {
    if (icomp < 1 || icomp > kMaxComp) return nullptr;
    const MixselArea& ms = MIXSEL;
    if (ms.kfamk[icomp] != kFamFEQ || ms.lppf[icomp] != 0) return nullptr;
    SETRGAS(z);
    EndEntry& e = endStore[icomp];
    if (e.gen == LIBGEN.gen && e.r == FLUIDK.r) return e.ok ? &e : nullptr;
    e = EndEntry{};
    e.gen = LIBGEN.gen;
    e.r = FLUIDK.r;
    ScratchText lease;
    std::string& m = *lease;
    double tb = 0, pb = 0, db = 0;
    int code = 0;
    CRITLKUP(icomp, z, tb, pb, db, code, m);
    double tce = 0, pce = 0, dce = 0;
    CRTEOS(z, dce, pce, tce, code, m);
    if (code > 0 || !(tce > 0) || !(pce > 0) || !(dce > 0) || !(std::fabs(tce / tb - 1) < kOwnCritical)) return nullptr;
    e.tce = tce;
    e.dce = dce;
    e.tref = kFrom * tb;
    // The curves' last state, as SATT gives it there; the solver where no curves are fitted.
    const SatCurves* curves = pureSatCurves(icomp, z);
    if ((curves == nullptr || !curves->atT(e.tref, e.pref, e.dlref, e.dvref)) &&
        !pureSatTSolve(icomp, z, e.tref, e.pref, e.dlref, e.dvref))
        return nullptr;
    fitNodes(icomp, z, e);
    if (e.nodes < 2) return nullptr;
    if (tce <= tb) {
        e.end = {tce, pce, dce, dce};
    } else {
        // The equation's phases are still apart at the file's critical temperature.
        double dl = 0, dv = 0, p = 0;
        startAt(e, 1 - tb / tce, dl, dv);
        if (!coexisting(icomp, z, tb, dl, dv, p)) return nullptr;
        e.end = {tb, p, dl, dv};
    }
    e.end.tfrom = e.tref;
    e.end.pfrom = e.pref;
    SETRGAS(z);
    e.ok = true;
    return &e;
}

}  // namespace

bool pureLineEnd(int icomp, const double* z, SatLineEnd& end) {
    const EndEntry* e = entry(icomp, z);
    if (e == nullptr) return false;
    end = e->end;
    return true;
}

bool pureNearEndAtT(int icomp, const double* z, double t, double& p, double& dl, double& dv) {
    const EndEntry* e = entry(icomp, z);
    if (e == nullptr || !(t >= e->tref) || !(t <= e->end.t)) return false;
    if (t == e->end.t) {
        p = e->end.p;
        dl = e->end.dl;
        dv = e->end.dv;
        return true;
    }
    double l = 0, v = 0, pp = 0;
    startAt(*e, 1 - t / e->tce, l, v);
    if (!coexisting(icomp, z, t, l, v, pp)) return false;
    p = pp;
    dl = l;
    dv = v;
    return true;
}

bool pureNearEndAtP(int icomp, const double* z, double p, double& t, double& dl, double& dv) {
    const EndEntry* e = entry(icomp, z);
    if (e == nullptr || !(p >= e->pref) || !(p <= e->end.p)) return false;
    if (p == e->end.p) {
        t = e->end.t;
        dl = e->end.dl;
        dv = e->end.dv;
        return true;
    }
    // ln Psat is nearly linear in T: regula falsi (Illinois) on ln(Psat / p) over the range.
    double lo = e->tref, glo = std::log(e->pref / p), hi = e->end.t, ghi = std::log(e->end.p / p);
    int side = 0;
    for (int it = 0; it < 60; ++it) {
        double tm = hi - ghi * (hi - lo) / (ghi - glo);
        if (!(tm > lo && tm < hi)) tm = 0.5 * (lo + hi);
        double pm = 0, l = 0, v = 0;
        if (!pureNearEndAtT(icomp, z, tm, pm, l, v)) return false;
        const double g = std::log(pm / p);
        if (std::fabs(g) <= 1e-14 || hi - lo <= 1e-15 * tm) {
            t = tm;
            dl = l;
            dv = v;
            return true;
        }
        if (g < 0) {
            lo = tm;
            glo = g;
            if (side == -1) ghi *= 0.5;
            side = -1;
        } else {
            hi = tm;
            ghi = g;
            if (side == 1) glo *= 0.5;
            side = 1;
        }
    }
    return false;
}

}  // namespace veltrix
