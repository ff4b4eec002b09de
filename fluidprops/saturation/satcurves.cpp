#include "saturation/satcurves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/cp0coef.h"
#include "core/feqcoef.h"
#include "core/libgen.h"
#include "core/libstate.h"

#include "eos/aga8.h"
#include "eos/ardispatch.h"

#include "fluidfile/ancblock.h"

#include "critical/critp.h"

#include "saturation/satconfirm.h"

namespace veltrix {

namespace {

constexpr int kNodes = SatCurves::kDegree + 1;
// A segment stands when the last two coefficients of each series are below kTail (ln P, ln D
// and u are all of order one) and the solver's states between the nodes and at the ends agree
// with its values to kAgree in ln P, ln Dl and ln Dv: relative differences below the solver's
// own tolerance of 1e-10. The solver's states themselves scatter by up to some 1e-11 at the
// lowest pressures and next to the critical point; where they scatter more no segment stands.
constexpr double kTail = 1e-11;
constexpr double kAgree = 4e-11;
constexpr double kEndSlack = 1e-12;  // relative in u, absolute in ln P
constexpr int kMaxDepth = 9;         // segments down to 1/512 of the range
constexpr int kFailDepth = 4;        // below this a segment with a missing node is dropped
constexpr int kFirstSegments = 4;
constexpr int kFollowPasses = 8;  // confirming passes from a neighbouring node's values

double pi() { return std::acos(-1.0); }

// cos(pi k (j + 1/2) / kNodes): T_k at the Chebyshev points of the first kind, which descend
// on [-1, 1] with j (k = 1 gives the points themselves).
struct NodeTable {
    std::array<std::array<double, kNodes>, kNodes> c{};
    NodeTable() {
        for (int k = 0; k < kNodes; ++k)
            for (int j = 0; j < kNodes; ++j) c[k][j] = std::cos(pi() * k * (j + 0.5) / kNodes);
    }
};
const NodeTable& nodeTable() {
    static const NodeTable table;
    return table;
}
double node(int j) { return nodeTable().c[1][j]; }

// Coefficients of the interpolating series through f at the nodes; the first halved, so that
// the value is sum c_k T_k.
SatCurves::Series interpolate(const std::array<double, kNodes>& f) {
    const NodeTable& tab = nodeTable();
    SatCurves::Series c{};
    for (int k = 0; k < kNodes; ++k) {
        double s = 0;
        for (int j = 0; j < kNodes; ++j) s += f[j] * tab.c[k][j];
        c[k] = 2 * s / kNodes;
    }
    c[0] /= 2;
    return c;
}

bool tailSmall(const SatCurves::Series& c) {
    return std::fabs(c[kNodes - 1]) < kTail && std::fabs(c[kNodes - 2]) < kTail;
}

double value(const SatCurves::Series& c, double x) {
    double b1 = 0, b2 = 0;
    for (int k = kNodes - 1; k >= 1; --k) {
        const double b = c[k] + 2 * x * b1 - b2;
        b2 = b1;
        b1 = b;
    }
    return c[0] + x * b1 - b2;
}

// Two series at one x in one pass.
void values(const SatCurves::Series& c, const SatCurves::Series& e, double x, double& fc, double& fe) {
    double b1 = 0, b2 = 0, d1 = 0, d2 = 0;
    const double x2 = 2 * x;
    for (int k = kNodes - 1; k >= 1; --k) {
        const double b = c[k] + x2 * b1 - b2;
        const double d = e[k] + x2 * d1 - d2;
        b2 = b1;
        b1 = b;
        d2 = d1;
        d1 = d;
    }
    fc = c[0] + x * b1 - b2;
    fe = e[0] + x * d1 - d2;
}

// Three series at one x in one pass.
void values3(const SatCurves::Series& a, const SatCurves::Series& b, const SatCurves::Series& c, double x, double& fa,
             double& fb, double& fc) {
    double a1 = 0, a2 = 0, b1 = 0, b2 = 0, c1 = 0, c2 = 0;
    const double x2 = 2 * x;
    for (int k = kNodes - 1; k >= 1; --k) {
        const double an = a[k] + x2 * a1 - a2;
        const double bn = b[k] + x2 * b1 - b2;
        const double cn = c[k] + x2 * c1 - c2;
        a2 = a1;
        a1 = an;
        b2 = b1;
        b1 = bn;
        c2 = c1;
        c1 = cn;
    }
    fa = a[0] + x * a1 - a2;
    fb = b[0] + x * b1 - b2;
    fc = c[0] + x * c1 - c2;
}

// The value and the derivative in x.
double withSlope(const SatCurves::Series& c, double x, double& slope) {
    double b1 = 0, b2 = 0, d1 = 0, d2 = 0;
    for (int k = kNodes - 1; k >= 1; --k) {
        const double d = 2 * b1 + 2 * x * d1 - d2;
        const double b = c[k] + 2 * x * b1 - b2;
        d2 = d1;
        d1 = d;
        b2 = b1;
        b1 = b;
    }
    slope = b1 + x * d1 - d2;
    return c[0] + x * b1 - b2;
}

// The polynomial through the points k of (x, f) before j (at most three) at x = at.
double extrapolate(const std::array<double, kNodes>& x, const std::array<double, kNodes>& f, int j, double at) {
    const int k0 = j > 3 ? j - 3 : 0;
    double sum = 0;
    for (int a = k0; a < j; ++a) {
        double w = 1;
        for (int b = k0; b < j; ++b)
            if (b != a) w *= (at - x[b]) / (x[a] - x[b]);
        sum += w * f[a];
    }
    return sum;
}

}  // namespace

SatCurves::Fit SatCurves::fitSegment(double u0, double u1, const Solve& solve, Segment& out) const {
    std::array<double, kNodes> lnp{}, lndl{}, lndv{}, us{};
    for (int j = 0; j < kNodes; ++j) {
        const double u = 0.5 * (u0 + u1) + 0.5 * (u1 - u0) * node(j);
        double p = 0, dl = 0, dv = 0;
        // From the second node on, the previous nodes' densities carried on in u (through up
        // to three of them) start it.
        if (j > 0) {
            dl = std::exp(extrapolate(us, lndl, j, u));
            dv = std::exp(extrapolate(us, lndv, j, u));
        }
        if (!solve(tOf(u), j > 0, p, dl, dv) || !(p > 0) || !(dv > 0) || !(dl > dv)) return Fit::NoNode;
        us[j] = u;
        lnp[j] = std::log(p);
        lndl[j] = std::log(dl);
        lndv[j] = std::log(dv);
    }
    out.u0 = u0;
    out.u1 = u1;
    out.lnp = interpolate(lnp);
    out.lndl = interpolate(lndl);
    out.lndv = interpolate(lndv);
    out.lnp0 = value(out.lnp, -1);
    out.lnp1 = value(out.lnp, 1);
    // ln P falls with u (T rises as u falls).
    if (!tailSmall(out.lnp) || !tailSmall(out.lndl) || !tailSmall(out.lndv) || !(out.lnp0 > out.lnp1))
        return Fit::Coarse;
    // The series answer in place of the solver: between the nodes, where interpolation errs
    // most, and at the ends, the solver from the series' values must land on them.
    for (int j = 0; j <= kNodes; ++j) {
        const double x = j == 0 ? 1 : j == kNodes ? -1 : 0.5 * (node(j - 1) + node(j));
        double lp = 0, ll = 0, lv = 0;
        values3(out.lnp, out.lndl, out.lndv, x, lp, ll, lv);
        double p = 0, dl = std::exp(ll), dv = std::exp(lv);
        if (!solve(tOf(0.5 * (u0 + u1) + 0.5 * (u1 - u0) * x), true, p, dl, dv) || !(p > 0) || !(dl > dv) || !(dv > 0))
            return Fit::NoNode;
        if (std::fabs(std::log(p) - lp) > kAgree || std::fabs(std::log(dl) - ll) > kAgree ||
            std::fabs(std::log(dv) - lv) > kAgree)
            return Fit::Coarse;
    }
    invert(out);
    return tailSmall(out.uOfLnp) ? Fit::Fitted : Fit::Coarse;
}

void SatCurves::fitRange(double u0, double u1, int depth, const Solve& solve) {
    Segment pc;
    const Fit f = fitSegment(u0, u1, solve, pc);
    if (f == Fit::Fitted) {
        segments_.push_back(pc);
        return;
    }
    if (depth >= kMaxDepth || (f == Fit::NoNode && depth >= kFailDepth)) return;
    const double um = 0.5 * (u0 + u1);
    fitRange(u0, um, depth + 1, solve);
    fitRange(um, u1, depth + 1, solve);
}

// u as a series in ln P over the segment, from its own ln P series (monotone there).
void SatCurves::invert(Segment& pc) const {
    std::array<double, kNodes> u{};
    for (int j = 0; j < kNodes; ++j) {
        const double target = 0.5 * (pc.lnp0 + pc.lnp1) + 0.5 * (pc.lnp0 - pc.lnp1) * node(j);
        // Newton steps kept inside the bracket lnp(lo) > target > lnp(hi); bisection where a
        // step would leave it.
        double lo = -1, hi = 1, x = 0;
        for (int n = 0; n < 100 && hi - lo > 1e-15; ++n) {
            double slope = 0;
            const double f = withSlope(pc.lnp, x, slope) - target;
            if (f > 0)
                lo = x;
            else
                hi = x;
            const double xn = slope < 0 ? x - f / slope : 0.5 * (lo + hi);
            if (std::fabs(xn - x) < 1e-15) break;
            x = xn > lo && xn < hi ? xn : 0.5 * (lo + hi);
        }
        u[j] = 0.5 * (pc.u0 + pc.u1) + 0.5 * (pc.u1 - pc.u0) * x;
    }
    pc.uOfLnp = interpolate(u);
}

bool SatCurves::fit(double tlow, double thigh, double tc, const Solve& solve) {
    segments_.clear();
    tc_ = tc;
    if (!(tc > 0) || !(tlow > 0) || !(thigh > tlow) || !(thigh < tc)) return false;
    const double ulow = std::sqrt(1 - thigh / tc), uhigh = std::sqrt(1 - tlow / tc);
    for (int i = 0; i < kFirstSegments; ++i)
        fitRange(ulow + (uhigh - ulow) * i / kFirstSegments, ulow + (uhigh - ulow) * (i + 1) / kFirstSegments, 0,
                 solve);
    return !segments_.empty();
}

bool SatCurves::atT(double t, double& p, double& dl, double& dv) const {
    if (segments_.empty() || !(t > 0) || !(t < tc_)) return false;
    double u = std::sqrt(1 - t / tc_);
    // An end of the range met within rounding (the triple point's own temperature) counts.
    if (u < segments_.front().u0 && u > segments_.front().u0 * (1 - kEndSlack)) u = segments_.front().u0;
    if (u > segments_.back().u1 && u < segments_.back().u1 * (1 + kEndSlack)) u = segments_.back().u1;
    // The first segment whose top reaches u.
    std::size_t lo = 0, hi = segments_.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (segments_[mid].u1 < u)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == segments_.size() || u < segments_[lo].u0) return false;
    const Segment& pc = segments_[lo];
    const double x = (2 * u - pc.u0 - pc.u1) / (pc.u1 - pc.u0);
    double lp = 0, ll = 0, lv = 0;
    values3(pc.lnp, pc.lndl, pc.lndv, x, lp, ll, lv);
    p = std::exp(lp);
    dl = std::exp(ll);
    dv = std::exp(lv);
    return true;
}

