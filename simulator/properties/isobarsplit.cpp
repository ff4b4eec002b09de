#include "properties/isobarsplit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <veltrix.h>

namespace frimo {

namespace {

// A line through two kept splits carries a start past the nearer no farther than this many
// times their distance, nor than this share of the glide.
constexpr double kReach = 10, kReachGlide = 0.05;
// A parabola's third point lies at least this share of the bracket's width from both its ends.
constexpr double kApart = 0.25;

int ncomp() { return std::clamp(REFMIX.NCOMP, 1, kMaxComp); }

double hOf(double T, double d, const MoleFractions& x) {
    double h = 0;
    veltrix::HOFTD(T, d, x.data(), h);
    return h;
}

template <class Area> bool sameComposition(const Area& a, const MoleFractions& z) {
    if (a.gen != veltrix::libraryGeneration() || a.n != ncomp()) return false;
    for (int i = 1; i <= a.n; ++i)
        if (!(a.z[i] == z[i])) return false;
    return true;
}

void keepEnds(double P, const MoleFractions& z, const SplitEnds& e) {
    SplitEndsArea& a = propertyMemos().splitEnds;
    if (!sameComposition(a, z)) {
        a.gen = veltrix::libraryGeneration();
        a.n = ncomp();
        a.z = z;
        a.count = a.next = 0;
    }
    for (int i = 0; i < a.count; ++i)
        if (a.P[i] == P) return;
    a.P[a.next] = P;
    a.kept[a.next] = e;
    a.next = (a.next + 1) % SplitEndsArea::kKept;
    a.count = std::min(a.count + 1, SplitEndsArea::kKept);
}

}  // namespace

namespace {

// The kept ends at P itself (exact == true) or at the nearest pressure within 5 % of it.
const SplitEnds* keptEnds(double P, const MoleFractions& z, bool exact) {
    const SplitEndsArea& a = propertyMemos().splitEnds;
    if (a.count == 0 || !sameComposition(a, z)) return nullptr;
    int best = -1;
    for (int i = 0; i < a.count; ++i) {
        if (a.P[i] == P) return exact ? &a.kept[i] : nullptr;
        if (!exact && std::abs(a.P[i] - P) <= 0.05 * P && (best < 0 || std::abs(a.P[i] - P) < std::abs(a.P[best] - P)))
            best = i;
    }
    return best < 0 ? nullptr : &a.kept[best];
}

// The two kept ends nearest P within `within` of it (P itself left out), and the weight w of the
// line through them at P; false when there are not two.
bool nearestPair(double P, const MoleFractions& z, double within, int& i1, int& i2, double& w) {
    const SplitEndsArea& a = propertyMemos().splitEnds;
    if (a.count < 2 || !sameComposition(a, z)) return false;
    i1 = i2 = -1;
    for (int i = 0; i < a.count; ++i) {
        if (!(std::abs(a.P[i] - P) <= within * P) || a.P[i] == P) continue;
        if (i1 < 0 || std::abs(a.P[i] - P) < std::abs(a.P[i1] - P)) {
            i2 = i1;
            i1 = i;
        } else if (i2 < 0 || std::abs(a.P[i] - P) < std::abs(a.P[i2] - P)) {
            i2 = i;
        }
    }
    if (i1 < 0 || i2 < 0) return false;
    w = (P - a.P[i1]) / (a.P[i2] - a.P[i1]);
    return true;
}

// Every value of the ends at weight w on the line through the kept ends i1 and i2.
void lineThrough(int i1, int i2, double w, SplitEnds& e) {
    const SplitEndsArea& a = propertyMemos().splitEnds;
    const SplitEnds &e1 = a.kept[i1], &e2 = a.kept[i2];
    const auto line = [w](double v1, double v2) { return v1 + w * (v2 - v1); };
    e.tb = line(e1.tb, e2.tb);
    e.dlb = line(e1.dlb, e2.dlb);
    e.dvb = line(e1.dvb, e2.dvb);
    e.dld = line(e1.dld, e2.dld);
    e.hb = line(e1.hb, e2.hb);
    e.td = line(e1.td, e2.td);
    e.dvd = line(e1.dvd, e2.dvd);
    e.hd = line(e1.hd, e2.hd);
    for (int i = 1; i <= a.n; ++i) {
        e.yb[i] = line(e1.yb[i], e2.yb[i]);
        e.xd[i] = line(e1.xd[i], e2.xd[i]);
    }
}

// Start values of the ends at P: the line through the kept ends of the two nearest pressures
// within 5 % (a start off by the square of the pressure step, where the nearest alone is off by
// the step itself), P not beyond twice their distance; false where no such pair gives usable
// values (the caller starts from the nearest alone).
bool lineStart(double P, const MoleFractions& z, SplitEnds& e) {
    int i1 = 0, i2 = 0;
    double w = 0;
    if (!nearestPair(P, z, 0.05, i1, i2, w) || !(std::abs(w) <= 2)) return false;
    lineThrough(i1, i2, w, e);
    double sb = 0, sd = 0;
    for (int i = 1; i <= propertyMemos().splitEnds.n; ++i) {
        if (!(e.yb[i] >= 0 && e.xd[i] >= 0)) return false;
        sb += e.yb[i];
        sd += e.xd[i];
    }
    if (!(sb > 0 && sd > 0)) return false;
    for (int i = 1; i <= propertyMemos().splitEnds.n; ++i) {
        e.yb[i] /= sb;
        e.xd[i] /= sd;
    }
    return e.tb > 0 && e.td > e.tb && e.dlb > e.dvb && e.dvb > 0 && e.dld > e.dvd && e.dvd > 0;
}

// The weights at u = ln P of the parabola through the points ln P (lp) of the kept pressures
// id, and the sum of their sizes (how much they magnify the kept values' own rounding).
double parabolaWeights(double u, const std::array<double, SplitEndsArea::kKept>& lp, const std::array<int, 3>& id,
                       std::array<double, 3>& w) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        w[k] = 1;
        for (int j = 0; j < 3; ++j)
            if (j != k) w[k] *= (u - lp[id[j]]) / (lp[id[k]] - lp[id[j]]);
        sum += std::abs(w[k]);
    }
    return std::isfinite(sum) ? sum : INFINITY;
}

