// Composition derivatives of the residual Helmholtz energy in the multi-fluid form:
// alphar(tau, delta, x) = sum_i x_i ao_i + sum_{i<j} Fa_ij, with tau = Tr(x)/T and
// delta = D/rhor(x). Mole-number derivatives follow from the mole-fraction ones (x treated as
// independent) through n dx_k/dn_i = delta_ik - x_k.
#include "eos/phiderv.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "eos/ardispatch.h"
#include "eos/arhmx.h"
#include "core/composition.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "eos/prmodel.h"

namespace veltrix {

namespace {

constexpr double kTinyX = 1e-50;

int compCount() { return std::clamp(MIXSEL.numcomp, 0, kMaxComp); }

// Work arrays of one evaluation; large, so they live outside the stack.
struct PhidervWork {
    PerComp<double> ao00{}, ao01{}, ao10{}, ti{}, vi{}, si{};
    PerPair<double> fa00{}, fa01{}, fa10{}, tij{}, rhoij{};
    MixParts parts;  // the mixture set's own parts, where it forms them
    PerPair<double> t2{}, v2{};  // the second reducing derivatives of RDXHMXSET
};
PhidervWork& work() {
    static PhidervWork w;
    return w;
}

// Sum over present k of x_k d(alphar_pq)/dx_k: x_k ao_k plus twice every pair term.
double xSum(const double* x, int nc, const PerComp<double>& ao, const PerPair<double>& fa) {
    double s = 0;
    for (int k = 1; k <= nc; ++k) {
        if (!(x[k] > 0)) continue;
        s += x[k] * ao[k];
        for (int l = k + 1; l <= nc; ++l)
            if (x[l] > 0) s += 2 * fa[k][l];
    }
    return s;
}

// ao_i + sum_{j != i} Fa_ij / x_i: the x_i derivative at fixed tau and delta.
double xDeriv(const double* x, int nc, int i, const PerComp<double>& ao,
              const PerPair<double>& fa) {
    double s = ao[i];
    if (x[i] > kTinyX) {
        for (int j = 1; j <= nc; ++j)
            if (j != i && x[j] > 0) s += fa[i][j] / x[i];
    }
    return s;
}

void clearOutputs(int nc, double* dadn, double* dnadn) {
    DerivbufArea& db = DERIVBUF;
    DerivbufMoreArea& dm = DERIVBUFMORE;
    PhidervWork& w = work();
    for (int i = 1; i <= nc; ++i) {
        dadn[i] = dnadn[i] = 0;
        dm.daddn[i] = dm.d2addn[i] = dm.d2adtn[i] = dm.daddx[i] = dm.dadtx[i] = 0;
        db.dtdn[i] = db.dvdn[i] = dm.dadxi[i] = db.dpdn[i] = dm.xlnfi[i] = 0;
        db.dphidp[i] = db.dphidt[i] = 0;
        w.ao00[i] = w.ao01[i] = w.ao10[i] = w.ti[i] = w.vi[i] = w.si[i] = 0;
        for (int j = 1; j <= nc; ++j) {
            db.d2adnn[i][j] = dm.d2adxn[i][j] = dm.dadxij[i][j] = 0;
            dm.ddrdxn[i][j] = dm.dtrdxn[i][j] = dm.dlnphiidxj[i][j] = db.dphidxj[i][j] = 0;
            w.fa00[i][j] = w.fa01[i][j] = w.fa10[i][j] = w.tij[i][j] = w.rhoij[i][j] = 0;
        }
    }
}

}  // namespace

void resetDerivbufMore() {
    DERIVBUFMORE.~DerivbufMoreArea();
    new (&DERIVBUFMORE) DerivbufMoreArea();
}

void PHIDERV(int iderv, double t, double d, const double* x, double* dadn, double* dnadn,
             int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    const int nc = compCount();
    const int k = PURECMP(x);
    clearOutputs(nc, dadn, dnadn);
    if (!(t > 0) || d < 1e-12) return;

    if (MIXSEL.kfammix == kFamPR || MIXSEL.kfammix == kFamPR3) {
        PHIDERVPR(-1, t, d, x, dadn, dnadn, errcode, errmsg);
        return;
    }

    if (!fixedGasConstant()) SETRGAS(x);
    double tr = 0, rhor = 0;
    REDPAR(x, tr, rhor);
    const double tau = tr / t, delta = d / rhor;
    double ar[16];
    PhidervWork& w = work();
    const MixParts& mp = w.parts;
    // The full set's second orders in the same pass over the mixture's parts as the first.
    if (iderv == 1 || k != 0)
        ARDERVSET({ordId(0, 0), ordId(0, 1), ordId(1, 0)}, tau, delta, x, ar, &w.parts);
    else
        ARDERVSET({ordId(0, 0), ordId(0, 1), ordId(1, 0), ordId(0, 2), ordId(2, 0), ordId(1, 1)}, tau, delta,
                  x, ar, &w.parts);
    const double ar00 = ar[ordId(0, 0)];
    double ar01 = ar[ordId(0, 1)];
    const double ar10 = ar[ordId(1, 0)];

    auto present = [&](int i) { return x[i] > 0; };
    // A mixture's reducing derivatives in one pass where none of them would record an error.
    const bool joint = k == 0 && RDXHMXSET(x, iderv != 1, w.ti, w.vi, w.t2, w.v2);
    if (k != 0) {
        RDXHMX(1, k, 0, x, w.ti[k], w.vi[k], errcode, errmsg);
        if (errcode != 0) return;
        w.ao00[k] = ARCOMP(k, 0, 0, tau, delta);
    } else {
        for (int i = 1; i <= nc; ++i) {
            if (!present(i)) continue;
            w.fa00[i][i] = 0;
            if (!joint) {
                RDXHMX(1, i, 0, x, w.ti[i], w.vi[i], errcode, errmsg);
                if (errcode != 0) return;
            }
            w.ao00[i] = mp.formed ? mp.c00[i] : ARCOMP(i, 0, 0, tau, delta);
            for (int j = i + 1; j <= nc; ++j) {
                if (!present(j)) continue;
                const double f = mp.formed ? mp.p00[i][j] : ARFIJ(i, j, 0, 0, tau, delta, x);
                w.fa00[i][j] = w.fa00[j][i] = f;
            }
        }
    }

    DerivbufArea& db = DERIVBUF;
    DerivbufMoreArea& dm = DERIVBUFMORE;
    double sumT = 0, sumV = 0;
    for (int j = 1; j <= nc; ++j) {
        if (!present(j)) continue;
        sumT += x[j] * w.ti[j];
        sumV += x[j] * w.vi[j];
    }
    auto firstOrder = [&](int i) {
        db.dtdn[i] = (w.ti[i] - sumT) / tr;
        db.dvdn[i] = (w.vi[i] - sumV) * rhor;
        dm.dadxi[i] = xDeriv(x, nc, i, w.ao00, w.fa00);
    };

    if (iderv == 1) {
        if (k != 0) {
            dadn[k] = ar01;
            dnadn[k] = ar00 + ar01;
            return;
        }
        const double s00 = xSum(x, nc, w.ao00, w.fa00);
        for (int i = 1; i <= nc; ++i) {
            if (!present(i)) continue;
            firstOrder(i);
            dadn[i] = (1 + db.dvdn[i]) * ar01 + db.dtdn[i] * ar10 + dm.dadxi[i] - s00;
            dnadn[i] = dadn[i] + ar00;
        }
        return;
    }

    // A compressibility factor at or below 0 has no logarithm and no fugacity: an ar01 at -1
    // is a failed state, not one to evaluate with a made-up ar01.
    if (ar01 <= -1 + 1e-10) {
        RECERR(321, 1, "PHIDERV", "", 1 + ar01, 0, 0, errcode, errmsg);
        return;
    }
    if (k != 0) {
        RECERR(321, 0, "PHIDERV", "", 0, 0, 0, errcode, errmsg);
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

    for (int i = 1; i <= nc; ++i) {
        if (!present(i)) continue;
        w.ao01[i] = mp.formed ? mp.c01[i] : ARCOMP(i, 0, 1, tau, delta);
        w.ao10[i] = mp.formed ? mp.c10[i] : ARCOMP(i, 1, 0, tau, delta);
        for (int j = i + 1; j <= nc; ++j) {
            if (!present(j)) continue;
            const double f01 = mp.formed ? mp.p01[i][j] : ARFIJ(i, j, 0, 1, tau, delta, x);
            const double f10 = mp.formed ? mp.p10[i][j] : ARFIJ(i, j, 1, 0, tau, delta, x);
            w.fa01[i][j] = w.fa01[j][i] = f01;
            w.fa10[i][j] = w.fa10[j][i] = f10;
        }
    }
    // Second reducing derivatives once per pair; the mixed ones are symmetric.
    const double rhor2 = rhor * rhor;
    for (int i = 1; i <= nc; ++i) {
        if (!present(i)) continue;
        for (int j = i; j <= nc; ++j) {
            if (!present(j)) continue;
            double tt = 0, vv = 0;
            if (joint) {
                tt = w.t2[i][j];
                vv = w.v2[i][j];
            } else {
                RDXHMX(j == i ? 2 : 11, i, j, x, tt, vv, errcode, errmsg);
                if (errcode != 0) return;
            }
            w.tij[i][j] = w.tij[j][i] = tt;
            w.rhoij[i][j] = w.rhoij[j][i] = 2 * rhor2 * rhor * w.vi[i] * w.vi[j] - rhor2 * vv;
        }
    }
    for (int j = 1; j <= nc; ++j) {
        if (!present(j)) continue;
        double srho = 0, stt = 0;
        for (int m = 1; m <= nc; ++m) {
            if (!present(m)) continue;
            srho += x[m] * w.rhoij[m][j];
            stt += x[m] * w.tij[m][j];
        }
        for (int i = 1; i <= nc; ++i) {
            if (!present(i)) continue;
            dm.ddrdxn[i][j] = rhor2 * w.vi[j] + w.rhoij[i][j] - srho;
            dm.dtrdxn[i][j] = -w.ti[j] + w.tij[i][j] - stt;
        }
    }

    const double s00 = xSum(x, nc, w.ao00, w.fa00);
    const double s01 = xSum(x, nc, w.ao01, w.fa01);
    const double s10 = xSum(x, nc, w.ao10, w.fa10);
    for (int i = 1; i <= nc; ++i) {
        if (!present(i)) continue;
        firstOrder(i);
        dm.daddx[i] = xDeriv(x, nc, i, w.ao01, w.fa01);
        dm.dadtx[i] = xDeriv(x, nc, i, w.ao10, w.fa10);
    }

    for (int i = 1; i <= nc; ++i) {
        if (!present(i)) continue;
        const double wi = 1 + db.dvdn[i];
        const double dtdn = db.dtdn[i];
        dadn[i] = ar10 * dtdn + dm.dadxi[i] - s00 + ar01 * wi;
        dnadn[i] = dadn[i] + ar00;
        dm.d2adtn[i] = (ar20 + ar10) * dtdn + dm.dadtx[i] - s10 + wi * ar11;
        dm.daddn[i] = ar02 * wi + ar11 * dtdn + dm.daddx[i] - s01;
        dm.d2addn[i] = ar11 * dtdn + dm.daddx[i] - s01 + (ar01 + ar02) * wi;
        dm.d2adbn[i] = -(dm.d2adtn[i] + ar10) / t;
        dm.xlnfi[i] = SLOG(x[i] / (1 + ar01)) + dnadn[i];
        db.dlnfinidt[i] = (1 - ar10 - dm.d2adtn[i]) / t;
        db.dlnfinidv[i] = -(dm.d2addn[i] + 1 + ar01) * d;
    }
    for (int i = 1; i <= nc; ++i) {
        if (!present(i)) continue;
        const double wi = 1 + db.dvdn[i];
        db.dpdn[i] = rt * d *
                     (1 + (2 + db.dvdn[i]) * ar01 + wi * ar02 + db.dtdn[i] * ar11 + dm.daddx[i] - s01);
        db.dddn[i] = d - SDIVBIG(db.dpdn[i], dpdd);
        dm.dadxitv[i] = (ar10 / tr) * w.ti[i] + ar01 * rhor * w.vi[i] + dm.dadxi[i];
        dm.daddxitv[i] = ar02 * rhor * w.vi[i] + (ar11 / tr) * w.ti[i] + dm.daddx[i];
        db.dpdxi[i] = rt * d * (ar01 * rhor * w.vi[i] + dm.daddxitv[i]);
        db.dphidt[i] = 1 / t + dm.d2adbn[i] + dpdt * db.dpdn[i] / (c * rt);
        if (p > 1e-15) db.dphidp[i] = -db.dpdn[i] / (c * rt) - 1 / p;
        db.dmurdt[i] = r * dnadn[i] + rt * dm.d2adbn[i] + db.dpdn[i] * dddt / (d * d);
    }
    for (int i = 1; i <= nc; ++i) {
        if (!present(i)) continue;
        for (int j = 1; j <= nc; ++j)
            if (j != i && present(j) && x[i] > kTinyX && x[j] > kTinyX)
                dm.dadxij[i][j] = w.fa00[i][j] / (x[i] * x[j]);
    }
    for (int i = 1; i <= nc; ++i) {
        if (!present(i)) continue;
        double s = 0;
        for (int j = 1; j <= nc; ++j)
            if (present(j)) s += x[j] * dm.dadxij[i][j];
        w.si[i] = s;
    }

    const double a = ar01 / rhor, b = ar10 / tr;
    for (int i = 1; i <= nc; ++i) {
        if (!present(i)) continue;
        for (int j = 1; j <= nc; ++j) {
            if (!present(j)) continue;
            dm.d2adxn[i][j] = (1 + db.dvdn[i]) * dm.daddx[j] -
                              (dm.ddrdxn[i][j] - rhor2 * db.dvdn[i] * w.vi[j]) * a +
                              db.dtdn[i] * dm.dadtx[j] + b * (dm.dtrdxn[i][j] - db.dtdn[i] * w.ti[j]) +
                              dm.dadxij[i][j] - dm.dadxi[j] - w.si[j];
            dm.d2adxntv[j][i] = dm.d2addn[i] * rhor * w.vi[j] + (dm.d2adtn[i] / tr) * w.ti[j] +
                                dm.d2adxn[i][j] + dm.dadxitv[j];
        }
    }
    for (int i = 1; i <= nc; ++i) {
        if (!present(i)) continue;
        double sx = 0;
        for (int m = 1; m <= nc; ++m)
            if (present(m)) sx += x[m] * dm.d2adxn[i][m];
        for (int j = 1; j <= nc; ++j) {
            if (!present(j)) continue;
            db.d2adnn[i][j] = (1 + db.dvdn[j]) * dm.d2addn[i] + dadn[j] + dm.d2adtn[i] * db.dtdn[j] +
                              dm.d2adxn[i][j] - sx;
            dm.dlnphiidxj[i][j] = dm.d2adxntv[i][j] + db.dpdxi[i] * db.dpdn[j] / (rt * c);
            db.dphidxj[i][j] = dm.dlnphiidxj[i][j] + (j == i && x[i] > kTinyX ? 1 / x[i] : 0);
            db.dphidnj[i][j] = db.d2adnn[i][j] + 1 + db.dpdn[i] * db.dpdn[j] / (c * rt);
        }
    }
}

}  // namespace veltrix