bool SatCurves::atP(double p, double& t, double& dl, double& dv) const {
    if (segments_.empty() || !(p > 0)) return false;
    double lnp = std::log(p);
    // An end of the range met within rounding (the triple point's pressure from SATT) counts.
    const double top = segments_.front().lnp0, bottom = segments_.back().lnp1;
    if (lnp > top && lnp < top + kEndSlack) lnp = top;
    if (lnp < bottom && lnp > bottom - kEndSlack) lnp = bottom;
    // ln P falls along the segments: the first segment whose bottom lies at or below ln P.
    std::size_t lo = 0, hi = segments_.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (segments_[mid].lnp1 > lnp)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == segments_.size() || lnp > segments_[lo].lnp0) return false;
    const Segment& pc = segments_[lo];
    const double y = (2 * lnp - pc.lnp0 - pc.lnp1) / (pc.lnp0 - pc.lnp1);
    double u = value(pc.uOfLnp, y);
    // One Newton step on the ln P series settles the inverse's last digits.
    const double half = 0.5 * (pc.u1 - pc.u0);
    double x = (u - 0.5 * (pc.u0 + pc.u1)) / half, slope = 0;
    const double f = withSlope(pc.lnp, x, slope) - lnp;
    if (slope < 0) x -= f / slope;
    if (x < -1) x = -1;
    if (x > 1) x = 1;
    u = 0.5 * (pc.u0 + pc.u1) + half * x;
    t = tOf(u);
    double ll = 0, lv = 0;
    values(pc.lndl, pc.lndv, x, ll, lv);
    dl = std::exp(ll);
    dv = std::exp(lv);
    return true;
}