// Three kept pressures within 5 % of P (P itself left out) and the parabola's weights at P: the
// three nearest; where P lies so far beyond them that their weights would magnify the kept
// values' rounding above the parabola's own error, the nearest, the farthest and the one
// nearest midway between them in ln P. false when there are not three, or the weights are too
// large still.
bool parabolaThrough(double P, const MoleFractions& z, std::array<int, 3>& id, std::array<double, 3>& w) {
    const SplitEndsArea& a = propertyMemos().splitEnds;
    if (a.count < 3 || !sameComposition(a, z)) return false;
    // The kept pressures within 5 % by distance from P.
    std::array<int, SplitEndsArea::kKept> by{};
    std::array<double, SplitEndsArea::kKept> lp{};
    int m = 0;
    for (int i = 0; i < a.count; ++i) {
        if (!(std::abs(a.P[i] - P) <= 0.05 * P) || a.P[i] == P) continue;
        lp[i] = std::log(a.P[i]);
        int j = m++;
        for (; j > 0 && std::abs(a.P[i] - P) < std::abs(a.P[by[j - 1]] - P); --j) by[j] = by[j - 1];
        by[j] = i;
    }
    if (m < 3) return false;
    const double u = std::log(P);
    id = {by[0], by[1], by[2]};
    if (parabolaWeights(u, lp, id, w) <= 100) return true;
    const double mid = 0.5 * (lp[by[0]] + lp[by[m - 1]]);
    int k = 1;
    for (int j = 2; j < m - 1; ++j)
        if (std::abs(lp[by[j]] - mid) < std::abs(lp[by[k]] - mid)) k = j;
    id = {by[0], by[k], by[m - 1]};
    return parabolaWeights(u, lp, id, w) <= 1e4;
}

