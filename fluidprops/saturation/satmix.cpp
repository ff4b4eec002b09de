#include "saturation/satmix.h"

#include <algorithm>
#include <cmath>

#include "vxphase.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/keptstate.h"
#include "core/numutil.h"
#include "core/satstate.h"

#include "eos/ardispatch.h"
#include "eos/fugacity.h"
#include "eos/pressure.h"

#include "critical/bounding.h"
#include "critical/critp.h"

#include "limits/ranges.h"

#include "density/satguess.h"
#include "density/tprho.h"

namespace veltrix {

namespace {

// Work data of the substitution iterations, overwritten by every call.
struct SatmixArea {
    RootStepWork satt;  // pressure records of SATT's iteration
    RootStepWork satp;  // temperature records of SATP's iteration
    PerComp<double> ys{}, yprev{}, ffeed{}, finc{};
};
SatmixArea SATMIXWK;

}  // namespace

const RootStepWork& sattPressureRecords() { return SATMIXWK.satt; }

namespace {

void copyComp(double* to, const double* from) {
    for (int i = 1; i <= ncomp(); ++i) to[i] = from[i];
}

// The feed density's phase: the sign of the caller's kind forces or opens the side; the line
// kinds (answered by the vapour-liquid state) pass as they are.
int feedPhase(int kph) { return std::abs(kph) > kphVapour ? std::abs(kph) : -kph; }

}  // namespace

void resetSatmix() { SATMIXWK = {}; }
const KeptState keptSatmix("SATMIXWK", resetSatmix);

void mixLnFugacity(double t, double d, const double* x, double* lnf, double* dd, double* dt, double* p) {
    const int n = ncomp();
    double tr0 = 0, dr0 = 0;
    REDPAR(x, tr0, dr0);
    const double tau = tr0 / t, del = d / dr0;
    // n alphar = (1 + h) alphar(tau(h), delta(h), x(h)) for h moles of component i added to
    // one mole in the same volume; its h-derivative splits into the tau and delta parts, taken
    // exactly at the state, and the change of alphar with x at fixed tau and delta, which the
    // models evaluate from the terms they already hold for that state. The D and T
    // derivatives follow the same split one order up.
    const double a00 = ARDERV(0, 0, tau, del, x);
    const double a10 = ARDERV(1, 0, tau, del, x);
    const double a01 = ARDERV(0, 1, tau, del, x);
    const double a11 = dd || dt ? ARDERV(1, 1, tau, del, x) : 0;
    const double a02 = dd ? ARDERV(0, 2, tau, del, x) : 0;
    const double a20 = dt ? ARDERV(2, 0, tau, del, x) : 0;
    PerComp<double> xh{};
    struct Moved {
        double tr, dr, a00, a01, a10;
    };
    auto moved = [&](int i, double h) {
        for (int j = 1; j <= n; ++j) xh[j] = x[j] / (1 + h);
        xh[i] = (x[i] + h) / (1 + h);
        Moved m{0, 0, 0, 0, 0};
        REDPAR(xh.data(), m.tr, m.dr);
        m.a00 = ARDERV(0, 0, tau, del, xh.data());
        if (dd) m.a01 = ARDERV(0, 1, tau, del, xh.data());
        if (dt) m.a10 = ARDERV(1, 0, tau, del, xh.data());
        return m;
    };
    SETRGAS(x);
    const double rt = FLUIDK.r * t;
    if (p) *p = d * rt * (1 + a01);
    for (int i = 1; i <= n; ++i) {
        lnf[i] = 0;
        if (dd) dd[i] = 0;
        if (dt) dt[i] = 0;
        if (!(x[i] > 0)) continue;
        const double h = std::min({1e-3, 0.5 * x[i], 0.5 * (1 - x[i])});
        if (!(h > 0)) continue;
        const Moved p1 = moved(i, h), m1 = moved(i, -h), p2 = moved(i, h / 2), m2 = moved(i, -h / 2);
        auto rich = [&](double Moved::*f) {
            const double c1 = (p1.*f - m1.*f) / (2 * h), c2 = (p2.*f - m2.*f) / h;
            return (4 * c2 - c1) / 3;
        };
        const double g = rich(&Moved::tr) / tr0, k = 1 - rich(&Moved::dr) / dr0;
        lnf[i] = std::log(x[i] * d * rt) + a00 + a10 * g + a01 * k + rich(&Moved::a00);
        if (dd) dd[i] = (1 + a01 + a11 * g + (a01 + a02) * k + rich(&Moved::a01)) / d;
        if (dt) dt[i] = (1 - (a10 + (a10 + a20) * g + a11 * k + rich(&Moved::a10))) / t;
    }
    SETRGAS(x);
}

void KSUBST(double* y, const double* ffeed, const double* finc, double tol, double& c, double& s, int& done,
            int& errcode, std::string& errmsg) {
    errmsg = blankText();
    done = 0;
    errcode = 0;
    const int n = ncomp();
    PerComp<double> w{};
    for (int i = 1; i <= n; ++i) {
        if (!(y[i] > 0)) continue;
        w[i] = finc[i] > 1e-20 && ffeed[i] > 0 ? y[i] * ffeed[i] / finc[i] : 1e-4;
    }
    s = 0;
    for (int i = 1; i <= n; ++i) s += w[i];
    s = NZONE(s);
    if (!(s > 0) || s > 1e6) errcode = kErrPoorEstimate;
    double dsum = 0;
    for (int i = 1; i <= n; ++i) {
        w[i] /= s;
        dsum += std::fabs(y[i] - w[i]);
        y[i] = w[i];
    }
    if (dsum < tol || std::fabs(dsum - c) < 100 * tol) done = 1;
    c = dsum;
}

void satBound(int icomp, const double* z, double& tb, double& pb, double& db) {
    std::string m = blankText();
    int e = 0;
    CRITLKUP(icomp, z, tb, pb, db, e, m);
    if (icomp != 0) return;
    double tc = 0, pc = 0, dc = 0;
    CRITP(z, tc, pc, dc, e, m);
    if (e > 0) CRTAVG(1, z, tb, pb, db, e, m);
}

void SATDPAIR(double t, const double* x1, const double* x2, double& p, double& d1, double& d2, int& errcode,
              std::string& errmsg) {
    ErrQuiet quiet;
    errcode = 0;
    (void)errmsg;
    double tr = 0, pr = 0, dr = 0;
    satBound(PURECMP(x1), x1, tr, pr, dr);
    d1 = 1.1 * dr;
    d2 = 0.95 * dr;
    double p1 = 0, p1d = 0, p1dd = 0, p2 = 0, p2d = 0, p2dd = 0;
    auto eval = [t](const double* x, double d, double& pv, double& pd, double& pdd) {
        PRESTD(t, d, x, pv);
        DPDRHO(t, d, x, pd);
        D2PDRHO2(t, d, x, pdd);
    };
    for (int j = 1; j <= 30; ++j) {
        // Onto the dense branch: rising and convex pressure.
        for (int tr1 = 1; tr1 <= 100; ++tr1) {
            eval(x1, d1, p1, p1d, p1dd);
            if (d1 > 5 * dr) {
                if (tr1 > 10 && p1 > 1e5) break;
                d1 /= 3;
            } else if (p1d > 1e4 && std::fabs(p1) > 1.5 * pr) {
                // Far off on a stiff liquid branch: up from a stretched liquid, down from a
                // compressed one (raising the density there would only compress it further).
                d1 = p1 < 0 ? 1.3 * d1 : d1 / 1.05;
            } else if (p1dd < 0 || p1d < 0) {
                d1 *= 1.05;
            } else {
                break;
            }
        }
        // Onto the light branch: rising and concave pressure.
        for (int tr2 = 1; tr2 <= 100; ++tr2) {
            eval(x2, d2, p2, p2d, p2dd);
            if (std::fabs(p2d) > 1e5 && std::fabs(p2) > 1.5 * pr)
                d2 /= 1.6;
            else if (p2dd > 0 || p2d < 0)
                d2 *= 0.95;
            else
                break;
        }
        p = (p1 + p2) / 2;
        // Relative to |P|: a negative mean pressure is no match.
        if (SDIVBIG(std::fabs(p1 - p2), std::fabs(p)) < 1e-4) return;
        double dd1 = d1 / 20, dd2 = d2 / 10;
        if (std::fabs(p1 - p) > 1e-10 && std::fabs(p1d) > 1e-10) dd1 = 1 / (p1d / (p - p1) + p1dd / (2 * p1d));
        if (std::fabs(p2 - p) > 1e-10 && std::fabs(p2d) > 1e-10) dd2 = 1 / (p2d / (p - p2) + p2dd / (2 * p2d));
        if (std::fabs(dd2 / d2) > 0.5) dd2 = std::copysign(0.2, dd2);
        if (std::fabs(dd1 / d1) > 1) dd1 = std::copysign(1.0, dd1);
        if (j == 10 && std::fabs((d1 + dd1) - (d2 + dd2)) < 0.1) {
            d2 /= 2;
            d1 *= 2;
        } else {
            d1 += dd1;
            // A density stays positive.
            d2 = d2 + dd2 > 0 ? d2 + dd2 : d2 / 2;
        }
        if (j > 10 && p > 1e5 && std::fabs(p1 - p2) > 1e4) break;
    }
    errcode = 151;
}

int satTMixture(double t, const double* z, int kph, int k, double tb, double pb, double db, double& p, double& dl,
                double& dv, double* x, double* y) {
    // Without an equation for a component no pressure is a number to iterate on: the search
    // would run every step (its repairs too) to this end.
    if (!residualModelFor(z)) return kErrSatTNoConvergence;
    const int n = ncomp();
    SatmixArea& wk = SATMIXWK;
    std::string m = blankText();
    int e = 0;

    bool wide = false;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (std::fabs(FLUIDK.tcrit[i] - FLUIDK.tcrit[j]) > 100) wide = true;

    int ksf = 1, ksi = 1;  // density start flags of the feed and the incipient phase
    if (splinesFitted() == 1) {
        double tg = t, h = 0, s = 0;
        SATGUESS(k, 1, 0, 1, z, tg, p, dl, h, s, dv, x, e, m);
        if (k == kphVapour) SWAPD(dl, dv);
        copyComp(y, x);
    } else {
        KSATEST(k, t, p, z, x, y, e, m);
        ksf = ksi = 0;
    }
    p = std::min(p, 0.99 * pb);

    // Feed phase z with its density in dl; incipient phase y with its density in dv.
    const int ki = k == kphLiquid ? kphVapour : kphLiquid;
    const double u = k == kphLiquid ? 1.05 : 0.95, w = k == kphLiquid ? 1.02 : 0.98;
    if (k == kphVapour) {
        SWAPD(dl, dv);
        SWAPX(x, y);
    }
    copyComp(wk.ys.data(), y);
    double tol = 1e-8, blend = 0;
    RootStepWork& rw = wk.satt;
    {
        double x0 = p;
        ROOTSTEP(0, 0, 0, rw, x0, 0);
    }
    bool firstStep = true;
    int repairs = 0;
    const int phf = feedPhase(kph);
    auto repair = [&]() {
        // Equal-pressure densities of the two compositions in their roles.
        int er = 0;
        if (k == kphLiquid)
            SATDPAIR(t, z, y, p, dl, dv, er, m);
        else
            SATDPAIR(t, y, z, p, dv, dl, er, m);
        return er;
    };

    for (int no = 1; no <= 25; ++no) {
        TOLRELAX(tol, no, 8, 12, 15, 0, 0);
        TPRHO(t, p, z, phf, ksf, dl, e, m);
        ksf = 1;
        bool bad = e > 0;
        if (kph == kphLiquid && (dl < 0.5 * db || (no == 1 && dl < 1.2 * db))) bad = true;
        if (bad) {
            if (repairs < 5) {
                ++repairs;
                bad = repair() > 0;
            }
            if (bad) {
                p *= u;
                ksf = 0;
                continue;
            }
        }

        double c = 2, s = 1;
        int done = 0, fails = 0;
        bool abandon = false;
        FUGTD(t, dl, z, wk.ffeed.data(), e, m);
        for (int mi = 1; mi <= 50; ++mi) {
            copyComp(wk.yprev.data(), y);
            TPRHO(t, p, y, -ki, ksi, dv, e, m);
            bool found = e <= 0;
            if (found && mi > 1 && std::fabs(dv - db) < 1 && std::fabs(dl - db) > 10) {
                double d2 = dv / 2;
                int e2 = 0;
                TPRHO(t, p, y, -ki, 1, d2, e2, m);
                if (e2 <= 0 && std::fabs(d2 - dl) > 0.1) dv = d2;
            }
            if (!found || std::fabs(dl - dv) < 0.1) {
                // No distinct incipient phase at this pressure.
                if (++fails >= 15) {
                    abandon = true;
                    break;
                }
                ksi = 0;
                if (std::fabs(dl - dv) < 0.1 && wide) {
                    for (int i = 1; i <= n; ++i) y[i] = (blend * z[i] + wk.ys[i]) / (blend + 1);
                    blend += 0.2;
                }
                if (repair() > 0) return 124;
                FUGTD(t, dl, z, wk.ffeed.data(), e, m);
                if (std::fabs(dl - dv) < 0.1) {
                    abandon = true;
                    break;
                }
                continue;
            }
            ksi = 1;
            FUGTD(t, dv, y, wk.finc.data(), e, m);
            KSUBST(y, wk.ffeed.data(), wk.finc.data(), tol, c, s, done, e, m);
            if (done == 1) break;
            if (mi % 10 == 0)
                for (int i = 1; i <= n; ++i) y[i] = (y[i] + wk.yprev[i]) / 2;
        }
        if (abandon) {
            copyComp(y, wk.ys.data());
            p /= w;
            ksi = 0;
            continue;
        }

        rw.x[1] = p;
        rw.f[1] = 1 - s;
        double gp = 0;
        DPDTEMP(t, dv, y, gp);
        if ((gp <= 0 || gp > 1e10) && s > 20) return 124;
        if (std::fabs(1 - s) < tol && done == 1) {
            for (int i = 1; i <= n; ++i) x[i] = z[i];
            if (k == kphVapour) {
                SWAPD(dl, dv);
                SWAPX(x, y);
            }
            if (dv <= 0.99 * dl || std::fabs(x[1] - y[1]) >= 0.1) return 0;
            return t >= tb ? 121 : 124;
        }
        // The sum of K-weighted fractions grows with the bubble pressure over P and with P
        // over the dew pressure.
        double pe = k == kphLiquid ? p * s : p / s;
        ROOTSTEP(firstStep ? 1 : 1234, 0, 0, rw, pe, no);
        firstStep = false;
        p = pe;
    }
    if (k == kphVapour) {
        // The last iterate in the caller's roles.
        SWAPD(dl, dv);
        SWAPX(x, y);
    }
    return 124;
}

int satPMixture(double p, const double* z, int kph, bool startT, double tb, double pb, double db, double& t, double& dl,
                double& dv, double* x, double* y) {
    if (!residualModelFor(z)) return kErrSatPNoConvergence;  // as in satTMixture
    const int n = ncomp();
    SatmixArea& wk = SATMIXWK;
    std::string m = blankText();
    int e = 0;
    RootStepWork& rw = wk.satp;
    {
        double x0 = t;
        ROOTSTEP(0, 0, 0, rw, x0, 0);
    }
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    MODLIMS("EOS", z, tmin, tmax, dmax, pmax);

    int ksf = 1, ksi = 1;
    if (!startT) {
        if (splinesFitted() == 1) {
            double pg = p, h = 0, s = 0;
            SATGUESS(kph, 2, 0, 1, z, t, pg, dl, h, s, dv, x, e, m);
            if (kph == kphVapour) SWAPD(dl, dv);
            copyComp(y, x);
        } else {
            KSATEST(kph + 2, t, p, z, x, y, e, m);
            ksf = ksi = 0;
        }
    }
    t = std::min(t, 0.99 * tb);

    const int ki = kph == kphLiquid ? kphVapour : kphLiquid;
    const double u = kph == kphLiquid ? 0.995 : 1.005, w = kph == kphLiquid ? 0.988 : 1.012;
    if (kph == kphVapour) {
        // The incipient liquid goes into y whatever the densities say: its iteration reads y.
        if (dl > dv) SWAPD(dl, dv);
        SWAPX(x, y);
    }
    double tol = 1e-8;
    copyComp(wk.ys.data(), y);
    bool firstStep = true;

    for (int no = 1; no <= 35; ++no) {
        TOLRELAX(tol, no, 8, 12, 15, 0, 0);
        TPRHO(t, p, z, -kph, ksf, dl, e, m);
        ksf = 1;
        if (e <= 0 && std::fabs(dl - db) < 1 && std::fabs(dv - db) > 4) {
            dl *= 1.5;
            TPRHO(t, p, z, -kph, 1, dl, e, m);
        }
        bool bad = e > 0;
        if (kph == kphLiquid && (dl < 0.5 * db || (no == 1 && !startT && dl < 1.2 * db))) bad = true;
        if (bad) {
            t *= u;
            ksf = 0;
            continue;
        }
        FUGTD(t, dl, z, wk.ffeed.data(), e, m);
        double c = 2, s = 1;
        int done = 0;
        bool abandon = false;
        for (int mi = 1; mi <= 70; ++mi) {
            copyComp(wk.yprev.data(), y);
            TPRHO(t, p, y, -ki, ksi, dv, e, m);
            if (e > 0 || std::fabs(dl - dv) < 0.01 || (ki == kphLiquid && dv < 0.01)) {
                abandon = true;
                break;
            }
            ksi = 1;
            if (dv > 1.2000000476837158 * dmax && dmax > 0) {
                dv = dmax;
                TPRHO(t, p, y, -ki, 1, dv, e, m);
                if (e > 0) ksi = 0;
            }
            FUGTD(t, dv, y, wk.finc.data(), e, m);
            KSUBST(y, wk.ffeed.data(), wk.finc.data(), tol, c, s, done, e, m);
            if (done == 1) break;
            if (mi % 10 == 0)
                for (int i = 1; i <= n; ++i) y[i] = (y[i] + wk.yprev[i]) / 2;
        }
        if (abandon) {
            copyComp(y, wk.ys.data());
            t /= w;
            ksi = 0;
            continue;
        }
        rw.x[1] = t;
        rw.f[1] = 1 - s;
        double gp = 0;
        DPDTEMP(t, dv, y, gp);
        if (gp <= 0) return 144;
        if (std::fabs(1 - s) < tol && done == 1) {
            for (int i = 1; i <= n; ++i) x[i] = z[i];
            if (kph == kphVapour) {
                SWAPD(dl, dv);
                SWAPX(x, y);
            }
            if (dv <= 0.99 * dl || std::fabs(x[1] - y[1]) >= 0.1) return 0;
            return p >= pb ? 141 : 144;
        }
        double te = t - tb / 100;
        ROOTSTEP(firstStep ? 1 : 1234, 0, 0, rw, te, no);
        firstStep = false;
        t = te;
    }
    if (kph == kphVapour) {
        SWAPD(dl, dv);
        SWAPX(x, y);
    }
    return 144;
}

}  // namespace veltrix
