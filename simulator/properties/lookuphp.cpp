#include "properties/lookuphp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <veltrix.h>
#include <vxphase.h>

#include "properties/directlib.h"
#include "properties/libwrap.h"
#include "properties/lookupmemo.h"
#include "properties/lookupsat.h"

namespace frimo {

namespace {

constexpr double kMark = veltrix::kQualVapour;

const PtableArea& tab() { return PTABLE; }

void fromLibrary() { ++propertyMemos().counts.LIBRARY; }

double enthalpy(double T, double V, const MoleFractions& x) {
    double h = 0, cv = 0, cp = 0, w = 0;
    TVPROP(1, T, V, x, h, cv, cp, w);
    return h;
}

struct Flash {
    double d = 0, dl = 0, dv = 0, q = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    MoleFractions x{}, y{};
    int code = 0;
};

Flash tpflash(double T, double P, const MoleFractions& Z) {
    const MoleFractions z = libraryComposition(Z, 20);
    Flash f;
    std::string msg;
    veltrix::TPFLSH(T, P, z.data(), f.d, f.dl, f.dv, f.x.data(), f.y.data(), f.q, f.e, f.h, f.s, f.cv, f.cp, f.w,
                    f.code, msg);
    return f;
}

void copy5(MoleFractions& to, const MoleFractions& from) {
    for (int j = 1; j <= 5; ++j) to[j] = from[j];
}

double volume(double T, double P, const MoleFractions& Z, bool liquid) {
    double a = 0, b = 0, v = 0;
    int ierr = 0;
    FIXPRP(0.0, 0.0, Z, a, b);
    TPDENW(T, P, a, b, v, liquid, ierr);
    return v;
}

LookupMemoArea::TemperatureCeiling& temperatureCeiling() {
    auto& c = propertyMemos().lookup.tceiling;
    const PtableArea& t = tab();
    if (c.stamp.current()) return c;
    c.stamp.mark();
    const int nh = t.NENTH;
    c.ok = gridFits();
    if (!c.ok) return c;
    for (int l = 1; l <= t.NPRES; ++l) {
        const double* tt = t.TTAB.level(l);
        double most = -HUGE_VAL;
        for (int k = 2; k <= nh; ++k) {
            most = std::isnan(tt[k]) ? HUGE_VAL : std::max(tt[k], most);
            c.most[l][k] = most;
        }
        c.start[l] = 2;
    }
    return c;
}

// firstNotBelow(tt, 2, nh, T) at level l, started where the latest search at the level ended;
// c is temperatureCeiling().
int firstTemperatureNotBelow(LookupMemoArea::TemperatureCeiling& c, int l, const double* tt, int nh, double T) {
    if (!c.ok || l < 1 || l > c.stamp.NPRES) return firstNotBelow(tt, 2, nh, T);
    const double* most = c.most[l].data();
    int k = c.start[l];
    if (most[k] < T) {
        k = firstNotBelow(tt, k + 1, nh, T);
    } else {
        while (k > 2 && !(most[k - 1] < T)) --k;
    }
    c.start[l] = std::min(k, nh);
    return k;
}

// The temperature range of the grid at both levels of the pair.
bool temperatureInRange(double T, int i) {
    const PtableArea& t = tab();
    for (int l = i; l <= i + 1; ++l)
        if (!(t.TTAB[1][l] <= T && T <= t.TTAB[t.NENTH][l])) return false;
    return true;
}

// A level's saturated slots hold the kinks of its temperature (and phase) curve, which the
// uniform grid straddles: a pair of slots on either side of a saturation line interpolates
// across the kink. The saturated slot then replaces the slot on the far side of the line.
// key is the table array the pair is ordered by (enthalpy or temperature), x the value sought.
struct Anchors {
    int a = 0, b = 0;
    double f = 0;
    bool moved = false;
};

Anchors saturationAnchors(int lo, int up, int l, const SlotLevel& key, double x) {
    const PtableArea& t = tab();
    const double* h = t.HTAB.level(l);
    const double* k = key.level(l);
    Anchors r{lo, up, 0.0, false};
    auto consider = [&](int sat) {
        const double hs = h[sat];
        if (!(h[r.a] < hs && hs < h[r.b])) return;
        if (x >= k[sat])
            r.a = sat;
        else
            r.b = sat;
        r.moved = true;
    };
    consider(t.IBUB);
    consider(t.IDEW);
    // The callers keep their own pair and weight when no saturated slot moved in.
    if (r.moved) {
        const double d = k[r.b] - k[r.a];
        r.f = d != 0.0 ? (x - k[r.a]) / d : 0.0;
    }
    return r;
}

// Levels below the critical pressure hold their saturation states in the saturated slots; at
// and above it those slots continue the grid.
bool hasSaturatedSlots(int l, double pc) { return tab().PRES[l] < pc; }

}  // namespace

void HPINTB(double P, double H, const MoleFractions& Z, double& T, double& Q, MoleFractions& X, MoleFractions& Y,
            double& VL, double& VV, double& HL, double& HV) {
    const double pc = refreshCritical(Z);
    const PtableArea& t = tab();
    auto& memo = propertyMemos().lookup.hp;
    const unsigned at = memo.place(H, P);
    if (const auto* e = memo.find(at, [&](const LookupMemoArea::Hp& m) {
            return sameBits(m.H, H) && sameBits(m.P, P) && sameBits(m.pc, pc);
        })) {
        T = e->T;
        Q = e->Q;
        VL = e->VL;
        VV = e->VV;
        if (e->phases) {
            HL = e->HL;
            HV = e->HV;
        }
        giveComp(e->X, X);
        giveComp(e->Y, Y);
        return;
    }
    auto belowCritical = [&] {
        PHSTAT(H, P, Z, T, Q, X, Y, VL, VV, HL, HV);
        if (Q > 1.0) Q = 1.0;
    };
    auto flashAbove = [&] {
        const MoleFractions z = libraryComposition(Z, 20);
        Flash f;
        std::string msg;
        veltrix::PHFLSH(P, H, z.data(), T, f.d, f.dl, f.dv, f.x.data(), f.y.data(), f.q, f.e, f.s, f.cv, f.cp, f.w,
                        f.code, msg);
        copy5(X, f.x);
        copy5(Y, f.y);
        VL = VV = 1.0 / f.d;
        HL = HV = H;
        Q = 1.0;
    };
    auto singlePhaseAbove = [&] {
        const MoleFractions z = libraryComposition(Z, 20);
        double d = 0;
        int code = 0;
        std::string msg;
        veltrix::PHSPFL(P, H, z.data(), veltrix::kphVapour, T, d, code, msg);
        copy5(X, Z);
        copy5(Y, Z);
        VL = VV = 1.0 / d;
        HL = HV = H;
        Q = 1.0;
    };
    int i = 0;
    double fp = 0;
    if (!tableCovers(P) || !tableLevels(P, pc, true, i, fp)) {
        fromLibrary();
        return P < pc ? belowCritical() : flashAbove();
    }
    const int nh = t.NENTH;
    auto outside = [&] {
        fromLibrary();
        P < pc ? belowCritical() : singlePhaseAbove();
    };
    const bool dome = P < pc && hasSaturatedSlots(i, pc) && hasSaturatedSlots(i + 1, pc);
    // The saturated enthalpies at P and H's place between them, unclamped.
    double hlP = 0, hvP = 0, place = 0;
    if (P < pc) {
        HL = hlP = betweenLevels(t.HTAB, t.IBUB, i, fp);
        HV = hvP = betweenLevels(t.HTAB, t.IDEW, i, fp);
        place = (H - hlP) / (hvP - hlP);
        Q = std::clamp(place, 0.0, 1.0);
    } else {
        Q = 1.0;
    }
    // The enthalpy each level is read at. At one enthalpy the two levels of a pair can lie on
    // either side of a saturation line, and the pair then mixes a saturated with a superheated
    // (or subcooled) temperature. Read each level at the same place relative to its own dome
    // instead: the same quality inside it, the same distance from its dew or bubble line outside.
    auto levelEnthalpy = [&](int l, bool relative) {
        if (!relative) return H;
        const double hl = t.HTAB[t.IBUB][l], hv = t.HTAB[t.IDEW][l];
        if (H >= hvP) return hv + (H - hvP);
        if (H <= hlP) return hl + (H - hlP);
        return hl + place * (hv - hl);
    };
    // The pair of slots of level l around h, with the saturated slot on the near side of a line.
    auto pairAt = [&](int l, double h, Anchors& an) {
        const double* hl = t.HTAB.level(l);
        const double* q = t.QTAB.level(l);
        if (!(hl[1] <= h && h <= hl[nh])) return false;
        const int j = gridIndex((h - t.HLOWER) / t.HSTEP, nh);
        int lo = j + 1, up = j + 2;
        // On the last grid point: the pair below it, never the saturated-liquid slot.
        if (up > nh) {
            up = nh;
            lo = nh - 1;
        }
        while (lo >= 1 && q[lo] > kMark) --lo;
        while (up <= nh && q[up] > kMark) ++up;
        if (lo < 1 || up > nh) return false;
        if (hasSaturatedSlots(l, pc)) {
            an = saturationAnchors(lo, up, l, t.HTAB, h);
            if (an.moved) return true;
        }
        an = Anchors{lo, up, (h - hl[lo]) / ((up - lo) * t.HSTEP), false};
        return true;
    };
    Anchors an[2];
    auto pairs = [&](bool relative) {
        return pairAt(i, levelEnthalpy(i, relative), an[0]) && pairAt(i + 1, levelEnthalpy(i + 1, relative), an[1]);
    };
    // Near the table's edges the shifted enthalpy may leave a level that H itself is on; read
    // there at H, unless the two levels then lie on different sides of a saturation line.
    auto side = [&](int l) { return H < t.HTAB[t.IBUB][l] ? 0 : H > t.HTAB[t.IDEW][l] ? 2 : 1; };
    const bool relative = dome && pairs(true);
    if (!relative) {
        if (dome && side(i) != side(i + 1)) return outside();
        if (!pairs(false)) return outside();
    }
    auto within = [&](const SlotLevel& a, int m) {
        const double* v = a.level(i + m);
        return v[an[m].a] + an[m].f * (v[an[m].b] - v[an[m].a]);
    };
    auto bil = [&](const SlotLevel& a) {
        const double a0 = within(a, 0), a1 = within(a, 1);
        return a0 + fp * (a1 - a0);
    };
    const double t0 = within(t.TTAB, 0), t1 = within(t.TTAB, 1);
    T = t0 + fp * (t1 - t0);
    if (relative) {
        // Saturation temperatures follow ln p ~ -1/T far better than a line in p, which is off by
        // over a kelvin between the widest-spaced levels at low pressure. Inside the dome and on
        // its lines T takes that form; away from the lines the correction fades out within a
        // quarter of a grid step, beyond which the line's curvature in p no longer describes T
        // at one enthalpy (measured on the installed R134A table: single-phase errors fall from
        // 3.5 to 0.4 K below 200 kPa, two-phase from 2.1 to 0.07 K).
        const double ref[2] = {H >= hvP   ? t.TTAB[t.IDEW][i]
                               : H <= hlP ? t.TTAB[t.IBUB][i]
                                          : t0,
                               H >= hvP   ? t.TTAB[t.IDEW][i + 1]
                               : H <= hlP ? t.TTAB[t.IBUB][i + 1]
                                          : t1};
        const double away = H >= hvP ? H - hvP : H <= hlP ? hlP - H : 0.0;
        const double weight = std::max(0.0, 1.0 - away / (0.25 * t.HSTEP));
        // A zero weight leaves T as it is when the correction is finite, as it is for
        // temperatures and pressures of any sensible size.
        const bool finite = std::abs(ref[0]) < 1e100 && std::abs(ref[1]) < 1e100 && t.PRES[i + 1] < 1e100;
        if (weight != 0.0 || !finite || T == 0.0)
            T += weight * (saturationBetweenLevels(ref[0], ref[1], i, P) - (ref[0] + fp * (ref[1] - ref[0])));
    }
    VL = bil(t.VLTAB);
    VV = bil(t.VVTAB);
    const int lo[2] = {an[0].a, an[1].a}, up[2] = {an[0].b, an[1].b};
    const double f[2] = {an[0].f, an[1].f};
    compositionsBetween(i, lo, up, f, fp, X, Y);
    if (Q > static_cast<double>(0.95f) && Q < 1.0) {
        MoleFractions y = Z;
        double Td = 0;
        int ierr = 0;
        BBLPTB(P, X, y, Td, VL, VV, false, ierr);
        T = std::min(T, Td);
    } else if (Q > 0.0 && Q < static_cast<double>(0.05f)) {
        MoleFractions x = Z;
        double Tb = 0, vl = 0, vv = 0;
        int ierr = 0;
        BBLPTB(P, x, Y, Tb, vl, vv, true, ierr);
        T = std::max(T, Tb);
    } else {
        LookupMemoArea::Hp& e = memo.slot(at);
        e.P = P;
        e.H = H;
        e.pc = pc;
        e.T = T;
        e.Q = Q;
        e.VL = VL;
        e.VV = VV;
        e.HL = HL;
        e.HV = HV;
        e.phases = P < pc;
        keepComp(X, e.X);
        keepComp(Y, e.Y);
    }
}

void TPINTB(double T, double P, const MoleFractions& Z, double& Q, MoleFractions& X, MoleFractions& Y, double& V,
            double& VL, double& VV, double& H, double& HL, double& HV) {
    const double pc = refreshCritical(Z);
    const PtableArea& t = tab();
    // The library's single-phase answers leave V alone, and callers take the state's enthalpy
    // from V (the run drivers' target exit enthalpy): at V = 0 that is the ideal gas, 8 kJ/kg off.
    auto snap = [&] {
        if (Q < 0.0) V = VL;
        if (Q > 1.0) V = VV;
        if (Q < 1e-4)
            H = HL;
        else if (Q > 0.9999)
            H = HV;
    };
    // Phase enthalpies at T from the volumes, for the quality Q.
    auto enthalpies = [&] {
        if (Q < 1e-5) return 1;
        if (Q < 0.99999) {
            HL = enthalpy(T, VL, Z);
            HV = enthalpy(T, VV, Z);
            H = HL + Q * (HV - HL);
            return 0;
        }
        HV = enthalpy(T, VV, Z);
        return 2;
    };
    auto flashAbove = [&] {
        const Flash f = tpflash(T, P, Z);
        copy5(X, f.x);
        copy5(Y, f.y);
        H = f.h;
        VL = VV = 1.0 / f.d;
        HL = HV = H;
        Q = 1.0;
    };
    int i = 0;
    double fp = 0;
    if (!tableCovers(P) || !tableLevels(P, pc, true, i, fp)) {
        fromLibrary();
        if (P < pc) {
            TPIN(T, P, Z, Q, X, Y, V, VL, VV, H, HL, HV);
            snap();
        } else {
            flashAbove();
        }
        return;
    }
    if (!temperatureInRange(T, i)) {
        fromLibrary();
        if (P < pc) {
            int iph = 0;
            PHIN(T, P, Z, iph, Q, X, Y, VL, VV);
            TPIN(T, P, Z, Q, X, Y, V, VL, VV, H, HL, HV);
            snap();
            if (enthalpies() == 1) HL = enthalpy(T, VL, Z);
        } else {
            const MoleFractions z = libraryComposition(Z, 20);
            double dl = 0, dv = 0, q = 0;
            MoleFractions x{}, y{};
            int code = 0;
            std::string msg;
            veltrix::TPFL2(T, P, z.data(), dl, dv, x.data(), y.data(), q, code, msg);
            VV = 1.0 / dv;
            H = enthalpy(T, VV, Z);
            HL = HV = H;
            VL = V = VV;
            copy5(X, Z);
            copy5(Y, Z);
            Q = 1.0;
        }
        return;
    }
    HL = betweenLevels(t.HTAB, t.IBUB, i, fp);
    HV = betweenLevels(t.HTAB, t.IDEW, i, fp);
    struct LevelState {
        bool ok = false;
        double q = 0, h = 0, vl = 0, vv = 0;
        MoleFractions x{}, y{};
    } lev[2];
    for (int m = 0; m < 2; ++m) {
        const int l = i + m;
        for (int k = 2; k <= t.NENTH; ++k) {
            if (!(t.TTAB[k][l] >= T && t.QTAB[k][l] < kMark && t.QTAB[k - 1][l] < kMark)) continue;
            const double dT = t.TTAB[k][l] - t.TTAB[k - 1][l];
            Anchors an{k - 1, k, dT != 0.0 ? (T - t.TTAB[k - 1][l]) / dT : 0.0, false};
            if (hasSaturatedSlots(l, pc)) {
                const Anchors s = saturationAnchors(k - 1, k, l, t.TTAB, T);
                if (s.moved) an = s;
            }
            const int a = an.a, b = an.b;
            const double f = an.f;
            auto in = [&](const SlotLevel& v) { return v[a][l] + f * (v[b][l] - v[a][l]); };
            LevelState& s = lev[m];
            s.ok = true;
            s.q = in(t.QTAB);
            s.h = in(t.HTAB);
            s.vl = in(t.VLTAB);
            s.vv = in(t.VVTAB);
            for (int c = 1; c <= kTabComp; ++c) {
                s.x[c] = t.XLTAB[a][l][c] + f * (t.XLTAB[b][l][c] - t.XLTAB[a][l][c]);
                s.y[c] = t.XVTAB[a][l][c] + f * (t.XVTAB[b][l][c] - t.XVTAB[a][l][c]);
            }
            break;
        }
    }
    const bool both = lev[0].ok && lev[1].ok;
    const double dq = lev[1].q - lev[0].q;
    double qScratch = lev[0].q + fp * dq;
    if (both && std::abs(dq) <= 0.5) {
        auto mix = [&](double a, double b) { return a + fp * (b - a); };
        Q = qScratch;
        VL = mix(lev[0].vl, lev[1].vl);
        VV = mix(lev[0].vv, lev[1].vv);
        H = mix(lev[0].h, lev[1].h);
        if (std::abs(lev[1].h - lev[0].h) <= 1000.0) {
            V = (1.0 - Q) * VL + Q * VV;
            for (int c = 1; c <= kTabComp; ++c) {
                X[c] = mix(lev[0].x[c], lev[1].x[c]);
                Y[c] = mix(lev[0].y[c], lev[1].y[c]);
            }
            return;
        }
    }
    // The levels disagree about the phase (or one has no usable slots): the library decides.
    fromLibrary();
    const Flash f = tpflash(T, P, Z);
    if (P >= pc) {
        VV = 1.0 / f.dv;
        H = enthalpy(T, VV, Z);
        HL = HV = H;
        VL = V = VV;
        copy5(X, Z);
        copy5(Y, Z);
        Q = 1.0;
        return;
    }
    copy5(X, f.x);
    copy5(Y, f.y);
    Q = f.q;
    H = f.h;
    // The state's own volume: callers take its enthalpy from it (the run drivers' target exit
    // enthalpy), and the table path's volume of an earlier call would stand otherwise.
    V = 1.0 / f.d;
    if (Q < 0.0) {
        VL = 1.0 / f.d;
    } else if (Q > 1.0) {
        VV = 1.0 / f.d;
    } else {
        VL = 1.0 / f.dl;
        VV = 1.0 / f.dv;
    }
    // The levels' interpolated quality says nothing about a point between a superheated and
    // a subcooled level: the flash's quality stands (the interpolated one would turn a
    // single-phase state into a two-phase one, thousands of J/mol off).
    Q = f.q;
    const int side = enthalpies();
    if (side == 1) {
        H = enthalpy(T, VL, Z);
    } else if (side == 0) {
        double Tq = 0;
        PXQTB(P, Q, Z, H, Tq, X, Y, V, VL, VV, HL, HV);
    }
}

namespace {

// TPVTB; without liquidRead the caller reads no VL: the library then solves the vapour root
// alone, started from the latest one (vapourVolume), and VL is left as it comes from the
// table or as the caller gave it.
void tpVolumes(double P, double T, const MoleFractions& Z, double& VL, double& VV, bool liquidRead) {
    const PtableArea& t = tab();
    const auto vapour = [&] { return liquidRead ? volume(T, P, Z, false) : vapourVolume(T, P, Z); };
    auto library = [&] {
        fromLibrary();
        if (liquidRead) VL = volume(T, P, Z, true);
        VV = vapour();
    };
    int i = 0;
    double fp = 0;
    if (!tableCovers(P) || !tableLevelsAt(P, Z, i, fp)) return library();
    if (!temperatureInRange(T, i)) {
        fromLibrary();
        const MoleFractions z = libraryComposition(Z, 20);
        MoleFractions x{}, y{};
        double tb = 0, td = 0, dl = 0, dv = 0;
        int code = 0;
        std::string msg;
        veltrix::SATP(P, z.data(), veltrix::kphLiquid, tb, dl, dv, x.data(), y.data(), code, msg);
        if (code == 141) {
            const Flash f = tpflash(T, P, Z);
            VL = 1.0 / f.dl;
            VV = 1.0 / f.dv;
            return;
        }
        veltrix::SATP(P, z.data(), veltrix::kphVapour, td, dl, dv, x.data(), y.data(), code, msg);
        const double margin = static_cast<double>(0.2f);
        if (liquidRead && T < td + margin) VL = volume(T, P, Z, true);
        if (T > tb - margin) VV = vapour();
        return;
    }
    double vl[2] = {0, 0}, vv[2] = {0, 0};
    LookupMemoArea::TemperatureCeiling& ceiling = temperatureCeiling();
    for (int m = 0; m < 2; ++m) {
        const int l = i + m;
        const double *tt = t.TTAB.level(l), *q = t.QTAB.level(l);
        int k = firstTemperatureNotBelow(ceiling, l, tt, t.NENTH, T);
        while (k <= t.NENTH && q[k] >= kMark) ++k;
        if (k > t.NENTH || q[k - 1] >= kMark) return library();
        const double dT = tt[k] - tt[k - 1];
        const double f = dT != 0.0 ? (T - tt[k - 1]) / dT : 0.0;
        const double *a = t.VLTAB.level(l), *b = t.VVTAB.level(l);
        vl[m] = a[k - 1] + f * (a[k] - a[k - 1]);
        vv[m] = b[k - 1] + f * (b[k] - b[k - 1]);
    }
    VL = vl[0] + fp * (vl[1] - vl[0]);
    VV = vv[0] + fp * (vv[1] - vv[0]);
}

}  // namespace

void TPVTB(double P, double T, const MoleFractions& Z, double& VL, double& VV) { tpVolumes(P, T, Z, VL, VV, true); }

void TPVVTB(double P, double T, const MoleFractions& Z, double& VV) {
    double VL = 0.0;
    tpVolumes(P, T, Z, VL, VV, false);
}

namespace {

// Where the transport look-up at T and P interpolates: the level pair and, at each level, the
// slots and the weight. The same for both phases, whose tables share the grid.
struct TransportScan {
    bool ok = false;
    int i = 0;
    double fp = 0;
    int lo[2] = {0, 0}, up[2] = {0, 0};
    double f[2] = {0, 0};
};

// The slots around T at levels i and i + 1 (located by the caller).
TransportScan transportScan(double T, int i, double fp) {
    const PtableArea& t = tab();
    TransportScan r;
    r.i = i;
    r.fp = fp;
    if (!temperatureInRange(T, i)) return r;
    const int nh = t.NENTH;
    LookupMemoArea::TemperatureCeiling& ceiling = temperatureCeiling();
    for (int m = 0; m < 2; ++m) {
        const int l = r.i + m;
        const double *tt = t.TTAB.level(l), *q = t.QTAB.level(l);
        // The first slot not below T that holds a state...
        int k = firstTemperatureNotBelow(ceiling, l, tt, nh, T);
        while (k <= nh && q[k] >= kMark) k = firstNotBelow(tt, k + 1, nh, T);
        if (k > nh) return r;
        // ...and below it its neighbour, or past a marked neighbour the last slot below T
        // with a state.
        int lo = k - 1;
        if (q[lo] >= kMark) {
            lo = 0;
            for (int b = k - 1; b >= 2; --b)
                if (tt[b] < T && q[b] < veltrix::kQualNone) {
                    lo = b;
                    break;
                }
        }
        if (lo == 0) return r;
        const double dT = tt[k] - tt[lo];
        r.lo[m] = lo;
        r.up[m] = k;
        r.f[m] = dT != 0.0 ? (T - tt[lo]) / dT : 0.0;
    }
    r.ok = true;
    return r;
}

// One phase's values at the scan's place, the library answering where the table cannot. Without
// tcxRead the caller reads no TCX: the library then forms the viscosity alone (TCX 0); the table's
// path is the same either way.
void transportAt(const TransportScan& sc, double T, double P, const MoleFractions& Z, double& ETA, double& TCX, int IPH,
                 bool tcxRead = true) {
    if (!sc.ok) {
        fromLibrary();
        if (tcxRead) {
            TRNTP(0.0, T, P, 0.0, Z, ETA, TCX, IPH);
        } else {
            ETATP(T, P, Z, ETA, IPH);
            TCX = 0.0;
        }
        return;
    }
    const PtableArea& t = tab();
    const SlotLevel& eta = IPH == 0 ? t.ETALTAB : t.ETAVTAB;
    const SlotLevel& tcx = IPH == 0 ? t.TCXLTAB : t.TCXVTAB;
    double e[2] = {0, 0}, c[2] = {0, 0};
    for (int m = 0; m < 2; ++m) {
        const int l = sc.i + m, lo = sc.lo[m], up = sc.up[m];
        e[m] = eta[lo][l] + sc.f[m] * (eta[up][l] - eta[lo][l]);
        c[m] = tcx[lo][l] + sc.f[m] * (tcx[up][l] - tcx[lo][l]);
    }
    ETA = e[0] + sc.fp * (e[1] - e[0]);
    TCX = c[0] + sc.fp * (c[1] - c[0]);
    double scratch = 0;
    if (ETA < 1e-10) {
        fromLibrary();
        TRNTP(0.0, T, P, 0.0, Z, ETA, scratch, IPH);
    }
    if (TCX < 1e-10) {
        fromLibrary();
        TRNTP(0.0, T, P, 0.0, Z, scratch, TCX, IPH);
    }
}

TransportScan transportScan(double T, double P, const MoleFractions& Z) {
    int i = 0;
    double fp = 0;
    if (!tableCovers(P) || !tableLevelsAt(P, Z, i, fp)) return TransportScan{};
    return transportScan(T, i, fp);
}

TransportScan transportScan(double T, double P, double pc) {
    int i = 0;
    double fp = 0;
    if (!tableCovers(P) || !tableLevels(P, pc, true, i, fp)) return TransportScan{};
    return transportScan(T, i, fp);
}

}  // namespace

void TRNTB(double, double T, double P, double, const MoleFractions& Z, double& ETA, double& TCX, int IPH) {
    transportAt(transportScan(T, P, Z), T, P, Z, ETA, TCX, IPH);
}

namespace {

// TRNTB2; without tcxvRead (tcxlRead) the vapour's (liquid's) conductivity is not read (as
// transportAt leaves it).
void transportPair(double T, double P, const MoleFractions& X, const MoleFractions& Y, double& ETAL, double& TCXL,
                   double& ETAV, double& TCXV, bool tcxvRead, bool tcxlRead = true) {
    // Mostly P lies where the phases' critical pressures do not move the levels: one scan for both.
    int i = 0;
    double fp = 0;
    if (!tableCovers(P) || (mixtureCriticalCostly() && levelsForAnyCritical(P, i, fp))) {
        const TransportScan sc = transportScan(T, P, X);
        transportAt(sc, T, P, X, ETAL, TCXL, 0, tcxlRead);
        transportAt(sc, T, P, Y, ETAV, TCXV, 1, tcxvRead);
        return;
    }
    // A pure fluid's critical point is the stored one of the library generation, and its
    // transport at its saturation temperature is asked for again and again while a zone
    // converges: its answers are kept, looked up before the critical point. A mixture's vapour
    // critical point is asked after the liquid's look-up, as before.
    const bool pure = !mixtureCriticalCostly();
    auto& memo = propertyMemos().lookup.tr;
    const unsigned long long gen = veltrix::libraryGeneration();
    if (pure) {
        if (const auto* e = memo.find(
                [&](const LookupMemoArea::Tr& m) { return sameBits(m.T, T) && sameBits(m.P, P) && m.gen == gen; })) {
            ETAL = e->ETAL;
            TCXL = e->TCXL;
            ETAV = e->ETAV;
            TCXV = e->TCXV;
            return;
        }
    }
    const double pcl = refreshCritical(X);
    double pcv = pure ? refreshCritical(Y) : 0.0;
    const long library = propertyMemos().counts.LIBRARY;
    const TransportScan sc = transportScan(T, P, pcl);
    transportAt(sc, T, P, X, ETAL, TCXL, 0, tcxlRead);
    if (!pure) pcv = refreshCritical(Y);
    transportAt(pcv == pcl ? sc : transportScan(T, P, pcv), T, P, Y, ETAV, TCXV, 1, tcxvRead);
    // Kept only when the table answered all four: a library answer without the vapour's
    // conductivity is never kept.
    if (pure && propertyMemos().counts.LIBRARY == library) memo.put({T, P, gen, ETAL, TCXL, ETAV, TCXV});
}

}  // namespace

void TRNTB2(double T, double P, const MoleFractions& X, const MoleFractions& Y, double& ETAL, double& TCXL,
            double& ETAV, double& TCXV) {
    transportPair(T, P, X, Y, ETAL, TCXL, ETAV, TCXV, true);
}

void TRNTB2(double T, double P, const MoleFractions& X, const MoleFractions& Y, double& ETAL, double& TCXL,
            double& ETAV) {
    double tcxv = 0.0;
    transportPair(T, P, X, Y, ETAL, TCXL, ETAV, tcxv, false);
}

void ETATB2(double T, double P, const MoleFractions& X, const MoleFractions& Y, double& ETAL, double& ETAV) {
    double tcxl = 0.0, tcxv = 0.0;
    transportPair(T, P, X, Y, ETAL, tcxl, ETAV, tcxv, false, false);
}

namespace {

// Table values of the slot pair around T at each of the two levels, then between the levels,
// as the phase-volume look-up does; false when a level has no usable pair.
bool aroundTemperature(double T, int i, double fp, std::initializer_list<const SlotLevel*> fields,
                       std::initializer_list<double*> out) {
    const PtableArea& t = tab();
    int k[2] = {0, 0};
    double f[2] = {0, 0};
    for (int m = 0; m < 2; ++m) {
        const int l = i + m;
        int s = 2;
        while (s <= t.NENTH && t.TTAB[s][l] < T) ++s;
        while (s <= t.NENTH && t.QTAB[s][l] >= kMark) ++s;
        if (s > t.NENTH || t.QTAB[s - 1][l] >= kMark) return false;
        const double dT = t.TTAB[s][l] - t.TTAB[s - 1][l];
        k[m] = s;
        f[m] = dT != 0.0 ? (T - t.TTAB[s - 1][l]) / dT : 0.0;
    }
    auto o = out.begin();
    for (const SlotLevel* a : fields) {
        double v[2];
        for (int m = 0; m < 2; ++m) {
            const int l = i + m;
            v[m] = (*a)[k[m] - 1][l] + f[m] * ((*a)[k[m]][l] - (*a)[k[m] - 1][l]);
        }
        **o++ = v[0] + fp * (v[1] - v[0]);
    }
    return true;
}

double heatCapacity(double T, double V, const MoleFractions& Z) {
    const MoleFractions z = libraryComposition(Z, 20);
    double cv = 0, cp = 0;
    veltrix::HCAPTD(T, 1.0 / V, z.data(), cv, cp);
    return cp;
}

}  // namespace

void TPCPTB(double P, double T, const MoleFractions& Z, double& VL, double& VV, double& CP) {
    const PtableArea& t = tab();
    int i = 0;
    double fp = 0;
    if (tableCovers(P) && tableLevelsAt(P, Z, i, fp) && temperatureInRange(T, i) &&
        aroundTemperature(T, i, fp, {&t.VLTAB, &t.VVTAB, &t.CPTAB}, {&VL, &VV, &CP}))
        return;
    fromLibrary();
    VL = volume(T, P, Z, true);
    VV = volume(T, P, Z, false);
    MoleFractions x = Z, y = Z;
    double tb = 0, td = 0, vl = 0, vv = 0;
    int ierr = 0;
    SATPW(P, x, y, tb, vl, vv, true, ierr);
    if (ierr != 0 || T <= tb) {
        CP = heatCapacity(T, VL, Z);
        return;
    }
    x = y = Z;
    SATPW(P, x, y, td, vl, vv, false, ierr);
    CP = T >= td ? heatCapacity(T, VV, Z) : 0.0;
}

void TPFLTB(double P, double T, const MoleFractions& Z, double& V, double& CP) {
    const PtableArea& t = tab();
    int i = 0;
    double fp = 0;
    if (tableCovers(P) && tableLevelsAt(P, Z, i, fp) && temperatureInRange(T, i) &&
        aroundTemperature(T, i, fp, {&t.VLTAB, &t.CPTAB}, {&V, &CP}))
        return;
    fromLibrary();
    const MoleFractions z = libraryComposition(Z, 20);
    MoleFractions x{}, y{};
    double tb = 0, dl = 0, dv = 0;
    int code = 0;
    std::string msg;
    veltrix::SATP(P, z.data(), veltrix::kphLiquid, tb, dl, dv, x.data(), y.data(), code, msg);
    const Flash f = tpflash(T, P, Z);
    CP = f.q > 0.0 && f.q < 1.0 ? 0.0 : f.cp;  // as the table holds a two-phase state
    // Above the critical pressure there is no bubble point and the flash's state is the fluid's.
    if (code != 0 || T < tb)
        V = 1.0 / f.d;
    else if (f.q <= 1.0)
        V = 1.0 / f.dl;
    else
        V = 1.0 / dl;
}

}  // namespace frimo