// Start values of the ends at P on the parabola in ln P through the kept ends of three nearby
// pressures: of 1/T and ln D (along a saturation line nearly straight in ln P) and of the
// incipient phases' fractions. Off by the cube of the pressure steps, where the line through two
// is off by their square: close enough, mostly, for the saturation steps to settle in their
// first pass. false where no three give usable values.
bool parabolaStart(double P, const MoleFractions& z, SplitEnds& e) {
    std::array<int, 3> id{};
    std::array<double, 3> w{};
    if (!parabolaThrough(P, z, id, w)) return false;
    const SplitEndsArea& a = propertyMemos().splitEnds;
    const auto at = [&](auto f) {
        double v = 0;
        for (int k = 0; k < 3; ++k) v += w[k] * f(a.kept[id[k]]);
        return v;
    };
    e.tb = 1 / at([](const SplitEnds& k) { return 1 / k.tb; });
    e.td = 1 / at([](const SplitEnds& k) { return 1 / k.td; });
    e.dlb = std::exp(at([](const SplitEnds& k) { return std::log(k.dlb); }));
    e.dvb = std::exp(at([](const SplitEnds& k) { return std::log(k.dvb); }));
    e.dld = std::exp(at([](const SplitEnds& k) { return std::log(k.dld); }));
    e.dvd = std::exp(at([](const SplitEnds& k) { return std::log(k.dvd); }));
    double sb = 0, sd = 0;
    for (int i = 1; i <= a.n; ++i) {
        e.yb[i] = at([i](const SplitEnds& k) { return k.yb[i]; });
        e.xd[i] = at([i](const SplitEnds& k) { return k.xd[i]; });
        if (!(e.yb[i] >= 0 && e.xd[i] >= 0)) return false;
        sb += e.yb[i];
        sd += e.xd[i];
    }
    if (!(sb > 0 && sd > 0)) return false;
    for (int i = 1; i <= a.n; ++i) {
        e.yb[i] /= sb;
        e.xd[i] /= sd;
    }
    return e.tb > 0 && e.td > e.tb && e.dlb > e.dvb && e.dvb > 0 && e.dld > e.dvd && e.dvd > 0;
}

}  // namespace

bool endsStart(double P, const MoleFractions& z, SplitEnds& e) {
    if (parabolaStart(P, z, e) || lineStart(P, z, e)) return true;
    const SplitEnds* k = keptEnds(P, z, false);
    if (k != nullptr) e = *k;
    return k != nullptr;
}

bool splitEnds(double P, const MoleFractions& z, SplitEnds& e) {
    if (const SplitEnds* k = keptEnds(P, z, true)) {
        e = *k;
        return true;
    }
    SplitEnds start;
    const bool near = endsStart(P, z, start);
    MoleFractions x{}, y{};
    int code = 0;
    std::string msg;
    // The saturated phases' enthalpies come with a started solve.
    double hb = NAN, hd = NAN;
    if (near) {
        e.tb = start.tb;
        e.dlb = start.dlb;
        e.dvb = start.dvb;
        x = z;
        e.yb = start.yb;
        veltrix::SATPSTART(P, z.data(), veltrix::kphLiquid, e.tb, e.dlb, e.dvb, x.data(), e.yb.data(), hb, code, msg);
    } else {
        veltrix::SATP(P, z.data(), veltrix::kphLiquid, e.tb, e.dlb, e.dvb, x.data(), e.yb.data(), code, msg);
    }
    if (code > 0) return false;
    e.codeb = code;
    if (near) {
        e.td = start.td;
        e.dld = start.dld;
        e.dvd = start.dvd;
        e.xd = start.xd;
        y = z;
        veltrix::SATPSTART(P, z.data(), veltrix::kphVapour, e.td, e.dld, e.dvd, e.xd.data(), y.data(), hd, code, msg);
    } else {
        veltrix::SATP(P, z.data(), veltrix::kphVapour, e.td, e.dld, e.dvd, e.xd.data(), y.data(), code, msg);
    }
    if (code > 0) return false;
    e.coded = code;
    if (!(e.tb > 0 && e.td > e.tb + 1e-6 && e.dlb > 0 && e.dvd > 0)) return false;
    e.hb = near ? hb : hOf(e.tb, e.dlb, z);
    e.hd = near ? hd : hOf(e.td, e.dvd, z);
    if (!(std::isfinite(e.hb) && std::isfinite(e.hd) && e.hb < e.hd)) return false;
    keepEnds(P, z, e);
    return true;
}

bool endsKeptFor(const MoleFractions& z) {
    const SplitEndsArea& a = propertyMemos().splitEnds;
    return a.count > 0 && sameComposition(a, z);
}

bool endsKeptAt(double P, const MoleFractions& z, SplitEnds& e) {
    const SplitEnds* k = keptEnds(P, z, true);
    if (k != nullptr) e = *k;
    return k != nullptr;
}

