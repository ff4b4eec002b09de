/*
 * Finds the state of a mixture at a given vapour fraction vf and one more given quantity:
 * pressure, temperature, entropy or density. SATGV hands a pure fluid to SATP, SATT or SATD;
 * otherwise it may take first estimates from SATGUESS and starts a SatgvRun, a Newton iteration on
 * logarithms. A pass turns the unknowns into phase compositions with KSPLIT, evaluates both phases
 * with PHIPHASE, builds the matrix and takes a step. The iteration works directly in the caller's
 * variables, which must hold estimates when it starts, and the phase flags in SATGVFLAGS live on
 * from one call to the next.
 */
#include "saturation/satgv.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "vxphase.h"
#include "vxtypes.h"

#include "core/composition.h"
#include "core/derivbuf.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/keptstate.h"
#include "core/libstate.h"
#include "core/numutil.h"
#include "core/phaseside.h"
#include "core/satstate.h"

#include "eos/ardispatch.h"
#include "eos/fugacity.h"
#include "eos/phiderv.h"
#include "eos/pressure.h"
#include "eos/tdderivs.h"
#include "eos/tdprops.h"

#include "critical/critp.h"

#include "density/satguess.h"
#include "density/tprho.h"

#include "saturation/satd.h"
#include "saturation/saturation.h"

namespace veltrix {

namespace {

// Phase identification of the two compositions of SATGV (kphLiquid liquid-like, kphVapour
// vapour-like, 0 not yet known); kept between calls.
struct SatgvArea {
    int phflagx = 0, phflagy = 0;
};
SatgvArea SATGVFLAGS;

}  // namespace

// Sets both flags back to unknown, so that a flag which run() does not set from the density
// estimates makes PHIPHASE compare both density roots.
void resetSatgv() { SATGVFLAGS = {}; }
const KeptState keptSatgv("SATGVFLAGS", resetSatgv);

namespace {

constexpr const char* kName = "SATGV";
// Leading dimension of the Newton matrix and upper bound of the unknowns. Density mode has n + 3
// of them, so n must not exceed 47.
constexpr int kLd = 50;

// One phase at the current iterate: its ln phi (or ln f/x), density, pressure and the
// derivatives that the Newton matrix takes from it.
struct PhaseState {
    PerComp<double> lnphi{};
    PerComp<double> dphidt{}, dphidp{}, dddn{}, dpdn{};
    PerPair<double> dphidn{}, d2adnn{};
    double d = 0, p = 0, dpdd = 0, dpdt = 0, dddt = 0;
    bool analytic = false;  // the composition derivatives of the model were available
};

// Fugacity terms of one phase with the derivative buffer copied out (the next phase's call
// overwrites it).
bool phase(int mode, int& flag, double t, double& d, double& p, const double* x, PhaseState& s, int& errcode,
           std::string& errmsg) {
    const int n = ncomp();
    double d1 = 0, d2 = 0, d3 = 0;
    PHIPHASE(mode, flag, t, d, p, x, s.lnphi.data(), d1, d2, d3, errcode, errmsg);
    if (errcode != 0) return false;
    s.d = d;
    s.p = p;
    s.dpdd = d1;
    s.dpdt = d2;
    s.dddt = d3;
    PerComp<double> dadn{}, dnadn{};
    int ec = 0;
    std::string em = blankText();
    // Must follow PHIPHASE, which in mode 1 has only just settled the density d. A failure here
    // does not reach errcode: it clears analytic, and run() then fills the matrix by differences.
    PHIDERV(2, t, d, x, dadn.data(), dnadn.data(), ec, em);
    s.analytic = ec == 0;
    const DerivbufArea& b = DERIVBUF;
    for (int i = 1; i <= n; ++i) {
        s.dphidt[i] = b.dphidt[i];
        s.dphidp[i] = b.dphidp[i];
        s.dddn[i] = b.dddn[i];
        s.dpdn[i] = b.dpdn[i];
        for (int j = 1; j <= n; ++j) {
            s.dphidn[i][j] = b.dphidnj[i][j];
            s.d2adnn[i][j] = b.d2adnn[i][j];
        }
    }
    return true;
}

// One solution. The members up to errmsg are filled by position in SATGV, so their order must
// match the list there. The references are the caller's own variables: trial values show in them
// during the iteration and stay there after a failure.
struct SatgvRun {
    double& t;
    double& p;
    const double* z;
    double vf, dspec;
    int i1, i2;
    double& dl;
    double& dv;
    double* x;
    double* y;
    int& errcode;
    std::string& errmsg;

