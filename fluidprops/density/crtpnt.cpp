// Mixture critical point by Newton iteration in (T, P) on the two criticality conditions:
// the smallest eigenvalue of the scaled stability matrix and the cubic form along its
// eigenvector, both and their T/P derivatives taken by finite differences in composition.
// Where that iteration gives up, the same conditions are solved in (T, D) instead. Mixing
// rules without composition derivatives (a PHIDERV error of noAnswer) get theirs from
// differences of n alphar in the mole numbers.
#include "density/crtpnt.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/composition.h"
#include "core/derivbuf.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"
#include "core/numutil.h"
#include "core/phaseside.h"

#include "eos/ardispatch.h"
#include "eos/phiderv.h"
#include "eos/pressure.h"

#include "critical/critp.h"

#include "density/tprho.h"

namespace veltrix {

namespace {

using Vec = PerComp<double>;

// n alphar at (T, V, n) and its pressure and T derivative: the function whose mole-number
// differences stand in for the composition derivatives the mixing rules cannot give.
struct Residual {
    double f = 0;   // n alphar
    double p = 0;   // pressure, kPa
    double ft = 0;  // d(n alphar)/dT at fixed V, n
};

Residual residualAt(double t, double v, const Vec& n, int nc, double r, bool full = true) {
    double ntot = 0;
    for (int i = 1; i <= nc; ++i) ntot += n[i];
    Vec x{};
    for (int i = 1; i <= nc; ++i) x[i] = n[i] / ntot;
    double tr = 0, dr = 0;
    REDPAR(x.data(), tr, dr);
    const double d = ntot / v, tau = tr / t, delta = d / dr;
    Residual s;
    s.f = ntot * ARDERV(0, 0, tau, delta, x.data());
    if (!full) return s;
    s.p = d * r * t * (1 + ARDERV(0, 1, tau, delta, x.data()));
    s.ft = -ntot * ARDERV(1, 0, tau, delta, x.data()) / t;
    return s;
}

// Composition derivatives of n alphar at fixed T and V, one mole in all.
struct TvDerivs {
    Vec fi{};               // d(n alphar)/dn_i = ln phi_i + ln Z
    Vec pi{};               // dP/dn_i, kPa
    Vec fti{};              // d2(n alphar)/dn_i dT, 1/K
    PerPair<double> fij{};  // d2(n alphar)/dn_i dn_j
};

// By fourth-order differences in the mole numbers (the pair part only when asked). Steps stay
// below an eighth of each mole number, so no perturbed mole number changes sign (the mixing
// rules drop components at or below zero).
TvDerivs numericDerivs(double t, double d, const double* x, bool pairs) {
    const int nc = ncomp();
    FluidkArea& fk = FLUIDK;
    double tr = 0, dr = 0;
    REDPAR(x, tr, dr);
    const double r = fk.r, v = 1 / d;
    Vec n{}, h1{};
    for (int i = 1; i <= nc; ++i) {
        n[i] = x[i] > 0 ? x[i] : 0;
        h1[i] = std::min(1e-3, n[i] / 8);
    }
    const double k[4] = {-2, -1, 1, 2};
    TvDerivs out;
    const double basef = pairs ? residualAt(t, v, n, nc, r).f : 0;
    for (int i = 1; i <= nc; ++i) {
        if (!(n[i] > 0)) continue;
        Residual s[4];
        for (int m = 0; m < 4; ++m) {
            Vec nn = n;
            nn[i] += k[m] * h1[i];
            s[m] = residualAt(t, v, nn, nc, r);
        }
        auto diff = [&](double Residual::*q) {
            return (s[0].*q - 8 * (s[1].*q) + 8 * (s[2].*q) - s[3].*q) / (12 * h1[i]);
        };
        out.fi[i] = diff(&Residual::f);
        out.pi[i] = diff(&Residual::p);
        out.fti[i] = diff(&Residual::ft);
        if (!pairs) continue;
        // Fourth-order second differences: the stability eigenvalue is wanted to about 1e-9.
        for (int j = 1; j <= i; ++j) {
            if (!(n[j] > 0)) continue;
            double sum = 0;
            if (j == i) {
                sum = -s[0].f + 16 * s[1].f - 30 * basef + 16 * s[2].f - s[3].f;
                out.fij[i][i] = sum / (12 * h1[i] * h1[i]);
                continue;
            }
            const double w[4] = {1, -8, 8, -1};
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) {
                    Vec nn = n;
                    nn[i] += k[a] * h1[i];
                    nn[j] += k[b] * h1[j];
                    sum += w[a] * w[b] * residualAt(t, v, nn, nc, r, false).f;
                }
            out.fij[i][j] = out.fij[j][i] = sum / (144 * h1[i] * h1[j]);
        }
    }
    fk.r = r;  // the perturbed compositions may have moved the system's constant
    return out;
}

// ln phi_i and DERIVBUF's dphidnj, dphidt, dphidp at (T, D, x) from the differences above.
void numericState(double t, double d, const double* x, double* g) {
    const int nc = ncomp();
    double pd = 0, dpdd = 0, dpdt = 0;
    PRESTD(t, d, x, pd);
    DPDRHO(t, d, x, dpdd);
    DPDTEMP(t, d, x, dpdt);
    const TvDerivs v = numericDerivs(t, d, x, true);
    const double rt = FLUIDK.r * t;
    const double dpdv = -d * d * dpdd;
    DerivbufArea& db = DERIVBUF;
    const double lnz = SLOG(SDIVONE(pd, d * rt));
    for (int i = 1; i <= nc; ++i) {
        g[i] = v.fi[i] - lnz;
        const double vi = -SDIVBIG(v.pi[i], dpdv);  // partial molar volume
        db.dphidt[i] = v.fti[i] + 1 / t - vi * dpdt / rt;
        db.dphidp[i] = vi / rt - (pd > 1e-15 ? 1 / pd : 0);
        for (int j = 1; j <= nc; ++j) db.dphidnj[i][j] = v.fij[i][j] + 1 + SDIVBIG(v.pi[i] * v.pi[j], rt * dpdv);
    }
}

// Density at (T, P) on side kph (the other root when that side fails; d, when positive, is
// the start value), g[i] = ln phi_i, and DERIVBUF's dphidnj, dphidt, dphidp at that state:
// analytic when PHIDERV can give them, else by mole-number differences.
int fugacityState(int kph, double t, double& d, double p, const double* x, double* g, std::string& errmsg) {
    Vec dadn{}, dnadn{};
    int code = 0;
    std::string msg;
    double dd = d;
    TPRHO(t, p, x, kph, dd > 0 ? 1 : 0, dd, code, msg);
    if (code > 0) {
        dd = d;
        TPRHO(t, p, x, otherSide(kph), dd > 0 ? 1 : 0, dd, code, msg);
    }
    if (code > 0) {
        errmsg = msg;
        return code;
    }
    d = dd;
    const int nc = ncomp();
    PHIDERV(2, t, d, x, dadn.data(), dnadn.data(), code, msg);
    if (noAnswer(code)) {
        numericState(t, d, x, g);
        return 0;
    }
    if (code > 0) {
        errmsg = msg;
        return code;
    }
    double pd = 0;
    PRESTD(t, d, x, pd);
    const double lnz = SLOG(SDIVONE(pd, d * FLUIDK.r * t));
    for (int i = 1; i <= nc; ++i) g[i] = dnadn[i] - lnz;
    return 0;
}

void fromCritp(const double* z, double& t, double& p, double& d) {
    int code = 0;
    std::string msg;
    CRITP(z, t, p, d, code, msg);
}

enum class Attempt { Converged, Stop, Singular, Restart };

// One Newton attempt with perturbation size e.
Attempt newtonAttempt(const double* z, double e, double& t, double& p, double& d, int& errcode, std::string& errmsg) {
    const int n = ncomp();
    Vec sq{}, gz{}, gx{}, u{}, m{}, x{}, t0{}, p0{};
    std::array<double, kNumSmall * kNumSmall> q{};
    for (int i = 1; i <= n; ++i) {
        sq[i] = SSQRT(z[i]);
        x[i] = z[i];
    }
    t = std::fabs(t);
    p = std::fabs(p);
    d = std::fabs(d);
    double tol = 1e-8, f1 = 0, cc = 0;
    for (int pass = 1; pass <= 20; ++pass) {
        errcode = fugacityState(1, t, d, p, z, gz.data(), errmsg);
        if (errcode > 0) return Attempt::Stop;
        if (pass >= 2 && std::fabs(f1) + std::fabs(cc) / 100 < tol) {
            clearErr(errcode, errmsg);
            return Attempt::Converged;
        }

        const DerivbufArea& db = DERIVBUF;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                matAt(q.data(), kNumSmall, i, j) = sq[i] * sq[j] * db.dphidnj[i][j] + (i == j ? 1 : 0);
        double lambda = 0;
        MINEIGEN(n, q.data(), u.data() + 1, lambda, errcode, errmsg);
        if (pass == 10) tol *= 100;
        for (int i = 1; i <= n; ++i) {
            t0[i] = db.dphidt[i];
            p0[i] = db.dphidp[i];
        }

        double s0[2] = {0, 0}, s1[2] = {0, 0}, s2[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const double sigma = k == 0 ? -e : e;
            double msum = 0;
            for (int i = 1; i <= n; ++i) {
                m[i] = std::fabs(z[i] + sigma * sq[i] * u[i]);
                msum += m[i];
            }
            if (std::fabs(msum) > 1e-10)
                for (int i = 1; i <= n; ++i) x[i] = m[i] / msum;
            gx = gz;
            double dx = d;
            std::string scratch;
            fugacityState(1, t, dx, p, x.data(), gx.data(), scratch);
            for (int i = 1; i <= n; ++i) {
                const double w = sq[i] * u[i];
                if (z[i] > 0) s0[k] += w * (SLOG(m[i] / z[i]) + gx[i] - gz[i]);
                s1[k] += w * (t0[i] - db.dphidt[i]);
                s2[k] += w * (p0[i] - db.dphidp[i]);
            }
        }

        f1 = lambda / 2;
        const double a = (s1[1] - s1[0]) / e / 4;
        const double b = (s2[1] - s2[0]) / e / 4;
        cc = (s0[1] + s0[0]) / (e * e) / 6;
        const double c = (s1[1] + s1[0]) / (e * e) / 6;
        const double dd = (s2[1] + s2[0]) / (e * e) / 6;
        const double det = b * c - a * dd;
        if (std::fabs(det) < 1e-20) return Attempt::Singular;
        double dp = (a * cc - c * f1) / det;
        double dt = (dd * f1 - b * cc) / det;
        // Far from the solution the linearisation overshoots: shrink the step first.
        const double f = t < 100 ? 1 : 10;
        for (int k = 0; k < 25 && !(std::fabs(dt) < 2 && std::fabs(dp) < 1000); ++k) {
            dt = f * dt / t;
            dp = f * dp / p;
        }
        t -= dt;
        p -= dp;
        if (pass == 20 || p < 0 || t < 0 || p > 1e5 || t > 1000) return Attempt::Restart;
    }
    return Attempt::Restart;
}

// The critical point in temperature and density. Where the critical density hardly depends
// on composition (near-azeotropic mixtures) dP/dD nearly vanishes at the critical point, so the
// density at given (T, P), and with it the stability eigenvalue, jumps with the smallest change
// of pressure and the pressure iteration cannot settle. At fixed (T, V) both conditions are
// smooth: the smallest eigenvalue of the scaled Helmholtz matrix delta_ij + sq_i sq_j
// d2(n alphar)/dn_i dn_j vanishes (solved for T at each density) and the cubic form along its
// eigenvector vanishes (solved for the density).
class TvCritical {
public:
    explicit TvCritical(const double* z) : z_(z), n_(ncomp()) {
        for (int i = 1; i <= n_; ++i) sq_[i] = SSQRT(z[i]);
    }

