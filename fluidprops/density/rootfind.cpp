#include "density/rootfind.h"

#include <cmath>

#include "veltrix.h"
#include "vxtypes.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/keptstate.h"
#include "core/libstate.h"

#include "eos/arfeq.h"
#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "critical/critp.h"

#include "ancillary/ancillary.h"
#include "ancillary/meltsubl.h"

#include "limits/ranges.h"

#include "density/tprho.h"

namespace veltrix {

namespace {

// The finder's own search state, started afresh by every call.
struct RootfindArea {
    RootStepWork work;
};
RootfindArea ROOTFINDWK;

}  // namespace

void resetRootfind() { ROOTFINDWK = {}; }
const KeptState keptRootfind("ROOTFINDWK", resetRootfind);

namespace {

constexpr int kLetE = 5, kLetH = 8, kLetP = 16, kLetS = 19;
constexpr double kLogTiny = -57.564627324851145;  // ln 1e-25: sublimation pressure far below

enum class Prop { hla, ela, sla, pva, pla, pma, psa, dla, dva, d1, d2, a, ml, ehs, p, bad };

Prop classify(std::string_view code, int iprop) {
    // The first three characters, blank-padded.
    char c[3] = {' ', ' ', ' '};
    for (std::size_t i = 0; i < 3 && i < code.size(); ++i) c[i] = code[i];
    static constexpr struct {
        const char* name;
        Prop prop;
    } kNamed[] = {{"HLA", Prop::hla}, {"ELA", Prop::ela}, {"SLA", Prop::sla}, {"PVA", Prop::pva}, {"PLA", Prop::pla},
                  {"PMA", Prop::pma}, {"PSA", Prop::psa}, {"DLA", Prop::dla}, {"DVA", Prop::dva}, {"D1 ", Prop::d1},
                  {"D2 ", Prop::d2},  {"A  ", Prop::a},   {"ML ", Prop::ml}};
    for (const auto& n : kNamed)
        if (c[0] == n.name[0] && c[1] == n.name[1] && c[2] == n.name[2]) return n.prop;
    if (iprop == kLetE || iprop == kLetH || iprop == kLetS) return Prop::ehs;
    if (iprop == kLetP) return Prop::p;
    return Prop::bad;
}

// Properties evaluated at the unperturbed temperature and the (perturbed) density.
bool variesDensity(Prop k) { return k == Prop::ehs || k == Prop::p || k == Prop::d1 || k == Prop::d2 || k == Prop::a; }

// Energy (5), enthalpy (8) or entropy (19) at (t, d); 0 for any other letter.
double energyAt(int letter, double t, double d, const double* z) {
    if (t <= 0) return 0;
    double p = 0, e = 0, h = 0, s = 0, g = 0;
    PEHSG(t, d, z, p, e, h, s, g);
    switch (letter) {
    case kLetE: return e;
    case kLetH: return h;
    case kLetS: return s;
    default: return 0;
    }
}

// Upper bounds of the two-phase region for the start values.
void twoPhaseBounds(int icomp, const double* z, double& t, double& p, double& d) {
    int ec = 0;
    std::string em;
    MAXT(z, t, p, d, ec, em);
    if (ec > 0) CRITP(z, t, p, d, ec, em);
    double tm = 0, pm = 0, dm = 0;
    MAXP(z, tm, pm, dm, ec, em);
    if (ec <= 0 && pm > 0 && pm > p) p = pm;
    if (icomp == 0) {
        // Without splines a mixture's two-phase region may reach well above the estimate.
        t *= 1.5;
        p *= 1.5;
    }
    if (t == 300 && (p <= 0 || d <= 0)) CRTAVG(1, z, t, p, d, ec, em);
}

// The iteration's tolerance is relaxed tenfold at fixed passes.
void relaxTolerance(double& tol, int pass) {
    for (int m : {12, 18, 24, 30, 35})
        if (m == pass) tol *= 10;
}

double forwardX(double u, int xform) {
    if (xform == 1) return std::log(u);
    if (xform == 2) return std::fabs(u) <= 1e-20 ? 1e20 : 1000 / u;
    return u;
}

double backX(double x, int xform) {
    if (xform == 1) return x > 20.72326 ? 1e9 : std::exp(x);
    if (xform == 2) return std::fabs(x) <= 1e-20 ? 1e20 : 1000 / x;
    return x;
}

double residualF(double r, double w, int fform) {
    if (fform == 1) {
        const double q = std::fabs(w) <= 1e-20 ? 1e20 : r / w;
        return SLOG(q);
    }
    if (fform == 2) return std::fabs(r - w) <= 1e-20 ? 1e20 : 1000 / (r - w);
    return r - w;
}

// One step of the search on the transformed variable: the floors of the logarithmic residual,
// the transforms, ROOTSTEP and back. The new u; measure is the residual.
[[gnu::always_inline]] inline double transformedStep(double u, double r, double target, int xform, int fform, int& mode,
                                                     RootStepWork& w, int n, double& measure) {
    double wt = target;
    if (fform == 1) {
        if (wt <= 1e-100) {
            wt = 1e-100;
            if (r <= 1e-100) r = 1e-100;
        } else if (r <= 1e-100) {
            r = 1e-100;
        }
    }
    if (u <= 0) u = 300;
    w.x[1] = forwardX(u, xform);
    w.f[1] = residualF(r, wt, fform);
    double x = w.x[1];
    ROOTSTEP(mode, 0, 22, w, x, n);
    x = backX(x, xform);
    if (mode == 1) x *= 1.01;
    mode = 1234;
    measure = w.f[1];
    return x;
}

// The passes of ROOTFIND for a single component's ancillary line in T alone (no derivative,
// no density): the same steps on the same iterates, without the general evaluation's
// dispatch and with the variable and residual forms fixed. True on convergence.
template <int xform, int fform>
bool ancillaryPasses(const AncLine& line, double target, double shift, double t0, int mode, double& tol,
                     RootStepWork& w, double& t, double& value, int& errcode, std::string& errmsg) {
    for (int n = 1; n <= 50; ++n) {
        if (errcode != 0) clearErr(errcode, errmsg);
        value = ancValue(line, t, errcode, errmsg);
        double measure = 0;
        const double unew = transformedStep(t - shift, value, target, xform, fform, mode, w, n, measure);
        if (unew + shift < 0.1)
            t = t0 + 5.0 * n * ((n % 2 == 0) ? 1 : -1);
        else
            t = unew + shift;
        relaxTolerance(tol, n);
        if (unew > 0 && std::fabs(measure / (unew + shift)) < tol) return true;
    }
    return false;
}

}  // namespace

void ROOTFIND(std::string_view code, int iprop, int iprop2, double target, const double* z, int /*phase*/, int nderiv,
              int tvar, int start, int xform, int fform, double& t, double& d, double& value, int& errcode,
              std::string& errmsg) {
    clearErr(errcode, errmsg);
    double tol = 1e-10;
    int mode = 1;
    const double t0 = t;
    double shift = 0;

    const int ic = PURECMP(z);
    const Prop kind = classify(code, iprop);
    // An input no evaluation can answer would otherwise run every pass and end as a
    // convergence failure; it is reported as the invalid input it is, at once.
    if (kind == Prop::bad) {
        RECERR(kErrInvalidInput, 0, "ROOTFIND", code, 0, 0, 0, errcode, errmsg, 8, static_cast<int>(code.size()));
        return;
    }

    double tc = 0, pc = 0, dc = 0;
    const std::string_view c3 = rtrim(code.substr(0, std::min<std::size_t>(code.size(), 3)));
    const bool ancCode = iprop == 0 && c3.size() == 3 && c3[2] == 'A';
    // A single component's two-phase bounds are its stored critical point, read without a
    // trace: when the averaged point replaces them there is nothing to compute.
    if (!ancCode || ic == 0) twoPhaseBounds(ic, z, tc, pc, dc);
    if (ancCode) {
        // Rule 1 records nothing; the message, cleared above, stays blank without its text.
        int ec = 0;
        CRTAVG(1, z, tc, pc, dc, ec);
    }
    // Only the melting and sublimation searches read the lowest temperature of the equation;
    // a single component's limits are read without a trace, a mixture's leave the reducing
    // values behind, so those are always asked for.
    double tlow = 0;
    if (start == 3 || start == 4 || kind == Prop::pma || ic == 0) {
        double tmax = 0, dmax = 0, pmax = 0;
        MODLIMS("EOS", z, tlow, tmax, dmax, pmax);
    }

    RootStepWork& w = ROOTFINDWK.work;
    double* X = w.x.data();
    double* F = w.f.data();
    double xs = 0;
    ROOTSTEP(0, 0, 0, w, xs, 0);

    FluidkArea& k = FLUIDK;
    const int water = (ic > 0 && (k.ifluidid[ic] == 1 || k.ifluidid[ic] == 3)) ? k.ifluidid[ic] : 0;
    auto iceLine = [water](double& tt, double& phigh, double& plow) {
        if (water == 1)
            ICEH2O(tt, phigh, plow);
        else
            ICED2O(tt, phigh, plow);
    };
    double iceC = 0;  // pressure at the lowest point of the built-in ice line

    bool seeded = true;
    double x0 = 0, f0 = 0;
    switch (start) {
    case 1:
        x0 = tc;
        f0 = pc + 1e-8;
        break;
    case 11:
    case 12:
        x0 = tc;
        f0 = dc + 1e-8;
        break;
    case 21:
        x0 = tc;
        f0 = energyAt(iprop, tc, dc, z);
        break;
    case 3: {
        shift = tlow;
        if (water != 0) {
            double tt = kIceLowest, plow = 0;
            iceLine(tt, iceC, plow);
            if (std::fabs(target - iceC) <= 1e-10) {
                t = tlow;
                errcode = 0;
                return;
            }
        }
        X[1] = 1e5;
        F[1] = 1e15;
        if (water != 0 && iceC > target) {
            X[1] = k.ttpn[ic] - tlow;
            F[1] = k.ptpn[ic] - target;
        }
        double xr = X[1];
        ROOTSTEP(1, 0, 0, w, xr, 0);
        x0 = 0;
        if (water != 0)
            f0 = iceC;
        else
            f0 = target < 1e-8 ? 0.9999999999 * target : 1e-8;
        break;
    }
    case 4: {
        X[1] = 1000;
        F[1] = kLogTiny;
        double xr = X[1];
        ROOTSTEP(1, 0, 0, w, xr, 0);
        if (ic == 0) {
            x0 = tlow;
            SUBLMIX(x0, z, f0, errcode, errmsg);
        } else {
            x0 = k.tmeos[ic];
            if (k.dtpv[ic] < 1e-15) {
                double ps = 0, dl = 0, dv = 0;
                double xl[kMaxComp + 1] = {}, yv[kMaxComp + 1] = {};
                SATT(x0, z, kphVapour, ps, dl, dv, xl, yv, errcode, errmsg);
                if (errcode <= 0) {
                    k.dtpv[ic] = dv;
                    if (MIXSEL.lppf[ic] == 1) SATT(x0, z, kphLiquid, ps, dl, dv, xl, yv, errcode, errmsg);
                    k.dtpn[ic] = dl;
                    k.ptpn[ic] = ps;
                } else {
                    k.dtpv[ic] = 1e-10;
                }
            }
            f0 = k.ptpn[ic];
        }
        if (f0 < target) f0 = 1.0000000001 * target;
        break;
    }
    default: seeded = false; break;
    }
    if (seeded) {
        double wt = target;
        if (fform == 1) {
            if (wt <= 1e-100) wt = 1e-100;
            if (f0 <= 1e-100) f0 = 1e-100;
        }
        if (xform > 0 && x0 <= 1e-100) x0 = 1e-100;
        X[1] = forwardX(x0, xform);
        if (fform == 1) {
            const double q = f0 / wt;
            F[1] = q > 0 ? std::log(q) : q;
        } else {
            F[1] = residualF(f0, wt, fform);
        }
        double xr = X[1];
        ROOTSTEP(1, 0, 22, w, xr, 0);
        t *= 0.99;
        mode = 1234;
    }

    // A single component's ancillary line is looked up once, not on every evaluation. The
    // component routine clears the codes before it reports; here they are blank whenever
    // errcode is 0 (only these evaluations touch them after the seeds below kind 3), so only a
    // reported error needs clearing.
    AncLine line;
    bool direct = false;
    if (ic > 0 && start != 3 && start != 4) {
        direct = true;
        switch (kind) {
        case Prop::pva: line = ancLine(AncKind::Pressure, ic); break;
        case Prop::pla: line = ancLine(AncKind::Pressure, -ic); break;
        case Prop::dla: line = ancLine(AncKind::Liquid, ic); break;
        case Prop::dva: line = ancLine(AncKind::Vapour, ic); break;
        default: direct = false; break;
        }
    }

    const bool formsFixed = (xform == 2 && fform == 1) || (xform == 0 && fform == 0);
    if (direct && nderiv == 0 && tvar == 1 && formsFixed) {
        const bool done = xform == 2
                              ? ancillaryPasses<2, 1>(line, target, shift, t0, mode, tol, w, t, value, errcode, errmsg)
                              : ancillaryPasses<0, 0>(line, target, shift, t0, mode, tol, w, t, value, errcode, errmsg);
        if (done) return;
        RECERR(kErrNoConvergence, 0, "ROOTFIND", "", 0, 0, 0, errcode, errmsg);
        t = 300;
        return;
    }

    // The property of the code at a (perturbed) state; D-codes take the caller's T.
    auto evaluate = [&](double tt, double& dd) -> double {
        if (direct) {
            if (errcode != 0) clearErr(errcode, errmsg);
            return ancValue(line, tt, errcode, errmsg);
        }
        double v = value;
        const double te = variesDensity(kind) ? t : tt;
        double pr = 0, e = 0, h = 0, s = 0, g = 0;
        switch (kind) {
        case Prop::hla:
        case Prop::ela:
        case Prop::sla:
            DLSATMIX(te, z, dd, errcode, errmsg);
            PEHSG(te, dd, z, pr, e, h, s, g);
            v = kind == Prop::hla ? h : (kind == Prop::ela ? e : s);
            break;
        case Prop::ehs: v = energyAt(iprop, te, dd, z); break;
        case Prop::p: PRESTD(te, dd, z, v); break;
        case Prop::pva: PSATMIX(te, z, v, errcode, errmsg); break;
        case Prop::pla: PSATK(-ic, te, v, errcode, errmsg); break;
        case Prop::pma:
            if (water != 0 && iceC > target) {
                double tt2 = te, phigh = 0, plow = 0;
                iceLine(tt2, phigh, plow);
                v = plow;
            } else {
                MELTT(te, z, v, errcode, errmsg);
            }
            break;
        case Prop::psa: SUBLMIX(te, z, v, errcode, errmsg); break;
        case Prop::dla: DLSATMIX(te, z, v, errcode, errmsg); break;
        case Prop::dva: DVSATMIX(te, z, v, errcode, errmsg); break;
        case Prop::d1: DPDRHO(te, dd, z, v); break;
        case Prop::d2: D2PDRHO2(te, dd, z, v); break;
        case Prop::a: v = ARFEQ(1, 0, 0, tc / te, dd / dc); break;
        case Prop::ml: {
            double pm = 0;
            MELTT(te, z, pm, errcode, errmsg);
            TPRHO(te, pm, z, kphLiquid, 0, dd, errcode, errmsg);
            if (iprop2 == kLetP)
                v = pm;
            else if (iprop2 == kLetE || iprop2 == kLetH || iprop2 == kLetS)
                v = energyAt(iprop2, te, dd, z);
            else
                v = dd;
            break;
        }
        case Prop::bad:  // refused before the passes
            break;
        }
        return v;
    };

    constexpr double kStep = 1e-4;
    for (int n = 1; n <= 50; ++n) {
        if (kind == Prop::pma && water != 0 && iceC > target && t > k.ttpn[ic]) {
            t = (2.0 / 3.0) * k.ttpn[ic] + X[1] / 3;
            if (t < tlow) t = 0.95 * k.ttpn[ic] + 0.05 * X[1];
        }
        double vm = 0, vp = 0;
        if (nderiv > 0) {
            if (tvar == 1) {
                vm = evaluate(t - kStep, d);
                vp = evaluate(t + kStep, d);
            } else {
                double dm = d - kStep, dp = d + kStep;
                vm = evaluate(t, dm);
                vp = evaluate(t, dp);
            }
        }
        value = evaluate(t, d);
        double r = value;
        if (nderiv == 1)
            r = (vp - vm) / (2 * kStep);
        else if (nderiv >= 2)
            r = (vp + vm - 2 * value) / (kStep * kStep);

        double u = tvar == 1 ? t - shift : d;
        double unew = 0, measure = 0;
        if (kind == Prop::p) {
            double p1 = 0, p2 = 0;
            DPDRHO(t, d, z, p1);
            D2PDRHO2(t, d, z, p2);
            const double dr = r - target;
            double s = 0;
            if (dr != 0) {
                const double den = SDIVBIG(p2, 2 * p1) - p1 / dr;
                s = SDIVBIG(1, den);
                if (std::fabs(s) > 1) s = -SDIVBIG(dr, p1);
            }
            unew = u + s;
            measure = s;
        } else {
            unew = transformedStep(u, r, target, xform, fform, mode, w, n, measure);
        }

        if (tvar == 0) {
            d = unew;
            if (unew > 100) measure = 1e6;
        } else if (unew + shift < 0.1) {
            t = t0 + 5.0 * n * ((n % 2 == 0) ? 1 : -1);
        } else {
            t = unew + shift;
        }
        relaxTolerance(tol, n);
        if (unew > 0 && std::fabs(measure / (unew + shift)) < tol) return;
    }
    RECERR(kErrNoConvergence, 0, "ROOTFIND", "", 0, 0, 0, errcode, errmsg);
    if (tvar == 1) t = 300;
}

}  // namespace veltrix