    int n = ncomp();
    int m = 0;  // number of unknowns
    double tc = 0, dc = 0;
    // Unknowns, 1-based: ln K of the components in 1..n, ln T in n + 1, then ln P in n + 2 (i1 =
    // 1) or ln dl and ln dv in n + 2 and n + 3 (i1 = 2).
    std::array<double, kLd + 1> u{};
    PerComp<double> k{};
    double s0 = 1;
    PhaseState px{}, py{};
    std::array<double, kLd + 1> f{};

    int iT() const { return n + 1; }
    int iP() const { return n + 2; }
    // Residual vector at u; false with errcode set when an evaluation fails.
    bool residuals(bool withPhases);
    void run();
};

// Unpacks u into t and p, or t and both densities, splits the feed with KSPLIT and evaluates the
// phases before it fills f. Besides f it changes t, p, dl, dv, k, x, y, px, py and the phase
// flags, which is why the difference loop in run() has to save and restore them.
bool SatgvRun::residuals(bool withPhases) {
    t = SEXP9(u[iT()]);
    if (t <= 0.01) t = 0.8 * tc;
    if (i1 == 2) {
        dl = SEXP12(u[n + 2]);
        dv = SEXP12(u[n + 3]);
    } else {
        p = SEXP100(u[iP()]);
        if (p < 1e-100) {
            RECERR(kErrNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
            return false;
        }
    }
    // ln K is held within -200..100, so that a diverging step ends here and not in the
    // exponentials of KSPLIT.
    for (int i = 1; i <= n; ++i) {
        if (u[i] > 100 || u[i] < -200) {
            RECERR(kErrNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
            return false;
        }
    }
    if (t > 2000 || t < 2 || (i1 == 1 && p > 500000) || (i1 == 2 && (dl > 100 || dv > 100))) {
        RECERR(kErrNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
        return false;
    }
    KSPLIT(z, vf, u.data(), k.data(), x, y);
    if (withPhases) {
        const int mode = i1 == 2 ? 3 : 1;
        // Copies, because in density mode PHIPHASE overwrites the pressure it is given with that
        // of the phase; p itself must not change between the two calls.
        double pxv = p, pyv = p;
        if (!phase(mode, SATGVFLAGS.phflagx, t, dl, pxv, x, px, errcode, errmsg)) return false;
        if (!phase(mode, SATGVFLAGS.phflagy, t, dv, pyv, y, py, errcode, errmsg)) return false;
        if (i1 == 2 && (MIXSEL.kfammix == kFamPR || MIXSEL.kfammix == 53)) {
            RECERR(kErrNoDerivative, 0, kName, " ", 0, 0, 0, errcode, errmsg);
            return false;
        }
    }
    // ln K + ln phi(y) - ln phi(x), zero when the component has the same fugacity in both phases.
    for (int i = 1; i <= n; ++i) f[i] = u[i] + py.lnphi[i] - px.lnphi[i];
    double mb = 0;
    // Balance over the feed, equal to the sum of y minus the sum of x before KSPLIT normalises
    // them. For z = 0.5, 0.5, K = 2, 0.5 and vf = 0 it is 0.5 - 0.25 = 0.25, as the raw y add up
    // to 1.25. Normalising hides this mismatch, so only this row enforces it.
    for (int i = 1; i <= n; ++i) mb += z[i] * (k[i] - 1) / (1 - vf + vf * k[i]);
    f[n + 1] = mb;
    int last = n + 2;
    if (i1 == 2) {
        // Equal pressures of the two phases, needed as a row of its own when the densities are
        // unknowns. The factor 1/1000 must match the one in row n + 2 of the matrix.
        f[n + 2] = (px.p - py.p) / 1000;
        last = n + 3;
    }
    // The last row holds the given quantity against its target s0, mostly as a ratio minus 1. For
    // a given T of 300, s0 = ln 300 = 5.704, and a trial T of 310 gives 5.737 / 5.704 - 1 =
    // 0.0057. A given pressure in density mode is a plain difference instead.
    switch (i2) {
    case 0: f[last] = i1 == 1 ? std::log(p) / s0 - 1 : s0 - vf * px.p - (1 - vf) * py.p; break;
    case 1: f[last] = std::log(t) / s0 - 1; break;
    case 5: {
        double sx = 0, sy = 0;
        SOFTD(t, dl, x, sx);
        SOFTD(t, dv, y, sy);
        f[last] = ((1 - vf) * sx + vf * sy) / s0 - 1;
        break;
    }
    default: f[last] = SLOG((1 - vf) * dl + vf * dv) / s0 - 1; break;
    }
    return true;
}

void SatgvRun::run() {
    m = i1 == 2 ? n + 3 : n + 2;
    double sumz = 0;
    for (int i = 1; i <= n; ++i) sumz += z[i];
    if (vf > 1 || vf < 0) {
        RECERR(kErrVaporFractionRange, 0, kName, " ", 0, 0, 0, errcode, errmsg);
        return;
    }
    if (std::fabs(sumz - 1) >= 1e-4) {
        RECERR(sumz < 1e-10 ? kErrSumZero : kErrCompositionSum, 0, kName, " ", 0, 0, 0, errcode, errmsg);
        return;
    }
    if (dl <= 0) {
        RECERR(kErrDensityRange, 1, kName, " ", dl, 0, 0, errcode, errmsg);
        return;
    }
    if (dv <= 0) {
        RECERR(kErrDensityRange, 1, kName, " ", dv, 0, 0, errcode, errmsg);
        return;
    }
    {
        int ec = 0;
        std::string em = blankText();
        double pc = 0;
        // At vf = 0 the liquid x has the feed's composition; otherwise y is used, which is the
        // feed at vf = 1. Only dc, for the flags below, and tc, the fallback in residuals(), are
        // used.
        CRITP(vf == 0 ? x : y, tc, pc, dc, ec, em);
    }
    SatgvArea& fl = SATGVFLAGS;
    // The estimates set the flags where they are clear, and later lines override earlier ones.
    // With dc = 10, dl = 25 marks x as liquid and dl = 1.5 as vapour, while dl = 12 keeps the flag
    // of the previous call unless dv is below 0.1.
    if (dl > 2 * dc || dv < 0.1) fl.phflagx = kphLiquid;
    if (dv > 2 * dc || dl < 0.1) fl.phflagy = kphLiquid;
    if (dl < dc / 5) fl.phflagx = kphVapour;
    if (dv < dc / 5) fl.phflagy = kphVapour;

    for (int i = 1; i <= n; ++i) u[i] = SLOG(SDIVBIG(y[i], x[i]));
    u[iT()] = SLOG(t);
    u[iP()] = SLOG(p);
    if (i1 == 2 && p > 1e-10) {
        u[n + 2] = SLOG(dl);
        u[n + 3] = SLOG(dv);
    }
    switch (i2) {
    case 0: s0 = i1 == 1 ? SLOG(p) : p; break;
    case 1: s0 = SLOG(t); break;
    case 5: s0 = dspec; break;
    default: s0 = SLOG(dspec); break;
    }
    // A target of 1 has the logarithm 0, and s0 is a divisor in the rows and in the matrix.
    if (s0 == 0) s0 = 1e-10;
    // Written as a negated comparison so that a NaN is refused as well.
    if (!(std::fabs(u[iT()]) <= 1e15)) {
        RECERR(kErrNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
        return;
    }

    const double tgiven = t, pgiven = p;
    bool converged = false;
    std::array<double, kLd * kLd> a{};
    std::array<double, kLd + 1> rhs{};
    for (int pass = 1; pass <= 20; ++pass) {
        if (!residuals(true)) return;
        a.fill(0);
        auto A = [&](int i, int j) -> double& { return matAt(a.data(), kLd, i, j); };
        PerComp<double> c{};
        for (int j = 1; j <= n; ++j) {
            // Before normalisation a change in ln K_j moves y_j by (1 - vf) c_j and x_j by -vf
            // c_j. With z = 0.5, K = 2 and vf = 0.5, den is 1.5 and c is 1 / 2.25 = 0.444: y rises
            // and x falls by 0.222 per unit of ln K. The matrix columns of ln K are built on this.
            const double den = 1 - vf + vf * k[j];
            c[j] = NONZERO(den) ? k[j] * z[j] / (den * den) : 1e30;
            if (c[j] > 1e20) {
                RECERR(kErrNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
                return;
            }
        }
        const int last = m;
        if (i1 == 1) {
            for (int i = 1; i <= n; ++i) {
                A(i, i) = 1;
                // The x term has a plus sign because ln phi of x enters the row with a minus and x
                // itself falls as K rises.
                for (int j = 1; j <= n; ++j) A(i, j) += c[j] * ((1 - vf) * py.dphidn[i][j] + vf * px.dphidn[i][j]);
                A(i, iT()) = t * (py.dphidt[i] - px.dphidt[i]);
                A(i, iP()) = p * (py.dphidp[i] - px.dphidp[i]);
            }
        } else {
            // ln f_i / x_i at fixed T and density: composition terms from the second
            // composition derivatives of n alphar, temperature and density terms by difference.
            for (int i = 1; i <= n; ++i) {
                A(i, i) = 1;
                for (int j = 1; j <= n; ++j) A(i, j) += c[j] * ((1 - vf) * py.d2adnn[i][j] + vf * px.d2adnn[i][j]);
            }
        }
        // The derivative of the balance in ln K_j reduces to exactly c_j.
        for (int j = 1; j <= n; ++j) A(n + 1, j) = c[j];
        if (i1 == 2) {
            for (int j = 1; j <= n; ++j) A(n + 2, j) = c[j] * (-vf * px.dpdn[j] - (1 - vf) * py.dpdn[j]) / 1000;
            A(n + 2, iT()) = t * (px.dpdt - py.dpdt) / 1000;
            A(n + 2, n + 2) = dl * px.dpdd / 1000;
            A(n + 2, n + 3) = -dv * py.dpdd / 1000;
        }
        // Columns the model cannot give analytically come from one-sided differences of the
        // residuals: all of them without composition derivatives, else the temperature and
        // density columns of the fugacity rows in density mode 2.
        // With T or P as unknowns the analytic matrix, although it agrees with the differences
        // entry by entry, left the dew-point search of a blend unconverged where the
        // difference matrix converges: that mode takes the differences until it is understood.
        const bool analytic = px.analytic && py.analytic && i1 != 1;
        if (!analytic || i1 == 2) {
            if (!analytic) {
                for (int i = 1; i <= m; ++i)
                    for (int j = 1; j <= m; ++j) A(i, j) = 0;
            }
            const std::array<double, kLd + 1> u0 = u, f0 = f;
            const double t0 = t, p0 = p, dl0 = dl, dv0 = dv;
            // The flags are saved too, since PHIPHASE rewrites them and a shifted point near the
            // critical density may come out as the other phase.
            const SatgvArea fl0 = SATGVFLAGS;
            const PhaseState px0 = px, py0 = py;
            auto restore = [&] {
                u = u0;
                t = t0;
                p = p0;
                dl = dl0;
                dv = dv0;
                SATGVFLAGS = fl0;
            };
            // With analytic composition derivatives only the fugacity rows take differences; the
            // balance and pressure rows keep the entries set above.
            const int lastRow = analytic ? n : m;
            for (int col = 1; col <= m; ++col) {
                if (analytic && col != iT() && col < n + 2) continue;
                const double h = 1e-6;
                restore();
                // The unknowns are logarithms, so this is a relative change: T = 300 moves by
                // 0.0003.
                u[col] += h;
                if (!residuals(true)) {
                    restore();
                    return;
                }
                for (int i = 1; i <= lastRow; ++i) A(i, col) = (f[i] - f0[i]) / h;
            }
            restore();
            f = f0;
            px = px0;
            py = py0;
            // restore() does not cover k, x and y, which still belong to the last shifted column;
            // they are rebuilt from the restored u.
            KSPLIT(z, vf, u.data(), k.data(), x, y);
        }
        // Comes after the differences, which in the full case also fill the last row and would
        // otherwise overwrite these entries. Entries not set here keep their difference values,
        // such as the ln K columns for a given entropy.
        switch (i2) {
        case 0:
            if (i1 == 1) {
                A(last, iP()) = 1 / s0;
            } else {
                A(last, iT()) = -t * ((1 - vf) * py.dpdt + vf * px.dpdt);
                A(last, n + 2) = -vf * dl * px.dpdd;
                A(last, n + 3) = -(1 - vf) * dv * py.dpdd;
            }
            break;
        case 1: A(last, iT()) = 1 / s0; break;
        case 5:
            if (i1 == 1) {
                double pp = 0, e = 0, h = 0, ss = 0, cv = 0, cpx = 0, cpy = 0, w = 0, jt = 0;
                PROPTD(t, dl, x, pp, e, h, ss, cv, cpx, w, jt);
                PROPTD(t, dv, y, pp, e, h, ss, cv, cpy, w, jt);
                // dS/dT at P is Cp/T; dS/dP at T is (dD/dT at P)/D^2.
                A(last, iT()) = ((1 - vf) * cpx + vf * cpy) / s0;
                A(last, iP()) = p * ((1 - vf) * px.dddt / (dl * dl) + vf * py.dddt / (dv * dv)) / s0;
            }
            break;
        default: {
            const double mix = (1 - vf) * dl + vf * dv;
            if (i1 == 2) {
                A(last, n + 2) = (1 - vf) * dl / mix / s0;
                A(last, n + 3) = vf * dv / mix / s0;
            } else {
                // ln D of each phase: d/d ln T = T dD/dT / D, d/d ln P = P dD/dP / D.
                const double dxdp = px.dpdd != 0 ? 1 / px.dpdd : 0, dydp = py.dpdd != 0 ? 1 / py.dpdd : 0;
                A(last, iT()) = t * ((1 - vf) * px.dddt + vf * py.dddt) / mix / s0;
                A(last, iP()) = p * ((1 - vf) * dxdp + vf * dydp) / mix / s0;
            }
            break;
        }
        }
        bool identical = true;
        for (int i = 1; i <= n; ++i)
            if (std::fabs(u[i]) > 1e-6) identical = false;
        // All K equal to 1 means x = y, the trivial solution, which satisfies the fugacity rows
        // and the balance without there being two phases.
        if (identical) {
            RECERR(kErrNoSolution, 0, kName, " ", 0, 0, 0, errcode, errmsg);
            return;
        }
        for (int i = 1; i <= m; ++i) rhs[i - 1] = -f[i];
        int ec = 0;
        std::string em = blankText();
        // Solves in place: rhs goes in as the negated residuals and comes back as the step in u.
        LINSOLVE(m, kLd, a.data(), rhs.data(), ec, em);
        if (ec > 0) {
            errcode = ec;
            errmsg = em;
            RECERR(ec, 0, kName, " ", 0, 0, 0, errcode, errmsg);
            return;
        }
        double ss = 0;
        for (int i = 1; i <= m; ++i) {
            if (!std::isfinite(rhs[i - 1])) {
                RECERR(kErrNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
                return;
            }
            u[i] += rhs[i - 1];
            ss += rhs[i - 1] * rhs[i - 1];
        }
        // A root mean square step of at most 1e-6, about one part in a million in the unknowns,
        // ends the search, but not on the first pass. u already includes this step, while f, x and
        // y are still those before it.
        if (pass > 1 && ss / m <= 1e-12) {
            converged = true;
            break;
        }
    }
    if (!converged) {
        RECERR(kErrNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
        return;
    }
    // A specified temperature or pressure is returned as given.
    t = i2 == 1 ? tgiven : SEXP9(u[iT()]);
    if (i2 == 0)
        p = pgiven;
    else if (i1 == 1)
        p = SEXP12(u[iP()]);
    if (i1 == 1 && p <= 1e-10) {
        RECERR(kErrNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
        return;
    }
    KSPLIT(z, vf, u.data(), k.data(), x, y);
    if (i1 == 1) {
        // Brings the density up to the final T and P, as dl and dv date from before the last step.
        // It starts from the old density on the flagged side, then tries the other side without a
        // start value; if both fail, d keeps its old value.
        auto density = [&](const double* c, int flag, double& d) {
            int ec = 0;
            std::string em = blankText();
            const int f1 = flag == kphVapour ? kphVapour : kphLiquid;
            double dd = d;
            TPRHO(t, p, c, f1, 1, dd, ec, em);
            if (noAnswer(ec) || !(dd > 0)) {
                dd = 0;
                TPRHO(t, p, c, otherSide(f1), 0, dd, ec, em);
            }
            if (!noAnswer(ec) && dd > 0) d = dd;
        };
        density(x, SATGVFLAGS.phflagx, dl);
        density(y, SATGVFLAGS.phflagy, dv);
    } else {
        dl = SEXP6(u[n + 2]);
        dv = SEXP6(u[n + 3]);
        // Density mode has no pressure among its unknowns. Unless it was given, it is the mean of
        // the two phases' pressures at the final densities.
        if (i2 != 0) {
            double p1 = 0, p2 = 0;
            PRESTD(t, dl, x, p1);
            PRESTD(t, dv, y, p2);
            p = std::fabs((p1 + p2) / 2);
        }
    }
    // The residuals of the last pass decide.
    bool small = true;
    // Covers the n fugacity rows and the balance.
    for (int i = 1; i <= n + 1; ++i)
        if (std::fabs(f[i]) > 1e-5) small = false;
    // Two vapour-like phases are refused as a solution; two liquid-like ones are let through.
    if (!small || (SATGVFLAGS.phflagx == kphVapour && SATGVFLAGS.phflagy == kphVapour))
        RECERR(kErrNoConvergence, 0, kName, " ", 0, 0, 0, errcode, errmsg);
}

}  // namespace

// Splits the feed z at vapour fraction vf with K = exp(u): x = z / (1 - vf + vf K), y = K x, both
// then normalised. For z = 0.5, 0.5, K = 2, 0.5 and vf = 0.5 the divisors are 1.5 and 0.75, giving
// x = 0.333, 0.667 and y = 0.667, 0.333. z must not share storage with x or y, or the feed would
// change.
void KSPLIT(const double* z, double vf, const double* u, double* k, double* x, double* y) {
    const int n = ncomp();
    for (int i = 1; i <= n; ++i) {
        k[i] = SEXP12(u[i]);
        // The feed fraction stands for a component whose divisor below is out of range.
        x[i] = y[i] = z[i];
    }
    for (int i = 1; i <= n; ++i) {
        const double den = 1 - vf + vf * k[i];
        if (std::fabs(den) > 1e-10 && std::fabs(den) < 1e20) {
            x[i] = z[i] / den;
            y[i] = k[i] * x[i];
        }
    }
    double sx = 0, sy = 0;
    for (int i = 1; i <= n; ++i) {
        sx += x[i];
        sy += y[i];
    }
    // Away from the solution the raw fractions need not add up to 1, and the phase evaluations
    // take compositions that do.
    for (int i = 1; i <= n; ++i) {
        if (sx != 0) x[i] /= sx;
        if (sy != 0) y[i] /= sy;
    }
}

// Evaluates one phase. Mode 1 finds the density at t and p and returns ln phi; mode 3 takes the
// density as given, sets p and returns ln(f/x). On entry flag names the side to search, with 0 or
// 999 for unknown, and it returns the side found, which guides the next call. d1, d2 and d3 are
// dP/dD, dP/dT and dD/dT.
void PHIPHASE(int mode, int& flag, double t, double& d, double& p, const double* x, double* lnphi, double& d1,
              double& d2, double& d3, int& errcode, std::string& errmsg) {
    const int n = ncomp();
    for (int i = 1; i <= n; ++i) lnphi[i] = 1;
    clearErr(errcode, errmsg);
    // A positive density is required even where both roots are searched afresh, as it is also the
    // fallback further down.
    if (d <= 0) {
        errcode = kErrPoorEstimate;
        return;
    }
    ++ERRSTATE.ierrdepth;
    double tc = 0, pc = 0, dc = 0;
    {
        int ec = 0;
        std::string em = blankText();
        CRITP(x, tc, pc, dc, ec, em);
    }
    const double dprev = d;
    if (mode == 3) {
        PRESTD(t, d, x, p);
    } else if (flag == 0 || flag == 999) {
        // Side unknown: both roots are computed and the one with the lower g from RESAMU is taken,
        // liquid on a tie. The start value 1e36 makes a root that was not found lose.
        double da = 0, db = 0, ga = 1e36, gb = 1e36;
        int ec = 0;
        std::string em = blankText();
        TPRHO(t, p, x, kphLiquid, 0, da, ec, em);
        if (!noAnswer(ec) && da > 0) {
            double ar = 0;
            RESAMU(t, da, x, ar, ga);
        }
        ec = 0;
        TPRHO(t, p, x, kphVapour, 0, db, ec, em);
        if (!noAnswer(ec) && db > 0) {
            double ar = 0;
            RESAMU(t, db, x, ar, gb);
        }
        d = ga <= gb ? da : db;
    } else {
        // Side known: searched from the previous density, then on the other side without a start
        // value, since a phase may lose its root as T and P move.
        int ec = 0;
        std::string em = blankText();
        double dd = d;
        TPRHO(t, p, x, flag, 1, dd, ec, em);
        if (noAnswer(ec) || !(dd > 0)) {
            dd = 0;
            TPRHO(t, p, x, otherSide(flag), 0, dd, ec, em);
        }
        d = dd;
    }
    // Keeps d positive for the division and logarithms below: zero becomes 1e-20, and a negative
    // result falls back to the density on entry.
    if (d == 0) d = 1e-20;
    if (d < 1e-20) d = dprev + 1e-20;
    double r = 0;
    RMIXGAS(x, r);
    const double zf = p / (d * r * t);
    // Z beyond 100, or NaN, ends the evaluation with ln phi at the initial 1. The error depth has
    // to be lowered on this way out too.
    if (!(std::fabs(zf) <= 100)) {
        --ERRSTATE.ierrdepth;
        return;
    }
    PerComp<double> dadn{}, dnadn{};
    int ecd = 0;
    {
        std::string em = blankText();
        PHIDERV(1, t, d, x, dadn.data(), dnadn.data(), ecd, em);
    }
    if (ecd != 0) {
        // Where the model gives no composition derivatives, the terms follow from fugacities
        // by differences: v_i = ln phi_i + ln Z.
        PerComp<double> fu{};
        int ec = 0;
        std::string em = blankText();
        FUGTD(t, d, x, fu.data(), ec, em);
        // d R T Z is the pressure again, so the quotient below is phi. Adding ln Z gives the same
        // quantity PHIDERV delivers, and both sources can share the code that follows.
        const double pz = d * r * t * zf;
        for (int i = 1; i <= n; ++i)
            dnadn[i] = (fu[i] > 0 && x[i] > 0 && pz > 0) ? std::log(fu[i] / (x[i] * pz)) + SLOG(zf) : 0;
    }
    for (int i = 1; i <= n; ++i) {
        if (mode == 1) {
            lnphi[i] = dnadn[i] - SLOG(zf);
        } else {
            // ln(f/x) = v + ln(R T d / 1000), which needs no pressure. The factor 1/1000 is the
            // same for both phases and cancels in their difference.
            lnphi[i] = std::fabs(dnadn[i]) >= 100 ? 1 : dnadn[i] + std::log(r * t * d / 1000);
        }
    }
    if (d <= 2 * dc && d >= dc / 5) {
        double dpdd = 0, dpdt = 0, d2pdd2 = 0, d2pdt2 = 0, d2pdtd = 0, dddp = 0, dddt = 0, d2ddp2 = 0, d2ddt2 = 0,
               d2ddpt = 0, dtdp = 0, dtdd = 0, d2tdp2 = 0, d2tdd2 = 0, d2tdpd = 0;
        DIFPDT(t, d, x, dpdd, dpdt, d2pdd2, d2pdt2, d2pdtd, dddp, dddt, d2ddp2, d2ddt2, d2ddpt, dtdp, dtdd, d2tdp2,
               d2tdd2, d2tdpd);
        double pi = 2;
        // Near the critical density the size of d does not tell the phases apart, so the curvature
        // of P(T, D) does. An ideal gas has d2P/dTdD / (dP/dT) = 1/d and no d2P/dD2, giving 2 - 1
        // = 1, which is not above 1 and so vapour. A zero slope leaves 2, liquid.
        if (dpdt != 0 && dpdd != 0) pi = 2 - d * (d2pdtd / dpdt - d2pdd2 / dpdd);
        flag = pi > 1 ? kphLiquid : kphVapour;
        d1 = dpdd;
        d2 = dpdt;
        d3 = dddt;
    } else {
        flag = d > 2 * dc ? kphLiquid : kphVapour;
        double pp = 0, dpdd = 0, dpdt = 0, dddp = 0, dddt = 0, dtdp = 0, dtdd = 0;
        DIFPDT1(t, d, x, pp, dpdd, dpdt, dddp, dddt, dtdp, dtdd);
        d1 = dpdd;
        d2 = dpdt;
        d3 = dddt;
    }
    --ERRSTATE.ierrdepth;
    ERRTEXT(errcode, errmsg);
}

// i1 selects the unknowns (1: T and P, 2: T and both densities), i2 the given quantity (0
// pressure, 1 temperature, 5 entropy, 6 density), and d carries the given entropy or density. A
// nonzero i3 allows spline estimates. Without them t, p, dl, dv, x and y must come in as usable
// estimates, with both densities positive.
void SATGV(double& t, double& p, const double* z, double vf, double d, int i1, int i2, int i3, double& dl, double& dv,
           double* x, double* y, int& errcode, std::string& errmsg) {
    // A pure fluid has no K values to solve for, so its saturation line answers directly; a given
    // entropy is refused here.
    if (PURECMP(z) != 0) {
        if (i2 == 0) {
            SATP(p, z, kphLiquid, t, dl, dv, x, y, errcode, errmsg);
        } else if (i2 == 1) {
            SATT(t, z, kphLiquid, p, dl, dv, x, y, errcode, errmsg);
        } else if (i2 == 6) {
            int kr = 0;
            SATD(d, z, 0, kr, t, p, dl, dv, x, y, errcode, errmsg);
        } else {
            RECERR(kErrNotImplemented, 0, kName, "entropy", 0, 0, 0, errcode, errmsg);
        }
        if (vf == 0) std::swap(dl, dv);
        return;
    }
    clearErr(errcode, errmsg);
    ++ERRSTATE.ierrdepth;
    const int n = ncomp();
    // The splines serve only the bubble and dew points, where one phase has the feed's
    // composition. The estimates replace what the caller passed in x, y, dl and dv.
    if (splinesFitted() != 0 && i3 != 0 && (vf == 0 || vf == 1)) {
        for (int i = 1; i <= n; ++i) x[i] = y[i] = z[i];
        dl = dv = d;
        // SATGUESS numbers the given quantity in its own way: pressure 0 becomes 2 and density 6
        // becomes 3.
        const int sel = i2 == 0 ? 2 : i2 == 6 ? 3 : i2;
        double h = 0, s = 0;
        int ec = 0;
        std::string em = blankText();
        if (vf == 0)
            SATGUESS(kphLiquid, sel, 0, 0, x, t, p, dl, h, s, dv, y, ec, em);
        else
            SATGUESS(kphVapour, sel, 0, 0, y, t, p, dv, h, s, dl, x, ec, em);
    }
    SatgvRun run{t, p, z, vf, d, i1, i2, dl, dv, x, y, errcode, errmsg};
    run.run();
    --ERRSTATE.ierrdepth;
    ERRTEXT(errcode, errmsg);
}

}  // namespace veltrix