bool estimatedEnds(double P, const MoleFractions& z, SplitEnds& e) {
    int i1 = 0, i2 = 0;
    double w = 0;
    if (!nearestPair(P, z, 0.01, i1, i2, w)) return false;
    lineThrough(i1, i2, w, e);
    return e.tb > 0 && e.td > e.tb + 1e-6 && e.dlb > 0 && e.dvd > 0 && e.hb < e.hd && std::isfinite(e.hd);
}

void keepSplit(const MoleFractions& z, const SplitState& s) {
    SplitStartArea& a = propertyMemos().splitStart;
    if (!sameComposition(a, z)) {
        a.gen = veltrix::libraryGeneration();
        a.n = ncomp();
        a.z = z;
        a.count = a.next = 0;
    }
    a.kept[a.next] = s;
    a.next = (a.next + 1) % SplitStartArea::kKept;
    a.count = std::min(a.count + 1, SplitStartArea::kKept);
}

const SplitState* nearestSplit(const MoleFractions& z, double P) {
    const SplitStartArea& a = propertyMemos().splitStart;
    if (a.count == 0 || !sameComposition(a, z)) return nullptr;
    const SplitState* best = nullptr;
    for (int i = 0; i < a.count; ++i)
        if (best == nullptr || std::abs(a.kept[i].P - P) < std::abs(best->P - P)) best = &a.kept[i];
    return best;
}

double IsobarSplit::residual(Target kind, double value, const SplitState& s) const {
    switch (kind) {
    case Target::Enthalpy: return (value - ((1 - s.q) * s.hl + s.q * s.hv)) / (e_.hd - e_.hb);
    case Target::MolarQuality: return value - s.q;
    case Target::MassQuality: {
        const double ml = SUMXY(s.x, REFMIX.WMCOMP), mv = SUMXY(s.y, REFMIX.WMCOMP);
        return value - s.q * mv / ((1 - s.q) * ml + s.q * mv);
    }
    }
    return 0;
}

// Start values of the split at T: the kept splits' phases, else the saturation ends' incipient
// phases weighted by where T lies in the glide.
void IsobarSplit::start(double T, double q, SplitState& s) const {
    const int n = ncomp();
    // The phases hang mostly on where T lies in the glide: the kept split nearest there, a
    // pressure's change weighed as a fifth of the glide per per cent.
    const SplitStartArea& a = propertyMemos().splitStart;
    const double ut = (T - e_.tb) / (e_.td - e_.tb);
    const bool kept = a.count > 0 && sameComposition(a, z_);
    auto distance = [&](const SplitState& c) {
        return (std::isfinite(c.ut) ? std::abs(c.ut - ut) : 1.0) + 20 * std::abs(c.P - P_) / P_;
    };
    const SplitState* k = nullptr;
    for (int i = 0; kept && i < a.count; ++i) {
        const SplitState& c = a.kept[i];
        if (!(c.q > 0 && c.q < 1)) continue;
        if (k == nullptr || distance(c) < distance(*k)) k = &c;
    }
    if (k != nullptr) {
        s.x = k->x;
        s.y = k->y;
        s.dl = k->dl;
        s.dv = k->dv;
        s.q = k->q;
        if (!std::isfinite(k->ut)) return;
        // Its departure from the glide line carried to ut (the ends of P taking up the change
        // of pressure), along the line through a second kept split's departure where one lies
        // apart from it in the glide and ut within reach: off by the square of the distance,
        // where the glide line's own slope is off by the distance itself.
        const SplitState* k2 = nullptr;
        for (int i = 0; std::isfinite(k->gdl) && i < a.count; ++i) {
            const SplitState& c = a.kept[i];
            const double du = c.ut - k->ut;
            if (&c == k || !(c.q > 0 && c.q < 1) || !std::isfinite(c.gdl) || !(std::abs(du) > 1e-6) ||
                !(std::abs(ut - k->ut) <= std::min(kReach * std::abs(du), kReachGlide)))
                continue;
            if (k2 == nullptr || distance(c) < distance(*k2)) k2 = &c;
        }
        if (std::isfinite(k->gdl) && fromLine(*k, k2, ut, q, s)) return;
        shift(k->ut, ut, s);
        return;
    }
    const double w = (T - e_.tb) / (e_.td - e_.tb);
    for (int i = 1; i <= n; ++i) {
        s.x[i] = (1 - w) * z_[i] + w * e_.xd[i];
        s.y[i] = (1 - w) * e_.yb[i] + w * z_[i];
    }
    s.dl = e_.dlb;
    s.dv = e_.dvd;
    s.q = w;
}

