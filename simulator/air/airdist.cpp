// Air distribution over the tubes of a coil.
#include "air/airdist.h"

#include <algorithm>
#include <cmath>

#include <recio.h>

#include "areas/runctl.h"

#include "support/simfiles.h"

namespace frimo {

namespace {

constexpr int kMaxIntervals = 5;  // profile intervals one band may span

void message(std::initializer_list<recio::Out> items) {
    if (RUNCTL.IQUIET == 0) console({recio::formatFree(items)});
}

// Mean face velocity over the band [a, b] of first-row tube itube, from the top of the band down.
double bandVelocity(int ic, int itube, double a, double b) {
    const int np = COILDAT.NPROF[ic];
    const auto& y = COILDAT.PLOC[ic];
    const auto& v = COILDAT.PVEL[ic];
    int k = 1;
    while (k <= np && !(y[k] >= b)) ++k;
    double top = b, sum = 0;
    if (k > np) {
        message({"BAD INPUT COIL DATA, MESSAGE FROM DISTR4, LOOP 20"});
        // The profile says nothing above its last point; its last velocity holds there.
        k = np;
        const double lo = std::max(a, y[np]);
        sum = v[np] * (b - lo) / (b - a);
        if (std::abs(a - lo) < 1e-6) return sum;
        top = lo;
    }
    for (int pass = 1; pass <= kMaxIntervals; ++pass) {
        if (k < 2) return sum;  // nothing of the face lies below the first point
        const double lo = std::max(a, y[k - 1]);
        const double mid = 0.5 * (top + lo);
        const double dy = y[k] - y[k - 1];
        // Two points at one position bound an interval of no width, which adds nothing.
        const double vm = dy > 0 ? v[k - 1] + (v[k] - v[k - 1]) * (mid - y[k - 1]) / dy : 0.5 * (v[k - 1] + v[k]);
        sum += vm * (top - lo) / (b - a);
        if (std::abs(a - lo) < 1e-6) return sum;
        --k;
        top = lo;
    }
    message({"ERROR IN DISTR4, LOOP 25, IIO,ITUBE=", ic, itube});
    return sum;
}

}  // namespace

void DISTR4(const int& icoil) {
    const int ic = icoil;
    CoildatArea& cd = COILDAT;
    AirdistArea& ad = AIRDIST;
    const double len = cd.TLEN[ic], h = cd.HFACE[ic], pt = cd.PT[ic], e = cd.OFFS[ic];
    const auto& nt = cd.NT[ic];
    const int rows = cd.NROWS[ic], n = cd.NTOT[ic];
    const auto& y = cd.PLOC[ic];
    const auto& v = cd.PVEL[ic];

    double q = 0;
    for (int k = 1; k <= cd.NPROF[ic] - 1; ++k) q += 0.5 * (v[k] + v[k + 1]) * (y[k + 1] - y[k]);
    q *= len;
    const bool uniform = !(q > 0);

    const int n1 = nt[1];
    for (int i = 1; i <= n1; ++i) {
        double a = 0, b = e + 0.5 * pt;
        if (i >= 2) {
            a = e + (i - 1.5) * pt;
            b = i == n1 ? h : a + pt;
        }
        double share = 0;
        if (b > a) {
            if (!uniform)
                share = (b - a) * len * bandVelocity(ic, i, a, b) / q;
            else if (h > 0)
                share = (b - a) / h;
        }
        ad.AIRSH[ic][i] = share;
    }

    // Even rows are staggered by half a pitch, up or down as the row before allows.
    std::array<double, kMaxRows + 1> s{}, g{};  // rows 1..5
    s[1] = e;
    for (int r = 2; r <= rows; ++r) {
        if (r % 2 == 1)
            s[r] = e;
        else
            s[r] = s[r - 1] <= 0.5 * pt ? e + 0.5 * pt : e - 0.5 * pt;
    }
    for (int r = 1; r <= rows; ++r) g[r] = h - (nt[r] - 1) * pt - s[r];

    for (int t = 1; t <= n; ++t) {
        ad.IUPB[ic][t] = 0;
        ad.WUPB[ic][t] = 0;
    }

    int prevFirst = 1, first = n1 + 1;
    for (int r = 2; r <= rows; prevFirst = first, first += nt[r], ++r) {
        const int m = nt[r], mp = nt[r - 1];
        const int last = first + m - 1;
        // Rows of very different lengths would point past the row in front; keep to its tubes.
        const int lo = mp > 0 ? prevFirst : 1, hi = first - 1;
        auto up = [&](int tube) { return std::clamp(tube, lo, std::max(lo, hi)); };
        for (int t = first; t <= last; ++t) {
            int ia = 0, ib = 0;
            double wa = 0, wb = 0;
            if (t == last) {
                if (g[r] <= g[r - 1]) {
                    ia = t - m;
                    wa = g[r - 1] / (0.5 * pt + g[r - 1]);
                } else {
                    ia = t - m - 1;
                    wa = 0.5;
                    ib = t - m;
                    wb = 1;
                }
            } else if (t == first) {
                if (s[r - 1] <= s[r]) {
                    ia = t - mp;
                    wa = 1;
                    ib = t - mp + 1;
                    wb = 0.5;
                } else {
                    ia = t - mp;
                    wa = s[r - 1] / (0.5 * pt + s[r - 1]);
                }
            } else {
                if (g[r] <= g[r - 1]) {
                    ia = t - m;
                    ib = t - m + 1;
                } else {
                    ia = t - m - 1;
                    ib = t - m;
                }
                wa = 0.5;
                wb = 0.5;
            }
            ad.IUPA[ic][t] = up(ia);
            ad.WUPA[ic][t] = wa;
            ad.IUPB[ic][t] = ib != 0 ? up(ib) : 0;
            ad.WUPB[ic][t] = wb;
        }
    }

    // The edge weights of the deeper rows do not add up to one over the tubes a tube's air
    // reaches, and a last first-row band may reach past the profile: each tube's air is shared
    // out in proportion to the weights, so that its mass and its heat go on whole, and every
    // row is scaled to carry the coil's whole flow (which changes nothing unless a tube's air
    // reaches no tube behind it).
    auto normalise = [&](int from, int to) {
        double sum = 0;
        for (int t = from; t <= to; ++t) sum += ad.AIRSH[ic][t];
        if (!(sum > 0)) return;
        for (int t = from; t <= to; ++t) ad.AIRSH[ic][t] /= sum;
    };
    for (int t = 1; t <= n; ++t) ad.WSPR[ic][t] = 0;
    for (int t = n1 + 1; t <= n; ++t) {
        ad.WSPR[ic][ad.IUPA[ic][t]] += ad.WUPA[ic][t];
        if (ad.IUPB[ic][t] != 0) ad.WSPR[ic][ad.IUPB[ic][t]] += ad.WUPB[ic][t];
    }
    normalise(1, n1);
    for (int r = 2, first = n1 + 1; r <= rows; first += nt[r], ++r) {
        for (int t = first; t < first + nt[r]; ++t) {
            const int ia = ad.IUPA[ic][t], ib = ad.IUPB[ic][t];
            double share = upstreamPart(ic, ia, ad.WUPA[ic][t]) * ad.AIRSH[ic][ia];
            if (ib != 0) share += upstreamPart(ic, ib, ad.WUPB[ic][t]) * ad.AIRSH[ic][ib];
            ad.AIRSH[ic][t] = share;
        }
        normalise(first, first + nt[r] - 1);
    }

    int longest = 0;
    for (int r = 1; r <= rows; ++r) longest = std::max(longest, nt[r]);
    cd.NTR1[ic] = longest;
}

void EDGFIN(const int& icoil) {
    const int ic = icoil;
    const CoildatArea& cd = COILDAT;
    AirdistArea& ad = AIRDIST;
    const double h = cd.HFACE[ic], pt = cd.PT[ic], e = cd.OFFS[ic];
    const auto& nt = cd.NT[ic];
    const int rows = cd.NROWS[ic];

    for (int t = 1; t <= cd.NTOT[ic]; ++t) {
        ad.EDGF[ic][t] = 1;
        ad.FINSF[ic][t] = 1;
    }
    if (rows < 1) return;
    auto strip = [&](double edgeDistance) { return (edgeDistance + 0.5 * pt) / pt; };
    if (nt[1] > 0) {
        ad.FINSF[ic][1] = strip(e);
        ad.FINSF[ic][nt[1]] = strip(h - (nt[1] - 1) * pt - e);
    }
    // The row position alternates by half a pitch from the row before, whatever the air
    // distribution took for it.
    double c = e;
    for (int r = 2, first = nt[1] + 1; r <= rows; first += nt[r], ++r) {
        c = c < 0.5 * pt ? c + 0.5 * pt : c - 0.5 * pt;
        if (nt[r] == 0) continue;
        ad.FINSF[ic][first] = strip(c);
        ad.FINSF[ic][first + nt[r] - 1] = strip(h - c - (nt[r] - 1) * pt);
    }
}

}  // namespace frimo
