// Composition derivatives of the cubic model from F(n, T, V) = n alpha^r written as
// -n g(V, B) - (D(T)/T) f(V, B), with B and D the mixed co-volume and attraction of the
// amounts; the chain rule through B and D gives every derivative in closed form.
#include <algorithm>
#include <cmath>

#include "core/composition.h"
#include "core/cubick.h"
#include "core/derivbuf.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"

#include "eos/ardispatch.h"
#include "eos/prmodel.h"

namespace veltrix {

namespace {

constexpr double kD1 = 2.414213562373095;
constexpr double kD2 = -0.41421356237309515;
constexpr double kD1mD2 = 2.82842712474619;
constexpr double kD1pD2 = 1.9999999999999998;

}  // namespace

void PHIDERVPR(int /*mode*/, double t, double d, const double* amounts, double* out1, double* out2, int& errcode,
               std::string& errmsg) {
    clearErr(errcode, errmsg);
    const int nc = ncomp();
    PerComp<double> x{};
    double n = 0;
    for (int i = 1; i <= nc; ++i) {
        x[i] = amounts[i];
        n += x[i];
    }
    const double vol = SDIVBIG(n, d);
    SETRGAS(x.data());
    const int kpure = PURECMP(x.data());
    const double r = FLUIDK.r;
    const CubickArea& ck = CUBICK;

    double c = 0;
    if (MIXSEL.kfammix != kFamPR3) {
        if (kpure > 0) {
            c = n * ck.prcoef[kpure][1];
        } else {
            for (int i = 1; i <= nc; ++i) c += x[i] * ck.prcoef[i][1];
            c *= n;
        }
    }

    PerComp<double> b{}, ac{}, kappa{}, sqa{};
    for (int i = 1; i <= nc; ++i) {
        if (!(x[i] > 0)) continue;
        const PrComponent p = prComponent(i, t);
        b[i] = p.b;
        ac[i] = p.ac;
        kappa[i] = p.kappa;
        sqa[i] = p.sqrta;
    }
    PerPair<double> aij{};
    PerComp<double> dDa{}, dDaT{};
    double bmix = 0, da = 0, daT = 0;
    for (int i = 1; i <= nc; ++i) {
        bmix += x[i] * b[i];
        for (int j = 1; j <= nc; ++j) {
            aij[i][j] = sqa[i] * sqa[j] * (1 - ck.kij[1][i][j]);
            dDa[i] += 2 * x[j] * aij[i][j];
        }
        da += 0.5 * x[i] * dDa[i];
    }
    for (int i = 1; i <= nc; ++i) {
        dDaT[i] = DADTDXPR(x.data(), i, t, ac.data(), kappa.data());
        daT += 0.5 * x[i] * dDaT[i];
    }

    const double vc = vol + c;
    if (vc - bmix <= 0) {
        RECERR(kErrBelowCovolume, 0, "", "", 0, 0, 0, errcode, errmsg);
        return;
    }

    // g = ln(V + C - B) - ln V and its partial derivatives.
    const double vmb = vc - bmix;
    const double g = SLOG(vmb) - SLOG(vol);
    const double gV = SDIVBIG(1, vmb) - SDIVBIG(1, vol);
    const double gB = -SDIVBIG(1, vmb);
    const double gVV = -SDIVBIG(1, vmb * vmb) + SDIVBIG(1, vol * vol);
    const double gBV = SDIVBIG(1, vmb * vmb);
    const double gBB = -SDIVBIG(1, vmb * vmb);

    // f = ln((V + C + d1 B)/(V + C + d2 B)) / ((d1 - d2) B r) and its partial derivatives.
    const double p1 = vc + kD1 * bmix, p2 = vc + kD2 * bmix;
    const double p12 = p1 * p2;
    const double f = SDIVBIG(SLOG(SDIVBIG(p1, p2)), kD1mD2 * bmix * r);
    const double fV = -SDIVBIG(1, r * p12);
    const double fB = -SDIVBIG(f + vc * fV, bmix);
    const double fVV = SDIVBIG(2 * vc + kD1pD2 * bmix, r * p12 * p12);
    const double fBV = SDIVBIG(kD1pD2 * vc + 2 * kD1 * kD2 * bmix, r * p12 * p12);
    const double fBB = -SDIVBIG(2 * fB + vc * fBV, bmix);

    const double dt = SDIVBIG(da, t);
    const double F = -n * g - dt * f;
    const double Fn = -g;
    const double FB = n * SDIVBIG(1, vmb) - dt * fB;
    const double FD = -SDIVBIG(f, t);
    const double FV = -n * gV - dt * fV;
    const double FnV = -gV;
    const double FnB = -gB;
    const double FBV = -n * gBV - dt * fBV;
    const double FBB = -n * gBB - dt * fBB;
    const double FVV = -n * gVV - dt * fVV;
    const double FDV = -SDIVBIG(fV, t);
    const double FBD = -SDIVBIG(fB, t);
    const double FDT = SDIVBIG(f, t * t);
    const double FBT = SDIVBIG((da - t * daT) * fB, t * t);
    const double FTV = SDIVBIG((da - t * daT) * fV, t * t);

    const double rt = r * t;
    const double p = SDIVBIG(n * rt, vol) - rt * FV;
    const double dPdV = -rt * FVV - SDIVBIG(n * rt, vol * vol);
    const double dPdT = SDIVBIG(p, t) - rt * FTV;
    const double lnZ = SLOG(SDIVBIG(vc * p, n * rt));

    PerComp<double> Fi{}, FiT{}, FiV{}, dPdn{}, vbar{};
    for (int i = 1; i <= nc; ++i) {
        Fi[i] = Fn + FB * b[i] + FD * dDa[i];
        FiT[i] = FBT * b[i] + FDT * dDa[i] + FD * dDaT[i];
        FiV[i] = FnV + FBV * b[i] + FDV * dDa[i];
        dPdn[i] = SDIVBIG(rt, vol) - rt * FiV[i];
        vbar[i] = -SDIVBIG(dPdn[i], dPdV);
    }

    DerivbufArea& db = DERIVBUF;
    const double ci = MIXSEL.kfammix == kFamPR3 ? 0.0 : 1.0;
    for (int i = 1; i <= nc; ++i) {
        out2[i] = Fi[i];
        out1[i] = Fi[i] - F;
        db.dpdn[i] = n * dPdn[i];
        db.dtdn[i] = -SDIVBIG(db.dpdn[i], dPdT);
        db.dvdn[i] = SDIVBIG(n * vbar[i], vol);
        db.dpdxi[i] = x[i] == 1 ? db.dpdn[i] : SDIVBIG(n * db.dpdn[i], 1 - x[i]);
        db.dphidp[i] = SDIVBIG(vbar[i], rt) - SDIVBIG(1, p);
        db.dphidt[i] = FiT[i] + SDIVBIG(1, t) - SDIVBIG(vbar[i] * dPdT, rt);
        db.dlnfinidt[i] = FiT[i] + SDIVBIG(1, t);
        db.dlnfinidv[i] = FiV[i] - SDIVBIG(d, n);
        const double lnphi = Fi[i] - lnZ;
        db.dmurdt[i] = r * lnphi + rt * db.dphidt[i];
        db.dddn[i] = d - d * d * vbar[i] + ci * ck.prcoef[i][1] * d * d * n;
        for (int j = 1; j <= nc; ++j) {
            const double fij = FnB * (b[i] + b[j]) + FBD * (b[i] * dDa[j] + b[j] * dDa[i]) + FBB * b[i] * b[j] +
                               FD * 2 * aij[i][j];
            db.d2adnn[i][j] = fij;
            db.dphidnj[i][j] = n * fij + 1 + SDIVBIG(n * dPdn[i] * dPdn[j], rt * dPdV);
        }
    }
    for (int i = 1; i <= nc; ++i)
        for (int j = 1; j <= nc; ++j)
            db.dphidxj[j][i] = x[i] == 1 ? db.dphidnj[j][i] : SDIVBIG(db.dphidnj[j][i], 1 - x[i]);
}

}  // namespace veltrix
