/*
 * Computes refrigerant states directly from the property library, given pressure and quality,
 * temperature and pressure, or entropy and temperature, and adds viscosity and conductivity. The
 * state routines build on bubble and dew points: beyond them a state is single phase, between them
 * it is solved or iterated. At a given pressure and quality a mixture is tried with the isobar
 * split first, then with a library flash, and settled states go into a memo keyed by their exact
 * inputs. REFMIX must hold the component count and molar masses before a call, and results come
 * back through the reference arguments.
 */
#include "properties/directlib.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <recio.h>

#include <veltrix.h>

#include "areas/runctl.h"

#include "support/diagfile.h"
#include "support/iterstep.h"
#include "support/simfiles.h"

#include "properties/isobarsplit.h"
#include "properties/libwrap.h"

namespace frimo {

namespace {

// Settings of the searches: pass limit (PHIN refines in SRCHIT / 2 passes), entropy tolerance
// in J/(mol K), and the mole fraction below which PHIN counts a component as absent.
struct SrchsetArea {
    // With 20, TSSRCH gets 20 passes and PHIN 10. A value of 0 or 1 leaves PHIN without a pass, a
    // case it handles separately at its end.
    int SRCHIT = 20;
    double SRCHTL = 1e-4;
    double SRCHXM = 1e-6;
};
SrchsetArea SRCHSET;

// X is the liquid and Y the vapour composition. At a bubble point X is the given composition and Y
// that of the first vapour; at a dew point Y is given and X is the first liquid.
struct Sat {
    double T = 0, VL = 0, VV = 0;
    MoleFractions X{}, Y{};
};

// Bubble point of liquid x, dew point of vapour y, at P.
Sat bubble(double P, const MoleFractions& x) {
    Sat s;
    s.X = x;
    int ierr = 0;
    SATPW(P, s.X, s.Y, s.T, s.VL, s.VV, true, ierr);
    return s;
}
Sat dew(double P, const MoleFractions& y) {
    Sat s;
    s.Y = y;
    int ierr = 0;
    SATPW(P, s.X, s.Y, s.T, s.VL, s.VV, false, ierr);
    return s;
}

// The volume selects the phase: at one saturation temperature, VL gives the liquid enthalpy and VV
// the vapour enthalpy. A caller must therefore pair each volume with the composition of its own
// phase.
double enthalpy(double T, double V, const MoleFractions& x) {
    double h = 0, cv = 0, cp = 0, w = 0;
    TVPROP(1, T, V, x, h, cv, cp, w);
    return h;
}

// Volume of a single phase at T and P. FIXPRP runs first because its a and b are handed on to
// TPDENW, which takes start as its first guess and replaces it with the root; liquid says which
// root is wanted.
double rootVolume(double T, double P, const MoleFractions& Z, double start, bool liquid) {
    double a = 0, b = 0, v = start;
    int ierr = 0;
    FIXPRP(0.0, 0.0, Z, a, b);
    TPDENW(T, P, a, b, v, liquid, ierr);
    return v;
}

// The enthalpy at which the pressure-enthalpy state has molar quality Q, by secant steps from
// the lever-rule estimate; T, X, Y, VL, VV are those of the last state computed.
void enthalpyBySecant(double P, double Q, const MoleFractions& Z, double HL, double HV, double& H, double& T,
                      MoleFractions& X, MoleFractions& Y, double& VL, double& VV) {
    double h = HL + Q * (HV - HL), hPrev = 0, rPrev = 0, r = 0;
    for (int n = 1; n <= 20; ++n) {
        double q = 0, hl = 0, hv = 0;
        PHSTAT(h, P, Z, T, q, X, Y, VL, VV, hl, hv);
        r = q - Q;
        if (std::abs(r) < 1e-4) {
            H = h;
            return;
        }
        // The first pass has no earlier point, so h is scaled by the error: h = 250 with r = 0.02
        // gives 245. Later passes use the secant: if 245 then gives r = -0.01, the next h is
        // 246.67.
        const double next = n == 1 ? h * (1.0 - r) : h - (h - hPrev) * r / (r - rPrev);
        hPrev = h;
        rPrev = r;
        h = next;
    }
    // Running out of passes leaves only this diagnostics note; the caller gets no flag.
    DIAGWRITE(recio::formatFree({"PXQIN; loop 100 did not converge, dxq1=", r}));
    H = h;
}

// A split state of the library's composition handed out in the simulator's form.
void takeSplit(double h, double t, const MoleFractions& x, const MoleFractions& y, double dl, double dv, double& H,
               double& T, MoleFractions& X, MoleFractions& Y, double& VL, double& VV) {
    H = h;
    T = t;
    // At most five components are handed out, and entries beyond the copied ones keep what the
    // caller had in them. Both densities must be nonzero, since they are inverted below.
    for (int i = 1; i <= std::min(REFMIX.NCOMP, 5); ++i) {
        X[i] = x[i];
        Y[i] = y[i];
    }
    VL = 1.0 / dl;
    VV = 1.0 / dv;
}

// The same state from the library's flash at pressure and quality, which settles the split at
// Q itself where the secant steps need a pressure-enthalpy flash each (a mixture's takes two to
// four). The secant steps stand in when that flash fails.
// true when the split or the quality flash settled the state; split tells which.
bool enthalpyAtQuality(double P, double Q, const MoleFractions& Z, double HL, double HV, double& H, double& T,
                       MoleFractions& X, MoleFractions& Y, double& VL, double& VV, bool& split) {
    split = false;
    if (REFMIX.NCOMP > 1) {
        const MoleFractions z = libraryComposition(Z, 20);
        SplitEnds ends;
        SplitState st;
        // The ends must be found before the split can be solved between them, which the order of
        // the && ensures. The enthalpy is then weighted by the molar quality: q = 0.25 with hl =
        // 200 and hv = 400 gives 250.
        if (splitEnds(P, z, ends) && IsobarSplit(P, z, ends).solve(IsobarSplit::Target::MolarQuality, Q, st)) {
            takeSplit((1.0 - st.q) * st.hl + st.q * st.hv, st.T, st.x, st.y, st.dl, st.dv, H, T, X, Y, VL, VV);
            split = true;
            return true;
        }
        MoleFractions x{}, y{};
        double t = 0, d = 0, dl = 0, dv = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
        int code = 0;
        std::string msg;
        // The 1 asks for quality on a molar basis; PXQWFL passes 2 for mass quality.
        veltrix::PQFLSH(P, Q, z.data(), 1, t, d, dl, dv, x.data(), y.data(), e, h, s, cv, cp, w, code, msg);
        // Negative codes are warnings and are accepted. The value tests also reject NaN, so a
        // flash without an error code but without usable densities falls through to the secant
        // steps.
        if (code <= 0 && t > 0.0 && dl > 0.0 && dv > 0.0 && std::isfinite(h)) {
            takeSplit(h, t, x, y, dl, dv, H, T, X, Y, VL, VV);
            return true;
        }
    }
    // A pure fluid comes straight here. The false result tells PXQIN not to put the state in the
    // memo.
    enthalpyBySecant(P, Q, Z, HL, HV, H, T, X, Y, VL, VV);
    return false;
}

// The comparison is exact, so a kept state answers only for identical inputs, and a change of
// library generation makes older entries miss. Kind 1 is molar quality and kind 2 mass quality;
// the molar masses count only for kind 2, whose conversion between the two depends on them.
bool sameKey(const PxqMemoArea::Entry& e, int kind, double P, double Q, const MoleFractions& Z) {
    if (e.gen != veltrix::libraryGeneration() || e.kind != kind || !(e.P == P) || !(e.Q == Q)) return false;
    for (int i = 1; i <= REFMIX.NCOMP; ++i)
        if (!(e.z[i] == Z[i]) || (kind == 2 && !(e.wm[i] == REFMIX.WMCOMP[i]))) return false;
    return true;
}

// On a miss it returns null before writing any output, so the caller can go on to compute the
// state. On a hit the returned entry lets the caller see whether a split produced it.
const PxqMemoArea::Entry* keptPxq(int kind, double P, double Q, const MoleFractions& Z, double& H, double& T,
                                  MoleFractions& X, MoleFractions& Y, double& V, double& VL, double& VV, double& HL,
                                  double& HV) {
    if (REFMIX.NCOMP <= 1) return nullptr;
    for (const PxqMemoArea::Entry& e : propertyMemos().pxq.kept) {
        if (!sameKey(e, kind, P, Q, Z)) continue;
        H = e.H;
        T = e.T;
        V = e.V;
        VL = e.VL;
        VV = e.VV;
        HL = e.HL;
        HV = e.HV;
        for (int i = 1; i <= std::min(REFMIX.NCOMP, 5); ++i) {
            X[i] = e.X[i];
            Y[i] = e.Y[i];
        }
        return &e;
    }
    return nullptr;
}

void keepPxq(int kind, double P, double Q, const MoleFractions& Z, double H, double T, const MoleFractions& X,
             const MoleFractions& Y, double V, double VL, double VV, double HL, double HV, bool split) {
    PxqMemoArea& m = propertyMemos().pxq;
    PxqMemoArea::Entry& e = m.kept[m.next];
    // The slots are used in rotation: after slot kKept - 1 comes slot 0 again, so the oldest entry
    // is the one overwritten.
    m.next = (m.next + 1) % PxqMemoArea::kKept;
    // Clearing the slot first keeps fractions of an earlier, longer mixture from staying behind
    // the first NCOMP entries.
    e = PxqMemoArea::Entry{};
    e.gen = veltrix::libraryGeneration();
    e.kind = kind;
    e.P = P;
    e.Q = Q;
    for (int i = 1; i <= REFMIX.NCOMP; ++i) {
        e.z[i] = Z[i];
        e.wm[i] = REFMIX.WMCOMP[i];
    }
    e.H = H;
    e.T = T;
    e.V = V;
    e.VL = VL;
    e.VV = VV;
    e.HL = HL;
    e.HV = HV;
    e.X = X;
    e.Y = Y;
    e.split = split;
}

}  // namespace

namespace {

// A mixture's bubble and dew points at P as the split's ends hold them (kept per pressure,
// solved from a nearby pressure's), with the saturated enthalpies; false when they fail.
bool endsAsSat(double P, const MoleFractions& Z, Sat& b, Sat& d, double& hb, double& hd) {
    if (REFMIX.NCOMP <= 1) return false;
    SplitEnds e;
    if (!splitEnds(P, libraryComposition(Z, 20), e)) return false;
    b = Sat{};
    b.T = e.tb;
    b.VL = 1.0 / e.dlb;
    b.VV = 1.0 / e.dvb;
    // At the bubble point the liquid has the overall composition Z, and at the dew point the
    // vapour has it. Only the composition of the other phase has to be taken from the ends, which
    // the loop below does.
    b.X = Z;
    d = Sat{};
    d.T = e.td;
    d.VL = 1.0 / e.dld;
    d.VV = 1.0 / e.dvd;
    d.Y = Z;
    for (int i = 1; i <= std::min(REFMIX.NCOMP, 20); ++i) {
        b.Y[i] = e.yb[i];
        d.X[i] = e.xd[i];
    }
    hb = e.hb;
    hd = e.hd;
    return true;
}

}  // namespace

void PXQIN(double P, double Q, const MoleFractions& Z, double& H, double& T, MoleFractions& X, MoleFractions& Y,
           double& V, double& VL, double& VV, double& HL, double& HV) {
    Sat b, d;
    double hb = 0, hd = 0;
    const bool ends = endsAsSat(P, Z, b, d, hb, hd);
    if (!ends) b = bubble(P, Z);
    HL = ends ? hb : enthalpy(b.T, b.VL, Z);
    // Below kQLow the bubble point itself is the answer and the dew point is not needed. HV is not
    // set on this path and keeps the caller's value.
    if (Q < kQLow) {
        H = HL;
        T = b.T;
        VL = V = b.VL;
        VV = b.VV;
        Y = b.Y;
        X = Z;
        return;
    }
    if (!ends) d = dew(P, Z);
    HV = ends ? hd : enthalpy(d.T, d.VV, Z);
    if (Q > kQHigh) {
        H = HV;
        T = d.T;
        VL = d.VL;
        VV = V = d.VV;
        X = d.X;
        Y = Z;
        return;
    }
    // A hit from a split repeats the keepStateDensities call made when the state was first solved,
    // so both routes pass the same densities on.
    if (const PxqMemoArea::Entry* e = keptPxq(1, P, Q, Z, H, T, X, Y, V, VL, VV, HL, HV)) {
        if (e->split) keepStateDensities(T, P, X, Y, VL, VV);
        return;
    }
    bool split = false;
    const bool settled = enthalpyAtQuality(P, Q, Z, HL, HV, H, T, X, Y, VL, VV, split);
    V = VL + Q * (VV - VL);
    // States from the secant steps are not kept: they meet the quality only to within 1e-4, or may
    // not have settled at all.
    if (settled && REFMIX.NCOMP > 1) keepPxq(1, P, Q, Z, H, T, X, Y, V, VL, VV, HL, HV, split);
    if (split) keepStateDensities(T, P, X, Y, VL, VV);
}

// Mass-quality counterpart of PXQIN for mixtures. Each false return comes before any output is
// written, so a caller can turn to another route with its variables unchanged.
bool PXQWFL(double P, double QW, const MoleFractions& Z, double& H, double& T, MoleFractions& X, MoleFractions& Y,
            double& V, double& VL, double& VV, double& HL, double& HV) {
    if (REFMIX.NCOMP <= 1) return false;
    if (const PxqMemoArea::Entry* e = keptPxq(2, P, QW, Z, H, T, X, Y, V, VL, VV, HL, HV)) {
        if (e->split) keepStateDensities(T, P, X, Y, VL, VV);
        return true;
    }
    const MoleFractions z = libraryComposition(Z, 20);
    MoleFractions x{}, y{};
    double t = 0, d = 0, dl = 0, dv = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    SplitEnds ends;
    SplitState st;
    const bool split = splitEnds(P, z, ends) && IsobarSplit(P, z, ends).solve(IsobarSplit::Target::MassQuality, QW, st);
    if (split) {
        t = st.T;
        dl = st.dl;
        dv = st.dv;
        x = st.x;
        y = st.y;
        h = (1.0 - st.q) * st.hl + st.q * st.hv;
    } else {
        int code = 0;
        std::string msg;
        veltrix::PQFLSH(P, QW, z.data(), 2, t, d, dl, dv, x.data(), y.data(), e, h, s, cv, cp, w, code, msg);
        if (!(code <= 0 && t > 0.0 && dl > 0.0 && dv > 0.0 && std::isfinite(h))) return false;
    }
    const double Mv = SUMXY(y, REFMIX.WMCOMP), Ml = SUMXY(x, REFMIX.WMCOMP);
    // Converts mass to molar quality by moles per phase. With QW = 0.5, Mv = 50 and Ml = 100 the
    // vapour has 0.01 and the liquid 0.005 moles, so q = 0.667. A sum that is not positive gives
    // -1, which the range test below rejects.
    const double den = QW / Mv + (1.0 - QW) / Ml;
    const double q = den > 0.0 ? (QW / Mv) / den : -1.0;
    // Next to the saturation lines the molar route takes the saturated state itself.
    if (!(q >= kQLow && q <= kQHigh)) return false;
    Sat b, dw;
    double hb = 0, hd = 0;
    // HL and HV are the saturated enthalpies of the overall composition Z at P, not those of the
    // two phases in the split state.
    if (endsAsSat(P, Z, b, dw, hb, hd)) {
        HL = hb;
        HV = hd;
    } else {
        b = bubble(P, Z);
        HL = enthalpy(b.T, b.VL, Z);
        dw = dew(P, Z);
        HV = enthalpy(dw.T, dw.VV, Z);
    }
    takeSplit(h, t, x, y, dl, dv, H, T, X, Y, VL, VV);
    V = VL + q * (VV - VL);
    keepPxq(2, P, QW, Z, H, T, X, Y, V, VL, VV, HL, HV, split);
    if (split) keepStateDensities(T, P, X, Y, VL, VV);
    return true;
}

namespace {

void tpinNotConverged(double T, double P, const MoleFractions& Z) {
    const int n = std::max(REFMIX.NCOMP, 1);
    std::vector<recio::Out> v{T, P};
    for (int i = 1; i <= n; ++i) v.emplace_back(Z[i]);
    // The layout grows with the mixture: three components give (2F8.2,3F8.4).
    const std::string layout = "(2F8.2," + std::to_string(n) + "F8.4)";
    console({" ROUTINE TPIN DID NOT CONVERGE; T,P,X:", recio::format(recio::Format(layout), v).at(0)});
}

double norm(const MoleFractions& a, const MoleFractions& b, int n) {
    double s = 0;
    for (int i = 1; i <= n; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s);
}

// Mean lever quality of z on the tie line from l to v.
double lever(const MoleFractions& z, const MoleFractions& l, const MoleFractions& v, int n) {
    double s = 0;
    int m = 0;
    // A component with nearly the same fraction in both phases says nothing about the quality and
    // would divide by almost zero, so it is left out. With l = 0.4, v = 0.6 and z = 0.45 a
    // component gives 0.25; if none qualifies the result is 0.
    for (int i = 1; i <= n; ++i)
        if (std::abs(v[i] - l[i]) > 1e-8) {
            s += (z[i] - l[i]) / (v[i] - l[i]);
            ++m;
        }
    return m > 0 ? s / m : 0.0;
}

// Squared distance measure of z from the tie line through l along v - l.
double offLine(const MoleFractions& z, const MoleFractions& l, const MoleFractions& v, int n) {
    // The sum equals the squared distance times the squared length of v - l, which is why PHIN
    // divides it by LB or LD squared. With two components whose fractions sum to 1 it is zero for
    // any z.
    double r = 0;
    for (int m = 1; m <= n; ++m)
        for (int k = m + 1; k <= n; ++k) {
            const double c = (v[k] - l[k]) * (z[m] - l[m]) - (z[k] - l[k]) * (v[m] - l[m]);
            r += c * c;
        }
    return r;
}

}  // namespace

// Finds the phase of Z at T and P. IPHASE is 2 at or above the critical temperature, 1 for
// superheated vapour, 0 for two phases and -1 for subcooled liquid. The critical test comes first,
// then dew before bubble, so a superheated state costs no bubble point calculation.
void PHIN(double T, double P, const MoleFractions& Z, int& IPHASE, double& Q, MoleFractions& X, MoleFractions& Y,
          double& VL, double& VV) {
    double Tc = 0, pc = 0, Vc = 0;
    CRITW(Z, Tc, pc, Vc);
    if (T >= Tc) {
        IPHASE = 2;
        Q = 1.0;
        VL = VV = rootVolume(T, P, Z, Vc, true);
        X = Y = Z;
        return;
    }
    const Sat d = dew(P, Z);
    VL = d.VL;
    VV = d.VV;
    if (T > d.T) {
        IPHASE = 1;
        Q = 1.0;
        VV = rootVolume(T, P, Z, d.VV, false);
        X = d.X;
        Y = Z;
        return;
    }
    const Sat b = bubble(P, Z);
    VL = b.VL;
    VV = b.VV;
    if (T < b.T) {
        IPHASE = -1;
        Q = -1.0;
        VL = rootVolume(T, P, Z, b.VL, true);
        X = Z;
        Y = b.Y;
        return;
    }
    IPHASE = 0;
    // When bubble and dew temperatures practically coincide, as for a pure fluid, temperature
    // cannot fix the quality, and 0.5 stands for any mixture of the phases.
    if (std::abs(b.T - d.T) < static_cast<double>(0.001f)) {
        Q = 0.5;
        X = Y = Z;
        return;
    }
    const int n = std::max(REFMIX.NCOMP, 1);
    int present = 0;
    for (int i = 1; i <= n; ++i)
        if (Z[i] >= SRCHSET.SRCHXM) ++present;
    // Two tie lines are refined towards each other: XE to YB from the bubble side and XD to YE
    // from the dew side. The solution is reached when both have temperature T and the same vapour
    // composition.
    MoleFractions XE = Z, YB = b.Y, YE = Z, XD = d.X;
    double TBE = b.T, TDE = d.T, qB = 0.0;
    const int passes = SRCHSET.SRCHIT / 2;
    for (int pass = 1; pass <= passes; ++pass) {
        qB = lever(Z, XE, YB, n);
        const double qD = lever(Z, XD, YE, n);
        const double LB = norm(YB, XE, n), LD = norm(YE, XD, n);
        bool same = std::abs(TBE - T) <= 0.001 && std::abs(TDE - T) <= 0.001;
        for (int i = 1; i <= n && same; ++i) same = std::abs(YB[i] - YE[i]) <= 1e-4;
        if (same) {
            Q = qB;
            X = XE;
            Y = YB;
            return;
        }
        // Collapsed tie lines or equal end temperatures leave no direction to refine in.
        if (LB <= 0.0 || LD <= 0.0 || TDE == TBE) break;
        double WB = 0, WD = 0;
        // The end whose temperature is nearer to T gets more weight: T = 300 between 298 and 308
        // gives WB = 0.8 and WD = 0.2. Distances from Z cannot serve on the first pass, where both
        // lines start at Z, nor with two components, where Z lies on both lines.
        if (pass == 1 || present <= 2) {
            WD = (T - TBE) / (TDE - TBE);
            WB = (TDE - T) / (TDE - TBE);
        } else {
            const double DB = std::sqrt(offLine(Z, XE, YB, n) / (LB * LB));
            const double DD = std::sqrt(offLine(Z, XD, YE, n) / (LD * LD));
            if (DB + DD <= 0.0) break;
            // The weights are crossed, so the tie line passing closer to Z counts for more.
            WD = DB / (DB + DD);
            WB = DD / (DB + DD);
        }
        const double ratio = LB / LD;
        // The new length is the weighted mean, unless one line is more than twice as long as the
        // other; then the shorter one is used.
        const double S = (ratio > 2.0 || ratio < 0.5) ? std::min(LB, LD) : WB * LB + WD * LD;
        const double q = WB * qB + WD * qD;
        const double up = WB * (1.0 - qB) + WD * (1.0 - qD);
        for (int i = 1; i <= n; ++i) {
            // U blends the unit directions of both lines. XE and YE are placed on opposite sides
            // of Z so that Z divides the new line at q: a span of 0.2 with q = 0.25 puts XE 0.05
            // before Z and YE 0.15 beyond it.
            const double U = WB * (YB[i] - XE[i]) / LB + WD * (YE[i] - XD[i]) / LD;
            XE[i] = Z[i] - S * q * U;
            YE[i] = Z[i] + S * up * U;
        }
        const Sat be = bubble(P, XE);
        TBE = be.T;
        YB = be.Y;
        VL = be.VL;
        VV = be.VV;
        const Sat de = dew(P, YE);
        TDE = de.T;
        XD = de.X;
    }
    tpinNotConverged(T, P, Z);
    // Without a pass qB was never calculated, so the bubble point with Q = 0 is returned instead.
    if (passes == 0) {
        Q = 0.0;
        X = Z;
        Y = b.Y;
    } else {
        Q = qB;
        X = XE;
        Y = YB;
    }
}

// Searches for the quality at which the state at P has temperature T, evaluating each trial with
// the same three cases as PXQIN. Outside the two-phase range Q is set just below 0 or just above 1
// as a marker.
void TPIN(double T, double P, const MoleFractions& Z, double& Q, MoleFractions& X, MoleFractions& Y, double& V,
          double& VL, double& VV, double& H, double& HL, double& HV) {
    const Sat b0 = bubble(P, Z);
    const Sat d0 = dew(P, Z);
    Y = b0.Y;
    X = d0.X;
    if (b0.T >= T) {
        // For subcooled liquid only the liquid values and the compositions are set; H, V, VV and
        // HV keep the caller's values.
        Q = -1e-5;
        VL = rootVolume(T, P, Z, b0.VL, true);
        HL = enthalpy(T, VL, Z);
        X = Z;
        return;
    }
    if (T >= d0.T) {
        Q = 1.00001;
        // The starting volume is the dew volume scaled with temperature as for an ideal gas: 0.1
        // at 280 K becomes 0.11 at 308 K.
        VV = rootVolume(T, P, Z, d0.VV * T / d0.T, false);
        HV = enthalpy(T, VV, Z);
        Y = Z;
        return;
    }
    // The first guess takes temperature as linear in quality. The two returns above guarantee b0.T
    // < T < d0.T, so the divisor is positive.
    Q = (T - b0.T) / (d0.T - b0.T);
    for (int k = 1; k <= 15; ++k) {
        const Sat b = bubble(P, Z);
        Y = b.Y;
        HL = enthalpy(b.T, b.VL, Z);
        double Tcalc = 0;
        if (Q < kQLow) {
            VV = b.VV;
            H = HL;
            V = VL = b.VL;
            X = Z;
            Tcalc = b.T;
        } else {
            const Sat d = dew(P, Z);
            X = d.X;
            HV = enthalpy(d.T, d.VV, Z);
            if (Q > kQHigh) {
                VL = d.VL;
                VV = V = d.VV;
                H = HV;
                Y = Z;
                Tcalc = d.T;
            } else {
                bool split = false;
                enthalpyAtQuality(P, Q, Z, HL, HV, H, Tcalc, X, Y, VL, VV, split);
                V = VL + Q * (VV - VL);
            }
        }
        if (std::abs(T - Tcalc) < 1e-4) return;
        double next = Q;
        bool konv = true, pinch = false;
        ITER3A(k, static_cast<double>(0.02f), 0.0, 1.0, Q, T - Tcalc, 1e-4, next, konv, pinch);
        Q = next;
        // A failed search is reported on the console only; the caller receives the last state
        // tried and no flag.
        if (!konv || pinch) {
            std::vector<std::string> lines;
            if (!konv) lines.push_back(" TPIN did not converge, KONV=.FALSE.");
            if (pinch) lines.push_back(" TPIN did not converge, LPINCH=.TRUE.");
            lines.push_back(" Leaving TPIN now");
            console(lines);
            return;
        }
    }
    console({" ROUTINE TPIN DID NOT CONVERGE"});
}

// The two unnamed arguments are ignored. P is divided by 100 and IPH raised by 1 to suit TPTRN,
// and the viscosity is scaled exactly as in ETATP, so both return it in the same unit.
void TRNTP(double, double T, double P, double, const MoleFractions& Z, double& ETA, double& TCX, int IPH) {
    double D = 0, eta = 0, tcx = 0;
    TPTRN(P / 100.0, T, D, Z, eta, tcx, IPH + 1);
    ETA = eta * 1e-6;
    TCX = tcx * 0.001;
}

void ETATP(double T, double P, const MoleFractions& Z, double& ETA, int IPH) {
    double D = 0, eta = 0;
    TPETA(P / 100.0, T, D, Z, eta, IPH + 1);
    ETA = eta * 1e-6;
}

// Finds the single-phase pressure at which entropy is S at temperature T, starting from a
// saturation point P0, V0, S0. Entropy falls as pressure rises, so S below S0 means liquid and a
// first step up, otherwise vapour and a step down: from P0 = 500 to 510 or 490.
void TSSRCH(double S, double T, const MoleFractions& Z, double P0, double V0, double S0, double& P, double& V,
            double& H) {
    const bool liquid = S < S0;
    double prevP = P0, prevR = S - S0, next = P0 + (liquid ? 10.0 : -10.0);
    V = V0;
    for (int n = 1; n <= SRCHSET.SRCHIT; ++n) {
        const double p = std::clamp(next, 10.0, 70000.0);
        V = rootVolume(T, p, Z, V, liquid);
        const double r = S - TVENT(T, V, Z);
        // The search also ends when the residual has stopped changing, for instance with p held at
        // a clamp limit. This keeps the divisor r - prevR in the next step away from zero.
        if (std::abs(r) < SRCHSET.SRCHTL || std::abs(r - prevR) < 0.002 * SRCHSET.SRCHTL) {
            H = enthalpy(T, V, Z);
            P = p;
            return;
        }
        next = p - (p - prevP) * r / (r - prevR);
        prevP = p;
        prevR = r;
    }
    console({" STIN did not converge, S,T =" + recio::format(recio::Format("(1P2E12.4)"), {S, T}).at(0)});
}

void PXQWIN(double P, double QW, const MoleFractions& Z, double& H, double& T, MoleFractions& X, MoleFractions& Y,
            double& V, double& VL, double& VV, double& HL, double& HV) {
    const Sat b = bubble(P, Z);
    HL = enthalpy(b.T, b.VL, Z);
    const Sat d = dew(P, Z);
    HV = enthalpy(d.T, d.VV, Z);
    double h = HL + QW * (HV - HL), hPrev = 0, rPrev = 0, r = 0, q = 0;
    bool settled = false;
    for (int n = 1; n <= 20; ++n) {
        double hl = 0, hv = 0, qm = 0, vlm = 0, vvm = 0;
        PHSTAT(h, P, Z, T, q, X, Y, VL, VV, hl, hv);
        // PHSTAT gives molar quality, so q is converted to the mass basis before it is compared
        // with QW. Apart from that the steps are those of enthalpyBySecant.
        QBASIS(REFMIX.WMCOMP, q, Z, X, Y, VL, VV, qm, vlm, vvm);
        r = qm - QW;
        if (std::abs(r) < 1e-4) {
            settled = true;
            break;
        }
        const double next = n == 1 ? h * (1.0 - r) : h - (h - hPrev) * r / (r - rPrev);
        hPrev = h;
        rPrev = r;
        h = next;
    }
    if (!settled) DIAGWRITE(recio::formatFree({"PXQWIN; loop 100 did not converge, dxq1=", r}));
    H = h;
    // The molar q is used here rather than QW, because VL and VV are molar volumes.
    V = VL + q * (VV - VL);
}

namespace {

struct SatT {
    double P = 0, VL = 0, VV = 0;
    MoleFractions X{}, Y{};
};

// Bubble point of liquid x, dew point of vapour y, at T.
SatT bubbleAtT(double T, const MoleFractions& x) {
    SatT s;
    s.X = x;
    int ierr = 0;
    SATTW(T, s.X, s.Y, s.P, s.VL, s.VV, true, ierr);
    return s;
}
SatT dewAtT(double T, const MoleFractions& y) {
    SatT s;
    s.Y = y;
    int ierr = 0;
    SATTW(T, s.X, s.Y, s.P, s.VL, s.VV, false, ierr);
    return s;
}

}  // namespace

// Two-phase state at entropy S and temperature T. A pure fluid needs no iteration: its pressure is
// the saturation pressure and Q follows from the entropies, so SL = 100, SV = 180 and S = 120 give
// 0.25. For a mixture the pressure is interpolated and then refined.
void STIN(double S, double T, const MoleFractions& Z, double& P, double& H, double& V, double& Q, MoleFractions& X,
          MoleFractions& Y, double& VL, double& VV, double& SL, double& SV) {
    const SatT b = bubbleAtT(T, Z);
    if (b.P < 10.0) {
        console(
            {recio::formatFree({"STIN called with a too low temperature"}), recio::formatFree({"T, PBUB =", T, b.P})});
        throw Stop(Ending::RunFailed, "STIN below its temperature range");
    }
    X = b.X;
    Y = b.Y;
    VL = b.VL;
    VV = b.VV;
    SL = TVENT(T, VL, Z);
    if (REFMIX.NCOMP <= 1) {
        P = b.P;
        SV = TVENT(T, VV, Z);
        Q = (S - SL) / (SV - SL);
        X = Y = MoleFractions{};
        X[1] = Y[1] = 1.0;
    } else {
        const SatT d = dewAtT(T, Z);
        X = d.X;
        Y = d.Y;
        VL = d.VL;
        VV = d.VV;
        SV = TVENT(T, VV, Z);
        Q = (S - SL) / (SV - SL);
        P = Q * d.P + (1.0 - Q) * b.P;
        // Bubble and dew pressures closer than this leave nothing worth refining, and the
        // interpolated pressure stands.
        if (std::abs(d.P - b.P) >= 0.05) {
            const double Pstart = P;
            const double pmin = std::min(d.P, b.P), pmax = std::max(d.P, b.P);
            // The dew point serves as the earlier trial: there the quality is 1, so its residual
            // is simply S - SV.
            double prevP = d.P, prevR = S - SV;
            bool settled = false;
            for (int n = 1; n <= 20; ++n) {
                int nc = 0;
                TPFLW(P, T, Z, X, Y, Q, nc, VL, VV);
                SV = TVENT(T, VV, Y);
                SL = TVENT(T, VL, X);
                const double r = S - Q * SV - (1.0 - Q) * SL;
                if (std::abs(r) < 1e-6) {
                    settled = true;
                    break;
                }
                // Two phases exist at T only between the bubble and dew pressures, so trials are
                // held in that range. A zero prevR cannot be divided by and leaves P where it is.
                const double next = prevR != 0.0 ? std::clamp(P - (prevP - P) * r / prevR, pmin, pmax) : P;
                prevP = P;
                prevR = r;
                P = next;
            }
            if (!settled) {
                console({recio::formatFree({"ROUTINE STIN DID NOT CONVERGE;"}), recio::formatFree({"S,T,X,DS2:"})});
                P = Pstart;
            }
        }
    }
    const double hv = enthalpy(T, VV, Y), hl = enthalpy(T, VL, X);
    H = hl + Q * (hv - hl);
    V = Q * VV + (1.0 - Q) * VL;
}

void STIN2(double S, double T, const MoleFractions& Z, double& P, double& H, double& V, double& Q, MoleFractions& X,
           MoleFractions& Y, double& VL, double& VV, double& SL, double& SV) {
    // Written as a negation so that a NaN temperature stops here too. With TCRIT = 374, T must be
    // below 364.
    if (!(T < REFMIX.TCRIT - 10.0)) {
        console({recio::formatFree({"Error in calling STIN2"}), recio::formatFree({"TCRIT, T=", REFMIX.TCRIT, T})});
        throw Stop(Ending::RunFailed, "STIN2 too near the critical temperature");
    }
    const SatT d = dewAtT(T, Z);
    const double Sd = TVENT(T, d.VV, Z);
    // Above the dew entropy the state is superheated vapour, marked by Q = 1. SL is not set on
    // this path, and VL and X stay those of the dew point.
    if (S > Sd) {
        V = d.VV;
        TSSRCH(S, T, Z, d.P, d.VV, Sd, P, V, H);
        Q = 1.0;
        X = d.X;
        Y = Z;
        VL = d.VL;
        VV = V;
        SV = Sd;
        return;
    }
    const SatT b = bubbleAtT(T, Z);
    const double Sb = TVENT(T, b.VL, Z);
    // Below the bubble entropy the state is subcooled liquid, marked by Q = -1, and the search
    // starts from the bubble point.
    if (S < Sb) {
        V = b.VL;
        TSSRCH(S, T, Z, b.P, b.VL, Sb, P, V, H);
        Q = -1.0;
        X = Z;
        Y = b.Y;
        VL = V;
        VV = b.VV;
        SL = Sb;
        SV = Sd;
        return;
    }
    // Between the two entropies STIN takes over. It computes the saturation points again and
    // throws Stop if the bubble pressure is below 10.
    STIN(S, T, Z, P, H, V, Q, X, Y, VL, VV, SL, SV);
}

}  // namespace frimo