namespace {

// What a component's curves are fitted from: its slot's equation of state, constants,
// ancillaries (the solver's starts) and ideal-gas terms, and the gas constant, as bytes.
std::vector<unsigned char> fluidData(int icomp, double r) {
    std::vector<unsigned char> b;
    auto add = [&b](const auto& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        b.insert(b.end(), p, p + sizeof v);
    };
    auto slot = [&](const auto&... fields) { (add(fields[icomp]), ...); };
    add(r);
    const FeqcoefArea& q = FEQCOEF;
    slot(q.ntermf, q.npowf, q.ncrt, q.ngaussf, q.nnonanf, q.nrgaussf, q.maxlfeq, q.lgenfeq, q.afeq, q.tifeq, q.difeq,
         q.dlifeq, q.gfeq, q.tlifeq, q.alphafeq, q.betafeq, q.gammafeq, q.deltafeq, q.x1feq, q.x2feq, q.x3feq, q.ilfeq);
    const FluidkArea& k = FLUIDK;
    slot(k.tcrit, k.pcrit, k.dcrit, k.ttpn, k.ptpn, k.dtpn, k.dtpv, k.tnbp, k.wmas, k.tmeos, k.txeos, k.pxeos, k.dxeos,
         k.accen, k.dipole, k.reos, k.tz, k.rhoz, k.vz, k.rfile, k.rsave, k.ifluidid);
    const AnccoefArea& a = ANCCOEF;
    slot(a.pl, a.ps, a.dl, a.dv, a.mlt, a.sbl);
    const Cp0coefArea& c = CP0COEF;
    slot(c.kcp0mod, c.tredcp0, c.credCp0, c.credCp0std, c.credCp0file, c.rcp0, c.ncp0poly, c.ncp0exp, c.ncp0cosh,
         c.ncp0sinh, c.acp0, c.ticp0, c.ccp0, c.qcp0, c.mcp0, c.nph0log, c.nph0pow, c.nph0pe, c.nph0cosh, c.nph0sinh,
         c.aph0, c.tph0);
    return b;
}

// The curves of each component. They depend on the loaded fluid alone, so they outlive a
// clear and a setup that loads the same data again: an entry stands while its slot's data
// (fluidData) does, checked once per library generation; within one, the gas constant and
// the constants a slot read anew changes must also hold.
struct CurvesEntry {
    std::uint64_t gen = 0;  // the generation the data was last found unchanged in; 0: none
    double r = 0, tc = 0, tlow = 0;
    std::vector<unsigned char> data;
    bool usable = false;
    SatCurves curves;
};
PerComp<CurvesEntry> curvesStore;

}  // namespace

