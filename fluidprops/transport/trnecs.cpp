// Extended corresponding states transport.
#include "transport/trnecs.h"

#include <algorithm>
#include <cmath>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/keptstate.h"
#include "core/trnlims.h"

#include "eos/idealgas.h"
#include "eos/tdprops.h"

#include "fluidfile/trncoef.h"

#include "critical/critp.h"

#include "transport/conftd.h"
#include "transport/etapure.h"
#include "transport/modelcode.h"
#include "transport/tcxcrit.h"
#include "transport/tcxpure.h"
#include "transport/trnprp.h"

namespace veltrix {

namespace {

// Per-call work of the method, components 1..20: shape ratios f (temperature) and h
// (reference density over component density), effective molar masses, dilute-gas
// viscosities and the translational and internal dilute conductivities.
// depth counts the calls in progress: the enhancement routines enter the method again for
// their viscosity, and a call beyond kMaxEcsDepth is refused with error 557.
struct EcsworkArea {
    PerComp<double> f{}, h{}, wmstar{}, eta0{}, lamtr{}, lamint{};
    int depth = 0;
};
EcsworkArea ECSWORK;

// The viscosity last computed by the method or by the enhancement routines, which read it
// as the fluid's viscosity.
struct EnhviscArea {
    double eta = 0;
};
EnhviscArea ENHVISC;

}  // namespace

double& ecsViscosity() { return ENHVISC.eta; }
double ecsShapeF(int i) { return ECSWORK.f[static_cast<std::size_t>(i)]; }
double ecsShapeH(int i) { return ECSWORK.h[static_cast<std::size_t>(i)]; }
int ecsDepth() { return ECSWORK.depth; }
void setEcsDepth(int depth) { ECSWORK.depth = depth; }
void resetEcswork() {
    ECSWORK = {};
    ENHVISC = {};
}
const KeptState keptEcswork("ECSWORK, ENHVISC", resetEcswork);

namespace {

// A status with the inserts of its record, so that it can be worded after the inner
// messages were suppressed.
struct Status {
    int num = 0;
    bool recorded = false;
    int ins = 0, nname = 0, nextra = 0;
    std::string name, extra;
    double v1 = 0, v2 = 0, v3 = 0;
};

Status capture(int num) {
    Status s;
    s.num = num;
    const ErrStateArea& e = ERRSTATE;
    if (num != 0 && e.ierrnum == num) {
        s.recorded = true;
        s.ins = e.ierrint;
        s.name = e.herrname;
        s.extra = e.herrextra;
        s.nname = e.nerrname;
        s.nextra = e.nerrextra;
        s.v1 = e.errval1;
        s.v2 = e.errval2;
        s.v3 = e.errval3;
    }
    return s;
}

Status record(int num, int ins, std::string_view name) {
    int ec = 0;
    std::string em;
    RECERR(num, ins, name, "", 0, 0, 0, ec, em);
    return capture(num);
}

void word(const Status& s, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    if (s.num == 0) return;
    if (s.recorded)
        RECERR(s.num, s.ins, s.name, s.extra, s.v1, s.v2, s.v3, errcode, errmsg, s.nname, s.nextra);
    else
        errcode = s.num;
}

// A viscosity model of closed form: its value has no status to give and reads no state, so a
// probe of it that is made for its status alone can be left out.
bool closedForm(const std::string& code) {
    const Code3 c(code);
    return c == "VS1" || c == "VS2" || c == "VS3" || c == "VS5" || c == "VS6";
}

// Lennard-Jones parameter of the reference fluid: its corresponding-states block, or its
// viscosity block when it has none of its own.
double refSigma(int r) {
    const double s = ECSTRN.s[r].sigma;
    return s != 0 ? s : ETACOEF.s[r].etasigma;
}
double refEps(int r) {
    const double e = ECSTRN.s[r].epsk;
    return e != 0 ? e : ETACOEF.s[r].etaeps;
}

struct Outcome {
    double eta = kNotComputed, tcx = kNotComputed;
    Status st;
};

// The method itself; runs with inner messages suppressed. Without withTcx the viscosity
// alone: the conductivity part and its statuses are left out, the viscosity the same.
Outcome compute(double t, double d, const double* x, bool withTcx) {
    Outcome out;
    const int k = PURECMP(x);
    const int n = std::clamp(MIXSEL.numcomp, 1, kMaxComp);
    const FluidkArea& fk = FLUIDK;
    EcsworkArea& w = ECSWORK;
    TrnpartsArea& tp = trnParts();
    const TrnswitchArea& sw = trnSwitches();
    // The message buffer of every inner call: their texts are never read (a status is taken
    // from the error record), and one buffer is blanked in place where each would be made.
    std::string sm;

    auto rangeCheck = [&]() {
        if (k <= 0) return;
        const ModelLimits& lim = TRNLIMS.ecs[k];
        if (t < lim.tmin || t > 1.5 * lim.tmax || d > lim.dmax) out.st = record(kErrEcsInputsRange, 0, " ");
    };
    auto failureF = [&]() {
        out.st = record(kWarnEcsNoConvergence, 0, "TRNECS");
        rangeCheck();
        return out;
    };

    if (t < 0 || d < 0) {
        rangeCheck();
        return out;
    }
    for (int i = 1; i <= kMaxComp; ++i) w.f[i] = w.h[i] = w.wmstar[i] = 0;

    const int r = (k > 0 && MIXSEL.numcomp > 1) ? k + kMaxComp : kMaxSlot;
    if (fk.wmas[r] == 0) {
        out.st = record(kErrRefFluidNoTransport, 0, "TRNECS");
        return out;
    }
    for (int i = 1; i <= ncomp(); ++i) {
        if (!sw.leta) tp.eta0[i] = tp.etab[i] = tp.etar[i] = tp.etac[i] = 0;
        if (!sw.ltcx) tp.tcx0[i] = tp.tcxr[i] = tp.tcxc[i] = 0;
    }

    // System mapping.
    EcsMapResult sys;  // f, h 0: the conformal solve takes no start of the caller's
    ECSMAP({.mode = 1, .k = k, .t = t, .d = d, .x = x, .r = r}, sys);
    sm = sys.errmsg;
    if (sys.errcode == 555) return failureF();
    Status smap;
    if (std::fabs(sys.t0) > 1e6) smap = capture(sys.errcode);
    double t0 = sys.t0, rho0 = sys.rho0, ar = sys.ar, z = sys.z;
    const double f = sys.f, h = sys.h;
    if (std::fabs(t0) < 0.01 || std::fabs(t0) > 1e50 || std::fabs(f) > 1e50) return failureF();
    // The enhancement's values at (T, D) itself, while the equation still holds the state the
    // system map evaluated.
    const TcxThermo enhancementAt = withTcx ? TCXM1CSTATE(t, d, x) : TcxThermo{};

    double tr = 0, dr = 0;
    if (k > 0) {
        w.f[k] = f;
        w.h[k] = h;
        tr = t / fk.tcrit[k];
        dr = d / fk.dcrit[k];
        rho0 *= ECSPSI(k, tr, dr);
    } else {
        double tcx = 0, pcx = 0, dcx = 0;
        int ec = 0;
        CRTAVG(1, x, tcx, pcx, dcx, ec);
        for (int i = 1; i <= n; ++i) {
            if (!(x[i] > 0)) continue;
            ConformalPoint ci{
                .t0 = t * fk.tcrit[i] / tcx, .rho0 = d * fk.dcrit[i] / dcx, .out1 = w.f[i], .out2 = w.h[i]};
            const double fd = f * fk.tcrit[i] / tcx, hd = h * dcx / fk.dcrit[i];
            CONFTDKEPT({.r = i, .flag = 1, .art = ar, .zt = z, .t = t, .d = d, .b = f, .c = h, .d1 = fd, .d2 = hd}, ci);
            w.f[i] = ci.out1;
            w.h[i] = ci.out2;
            sm = ci.errmsg;
            if (ci.t0 < 0.1) return failureF();
            if (z > 0.3 && t > tcx) {
                if (t > 1000) {
                    w.f[i] = fd;
                    w.h[i] = hd;
                } else {
                    w.f[i] = fd + (fd - w.f[i]) * (t - 1000) / (1000 - tcx);
                    w.h[i] = hd + (hd - w.h[i]) * (t - 1000) / (1000 - tcx);
                }
                smap = Status{};
            }
        }
    }

    // Lennard-Jones parameters of the components, by their modes.
    const double sigr = refSigma(r), epsr = refEps(r);
    for (int i = 1; i <= n; ++i) {
        if (!(x[i] > 0) && i != k) continue;
        EcsTransport& e = ECSTRN.s[i];
        if (e.ljmode == 0) {
            e.epsk = epsr * fk.tcrit[i] / fk.tcrit[r];
            e.sigma = sigr * std::cbrt(fk.dcrit[r] / fk.dcrit[i]);
        } else if (e.ljmode == 2) {
            e.epsk = epsr * w.f[i];
            e.sigma = sigr * std::cbrt(w.h[i]);
        }
    }

    // A component's map onto its own reference gives its viscosity and conductivity parts
    // together: the conductivity loop takes the part the viscosity loop mapped (the same
    // state, the same call).
    PerComp<double> mappedLam{};
    PerComp<bool> mapped{};
    // h_i^(2/3) of each component, for both loops (0: not formed).
    PerComp<double> h23{};
    auto h23of = [&](int i) {
        if (h23[i] == 0) h23[i] = std::pow(w.h[i], 2.0 / 3.0);
        return h23[i];
    };

    // Residual viscosity of the reference fluid.
    Status seta;
    double etaR = 0;
    {
        int st = 0;
        ETAKEX(r, t0, rho0, etaR, st, sm);
        if (st != 0) seta = capture(st);
        if (etaR <= -1000) {
            if (seta.num == 0) seta = record(kWarnEcsRefRegion, 0, " ");
            etaR = 0;
        }
    }

    const double mr = fk.wmas[r];
    double eta0k = 0;
    if (k > 0) {
        const double mk = fk.wmas[k];
        const double feta = std::sqrt(w.f[k] * mk / mr) / std::pow(w.h[k], 2.0 / 3.0);
        eta0k = ETADGAS(k, 0, 0, t);
        w.eta0[k] = eta0k;
        out.eta = eta0k + feta * etaR;
        ENHVISC.eta = out.eta;
        if (!sw.leta && k <= kMaxComp) {
            tp.eta0[k] = eta0k;
            tp.etab[k] = 0;
            tp.etar[k] = feta * etaR;
            tp.etac[k] = 0;
        }
    } else {
        double p2 = 0, sdum = 0, ldum = 0;
        for (int i = 1; i <= n; ++i) {
            if (!(x[i] > 0)) continue;
            if (f <= 0 || w.h[i] <= 0) return failureF();
            const double ti = t * w.f[i] / f, di = h * d / w.h[i];
            double etaRi = 0;
            int st = 0;
            auto take = [&]() {
                if (st > 0 || (st < 0 && seta.num == 0)) seta = capture(st);
            };
            if (Code3(MODCODES.eta[i]).startsEc()) {
                const double tri = SDIVBIG(t * w.f[i], f * fk.tcrit[i]);
                const double dri = SDIVBIG(h * d, w.h[i] * fk.dcrit[i]);
                const double psi = ECSPSI(i, tri, dri);
                const ModelLimits& lr = TRNLIMS.ecs[r];
                const ModelLimits& li = TRNLIMS.ecs[i];
                t0 = std::max({lr.tmin, li.tmin, t0});
                if (!closedForm(MODCODES.eta[r])) {
                    double probe = 0;
                    ETAKEX(r, t0, std::min({lr.dmax, li.dmax, h * d * psi}), probe, st, sm);
                    take();
                }
                EcsMapResult own{.etar = etaRi, .lamr = mappedLam[i], .t0 = t0, .rho0 = rho0};
                ECSMAP({.mode = 0, .k = i, .t = ti, .d = di, .x = x, .r = kMaxComp + i, .withLam = withTcx}, own);
                etaRi = own.etar;
                mappedLam[i] = own.lamr;
                st = own.errcode;
                sm = own.errmsg;
                t0 = own.t0;
                rho0 = own.rho0;
                ar = own.ar;
                z = own.z;
                if (st == 555) return failureF();
                mapped[i] = true;
            } else {
                // The component's own viscosity limits (MODLIMS's for a model that is not
                // corresponding states') bound the state; a range status is not read.
                const ModelLimits& own = TRNLIMS.eta[i];
                ETAKEX(i, std::max(ti, own.tmin), std::min(di, own.dmax), etaRi, st, sm);
                take();
            }
            if (std::fabs(etaR) < 1e-20 && d > 1e-4) return failureF();
            etaRi = std::max(1e-12, etaRi);
            etaR = std::max(1e-6, etaR);
            p2 = h23of(i) / std::sqrt(w.f[i]) * etaRi / etaR;
            ECSMIX(3, r, i, di, x, w.wmstar.data(), w.f.data(), w.h.data(), p2, w.eta0.data(), w.lamtr.data(),
                   w.lamint.data(), sdum, ldum);
        }
        double s = 0, lam0 = 0;
        ECSMIX(1, r, 0, 0, x, w.wmstar.data(), w.f.data(), w.h.data(), p2, w.eta0.data(), w.lamtr.data(),
               w.lamint.data(), s, lam0);
        const double feta = s / (h * h * std::sqrt(mr));
        const double eta0 = ETAMIX0(t, x);
        if (std::fabs(eta0) < 1e-20) return failureF();
        t0 = t / f;
        out.eta = eta0 + feta * etaR;
        ENHVISC.eta = out.eta;
        rho0 = h * d;
    }

    Status stcx;
    auto finish = [&](const Status& last) {
        out.st = last;
        if (seta.num != 0) {
            out.st = seta;
            out.eta = kNotComputed;
        }
        if (stcx.num > 0) {
            out.tcx = kNotComputed;
            if (out.st.num <= 0) out.st = stcx;
        }
        if (smap.num != 0) {
            out.st = smap;
            out.eta = out.tcx = kNotComputed;
        }
        rangeCheck();
        return out;
    };
    if (!withTcx) return finish(Status{});

    // Thermal conductivity. A reference fluid without a conductivity model of its own gives
    // no conductivity at all, not just the dilute-gas part.
    auto refBackground = [&](double tt, double dd) {
        int st = 0;
        double v = 0;
        TCXKB(r, tt, dd, v, st, sm);
        if (st > 0) stcx = capture(st);
        return v;
    };
    if (k > 0) {
        const double mk = fk.wmas[k];
        rho0 = ECSCHI(k, tr, dr) * d * w.h[k];
        const double lamR = refBackground(t0, rho0);
        const double fint = ECSFINT(k, t);
        const double cp0 = CPIDK(k, t);
        const double lambda0 = 0.03117922425 * eta0k / mk + fint * eta0k / mk * (cp0 - 20.7861495);
        const double flam = std::sqrt(w.f[k] * mr / mk) / std::pow(w.h[k], 2.0 / 3.0);
        out.tcx = lambda0 + flam * lamR;
        if (!sw.ltcx && k <= kMaxComp) {
            tp.tcx0[k] = lambda0;
            tp.tcxr[k] = flam * lamR;
        }
    } else {
        const double lamR = std::max(1e-16, refBackground(t0, rho0));
        double p2 = 0, sdum = 0, ldum = 0;
        for (int i = 1; i <= n; ++i) {
            if (!(x[i] > 0)) continue;
            if (f <= 0 || w.h[i] <= 0) return failureF();
            const double ti = t * w.f[i] / f, di = h * d / w.h[i];
            const double mi = fk.wmas[i];
            w.eta0[i] = ETADGAS(i, 0, 0, t);
            const double fint = ECSFINT(i, t);
            w.lamint[i] = (CPIDK(i, t) - 20.7861495) * fint * w.eta0[i] / mi;
            double lamRi = 0;
            int st = 0;
            if (Code3(MODCODES.tcx[i]).startsEc()) {
                w.lamtr[i] = 0.124716897 * w.eta0[i] / (4 * mi);
                if (mapped[i]) {
                    lamRi = mappedLam[i];
                } else {
                    EcsMapResult own{.lamr = lamRi, .t0 = t0, .rho0 = rho0};
                    ECSMAP({.mode = 0, .k = i, .t = ti, .d = di, .x = x, .r = kMaxComp + i}, own);
                    lamRi = own.lamr;
                    st = own.errcode;
                    sm = own.errmsg;
                    t0 = own.t0;
                    rho0 = own.rho0;
                    ar = own.ar;
                    z = own.z;
                    if (st == 555) return failureF();
                }
            } else {
                double l0 = 0;
                TCXK0(i, t, l0, st, sm);
                w.lamtr[i] = l0 - w.lamint[i];
                TCXKB(i, ti, di, lamRi, st, sm);
            }
            lamRi = std::max(1e-16, lamRi);
            p2 = lamR / lamRi * std::sqrt(w.f[i]) / h23of(i);
            ECSMIX(3, r, i, di, x, w.wmstar.data(), w.f.data(), w.h.data(), p2, w.eta0.data(), w.lamtr.data(),
                   w.lamint.data(), sdum, ldum);
        }
        double s = 0, lam0 = 0;
        ECSMIX(2, r, 0, 0, x, w.wmstar.data(), w.f.data(), w.h.data(), p2, w.eta0.data(), w.lamtr.data(),
               w.lamint.data(), s, lam0);
        out.tcx = std::sqrt(mr) * lamR * s / (h * h) + lam0;
    }

    // Critical enhancement.
    int ec = 0;
    double lamC = TCXM1C(t, d, x, enhancementAt, ec, sm);
    Status st13 = capture(ec);
    if (k == 0) {
        // The blend towards a component's own enhancement can turn negative away from its
        // pure-fluid end; an enhancement below 0 has no meaning.
        bool clipped = false;
        if (lamC < 0) {
            lamC = 0;
            clipped = true;
        }
        for (int i = 1; i <= n; ++i) {
            const Code3 c(MODCODES.tcxtk[i]);
            if (c == "NUL" || c == "TK3" || c == "TK6" || c == "TK7") continue;
            int st = 0;
            double u = 0;
            TCXKC(i, t, d, u, st, sm);
            if (st > 0) continue;
            lamC = 100 * ((x[i] - 0.99) * u + lamC * (1 - x[i]));
            if (lamC < 0) {
                lamC = 0;
                clipped = true;
            }
        }
        if (clipped && ec == 0) {
            ec = -562;
            st13 = record(kWarnCritEnhancementNegative, 0, "TRNECS");
        }
    }
    lamC = std::min(out.tcx, lamC);
    if (k > 0 && !sw.ltcx && k <= kMaxComp) tp.tcxc[k] = lamC;
    if (ec == -560)
        out.tcx = kNotComputed;
    else
        out.tcx += lamC;
    return finish(st13);
}

void run(double t, double d, const double* x, bool withTcx, double& eta, double& tcx, int& errcode,
         std::string& errmsg) {
    clearErr(errcode, errmsg);
    eta = tcx = kNotComputed;
    EcsworkArea& w = ECSWORK;
    // The enhancement routines come back here for their viscosity; a chain that keeps
    // coming back would never end.
    if (w.depth >= kMaxEcsDepth) {
        RECERR(kErrEcsNested, 0, "TRNECS", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    Outcome out;
    ++w.depth;
    {
        ErrQuiet quiet;
        out = compute(t, d, x, withTcx);
    }
    --w.depth;
    eta = out.eta;
    tcx = out.tcx;
    word(out.st, errcode, errmsg);
}

}  // namespace

void TRNECS(double t, double d, const double* x, double& eta, double& tcx, int& errcode, std::string& errmsg) {
    run(t, d, x, true, eta, tcx, errcode, errmsg);
}

void ECSETA(double t, double d, const double* x, double& eta, int& errcode, std::string& errmsg) {
    double tcx = 0;
    run(t, d, x, false, eta, tcx, errcode, errmsg);
}

}  // namespace veltrix