void IsobarSplit::glideLine(double u, MoleFractions& x, MoleFractions& y, double& dl, double& dv) const {
    for (int i = 1; i <= ncomp(); ++i) {
        x[i] = (1 - u) * z_[i] + u * e_.xd[i];
        y[i] = (1 - u) * e_.yb[i] + u * z_[i];
    }
    dl = (1 - u) * e_.dlb + u * e_.dld;
    dv = (1 - u) * e_.dvb + u * e_.dvd;
}

bool IsobarSplit::fromLine(const SplitState& k, const SplitState* k2, double u, double qs, SplitState& s) const {
    const double w = k2 != nullptr ? (u - k.ut) / (k2->ut - k.ut) : 0;
    const auto at = [w, k2](double v1, double v2) { return k2 != nullptr ? v1 + w * (v2 - v1) : v1; };
    MoleFractions x{}, y{};
    double dl = 0, dv = 0;
    glideLine(u, x, y, dl, dv);
    for (int i = 1; i <= ncomp(); ++i) {
        x[i] += at(k.gx[i], k2 != nullptr ? k2->gx[i] : 0);
        y[i] += at(k.gy[i], k2 != nullptr ? k2->gy[i] : 0);
        if (!(x[i] >= 0 && y[i] >= 0)) return false;
    }
    dl += at(k.gdl, k2 != nullptr ? k2->gdl : 0);
    dv += at(k.gdv, k2 != nullptr ? k2->gdv : 0);
    if (!(dl > dv && dv > 0)) return false;
    // The quality given, else the kept ones' carried likewise (its line runs with u itself);
    // the phase the library forms by the lever from the other then formed so, the feed on the
    // start's own tie-line: the quality the library reads off that line is then this one,
    // where the two fractions' separate errors would tilt it.
    const double q = qs > 0 && qs < 1 ? qs : u + at(k.q - k.ut, k2 != nullptr ? k2->q - k2->ut : 0);
    if (!(q > 0 && q < 1)) return false;
    for (int i = 1; i <= ncomp(); ++i) {
        if (q < 0.5)
            x[i] = (z_[i] - q * y[i]) / (1 - q);
        else
            y[i] = (z_[i] - (1 - q) * x[i]) / q;
        if (!(x[i] >= 0 && y[i] >= 0)) return false;
    }
    s.x = x;
    s.y = y;
    s.dl = dl;
    s.dv = dv;
    s.q = q;
    return true;
}

void IsobarSplit::shift(double from, double to, SplitState& s) const {
    // Along the glide the phases run from (z, yb) at the bubble end to (xd, z) at the dew end;
    // a start carried by that line's slope stays a start (fractions still summing to one).
    const int n = ncomp();
    const double d = to - from;
    MoleFractions x = s.x, y = s.y;
    for (int i = 1; i <= n; ++i) {
        x[i] += d * (e_.xd[i] - z_[i]);
        y[i] += d * (z_[i] - e_.yb[i]);
        if (!(x[i] >= 0 && y[i] >= 0)) return;
    }
    const double dl = s.dl + d * (e_.dld - e_.dlb), dv = s.dv + d * (e_.dvd - e_.dvb);
    if (!(dl > 0 && dv > 0 && dl > dv)) return;
    s.x = x;
    s.y = y;
    s.dl = dl;
    s.dv = dv;
}

void IsobarSplit::keepSolved(SplitState& s) const {
    s.uh = ((1 - s.q) * s.hl + s.q * s.hv - e_.hb) / (e_.hd - e_.hb);
    s.ut = (s.T - e_.tb) / (e_.td - e_.tb);
    double dl = 0, dv = 0;
    glideLine(s.ut, s.gx, s.gy, dl, dv);
    for (int i = 1; i <= ncomp(); ++i) {
        s.gx[i] = s.x[i] - s.gx[i];
        s.gy[i] = s.y[i] - s.gy[i];
    }
    s.gdl = s.dl - dl;
    s.gdv = s.dv - dv;
    keepSplit(z_, s);
}