    // From the estimate (t, d); false when either search fails.
    bool solve(double& t, double& d) {
        double d0 = d, t0 = t;
        if (!temperatureAt(d0, t0)) return false;
        double c0 = cubic(t0, d0);
        double d1 = 1.01 * d0, t1 = t0;
        if (!temperatureAt(d1, t1)) return false;
        for (int it = 0; it < 60; ++it) {
            const double c1 = cubic(t1, d1);
            if (c1 == c0) break;
            double step = -c1 * (d1 - d0) / (c1 - c0);
            step = std::clamp(step, -0.1 * d1, 0.1 * d1);
            d0 = d1;
            c0 = c1;
            t0 = t1;
            d1 += step;
            if (!temperatureAt(d1, t1)) return false;
            if (std::fabs(step) < 1e-6 * d1) {
                t = t1;
                d = d1;
                return true;
            }
        }
        return false;
    }

private:
    // d(n alphar)/dn_i, and the pair derivatives when asked, at (T, D, x).
    void derivs(double t, double d, const double* x, bool pairs, Vec& fi, PerPair<double>* fij) {
        Vec dadn{};
        int code = 0;
        std::string msg;
        PHIDERV(pairs ? 2 : 1, t, d, x, dadn.data(), fi.data(), code, msg);
        if (noAnswer(code)) {
            const TvDerivs v = numericDerivs(t, d, x, pairs);
            fi = v.fi;
            if (fij) *fij = v.fij;
        } else if (fij) {
            *fij = DERIVBUF.d2adnn;
        }
    }

