#include "properties/libwrap.h"

#include <algorithm>
#include <cmath>

#include <veltrix.h>
#include <vxphase.h>

#include "properties/isobarsplit.h"

namespace frimo {

namespace {

LibwrapArea LIBWRAP;

}  // namespace

MoleFractions libraryComposition(const MoleFractions& x, int limit, bool pureRule) {
    MoleFractions c{};
    const int n = REFMIX.NCOMP;
    if (pureRule && n <= 1) {
        c[1] = 1.0;
        return c;
    }
    for (int i = 1; i <= std::min(n, limit); ++i) c[i] = x[i];
    return c;
}

namespace {

using Comp = std::array<double, kMaxComp + 1>;

Comp prepared(const MoleFractions& x, int limit, bool pureRule = true) {
    return libraryComposition(x, limit, pureRule);
}

int flag(int code) { return code != 0 ? -1 : 0; }

void copyBack(MoleFractions& to, const Comp& from, int limit) {
    for (int i = 1; i <= std::min(REFMIX.NCOMP, limit); ++i) to[i] = from[i];
}

double inv(double d) { return 1.0 / d; }

struct Flash {
    double d = 0, dl = 0, dv = 0, q = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    Comp x{}, y{};
    int code = 0;
};

Flash tpflash(double T, double P, const Comp& z) {
    Flash f;
    std::string msg;
    veltrix::TPFLSH(T, P, z.data(), f.d, f.dl, f.dv, f.x.data(), f.y.data(), f.q, f.e, f.h, f.s, f.cv, f.cp, f.w,
                    f.code, msg);
    return f;
}

// A blend's point at P from the split's ends when they are kept for its composition (the
// bulk's, mostly): kept per pressure, or started from a nearby pressure's.
bool fromEnds(double P, const Comp& z, MoleFractions& X, MoleFractions& Y, double& T, double& VL, double& VV,
              bool LBUBL, int& IERR, int& slot) {
    if (REFMIX.NCOMP <= 1 || REFMIX.NCOMP > 5 || !endsKeptFor(z)) return false;
    SplitEnds e;
    if (!splitEnds(P, z, e)) return false;
    const int code = LBUBL ? e.codeb : e.coded;
    T = LBUBL ? e.tb : e.td;
    VL = inv(LBUBL ? e.dlb : e.dld);
    VV = inv(LBUBL ? e.dvb : e.dvd);
    copyBack(X, LBUBL ? z : e.xd, 20);
    copyBack(Y, LBUBL ? e.yb : z, 20);
    slot = code;
    IERR = flag(code);
    return true;
}

void saturation(bool atT, double TP, MoleFractions& X, MoleFractions& Y, double& out, double& VL, double& VV,
                bool LBUBL, int& IERR, int dewLimit, int& slot) {
    const Comp z = prepared(LBUBL ? X : Y, LBUBL ? 20 : dewLimit);
    if (!atT && fromEnds(TP, z, X, Y, out, VL, VV, LBUBL, IERR, slot)) return;
    Comp x{}, y{};
    double dl = 0, dv = 0;
    int code = 0;
    std::string msg;
    if (atT)
        veltrix::SATT(TP, z.data(), LBUBL ? veltrix::kphLiquid : veltrix::kphVapour, out, dl, dv, x.data(), y.data(),
                      code, msg);
    else
        veltrix::SATP(TP, z.data(), LBUBL ? veltrix::kphLiquid : veltrix::kphVapour, out, dl, dv, x.data(), y.data(),
                      code, msg);
    VL = inv(dl);
    VV = inv(dv);
    copyBack(X, x, 20);
    copyBack(Y, y, 20);
    slot = code;
    IERR = flag(code);
}

}  // namespace

void SATTW(double T, MoleFractions& X, MoleFractions& Y, double& P, double& VL, double& VV, bool LBUBL, int& IERR) {
    saturation(true, T, X, Y, P, VL, VV, LBUBL, IERR, 20, LIBWRAP.IERSATT);
}

void SATPW(double P, MoleFractions& X, MoleFractions& Y, double& T, double& VL, double& VV, bool LBUBL, int& IERR) {
    saturation(false, P, X, Y, T, VL, VV, LBUBL, IERR, 5, LIBWRAP.IERSATP);
    if (IERR == 0) keepStateDensities(T, P, X, Y, VL, VV);
}

void tvpropAsk(int MODE, double T, double V, const MoleFractions& X) {
    // The answer stands while every input (x[1..n], n = min(NCOMP, 5)) and the library's
    // generation do.
    const unsigned long long gen = veltrix::libraryGeneration();
    const int n = std::min(REFMIX.NCOMP, 5);
    double H = 0, CV = 0, CP = 0, W = 0;
    const Comp z = prepared(X, 5);
    const double D = 1.0 / V;
    if (MODE == 1) {
        veltrix::HOFTD(T, D, z.data(), H);
        CV = CP = W = 0.0;
    } else {
        double P = 0, E = 0, S = 0, HJT = 0;
        veltrix::PROPTD(T, D, z.data(), P, E, H, S, CV, CP, W, HJT);
        if (CV < 0.0 || CP < 0.0) {
            const Flash f = tpflash(T, P, z);
            H = f.h;
            CV = f.cv;
            CP = f.cp;
            W = f.w;
        }
    }
    TvpropMemoArea& m = propertyMemos().tvprop;
    m.gen = gen;
    m.mode = MODE;
    m.n = n;
    m.T = T;
    m.V = V;
    for (int i = 1; i <= n; ++i) m.x[i] = z[i];  // the test compares x[1..n] only
    m.h = H;
    m.cv = CV;
    m.cp = CP;
    m.w = W;
}

double TVENT(double T, double V, const MoleFractions& X) {
    const Comp z = prepared(X, 20);
    double s = 0.0;
    veltrix::SOFTD(T, 1.0 / V, z.data(), s);
    return s;
}

namespace {

// The phase the flash at (P, H or S) did not give, from the saturation of the bulk at P.
void completePhases(double P, const Comp& z, double q, double& dl, double& dv, Comp& x, Comp& y, int& code) {
    double ts = 0, dls = 0, dvs = 0;
    Comp xs{}, ys{};
    int c = 0;
    std::string msg;
    if (q > veltrix::kQualLiquid && q < 0.0) {
        veltrix::SATP(P, z.data(), veltrix::kphLiquid, ts, dls, dvs, xs.data(), ys.data(), c, msg);
        dv = dvs;
        y = ys;
    } else if (q > 1.0 && q < veltrix::kQualNone) {
        veltrix::SATP(P, z.data(), veltrix::kphVapour, ts, dls, dvs, xs.data(), ys.data(), c, msg);
        dl = dls;
        x = xs;
    } else {
        return;
    }
    if (code != 0) code = c;
}

}  // namespace

namespace {

// A mixture's state at (P, H) inside the glide by the secant steps on the split, where a split
// was solved lately within 5 % of P (away from the dome the flash decides as before, without
// the saturation points this needs).
bool splitAtEnthalpy(double H, double P, const Comp& z, double& T, double& Q, MoleFractions& X, MoleFractions& Y,
                     double& VL, double& VV, double& HL, double& HV) {
    const SplitState* near = nearestSplit(z, P);
    if (near == nullptr || !(std::abs(near->P - P) <= 0.05 * P)) return false;
    SplitEnds e;
    SplitState s;
    // Well inside the glide the split settles the state without this pressure's own ends (nor
    // anyone else asks for them); the ends then bound the steps and scale the residual only.
    const bool inside = estimatedEnds(P, z, e) && (H - e.hb) >= 0.01 * (e.hd - e.hb) &&
                        (e.hd - H) >= 0.01 * (e.hd - e.hb) &&
                        IsobarSplit(P, z, e).solve(IsobarSplit::Target::Enthalpy, H, s);
    if (!inside) {
        if (!splitEnds(P, z, e) || !(e.hb < H && H < e.hd)) return false;
        if (!IsobarSplit(P, z, e).solve(IsobarSplit::Target::Enthalpy, H, s)) return false;
    }
    LIBWRAP.IERPH = 0;
    T = s.T;
    Q = s.q;
    copyBack(X, s.x, 5);
    copyBack(Y, s.y, 5);
    VL = inv(s.dl);
    VV = inv(s.dv);
    HL = s.hl;
    HV = s.hv;
    return true;
}

}  // namespace

namespace {

bool sameInputs(const PhstatMemoArea::Entry& e, double H, double P, const Comp& z) {
    if (e.gen != veltrix::libraryGeneration() || !(e.H == H) || !(e.P == P)) return false;
    for (int i = 1; i <= std::min(REFMIX.NCOMP, 20); ++i)
        if (!(e.z[i] == z[i])) return false;
    return true;
}

// Answers from the kept state of a mixture; nullptr when none matches.
const PhstatMemoArea::Entry* keptState(double H, double P, const Comp& z, double& T, double& Q, MoleFractions& X,
                                       MoleFractions& Y, double& VL, double& VV, double& HL, double& HV) {
    for (const PhstatMemoArea::Entry& e : propertyMemos().phstat.kept) {
        if (!sameInputs(e, H, P, z)) continue;
        LIBWRAP.IERPH = e.code;
        T = e.T;
        Q = e.Q;
        copyBack(X, e.X, 5);
        copyBack(Y, e.Y, 5);
        VL = e.VL;
        VV = e.VV;
        HL = e.HL;
        HV = e.HV;
        return &e;
    }
    return nullptr;
}

void keepState(double H, double P, const Comp& z, double T, double Q, const MoleFractions& X, const MoleFractions& Y,
               double VL, double VV, double HL, double HV, bool split) {
    PhstatMemoArea& m = propertyMemos().phstat;
    PhstatMemoArea::Entry& e = m.kept[m.next];
    m.next = (m.next + 1) % PhstatMemoArea::kKept;
    e.gen = veltrix::libraryGeneration();
    e.H = H;
    e.P = P;
    e.z = z;
    e.T = T;
    e.Q = Q;
    e.X = X;
    e.Y = Y;
    e.VL = VL;
    e.VV = VV;
    e.HL = HL;
    e.HV = HV;
    e.code = LIBWRAP.IERPH;
    e.split = split;
}

// The library's pressure-enthalpy flash; false when it failed and PHTBIS answered.
bool flashAt(double H, double P, const Comp& z, double& T, double& Q, MoleFractions& X, MoleFractions& Y, double& VL,
             double& VV, double& HL, double& HV) {
    Flash f;
    if (REFMIX.NCOMP <= 1) f.x[1] = f.y[1] = 1.0;
    std::string msg;
    veltrix::PHFLSH(P, H, z.data(), T, f.d, f.dl, f.dv, f.x.data(), f.y.data(), f.q, f.e, f.s, f.cv, f.cp, f.w, f.code,
                    msg);
    LIBWRAP.IERPH = f.code;
    if (T < 100.0 || f.code >= 240) {
        double v = 0, cv = 0, cp = 0, f1 = 0, f2 = 0, f3 = 0, f4 = 0;
        PHTBIS(P, H, Q, T, v, VL, VV, X, Y, cv, cp, f1, f2, f3, f4, LIBWRAP.IERPH);
        return false;
    }
    // Away from the dome the incipient phase is the kept end's where this pressure's ends were
    // just solved (the split's test of the dome asked for them), not solved again.
    SplitEnds e;
    const bool beyond = (f.q > veltrix::kQualLiquid && f.q < 0.0) || (f.q > 1.0 && f.q < veltrix::kQualNone);
    if (REFMIX.NCOMP > 1 && beyond && endsKeptAt(P, z, e)) {
        if (f.q < 0.0) {
            f.dv = e.dvb;
            f.y = e.yb;
        } else {
            f.dl = e.dld;
            f.x = e.xd;
        }
    } else {
        int keep = 0;  // the saturation's code is not kept for the pressure-enthalpy flash
        completePhases(P, z, f.q, f.dl, f.dv, f.x, f.y, keep);
    }
    veltrix::HOFTD(T, f.dv, f.y.data(), HV);
    veltrix::HOFTD(T, f.dl, f.x.data(), HL);
    if (REFMIX.NCOMP > 1 && f.code <= 0 && f.q > 0.0 && f.q < 1.0) {
        SplitState s;
        s.P = P;
        s.T = T;
        s.q = f.q;
        s.dl = f.dl;
        s.dv = f.dv;
        s.hl = HL;
        s.hv = HV;
        s.x = f.x;
        s.y = f.y;
        keepSplit(z, s);
    }
    copyBack(X, f.x, 5);
    copyBack(Y, f.y, 5);
    VL = inv(f.dl);
    VV = inv(f.dv);
    Q = f.q;
    return true;
}

}  // namespace

void PHSTAT(double H, double P, const MoleFractions& Z, double& T, double& Q, MoleFractions& X, MoleFractions& Y,
            double& VL, double& VV, double& HL, double& HV) {
    const Comp z = prepared(Z, 20);
    if (REFMIX.NCOMP > 1) {
        if (const PhstatMemoArea::Entry* e = keptState(H, P, z, T, Q, X, Y, VL, VV, HL, HV)) {
            if (e->split) keepStateDensities(T, P, X, Y, VL, VV);
            return;
        }
        if (splitAtEnthalpy(H, P, z, T, Q, X, Y, VL, VV, HL, HV)) {
            keepState(H, P, z, T, Q, X, Y, VL, VV, HL, HV, true);
            keepStateDensities(T, P, X, Y, VL, VV);
            return;
        }
        if (flashAt(H, P, z, T, Q, X, Y, VL, VV, HL, HV)) keepState(H, P, z, T, Q, X, Y, VL, VV, HL, HV, false);
        return;
    }
    flashAt(H, P, z, T, Q, X, Y, VL, VV, HL, HV);
}

void PSSTAT(double S, double P, const MoleFractions& Z, double& T, double& Q, MoleFractions& X, MoleFractions& Y,
            double& VL, double& VV, double& SL, double& SV) {
    const Comp z = prepared(Z, 5);
    Flash f;
    if (REFMIX.NCOMP <= 1) f.x[1] = f.y[1] = 1.0;
    std::string msg;
    veltrix::PSFLSH(P, S, z.data(), T, f.d, f.dl, f.dv, f.x.data(), f.y.data(), f.q, f.e, f.h, f.cv, f.cp, f.w, f.code,
                    msg);
    LIBWRAP.IERPS = f.code;
    completePhases(P, z, f.q, f.dl, f.dv, f.x, f.y, LIBWRAP.IERPS);
    veltrix::SOFTD(T, f.dv, f.y.data(), SV);
    veltrix::SOFTD(T, f.dl, f.x.data(), SL);
    copyBack(X, f.x, 5);
    copyBack(Y, f.y, 5);
    VL = inv(f.dl);
    VV = inv(f.dv);
    Q = f.q;
}

namespace {

// Where a density is clearly on one side of the phase diagram by the library's own side test
// (a density against the critical one, below the critical temperature): the composition's
// components bound a blend's critical point, with margins for its estimate.
struct SideGround {
    bool ok = false;
    double dcMin = 0, dcMax = 0;