double IsobarSplit::glideFraction(Target kind, double u, double& slope, bool quality) const {
    // Points (u, t) of the ends and of the kept splits within 5 % of P, in order of u.
    std::array<double, SplitStartArea::kKept + 2> pu{}, pt{};
    int m = 0;
    pu[m] = 0;
    pt[m++] = 0;
    const SplitStartArea& a = propertyMemos().splitStart;
    if (a.count > 0 && sameComposition(a, z_))
        for (int i = 0; i < a.count; ++i) {
            const SplitState& k = a.kept[i];
            const double ku = kind == Target::Enthalpy ? k.uh : k.q;
            if (!(std::abs(k.P - P_) <= 0.05 * P_) || !(ku > 0 && ku < 1) || !(k.ut > 0 && k.ut < 1) ||
                !(k.q > 0 && k.q < 1))
                continue;
            int j = m;
            while (j > 1 && pu[j - 1] > ku) {
                pu[j] = pu[j - 1];
                pt[j] = pt[j - 1];
                --j;
            }
            if (pu[j - 1] == ku) continue;
            pu[j] = ku;
            pt[j] = quality ? k.q : k.ut;
            ++m;
        }
    pu[m] = 1;
    pt[m++] = 1;
    int j = 1;
    while (j < m - 1 && pu[j] < u) ++j;
    slope = (pt[j] - pt[j - 1]) / (pu[j] - pu[j - 1]);
    // Beyond the kept splits' span the chord to the glide's end bends with the whole curve:
    // the chord of the two kept splits farthest apart follows it there, where it reaches.
    if (m >= 4 && (j == 1 || j == m - 1)) {
        const int near = j == 1 ? 1 : m - 2, far = j == 1 ? m - 2 : 1;
        const double s = (pt[far] - pt[near]) / (pu[far] - pu[near]), t = pt[near] + (u - pu[near]) * s;
        if (s > 0 && std::abs(u - pu[near]) <= std::min(kReach * std::abs(pu[far] - pu[near]), kReachGlide) && t > 0 &&
            t < 1) {
            slope = s;
            return t;
        }
    }
    const double lin = pt[j - 1] + (u - pu[j - 1]) * slope;
    // Between two points, the parabola through the nearer neighbour too: off by the cube of
    // the spacing where the chord is off by its square; kept only where it stays between them.
    // The neighbour is one well apart from both (a near one would make the bend its noise).
    int c = -1;
    const double width = pu[j] - pu[j - 1];
    for (int i = 0; i < m; ++i)
        if (i != j - 1 && i != j && std::min(std::abs(pu[i] - pu[j - 1]), std::abs(pu[i] - pu[j])) >= kApart * width &&
            (c < 0 || std::abs(pu[i] - u) < std::abs(pu[c] - u)))
            c = i;
    if (c >= 0) {
        const double s2 = (pt[c] - pt[j]) / (pu[c] - pu[j]), s1 = slope;
        const double curv = (s2 - s1) / (pu[c] - pu[j - 1]);
        const double t = lin + (u - pu[j - 1]) * (u - pu[j]) * curv;
        if (std::isfinite(t) && (t - pt[j - 1]) * (t - pt[j]) <= 0) return t;
    }
    return lin;
}

bool IsobarSplit::atTarget(Target kind, double value, double T, double tol, SplitState& s) const {
    SplitState t = s;
    int code = 0;
    std::string msg;
    if (kind == Target::Enthalpy) {
        // The quality's start is the enthalpy's share of the ends' span.
        t.q = (value - e_.hb) / (e_.hd - e_.hb);
        veltrix::PHSPLIT(P_, z_.data(), value, e_.hd - e_.hb, T, t.dl, t.dv, t.x.data(), t.y.data(), t.q, t.hl, t.hv,
                         code, msg);
    } else {
        veltrix::PQSPLIT(P_, z_.data(), kind == Target::MassQuality ? 2 : 1, value, T, t.dl, t.dv, t.x.data(),
                         t.y.data(), t.q, t.hl, t.hv, code, msg);
    }
    if (code > 0 || !(T > e_.tb && T < e_.td) || !(t.q > 0 && t.q < 1) || !(t.dl > t.dv && t.dv > 0)) return false;
    t.T = T;
    // The target as the secant steps reckon it (the simulator's molar masses, HOFTD's enthalpies).
    if (!(std::abs(residual(kind, value, t)) <= tol) || !std::isfinite(t.hl) || !std::isfinite(t.hv)) return false;
    s = t;
    keepSolved(s);
    return true;
}