    double lambda(double t, double d) {
        Vec fi{};
        PerPair<double> fij{};
        derivs(t, d, z_, true, fi, &fij);
        std::array<double, kNumSmall * kNumSmall> q{};
        for (int i = 1; i <= n_; ++i)
            for (int j = 1; j <= n_; ++j)
                matAt(q.data(), kNumSmall, i, j) = sq_[i] * sq_[j] * fij[i][j] + (i == j ? 1 : 0);
        double lam = 0;
        int code = 0;
        std::string msg;
        MINEIGEN(n_, q.data(), u_.data() + 1, lam, code, msg);
        return lam;
    }

    // The temperature at which density d lies on the limit of stability; t is the start.
    bool temperatureAt(double d, double& t) {
        for (int it = 0; it < 60; ++it) {
            const double h = 1e-4;
            const double l0 = lambda(t, d);
            const double slope = (lambda(t + h, d) - l0) / h;
            if (!(std::fabs(slope) > 0)) return false;
            const double step = std::clamp(-l0 / slope, -0.05 * t, 0.05 * t);
            t += step;
            if (!(t > 0)) return false;
            if (std::fabs(step) < 1e-8 * t) {
                lambda(t, d);  // the eigenvector of the final temperature
                return true;
            }
        }
        return false;
    }

