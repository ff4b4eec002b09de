// Composition derivatives of the residual Helmholtz energy in the multi-fluid form:
// alphar(tau, delta, x) = sum_i x_i ao_i + sum_{i<j} Fa_ij, with tau = Tr(x)/T and
// delta = D/rhor(x). Mole-number derivatives follow from the mole-fraction ones (x treated as
// independent) through n dx_k/dn_i = delta_ik - x_k.
#include "eos/phiderv.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/keptstate.h"

#include "eos/ardispatch.h"
#include "eos/arhmx.h"
#include "eos/prmodel.h"

namespace veltrix {

namespace {

constexpr double kTinyX = 1e-50;

// Work arrays of one evaluation; large, so they live outside the stack. Every entry read is
// one this evaluation wrote (present components only), so none is cleared between calls.
struct PhidervWork {
    PerComp<double> ao00{}, ao01{}, ao10{}, ti{}, vi{}, si{};
    PerPair<double> fa00{}, fa01{}, fa10{}, tij{}, rhoij{};
    MixParts parts;              // the mixture set's own parts, where it forms them
    PerPair<double> t2{}, v2{};  // the second reducing derivatives of RDXHMXSET
};
PhidervWork& work() {
    static PhidervWork w;
    return w;
}

// The present components (x_i > 0) in increasing order, with their fractions: a local copy,
// which no store to the result areas can alias.
struct Present {
    int n = 0;
    int c[kMaxComp];
    double x[kMaxComp + 1];
};

// Sum over present k of x_k d(alphar_pq)/dx_k: x_k ao_k plus twice every pair term.
double xSum(const Present& pc, const PerComp<double>& ao, const PerPair<double>& fa) {
    double s = 0;
    for (int a = 0; a < pc.n; ++a) {
        const int k = pc.c[a];
        s += pc.x[k] * ao[k];
        for (int b = a + 1; b < pc.n; ++b) s += 2 * fa[k][pc.c[b]];
    }
    return s;
}

// ao_i + sum_{j != i} Fa_ij / x_i: the x_i derivative at fixed tau and delta.
double xDeriv(const Present& pc, int i, const PerComp<double>& ao, const PerPair<double>& fa) {
    double s = ao[i];
    const double xi = pc.x[i];
    if (xi > kTinyX) {
        for (int b = 0; b < pc.n; ++b) {
            const int j = pc.c[b];
            if (j != i) s += fa[i][j] / xi;
        }
    }
    return s;
}

// The vectors every evaluation starts from 0; of components i with keep(i) false only.
template <class Keep> void clearVectors(int nc, double* dadn, double* dnadn, Keep keep) {
    DerivbufArea& db = DERIVBUF;
    DerivbufMoreArea& dm = DERIVBUFMORE;
    for (int i = 1; i <= nc; ++i) {
        if (keep(i)) continue;
        dadn[i] = dnadn[i] = 0;
        dm.daddn[i] = dm.d2addn[i] = dm.d2adtn[i] = dm.daddx[i] = dm.dadtx[i] = 0;
        db.dtdn[i] = db.dvdn[i] = dm.dadxi[i] = db.dpdn[i] = dm.xlnfi[i] = 0;
        db.dphidp[i] = db.dphidt[i] = 0;
    }
}

// The matrices every evaluation starts from 0; of pairs i, j with keep(i, j) false only.
template <class Keep> void clearMatrices(int nc, Keep keep) {
    DerivbufArea& db = DERIVBUF;
    DerivbufMoreArea& dm = DERIVBUFMORE;
    for (int i = 1; i <= nc; ++i) {
        for (int j = 1; j <= nc; ++j) {
            if (keep(i, j)) continue;
            db.d2adnn[i][j] = dm.d2adxn[i][j] = dm.dadxij[i][j] = 0;
            dm.ddrdxn[i][j] = dm.dtrdxn[i][j] = dm.dlnphiidxj[i][j] = db.dphidxj[i][j] = 0;
        }
    }
}
void clearMatrices(int nc) {
    clearMatrices(nc, [](int, int) { return false; });
}
void clearVectors(int nc, double* dadn, double* dnadn) {
    clearVectors(nc, dadn, dnadn, [](int) { return false; });
}

}  // namespace

void resetDerivbufMore() {
    DERIVBUFMORE.~DerivbufMoreArea();
    new (&DERIVBUFMORE) DerivbufMoreArea();
}
const KeptState keptDerivbufMore("DERIVBUFMORE", resetDerivbufMore);

void PHIDERV(int iderv, double t, double d, const double* x, double* dadn, double* dnadn, int& errcode,
             std::string& errmsg) {
    clearErr(errcode, errmsg);
    const int nc = ncomp();
    const int k = PURECMP(x);
    const bool cubic = MIXSEL.kfammix == kFamPR || MIXSEL.kfammix == kFamPR3;
    const bool usable = t > 0 && !(d < 1e-12);
    // The full set of a mixture writes every vector entry of a present component and every
    // matrix entry of two: only the others start from 0 here, and a return before they are
    // written clears them all.
    const bool full = usable && !cubic && k == 0 && iderv != 1;
    if (!full) {
        clearVectors(nc, dadn, dnadn);
        clearMatrices(nc);
    } else {
        clearVectors(nc, dadn, dnadn, [&](int i) { return x[i] > 0; });
        clearMatrices(nc, [&](int i, int j) { return x[i] > 0 && x[j] > 0; });
    }
    if (!usable) return;

    if (cubic) {
        PHIDERVPR(-1, t, d, x, dadn, dnadn, errcode, errmsg);
        return;
    }

    Present pc;
    for (int i = 1; i <= nc; ++i) {
        if (!(x[i] > 0)) continue;
        pc.c[pc.n++] = i;
        pc.x[i] = x[i];
    }
    const double* xs = pc.x;
    auto failFull = [&] {
        if (!full) return;
        clearVectors(nc, dadn, dnadn);
        clearMatrices(nc);
    };

    if (!fixedGasConstant()) SETRGAS(x);
    double tr = 0, rhor = 0;
    REDPAR(x, tr, rhor);
    const double tau = tr / t, delta = d / rhor;
    double ar[16];
    PhidervWork& w = work();
    const MixParts& mp = w.parts;
    // The full set's second orders in the same pass over the mixture's parts as the first.
    static constexpr int kFirstIds[] = {ordId(0, 0), ordId(0, 1), ordId(1, 0)};
    static constexpr int kFullIds[] = {ordId(0, 0), ordId(0, 1), ordId(1, 0), ordId(0, 2), ordId(2, 0), ordId(1, 1)};
    const OrderIds ids = iderv == 1 || k != 0 ? OrderIds(kFirstIds) : OrderIds(kFullIds);
    // A mixture of Helmholtz equations goes to the mixture set as ARDERVSET sends it: x is no
    // single component, and the gas constant of x is set (above; REDPAR leaves it).
    bool feq = k == 0 && MIXSEL.kfammix == kFamHMX;
    for (int i = 1; feq && i <= nc; ++i) feq = !(x[i] > 1e-12) || MIXSEL.kfamk[i] == kFamFEQ;
    if (feq) {
        w.parts.formed = false;
        ARHMXSET(ids, tau, delta, x, ar, true, &w.parts);
    } else {
        ARDERVSET(ids, orderMask(ids), tau, delta, x, ar, &w.parts);
    }
    const double ar00 = ar[ordId(0, 0)];
    double ar01 = ar[ordId(0, 1)];
    const double ar10 = ar[ordId(1, 0)];

    // A mixture's reducing derivatives in one pass where none of them would record an error.
    const bool joint = k == 0 && RDXHMXSET(x, iderv != 1, w.ti, w.vi, w.t2, w.v2);
    if (k != 0) {
        RDXHMX(1, k, 0, x, w.ti[k], w.vi[k], errcode, errmsg);
        if (errcode != 0) return;
        w.ao00[k] = ARCOMP(k, 0, 0, tau, delta);
    } else {
        for (int a = 0; a < pc.n; ++a) {
            const int i = pc.c[a];
            w.fa00[i][i] = 0;
            if (!joint) {
                RDXHMX(1, i, 0, x, w.ti[i], w.vi[i], errcode, errmsg);
                if (errcode != 0) return failFull();
            }
            w.ao00[i] = mp.formed ? mp.c00[i] : ARCOMP(i, 0, 0, tau, delta);
            for (int b = a + 1; b < pc.n; ++b) {
                const int j = pc.c[b];
                const double f = mp.formed ? mp.p00[i][j] : ARFIJ(i, j, 0, 0, tau, delta, x);
                w.fa00[i][j] = w.fa00[j][i] = f;
            }
        }
    }

    DerivbufArea& db = DERIVBUF;
    DerivbufMoreArea& dm = DERIVBUFMORE;
    double sumT = 0, sumV = 0;
    for (int a = 0; a < pc.n; ++a) {
        const int j = pc.c[a];
        sumT += xs[j] * w.ti[j];
        sumV += xs[j] * w.vi[j];
    }
    // dtdn, dvdn and dadxi of each present component, kept local as well.
    double dtdn[kMaxComp + 1], dvdn[kMaxComp + 1], dadxi[kMaxComp + 1];
    auto firstOrder = [&](int i) {
        db.dtdn[i] = dtdn[i] = (w.ti[i] - sumT) / tr;
        db.dvdn[i] = dvdn[i] = (w.vi[i] - sumV) * rhor;
        dm.dadxi[i] = dadxi[i] = xDeriv(pc, i, w.ao00, w.fa00);
    };

    if (iderv == 1) {
        if (k != 0) {
            dadn[k] = ar01;
            dnadn[k] = ar00 + ar01;
            return;
        }
        const double s00 = xSum(pc, w.ao00, w.fa00);
        for (int a = 0; a < pc.n; ++a) {
            const int i = pc.c[a];
            firstOrder(i);
            const double an = (1 + dvdn[i]) * ar01 + dtdn[i] * ar10 + dadxi[i] - s00;
            dadn[i] = an;
            dnadn[i] = an + ar00;
        }
        return;
    }

    // A compressibility factor at or below 0 has no logarithm and no fugacity: an ar01 at -1
    // is a failed state, not one to evaluate with a made-up ar01.
    if (ar01 <= -1 + 1e-10) {
        RECERR(kErrNoSolution, 1, "PHIDERV", "", 1 + ar01, 0, 0, errcode, errmsg);
        return failFull();
    }
    if (k != 0) {
        RECERR(kErrNoSolution, 0, "PHIDERV", "", 0, 0, 0, errcode, errmsg);
        return;
    }

    const double ar02 = ar[ordId(0, 2)];
    const double ar20 = ar[ordId(2, 0)];
    const double ar11 = ar[ordId(1, 1)];
    const double r = FLUIDK.r;
    const double rt = r * t;
    double p = (1 + ar01) * rt * d;
    if (p == 0) p = 1e-20;
    const double dpdd = rt * (1 + 2 * ar01 + ar02);
    const double dpdt = r * d * (1 + ar01 - ar11);
    const double dddt = -SDIVBIG(dpdt, dpdd);
    DERIVBUF.p = (1 + ar01) * rt * d;
    DERIVBUF.dpdd = dpdd;
    DERIVBUF.dpdt = dpdt;
    double c = -d * d * dpdd;
    if (c == 0) c = 1e-20;

    for (int a = 0; a < pc.n; ++a) {
        const int i = pc.c[a];
        w.ao01[i] = mp.formed ? mp.c01[i] : ARCOMP(i, 0, 1, tau, delta);
        w.ao10[i] = mp.formed ? mp.c10[i] : ARCOMP(i, 1, 0, tau, delta);
        for (int b = a + 1; b < pc.n; ++b) {
            const int j = pc.c[b];
            const double f01 = mp.formed ? mp.p01[i][j] : ARFIJ(i, j, 0, 1, tau, delta, x);
            const double f10 = mp.formed ? mp.p10[i][j] : ARFIJ(i, j, 1, 0, tau, delta, x);
            w.fa01[i][j] = w.fa01[j][i] = f01;
            w.fa10[i][j] = w.fa10[j][i] = f10;
        }
    }
    // Second reducing derivatives once per pair; the mixed ones are symmetric.
    const double rhor2 = rhor * rhor;
    for (int a = 0; a < pc.n; ++a) {
        const int i = pc.c[a];
        for (int b = a; b < pc.n; ++b) {
            const int j = pc.c[b];
            double tt = 0, vv = 0;
            if (joint) {
                tt = w.t2[i][j];
                vv = w.v2[i][j];
            } else {
                RDXHMX(j == i ? 2 : 11, i, j, x, tt, vv, errcode, errmsg);
                if (errcode != 0) return failFull();
            }
            w.tij[i][j] = w.tij[j][i] = tt;
            w.rhoij[i][j] = w.rhoij[j][i] = 2 * rhor2 * rhor * w.vi[i] * w.vi[j] - rhor2 * vv;
        }
    }
    for (int b = 0; b < pc.n; ++b) {
        const int j = pc.c[b];
        double srho = 0, stt = 0;
        for (int m = 0; m < pc.n; ++m) {
            const int l = pc.c[m];
            srho += xs[l] * w.rhoij[l][j];
            stt += xs[l] * w.tij[l][j];
        }
        for (int a = 0; a < pc.n; ++a) {
            const int i = pc.c[a];
            dm.ddrdxn[i][j] = rhor2 * w.vi[j] + w.rhoij[i][j] - srho;
            dm.dtrdxn[i][j] = -w.ti[j] + w.tij[i][j] - stt;
        }
    }

    const double s00 = xSum(pc, w.ao00, w.fa00);
    const double s01 = xSum(pc, w.ao01, w.fa01);
    const double s10 = xSum(pc, w.ao10, w.fa10);
    double daddx[kMaxComp + 1], dadtx[kMaxComp + 1];
    for (int a = 0; a < pc.n; ++a) {
        const int i = pc.c[a];
        firstOrder(i);
        dm.daddx[i] = daddx[i] = xDeriv(pc, i, w.ao01, w.fa01);
        dm.dadtx[i] = dadtx[i] = xDeriv(pc, i, w.ao10, w.fa10);
    }

    double an[kMaxComp + 1], d2adtn[kMaxComp + 1], d2addn[kMaxComp + 1], dpdn[kMaxComp + 1];
    for (int a = 0; a < pc.n; ++a) {
        const int i = pc.c[a];
        const double wi = 1 + dvdn[i];
        const double ti = dtdn[i];
        const double ani = ar10 * ti + dadxi[i] - s00 + ar01 * wi;
        an[i] = ani;
        dadn[i] = ani;
        const double nani = ani + ar00;
        dnadn[i] = nani;
        const double tn = (ar20 + ar10) * ti + dadtx[i] - s10 + wi * ar11;
        d2adtn[i] = dm.d2adtn[i] = tn;
        dm.daddn[i] = ar02 * wi + ar11 * ti + daddx[i] - s01;
        const double dn = ar11 * ti + daddx[i] - s01 + (ar01 + ar02) * wi;
        d2addn[i] = dm.d2addn[i] = dn;
        const double bn = -(tn + ar10) / t;
        dm.d2adbn[i] = bn;
        dm.xlnfi[i] = SLOG(xs[i] / (1 + ar01)) + nani;
        db.dlnfinidt[i] = (1 - ar10 - tn) / t;
        db.dlnfinidv[i] = -(dn + 1 + ar01) * d;
        const double pn = rt * d * (1 + (2 + dvdn[i]) * ar01 + wi * ar02 + ti * ar11 + daddx[i] - s01);
        dpdn[i] = db.dpdn[i] = pn;
        db.dddn[i] = d - SDIVBIG(pn, dpdd);
        dm.dadxitv[i] = (ar10 / tr) * w.ti[i] + ar01 * rhor * w.vi[i] + dadxi[i];
        const double dtv = ar02 * rhor * w.vi[i] + (ar11 / tr) * w.ti[i] + daddx[i];
        dm.daddxitv[i] = dtv;
        db.dpdxi[i] = rt * d * (ar01 * rhor * w.vi[i] + dtv);
        db.dphidt[i] = 1 / t + bn + dpdt * pn / (c * rt);
        db.dphidp[i] = p > 1e-15 ? -pn / (c * rt) - 1 / p : 0;
        db.dmurdt[i] = r * nani + rt * bn + pn * dddt / (d * d);
    }
    for (int a = 0; a < pc.n; ++a) {
        const int i = pc.c[a];
        double s = 0;
        for (int b = 0; b < pc.n; ++b) {
            const int j = pc.c[b];
            const double v = j != i && xs[i] > kTinyX && xs[j] > kTinyX ? w.fa00[i][j] / (xs[i] * xs[j]) : 0;
            dm.dadxij[i][j] = v;
            s += xs[j] * v;
        }
        w.si[i] = s;
    }

    const double a = ar01 / rhor, b = ar10 / tr;
    for (int u = 0; u < pc.n; ++u) {
        const int i = pc.c[u];
        for (int v = 0; v < pc.n; ++v) {
            const int j = pc.c[v];
            const double xn = (1 + dvdn[i]) * daddx[j] - (dm.ddrdxn[i][j] - rhor2 * dvdn[i] * w.vi[j]) * a +
                              dtdn[i] * dadtx[j] + b * (dm.dtrdxn[i][j] - dtdn[i] * w.ti[j]) + dm.dadxij[i][j] -
                              dadxi[j] - w.si[j];
            dm.d2adxn[i][j] = xn;
            dm.d2adxntv[j][i] = d2addn[i] * rhor * w.vi[j] + (d2adtn[i] / tr) * w.ti[j] + xn + dm.dadxitv[j];
        }
    }
    for (int u = 0; u < pc.n; ++u) {
        const int i = pc.c[u];
        double sx = 0;
        for (int m = 0; m < pc.n; ++m) {
            const int l = pc.c[m];
            sx += xs[l] * dm.d2adxn[i][l];
        }
        for (int v = 0; v < pc.n; ++v) {
            const int j = pc.c[v];
            db.d2adnn[i][j] = (1 + dvdn[j]) * d2addn[i] + an[j] + d2adtn[i] * dtdn[j] + dm.d2adxn[i][j] - sx;
            const double lp = dm.d2adxntv[i][j] + db.dpdxi[i] * dpdn[j] / (rt * c);
            dm.dlnphiidxj[i][j] = lp;
            db.dphidxj[i][j] = lp + (j == i && xs[i] > kTinyX ? 1 / xs[i] : 0);
            db.dphidnj[i][j] = db.d2adnn[i][j] + 1 + dpdn[i] * dpdn[j] / (c * rt);
        }
    }
}

}  // namespace veltrix
