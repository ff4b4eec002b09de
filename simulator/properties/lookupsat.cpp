#include "properties/lookupsat.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <platform.h>

#include <recio.h>

#include <veltrix.h>
#include <vxphase.h>

#include "areas/runctl.h"

#include "support/diagfile.h"
#include "support/iterstep.h"
#include "support/simfiles.h"

#include "properties/directlib.h"
#include "properties/isobarsplit.h"
#include "properties/libwrap.h"
#include "properties/lookupmemo.h"

namespace frimo {

namespace {

// qualities from here on mark entries without a state
constexpr double kMark = veltrix::kQualVapour;

const PtableArea& tab() { return PTABLE; }

// Output unit 10 of the original layout goes to the diagnostics file.
void unit10(const std::string& text) { DIAGWRITE(recio::formatFree({text})); }

void fromLibrary() { ++propertyMemos().counts.LIBRARY; }

}  // namespace

bool levelAboveCritical(double P, double pc, int& i) {
    const PtableArea& t = tab();
    const int np = t.NPRES;
    int j = std::max(gridIndex(levelRatio(pc), np + 1) - 1, 2);
    for (; j <= np; ++j)
        if (t.PRES[j - 1] <= P && P <= t.PRES[j]) {
            i = j - 1;
            return true;
        }
    return false;
}

bool levelsForAnyCritical(double P, int& i, double& fp) {
    const PtableArea& t = tab();
    // The grid index's pair, as for any pc above P.
    if (!tableLevels(P, HUGE_VAL, false, i, fp)) return false;
    // On a level the two ways may name different pairs (weight 1 against weight 0).
    if (!(t.PRES[i] < P && P < t.PRES[i + 1])) return false;
    // Any pc at or below P starts the upward search at or below P's own start; when the search
    // from level 2 (that of pc = PLOWER) meets this pair first, every such start does.
    const int start = std::max(gridIndex(levelRatio(P), t.NPRES + 1) - 1, 2);
    int j = 0;
    double g = 0;
    return start <= i + 1 && tableLevels(P, t.PLOWER, true, j, g) && j == i;
}

double lnRatioMiss(double a, double b, LookupLogArea::Pair& m) {
    LookupLogArea::Entry& e = m.e[m.older];
    e = {a, b, std::log(a / b)};
    m.older = 1 - m.older;
    return e.value;
}

double saturationPressureBetween(double p0, double p1, double t0, double t1, double T) {
    if (!(p0 > 0 && p1 > 0 && t0 > 0 && t1 > 0 && T > 0) || t0 == t1) return p0;
    const double w = (1.0 / T - 1.0 / t0) / (1.0 / t1 - 1.0 / t0);
    return p0 * std::exp(w * std::log(p1 / p0));
}

void TSATTB(double T, MoleFractions& X, MoleFractions& Y, double& P, double& VL, double& VV, bool LBUBL, int& IERR) {
    const double pc = refreshCritical(LBUBL ? X : Y);
    const PtableArea& t = tab();
    const int c = LBUBL ? t.IBUB : t.IDEW;
    int nsub = 0;  // only levels below the critical pressure hold saturated states
    while (nsub < t.NPRES && t.PRES[nsub + 1] < pc) ++nsub;
    auto library = [&] {
        fromLibrary();
        IERR = 0;
        SATTW(T, X, Y, P, VL, VV, LBUBL, IERR);
    };
    if (t.ITABLE != 1 || nsub < 1 || c < 1 || c > kMaxSlots || !(t.TTAB[c][1] <= T && T <= t.TTAB[c][nsub]))
        return library();
    int i = 1;
    while (i < nsub && t.TTAB[c][i] < T) ++i;
    int lo = std::max(i - 1, 1), up = i;
    while (up <= nsub && t.QTAB[c][up] >= kMark) ++up;
    while (lo >= 1 && t.QTAB[c][lo] >= kMark) --lo;
    if (lo < 1 || up > nsub) return library();
    const double dT = t.TTAB[c][up] - t.TTAB[c][lo];
    const double f = dT != 0.0 ? (T - t.TTAB[c][lo]) / dT : 0.0;
    auto at = [&](const SlotLevel& a) { return a[c][lo] + f * (a[c][up] - a[c][lo]); };
    P = saturationPressureBetween(t.PRES[lo], t.PRES[up], t.TTAB[c][lo], t.TTAB[c][up], T);
    VL = at(t.VLTAB);
    VV = at(t.VVTAB);
    const SlotLevelComp& inc = LBUBL ? t.XVTAB : t.XLTAB;
    MoleFractions& out = LBUBL ? Y : X;
    for (int j = 1; j <= kTabComp; ++j) out[j] = inc[c][lo][j] + f * (inc[c][up][j] - inc[c][lo][j]);
}

namespace {

// Table path of the saturation at P: false when the table does not hold the state.
bool saturatedAtP(double P, double pc, bool LBUBL, MoleFractions& X, MoleFractions& Y, double& T, double* H, double& VL,
                  double& VV) {
    const PtableArea& t = tab();
    int i = 0;
    double fp = 0;
    if (!tableCovers(P) || !tableLevels(P, pc, false, i, fp)) return false;
    const int c = LBUBL ? t.IBUB : t.IDEW;
    if (c < 1 || c > kMaxSlots || t.QTAB[c][i] >= kMark || t.QTAB[c][i + 1] >= kMark) return false;
    const SlotLevelComp& inc = LBUBL ? t.XVTAB : t.XLTAB;
    MoleFractions& out = LBUBL ? Y : X;
    // A table of one composition gives slots 1..5 unchanged for a finite weight (as in
    // compositionsBetween); slot 6 is the table's own, read between the levels as before.
    const LookupMemoArea::OneComposition& same = oneComposition();
    if (same.one && c <= same.stamp.NENTH + 2 && i + 1 <= same.stamp.NPRES && fp - fp == 0.0) {
        const TableComp& one = LBUBL ? same.XV : same.XL;
        for (int j = 1; j <= 5; ++j) out[j] = one[j];
        out[6] = inc[c][i][6] + fp * (inc[c][i + 1][6] - inc[c][i][6]);
    } else {
        for (int j = 1; j <= kTabComp; ++j) out[j] = inc[c][i][j] + fp * (inc[c][i + 1][j] - inc[c][i][j]);
    }
    T = saturationBetweenLevels(t.TTAB[c][i], t.TTAB[c][i + 1], i, P);
    VL = betweenLevels(t.VLTAB, c, i, fp);
    VV = betweenLevels(t.VVTAB, c, i, fp);
    if (H) *H = betweenLevels(t.HTAB, c, i, fp);
    return true;
}

}  // namespace

void BBLPTB(double P, MoleFractions& X, MoleFractions& Y, double& T, double& VL, double& VV, bool LBUBL, int& IERR) {
    const double pc = refreshCritical(REFMIX.XMOLE);
    const bool above = P - 1e-8 - pc > 0.0;
    if (above) {
        const std::string text = "Error in calling BBLPTB, P>Pcrit";
        unit10(text);
        console({recio::formatFree({text})});
        if (RUNCTL.IQUIET == 0) {
            platform::pause();
            throw Stop(Ending::RunFailed, "BBLPTB above the critical pressure");
        }
    }
    if (!above && saturatedAtP(P, pc, LBUBL, X, Y, T, nullptr, VL, VV)) return;
    fromLibrary();
    IERR = 0;
    SATPW(P, X, Y, T, VL, VV, LBUBL, IERR);
    if (above) IERR = -1;
}

void BBLPTH(double P, MoleFractions& X, MoleFractions& Y, double& T, double& H, double& VL, double& VV, bool LBUBL) {
    const double pc = refreshCritical(REFMIX.XMOLE);
    if (P - 1e-8 - pc > 0.0) {
        if (RUNCTL.IQUIET == 0) {
            const std::string text = "Error in calling BBLPTh, P>Pcrit";
            unit10(text);
            console({recio::formatFree({text}), " ", std::string(56, ' ') + "Press ENTER to continue"});
            platform::wait_for_enter(std::cin);
        }
        throw Stop(Ending::RunFailed, "BBLPTH above the critical pressure");
    }
    if (saturatedAtP(P, pc, LBUBL, X, Y, T, &H, VL, VV)) return;
    fromLibrary();
    const MoleFractions& given = LBUBL ? X : Y;
    // A blend's point as the split's ends hold it, where they are kept for its composition
    // (as SATPW answers): the library's flash would solve the same point again.
    if (REFMIX.NCOMP > 1 && REFMIX.NCOMP <= 5) {
        const MoleFractions zl = libraryComposition(given, 20);
        SplitEnds e;
        if (endsKeptFor(zl) && splitEnds(P, zl, e)) {
            T = LBUBL ? e.tb : e.td;
            H = LBUBL ? e.hb : e.hd;
            VL = 1.0 / (LBUBL ? e.dlb : e.dld);
            VV = 1.0 / (LBUBL ? e.dvb : e.dvd);
            return;
        }
    }
    std::array<double, kMaxComp + 1> z{}, x{}, y{};
    if (REFMIX.NCOMP <= 1)
        z[1] = 1.0;
    else
        for (int j = 1; j <= std::min(REFMIX.NCOMP, kMaxComp); ++j) z[j] = given[j];
    double d = 0, dl = 0, dv = 0, e = 0, s = 0, cv = 0, cp = 0, w = 0;
    int code = 0;
    std::string msg;
    veltrix::PQFLSH(P, LBUBL ? 0.0 : 1.0, z.data(), 1, T, d, dl, dv, x.data(), y.data(), e, H, s, cv, cp, w, code, msg);
    VL = 1.0 / dl;
    VV = 1.0 / dv;
}

namespace {

// The least qualities of the grid, rebuilt when the table has changed.
const LookupMemoArea::QualityFloor& qualityFloor() {
    auto& f = propertyMemos().lookup.qfloor;
    const PtableArea& t = tab();
    if (f.stamp.current()) return f;
    f.stamp.mark();
    const int nh = t.NENTH;
    f.ok = gridFits();
    if (!f.ok) return f;
    for (int m = 1; m <= t.NPRES; ++m) {
        const double* q = t.QTAB.level(m);
        double least = HUGE_VAL;
        for (int j = nh - 1; j >= 1; --j) {
            least = std::isnan(q[j]) ? -HUGE_VAL : std::min(q[j], least);
            f.least[m][j] = least;
        }
        f.first[m] = q[1];
        f.perSlot[m] = (nh - 1) / (q[nh] - q[1]);
    }
    return f;
}

}  // namespace

const LookupMemoArea::OneComposition& rebuildOneComposition() {
    auto& o = propertyMemos().lookup.onecomp;
    const PtableArea& t = tab();
    o.stamp.mark();
    o.one = t.NPRES >= 2 && t.NPRES <= kMaxPres && t.NENTH >= 1 && t.NENTH + 2 <= kMaxSlots;
    for (int c = 1; c <= kTabComp; ++c) {
        o.XL[c] = t.XLTAB[1][1][c];
        o.XV[c] = t.XVTAB[1][1][c];
    }
    // Every slot the composition look-ups read bit for bit the same, each value finite and
    // not -0.
    auto usable = [](double x) { return std::isfinite(x) && !(x == 0.0 && std::signbit(x)); };
    for (int c = 1; c <= 5 && o.one; ++c) o.one = usable(o.XL[c]) && usable(o.XV[c]);
    for (int l = 1; l <= t.NPRES && o.one; ++l)
        for (int k = 1; k <= t.NENTH + 2 && o.one; ++k)
            for (int c = 1; c <= 5 && o.one; ++c)
                o.one = sameBits(t.XLTAB.level(l)[k][c], o.XL[c]) && sameBits(t.XVTAB.level(l)[k][c], o.XV[c]);
    // Slot 6 closes the sum as the interpolation does.
    for (TableComp* x : {&o.XL, &o.XV}) {
        double sum = 0;
        for (int c = 1; c <= 5; ++c) sum += (*x)[c];
        (*x)[6] = 1.0 - sum;
    }
    return o;
}

namespace {

// lastNotAbove(q, nh - 1, 1, Q) at level l, searched from near Q's place rather than from the top;
// f is qualityFloor().
int lastQualityNotAbove(const LookupMemoArea::QualityFloor& f, int l, const double* q, int nh, double Q) {
    if (!f.ok || l < 1 || l > f.stamp.NPRES) return lastNotAbove(q, nh - 1, 1, Q);
    const double* least = f.least[l].data();
    const double at = 1.0 + (Q - f.first[l]) * f.perSlot[l];
    int g = at >= 1.0 && at < nh - 1 ? static_cast<int>(at) : nh - 1;
    if (least[g] > Q) return lastNotAbove(q, g - 1, 1, Q);
    while (g + 1 <= nh - 1 && !(least[g + 1] > Q)) ++g;
    return g;
}

// Slots lo and up around Q at level l and the weight; false when the sentinel skipping of the
// chosen bracket would leave the stored slots.
bool qualityBracket(const LookupMemoArea::QualityFloor& floor, int l, double Q, int& lo, int& up, double& f) {
    const PtableArea& t = tab();
    const int nh = t.NENTH;
    const double* q = t.QTAB.level(l);
    auto substitute = [&](int& a, int& b) {
        if (q[a] < 0.0) a = t.IBUB;
        if (q[b] > 1.0 && q[b] < 100.0) b = t.IDEW;
    };
    // Only the last bracket holding Q decides, so the search runs down from the top and stops
    // at the first one.
    int a = 0, b = 0;
    // A bracket holds Q only where its lower quality is not above it.
    for (int k = lastQualityNotAbove(floor, l, q, nh, Q) + 1;; k = lastNotAbove(q, k - 2, 1, Q) + 1) {
        if (k < 2) return false;
        if (q[k - 1] <= Q && Q <= q[k]) {
            a = k - 1;
            b = k;
            break;
        }
    }
    substitute(a, b);
    for (int guard = 0; q[a] >= kMark || q[b] >= kMark; ++guard) {
        if (q[a] >= kMark) --a;
        if (q[b] >= kMark) ++b;
        if (a < 1 || b > nh + 2 || guard > 2 * (nh + 2)) return false;
        substitute(a, b);
    }
    lo = a;
    up = b;
    const double dq = q[up] - q[lo];
    f = dq != 0.0 ? (Q - q[lo]) / dq : 0.0;
    return true;
}

}  // namespace

void PXQTB(double P, double Q, const MoleFractions& Z, double& H, double& T, MoleFractions& X, MoleFractions& Y,
           double& V, double& VL, double& VV, double& HL, double& HV) {
    ++propertyMemos().counts.PXQTB;
    const double pc = refreshCritical(Z);
    const PtableArea& t = tab();
    auto library = [&] {
        fromLibrary();
        PXQIN(P, Q, Z, H, T, X, Y, V, VL, VV, HL, HV);
    };
    int i = 0;
    double fp = 0;
    if (!tableCovers(P) || !tableLevels(P, pc, true, i, fp)) return library();
    const int nh = t.NENTH;
    int lo[2] = {0, 0}, up[2] = {0, 0};
    double f[2] = {0, 0};
    const LookupMemoArea::QualityFloor& floor = qualityFloor();
    for (int m = 0; m < 2; ++m) {
        const int l = i + m;
        if (!(t.QTAB[1][l] <= Q && Q <= t.QTAB[nh][l])) return library();
        if (!qualityBracket(floor, l, Q, lo[m], up[m], f[m])) return library();
    }
    // Each level's value at its bracket, then between the levels.
    auto within = [&](const SlotLevel& a, int m) {
        const double* v = a.level(i + m);
        return v[lo[m]] + f[m] * (v[up[m]] - v[lo[m]]);
    };
    auto bil = [&](const SlotLevel& a) {
        const double a0 = within(a, 0), a1 = within(a, 1);
        return a0 + fp * (a1 - a0);
    };
    const double t0 = within(t.TTAB, 0), t1 = within(t.TTAB, 1);
    H = bil(t.HTAB);
    T = t0 + fp * (t1 - t0);
    if (P < pc && t.PRES[i + 1] < pc && Q >= 0.0 && Q <= 1.0) T = saturationBetweenLevels(t0, t1, i, P);
    VL = bil(t.VLTAB);
    VV = bil(t.VVTAB);
    compositionsBetween(i, lo, up, f, fp, X, Y);
    V = (1.0 - Q) * VL + Q * VV;
    HL = betweenLevels(t.HTAB, t.IBUB, i, fp);
    HV = betweenLevels(t.HTAB, t.IDEW, i, fp);
}

namespace {

// Where every molar state of PXQWTB's loop would come from the library, the library's state at
// the mass quality itself stands for the loop (each of its steps costs about as much). Kept out
// of the loop's own code, which the pure fluid's table runs take.
[[gnu::noinline]] bool massQualityFromLibrary(double P, double QW, const MoleFractions& Z, double& H, double& T,
                                              MoleFractions& X, MoleFractions& Y, double& V, double& VL, double& VV,
                                              double& HL, double& HV) {
    if (!(Z[1] <= 0.9999 && QW >= 1e-4 && QW <= 0.9999)) return false;
    const double pc = refreshCritical(Z);
    int i = 0;
    double fp = 0;
    if (tableCovers(P) && tableLevels(P, pc, true, i, fp)) return false;
    if (!PXQWFL(P, QW, Z, H, T, X, Y, V, VL, VV, HL, HV)) return false;
    fromLibrary();
    return true;
}

}  // namespace

void PXQWTB(double P, double QW, const MoleFractions& Z, double, double& H, double& T, MoleFractions& X,
            MoleFractions& Y, double& V, double& VL, double& VV, double& HL, double& HV) {
    if (REFMIX.NCOMP > 1 && massQualityFromLibrary(P, QW, Z, H, T, X, Y, V, VL, VV, HL, HV)) return;
    double qm = QW;
    for (int n = 1;; ++n) {
        PXQTB(P, qm, Z, H, T, X, Y, V, VL, VV, HL, HV);
        if (Z[1] > 0.9999 || qm > 0.9999 || qm < 1e-4) return;
        const double Mv = SUMXY(Y, REFMIX.WMCOMP), Ml = SUMXY(X, REFMIX.WMCOMP);
        const double g = QW - qm * Mv / ((1.0 - qm) * Ml + qm * Mv);
        if (std::abs(g) < 1e-6) return;
        double next = qm;
        bool konv = true, pinch = false;
        ITER2A(n, g, 1e-5, 0.99999, qm, g, 1e-5, next, konv, pinch);
        qm = next;
        if (!konv || pinch) {
            std::vector<std::string> lines;
            if (!konv) lines.push_back(" PXQWTB did not converge, KONV=.FALSE.");
            if (pinch) lines.push_back(" PXQWTB did not converge, LPINCH=.TRUE.");
            lines.push_back(" Leaving PXQWTB now");
            console(lines);
            return;
        }
        if (n + 1 > 15) {
            console({" ROUTINE PXQWTB DID NOT CONVERGE"});
            return;
        }
    }
}

}  // namespace frimo