    // The cubic form along the eigenvector of the last eigenvalue, from the mole-number
    // perturbations z +- e sq u at fixed volume; two sizes extrapolated, which keeps both the
    // truncation error and the rounding noise of the second difference small.
    double cubic(double t, double d) {
        Vec f0{};
        derivs(t, d, z_, false, f0, nullptr);
        const double e = 4e-3;
        return (4 * cubicAt(t, d, f0, e) - cubicAt(t, d, f0, 2 * e)) / 3;
    }

    double cubicAt(double t, double d, const Vec& f0, double e) {
        Vec fx{}, m{}, x{};
        double s0 = 0;
        for (int k = -1; k <= 1; k += 2) {
            double msum = 0;
            for (int i = 1; i <= n_; ++i) {
                m[i] = std::fabs(z_[i] + k * e * sq_[i] * u_[i]);
                msum += m[i];
            }
            for (int i = 1; i <= n_; ++i) x[i] = m[i] / msum;
            derivs(t, d * msum, x.data(), false, fx, nullptr);
            for (int i = 1; i <= n_; ++i)
                if (z_[i] > 0) s0 += sq_[i] * u_[i] * (SLOG(m[i] / z_[i]) + fx[i] - f0[i]);
        }
        return s0 / (e * e) / 6;
    }

    const double* z_;
    int n_;
    Vec sq_{}, u_{};
};

}  // namespace

void CRTPNT(const double* z, double& t, double& p, double& d, int& errcode, std::string& errmsg) {
    if (refuseInputs("CRTPNT", {}, z, errcode, errmsg)) {
        setNotSet(t, p, d);
        return;
    }
    clearErr(errcode, errmsg);
    if (PURECMP(z) != 0) {
        fromCritp(z, t, p, d);
        return;
    }
    if (t <= 0 || t > 5000) fromCritp(z, t, p, d);
    double e = 1e-6;
    Attempt r = Attempt::Restart;
    for (;;) {
        r = newtonAttempt(z, e, t, p, d, errcode, errmsg);
        if (r == Attempt::Converged) return;
        if (r != Attempt::Restart || !(e < 0.099)) break;
        fromCritp(z, t, p, d);
        e *= 10;
    }
    // The pressure iteration gave up (or an iterate had no density root): search in (T, D)
    // from the CRITP estimate; only when that fails too does the iteration's failure stand.
    double tc = 0, pc = 0, dc = 0;
    fromCritp(z, tc, pc, dc);
    if (TvCritical(z).solve(tc, dc)) {
        PRESTD(tc, dc, z, pc);
        if (pc > 0) {
            t = tc;
            p = pc;
            d = dc;
            clearErr(errcode, errmsg);
            return;
        }
    }
    if (r != Attempt::Stop) RECERR(kErrNoConvergence, 0, "CRTPNT", "", 0, 0, 0, errcode, errmsg);
}

}  // namespace veltrix