const SatCurves* pureSatCurves(int icomp, const double* z) {
    if (icomp < 1 || icomp > kMaxComp) return nullptr;
    const MixselArea& ms = MIXSEL;
    if (ms.kfamk[icomp] != kFamFEQ || ms.lppf[icomp] != 0 || AGA8STATE.laga8 != 0 || ms.kfammix == kFamPR ||
        ms.kfammix == kFamPR3)
        return nullptr;
    SETRGAS(z);
    CurvesEntry& e = curvesStore[icomp];
    const FluidkArea& fk = FLUIDK;
    const double r = fk.r, tlow = fk.ttpn[icomp];
    double tc = 0, pc = 0, dc = 0;
    storedCritical(icomp, tc, pc, dc);
    const bool same = e.r == r && e.tc == tc && e.tlow == tlow;
    if (same && e.gen == LIBGEN.gen) return e.usable ? &e.curves : nullptr;
    std::vector<unsigned char> data = fluidData(icomp, r);
    if (same && e.gen != 0 && e.data == data) {
        e.gen = LIBGEN.gen;
        return e.usable ? &e.curves : nullptr;
    }
    // Marked before the fit: a saturation call made while fitting finds no curves.
    e.gen = LIBGEN.gen;
    e.r = r;
    e.tc = tc;
    e.tlow = tlow;
    e.data = std::move(data);
    e.usable = false;
    const std::uint64_t gen = LIBGEN.gen;
    // The nodes after a segment's first one follow from their neighbours by the confirming
    // Newton steps, given more passes; where those do not settle, SATT's solver from scratch.
    const PureSatConfirm follow(icomp, z, kFollowPasses);
    const bool fitted = e.curves.fit(tlow, 0.999 * tc, tc,
                                     [&](double t, bool start, double& p, double& dl, double& dv) {
                                         double l = dl, v = dv;
                                         if (start && follow.atT(t, p, l, v)) {
                                             dl = l;
                                             dv = v;
                                             return true;
                                         }
                                         return pureSatTSolve(icomp, z, t, p, dl, dv);
                                     });
    // A fit during which the library's state moved on belongs to no generation.
    e.usable = fitted && LIBGEN.gen == gen && FLUIDK.r == r;
    if (LIBGEN.gen != gen) e = {};
    return e.usable ? &e.curves : nullptr;
}

}  // namespace veltrix