    SideGround(double T, const Comp& z) {
        double tcMin = 0;
        for (int i = 1; i <= std::max(std::min(REFMIX.NCOMP, 20), 1); ++i) {
            if (!(z[i] > 0.0)) continue;
            double wmm = 0, ttrp = 0, tnbp = 0, tc = 0, pc = 0, dc = 0, zc = 0, acf = 0, dip = 0, rgas = 0;
            veltrix::CMPINFO(i, wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas);
            if (!(tc > 0.0 && dc > 0.0)) return;
            tcMin = ok ? std::min(tcMin, tc) : tc;
            dcMin = ok ? std::min(dcMin, dc) : dc;
            dcMax = ok ? std::max(dcMax, dc) : dc;
            ok = true;
        }
        ok = ok && T < 0.95 * tcMin;
    }
    bool holds(double D, int KPH) const {
        return ok && (KPH == veltrix::kphLiquid ? D >= 1.25 * dcMax : D > 0.0 && D <= 0.75 * dcMin);
    }
};

// The density PropertyMemos::stateDensity holds for phase KPH at exactly (T, P, z), or 0.
double stateDensity(double T, double P, const Comp& z, int KPH) {
    const StateDensityArea& s = propertyMemos().stateDensity;
    const double d = KPH == veltrix::kphLiquid ? s.dl : s.dv;
    if (!(d > 0.0) || s.gen != veltrix::libraryGeneration() || !(s.T == T) || !(s.P == P)) return 0.0;
    return (KPH == veltrix::kphLiquid ? s.x : s.y) == z ? d : 0.0;
}

// The root of phase KPH (1, 2) at T and P. At the state handed out last (PropertyMemos::stateDensity), or at
// the very state of the phase's latest root, it is that density where the side test places it;
// else the library's, started from the phase's latest root where it is near, and kept as the
// next start. The library's started solve follows its start to the
// nearest root, whichever branch that is: a start is taken only clearly on its phase's side,
// and its root only on the same side; one the side test cannot place (near or above the
// critical temperature) is taken as it is with unplacedStarts. What is not taken, or does
// not settle, the library solves from scratch. code is the library's.
void phaseRoot(double P, double T, double& D, const Comp& z, int KPH, bool unplacedStarts, int& code) {
    std::string msg;
    TptrnStartArea::Root& r = propertyMemos().tptrnStart.root[KPH];
    const unsigned long long gen = veltrix::libraryGeneration();
    // Within 5 K, 5 % and 0.02 in each mole fraction the neighbour's root is a close start
    // (a vapour's carried by the ideal-gas ratio); the phase itself is fixed by KPH.
    double dz = 0.0;
    for (std::size_t i = 1; i < z.size(); ++i) dz = std::max(dz, std::abs(z[i] - r.z[i]));
    const bool near = r.gen == gen && r.D > 0 && dz <= 0.02 && std::abs(T - r.T) <= 5.0 &&
                      std::abs(P - r.P) <= 0.05 * P;
    // The state handed out last with this phase's composition and pressure at another
    // temperature (the boiling coefficient asks at the stretch's mean temperature beside its
    // split): its density carried along the isobar by the neighbour's slope is the closer start.
    const StateDensityArea& s = propertyMemos().stateDensity;
    const double ds = KPH == veltrix::kphLiquid ? s.dl : s.dv;
    const bool beside = ds > 0.0 && s.gen == gen && s.P == P && !(s.T == T) && std::abs(T - s.T) <= 5.0 &&
                        (KPH == veltrix::kphLiquid ? s.x : s.y) == z;
    const double start = !near                       ? 0.0
                         : beside && r.slope != 0.0  ? ds + r.slope * (T - s.T)
                         : KPH == veltrix::kphVapour ? r.D * (P / r.P) * (r.T / T)
                                                     : r.D;
    const SideGround side(T, z);
    code = 0;
    if (const double d = stateDensity(T, P, z, KPH); side.holds(d, KPH)) {
        D = d;
        r = {gen, T, P, D, z, r.gen == gen ? r.slope : 0.0};
        return;
    }
    if (r.gen == gen && r.T == T && r.P == P && r.z == z && side.holds(r.D, KPH)) {
        D = r.D;
        return;
    }
    bool found = false;
    if (near && (side.ok ? side.holds(start, KPH) : unplacedStarts)) {
        D = start;
        veltrix::TPRHO(T, P, z.data(), KPH, 1, D, code, msg);
        found = code <= 0 && D > 0 && (!side.ok || side.holds(D, KPH));
    }
    if (!found) {
        code = 0;
        D = 0.0;
        veltrix::TPRHO(T, P, z.data(), KPH, 0, D, code, msg);
    }
    if (!(code <= 0 && D > 0)) return;
    // A slope over a hundredth of a kelvin and less would be the roots' own rounding.
    const double slope = beside && std::abs(T - s.T) >= 0.01 ? (D - ds) / (T - s.T) : r.gen == gen ? r.slope : 0.0;
    r = {gen, T, P, D, z, slope};
}

// TPTRN's density: the root of phase KPH (1, 2) or the flash's; false for a two-phase flash,
// which has no single viscosity or conductivity.
bool transportDensity(double P, double T, double& D, const Comp& z, int KPH) {
    if (KPH == veltrix::kphLiquid || KPH == veltrix::kphVapour) {
        int code = 0;
        phaseRoot(P, T, D, z, KPH, true, code);
        return true;
    }
    const Flash f = tpflash(T, P, z);
    D = f.d;
    return !(f.q > 0.0 && f.q < 1.0);
}

// TPDENW's composition check of FIXPRP's form: false for fractions outside their bounds or a
// sum off one.
bool densityComposition(const MoleFractions& fix, Comp& z) {
    const int n = std::min(REFMIX.NCOMP, 20);
    z = Comp{};
    double sum = 0.0;
    bool ok = true;
    for (int i = 1; i <= std::max(n, 1); ++i) {
        z[i] = fix[i];
        sum += z[i];
        if (z[i] < -1e-8 || z[i] > 1.00000001) ok = false;
    }
    return ok && !(std::abs(1.0 - sum) > 1e-8);
}

}  // namespace

void keepStateDensities(double T, double P, const MoleFractions& X, const MoleFractions& Y, double VL, double VV) {
    StateDensityArea& s = propertyMemos().stateDensity;
    if (REFMIX.NCOMP <= 1 || REFMIX.NCOMP > 5) {
        s.gen = 0;
        return;
    }
    s.gen = veltrix::libraryGeneration();
    s.T = T;
    s.P = P;
    s.x = prepared(X, 20, false);
    s.y = prepared(Y, 20, false);
    s.dl = VL > 0.0 ? 1.0 / VL : 0.0;
    s.dv = VV > 0.0 ? 1.0 / VV : 0.0;
}

void TPTRN(double Pbar, double T, double& D, const MoleFractions& X, double& ETA, double& TCX, int KPH) {
    const Comp z = prepared(X, 20, false);
    if (!transportDensity(100.0 * Pbar, T, D, z, KPH)) {
        ETA = TCX = 0.0;
        return;
    }
    int code = 0;
    std::string msg;
    veltrix::TRNPRP(T, D, z.data(), ETA, TCX, code, msg);
}

void TPETA(double Pbar, double T, double& D, const MoleFractions& X, double& ETA, int KPH) {
    const Comp z = prepared(X, 20, false);
    if (!transportDensity(100.0 * Pbar, T, D, z, KPH)) {
        ETA = 0.0;
        return;
    }
    int code = 0;
    std::string msg;
    veltrix::TRNETA(T, D, z.data(), ETA, code, msg);
}

void TPFLW(double P, double T, const MoleFractions& Z, MoleFractions& X, MoleFractions& Y, double& Q, int& NC,
           double& VL, double& VV) {
    NC = REFMIX.NCOMP;
    const Flash f = tpflash(T, P, prepared(Z, 5, false));
    copyBack(X, f.x, 5);
    copyBack(Y, f.y, 5);
    Q = f.q;
    VL = inv(f.dl);
    VV = f.dv > 1e-20 ? inv(f.dv) : 0.0;
}

void FIXPRP(double, double, const MoleFractions& X, double& A, double& B) {
    LIBWRAP.fixComp = prepared(X, 5);
    A = 0.2;
    B = 1000.0;
}

void TPDENW(double T, double P, double, double, double& V, bool LLIQ, int& IERR) {
    Comp z{};
    if (!densityComposition(LIBWRAP.fixComp, z)) {
        IERR = -1;
        V = 0.0;
        return;
    }
    double D = V > 0.0 ? 1.0 / V : 0.0;
    int code = 0;
    std::string msg;
    veltrix::TPRHO(T, P, z.data(), LLIQ ? veltrix::kphLiquid : veltrix::kphVapour, V > 0.0 ? 1 : 0, D, code, msg);
    if (D > 1e-20) V = 1.0 / D;
    IERR = flag(code);
}

double vapourVolume(double T, double P, const MoleFractions& X) {
    Comp z{};
    if (!densityComposition(prepared(X, 5), z)) return 0.0;
    double D = 0.0;
    int code = 0;
    phaseRoot(P, T, D, z, 2, false, code);
    return D > 1e-20 ? 1.0 / D : 0.0;
}

void critwAsk(const MoleFractions& X) {
    CritwMemoArea& m = propertyMemos().critw;
    const unsigned long long gen = veltrix::libraryGeneration();
    const Comp z = prepared(X, kMaxComp);
    double dc = 0;
    int code = 0;
    veltrix::CRITP(z.data(), m.tc, m.pc, dc, code);
    m.vc = 1.0 / dc;
    m.z = z;
    m.n = std::min(REFMIX.NCOMP, kMaxComp);
    m.gen = gen;
}

void PHTBIS(double P, double H, double& Q, double& T, double& V, double& VL, double& VV, MoleFractions& X,
            MoleFractions& Y, double& CV, double& CP, double& F1, double& F2, double& F3, double& F4, int& IERR) {
    MoleFractions xm = REFMIX.XMOLE;
    double Tc = 0, pc = 0, vc = 0;
    CRITW(xm, Tc, pc, vc);
    double Tlo = 200.0, Thi = static_cast<double>(1.35f) * Tc;
    double HB = 0, HD = 0;
    if (P < pc) {
        MoleFractions x = xm, y = xm;
        double td = 0, tb = 0, vl = 0, vv = 0, cv = 0, cp = 0, w = 0;
        int ierr = 0;
        SATPW(P, x, y, td, vl, vv, false, ierr);
        TVPROP(1, td, vv, xm, HD, cv, cp, w);
        x = xm;
        SATPW(P, x, y, tb, vl, vv, true, ierr);
        TVPROP(1, tb, vl, xm, HB, cv, cp, w);
        if (H <= HB) Thi = tb;
        if (H >= HD) Tlo = td;
    }
    const Comp z = prepared(xm, kMaxComp);
    T = 0.5 * (Tlo + Thi);
    Flash f;
    int retries = 0;
    for (int pass = 1; pass <= 50; ++pass) {
        f = tpflash(T, P, z);
        if (f.code > 200) {
            while (f.code > 200 && retries < 40) {
                T -= static_cast<double>(0.001f);
                f = tpflash(T, P, z);
                ++retries;
            }
            break;
        }
        if (std::abs(f.h - H) <= static_cast<double>(0.05f)) break;
        // A two-phase enthalpy has no single temperature in this bisection.
        if (P < pc && HB <= H && H <= HD) break;
        if (f.h < H)
            Tlo = T;
        else
            Thi = T;
        T = 0.5 * (Tlo + Thi);
    }
    IERR = f.code;
    V = inv(f.d);
    VL = inv(f.dl);
    VV = inv(f.dv);
    Q = f.q;
    CV = f.cv;
    CP = f.cp;
    copyBack(X, f.x, kMaxComp);
    copyBack(Y, f.y, kMaxComp);
    if (f.code > 200 || f.code == -1 || retries >= 40) Q = veltrix::kQualNone;
    auto cap = [](double& v) {
        if (!(std::abs(v) <= 1e7)) v = 999.0;
    };
    for (double* v : {&Q, &T, &V, &VL, &VV, &CV, &CP}) cap(*v);
    for (int i = 1; i <= REFMIX.NCOMP; ++i) {
        cap(X[i]);
        cap(Y[i]);
    }
    F1 = F2 = F3 = F4 = 999.0;
}

void TPPROP(int KPH, double T, double& P, const MoleFractions& X, double& H, double& S, double& CV, double& CP,
            double& W) {
    const Comp z = prepared(X, 5);
    if (KPH == veltrix::kphLiquid || KPH == veltrix::kphVapour) {
        double D = 0, E = 0, HJT = 0;
        int code = 0;
        std::string msg;
        veltrix::TPRHO(T, P, z.data(), KPH, 0, D, code, msg);
        veltrix::PROPTD(T, D, z.data(), P, E, H, S, CV, CP, W, HJT);
        return;
    }
    const Flash f = tpflash(T, P, z);
    H = f.h;
    S = f.s;
    CV = f.cv;
    CP = f.cp;
    W = f.w;
}

double TVPRES(double T, double V, const MoleFractions& X) {
    const Comp z = prepared(X, 5);
    double p = 0.0;
    veltrix::PRESTD(T, 1.0 / V, z.data(), p);
    return p;
}

void TPDEN(double Pbar, double& D, double T, const MoleFractions& X, int KPH, int& IERR) {
    const Comp z = prepared(X, 20, false);
    const double P = 100.0 * Pbar;
    if (KPH == veltrix::kphLiquid || KPH == veltrix::kphVapour) {
        std::string msg;
        veltrix::TPRHO(T, P, z.data(), KPH, 0, D, IERR, msg);
        return;
    }
    const Flash f = tpflash(T, P, z);
    D = f.d;
    IERR = f.code;
}

void PQSTAT(double P, double Q, const MoleFractions& Z, int KQ, PqstatResult& out) {
    int code = 0;
    std::string msg;
    if (Q > 0.0 && Q < 1.0) {
        const double q = (Q < 0.01 && Z[1] > 0.0) ? 0.01 : Q;
        veltrix::PQFLSH(P, q, Z.data(), KQ, out.T, out.D, out.DL, out.DV, out.X.data(), out.Y.data(), out.E, out.H,
                        out.S, out.CV, out.CP, out.W, out.IERR, out.MSG);
        veltrix::TRNPRP(out.T, out.DL, out.X.data(), out.ETAL, out.TCXL, code, msg);
        veltrix::TRNPRP(out.T, out.DV, out.Y.data(), out.ETAV, out.TCXV, code, msg);
        veltrix::HOFTD(out.T, out.DL, out.X.data(), out.HL);
        veltrix::HOFTD(out.T, out.DV, out.Y.data(), out.HV);
        veltrix::HCAPTD(out.T, out.DL, out.X.data(), out.CVL, out.CPL);
        veltrix::HCAPTD(out.T, out.DV, out.Y.data(), out.CVV, out.CPV);
        double dl = out.DL;  // the library may replace it by the saturated-liquid density
        veltrix::STNTD(out.T, dl, out.X.data(), out.SIGMA, code, msg);
        out.ETA = out.TCX = 0.0;
        return;
    }
    veltrix::SATP(P, Z.data(), 0, out.T, out.DL, out.DV, out.X.data(), out.Y.data(), code, msg);
    veltrix::HOFTD(out.T, out.DL, Z.data(), out.HL);
    veltrix::HOFTD(out.T, out.DV, Z.data(), out.HV);
    out.H = out.HL + Q * (out.HV - out.HL);
    double q = 0.0;
    veltrix::PHFLSH(P, out.H, Z.data(), out.T, out.D, out.DL, out.DV, out.X.data(), out.Y.data(), q, out.E, out.S,
                    out.CV, out.CP, out.W, out.IERR, out.MSG);
    veltrix::TRNPRP(out.T, out.D, Z.data(), out.ETA, out.TCX, code, msg);
    veltrix::HCAPTD(out.T, out.D, Z.data(), out.CV, out.CP);
}

LibwrapArea& libwrapState() { return LIBWRAP; }

}  // namespace frimo