bool IsobarSplit::solve(Target kind, double value, SplitState& s) {
    // The residual falls from the bubble end to the dew end; as the library's two-phase search,
    // the enthalpy residual is scaled by the ends' enthalpy difference.
    double lo = e_.tb, hi = e_.td;
    double flo = 0, fhi = 0;
    switch (kind) {
    case Target::Enthalpy:
        flo = (value - e_.hb) / (e_.hd - e_.hb);
        fhi = flo - 1;
        break;
    case Target::MolarQuality:
    case Target::MassQuality:
        flo = value;
        fhi = value - 1;
        break;
    }
    if (!(flo > 0 && fhi < 0)) return false;
    // The library's two-phase search settles to 1e-9 over the glide's relative width (within
    // 5e-10 and 5e-6); these steps to that, and never looser than 1e-6.
    const double r = std::max(e_.td / e_.tb - 1, 1e-8);
    const double tol = std::clamp(1e-9 / r, 5e-10, 1e-6);
    // The first temperature from where the kept splits lay in their glides, and the slope there
    // for the first step; the residual's own span is 1.
    double slope = 1;
    // A mass quality's molar one by the phases' molar masses of the nearest kept split, and
    // the molar quality's change per mass quality's for the first step.
    double u = flo, dudf = 1;
    if (const SplitState* k = nearestSplit(z_, P_); kind == Target::MassQuality && k != nullptr) {
        const double a = 1 / SUMXY(k->y, REFMIX.WMCOMP), b = 1 / SUMXY(k->x, REFMIX.WMCOMP);
        const double d = value * a + (1 - value) * b;
        if (std::isfinite(a * b / (d * d)) && d > 0) {
            u = value * a / d;
            dudf = a * b / (d * d);
        }
    }
    double T = lo + glideFraction(kind, u, slope) * (hi - lo);
    if (!(T > lo && T < hi)) T = lo + flo * (hi - lo);
    const double dTdf = -slope * dudf * (hi - lo);
    s.P = P_;
    // The molar quality's start: the enthalpy's bulk share carried by the kept splits' own
    // (their phases' enthalpies hang on T, so the quality bends less over it than over T).
    double qs = u;
    if (kind == Target::Enthalpy) {
        double dq = 0;
        qs = glideFraction(kind, u, dq, true);
    }
    start(T, qs, s);
    if (atTarget(kind, value, T, tol, s)) return true;
    double tPrev = 0, fPrev = 0;
    bool havePrev = false;
    for (int pass = 1; pass <= 25; ++pass) {
        SplitState t = s;
        if (pass > 1) shift((tPrev - e_.tb) / (e_.td - e_.tb), (T - e_.tb) / (e_.td - e_.tb), t);
        int code = 0;
        std::string msg;
        veltrix::TPFL2(T, P_, z_.data(), t.dl, t.dv, t.x.data(), t.y.data(), t.q, code, msg);
        if ((code > 0 && code != 2) || !(t.q > 0 && t.q < 1) || !(t.dl > 0 && t.dv > 0)) return false;
        t.T = T;
        t.hl = hOf(T, t.dl, t.x);
        t.hv = hOf(T, t.dv, t.y);
        const double f = residual(kind, value, t);
        if (!std::isfinite(f)) return false;
        s = t;
        if (std::abs(f) <= tol) {
            keepSolved(s);
            return true;
        }
        if (f > 0)
            lo = T;
        else
            hi = T;
        double next = havePrev && f != fPrev ? T - f * (T - tPrev) / (f - fPrev) : 0.0;
        if (!havePrev) next = T - f * dTdf;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::abs(next - T) <= 1e-12 * T) {
            keepSolved(s);
            return std::abs(f) <= 1e2 * tol;
        }
        tPrev = T;
        fPrev = f;
        havePrev = true;
        T = next;
    }
    return false;
}

}  // namespace frimo
