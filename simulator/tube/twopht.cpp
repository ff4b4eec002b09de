#include "tube/twopht.h"

#include "air/airdist.h"
#include "areas/coildat.h"
#include "support/diagfile.h"
#include "air/fins.h"
#include "tube/ht2ph.h"
#include "tube/partout.h"
#include "areas/hxareas.h"
#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"
#include "tube/refdp.h"
#include "tube/refhtc.h"
#include "areas/runctl.h"
#include "support/constants.h"

#include <veltrix.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace frimo {

namespace {

TwophtLinkArea TWOPHTLINK;

constexpr double kFirstStep = 0.02;
constexpr double kHConv = 0.002;     // kJ/kg
constexpr double kIsothermal = 0.1;  // K
constexpr double kNoAir = 1e-10;     // kg/s

// A layer of zero thickness (no conductance given, or an infinite one) adds no resistance.
double layerConductance(double h) { return (h > 0.0 && std::isfinite(h)) ? h : 1e30; }

// Phase state of the refrigerant as the look-ups return it (molar).
struct Phase {
    MoleFractions X{}, Y{};
    double V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
};

// Share of a zone's length that a heat Qz of the zone's total Q takes. The logarithm's argument
// stays positive: an air stream that cannot supply Qz is taken as nearly exhausted.
double zoneShare(double Qz, double Q, double Tair, double Tin, double Tend, double hz, double hend, double m, double UA,
                 double Ca, double tInOut) {
    const double dTz = Tin - Tend;
    if (tInOut <= kIsothermal || std::fabs(dTz) <= 0.001 || Ca <= 0.0) return Q != 0.0 ? Qz / Q : 1.0;
    const double Cr = m * std::fabs((hend - hz) / dTz);
    if (Cr <= 0.0) return Q != 0.0 ? Qz / Q : 1.0;
    const double drive = (Tair - Tin) * Cr;
    double r = drive != 0.0 ? std::fabs(Qz / drive) : 1.0;
    if (!(r < 1.0)) r = 0.99;
    const double gain = (1.0 - std::exp(-UA / Ca)) * Ca / Cr;
    return gain > 0.0 ? -std::log(1.0 - r) / gain : 1.0;
}

void notConverged(int itube, double xin, double hdif) {
    if (RUNCTL.IDIAG != 1) return;
    for (const std::string& r :
         recio::format(recio::Format("(' Evaporator tube did not converge;' / ' I,XRI,HDIF=', I4, F8.3, F10.5)"),
                       {itube, xin, hdif}))
        DIAGWRITE(r);
    DIAGWRITE(recio::format(recio::Format("(' ', 5X, 'Run ', I3)"), {RUNCTL.NCALL}).at(0));
}

struct Conductances {
    double u1 = 0, u2 = 0, u3 = 0, u4 = 0, ua = 0;
};

// Everything one iteration of either zone needs.
struct Part {
    int icoil, itube;
    double m, G, pm, pout, M, hfact, tair, cpair, amair;
    const MoleFractions& Z;
    double lastH = 0;  // last refrigerant coefficient, after the multiplier
};

// Flow-pattern coefficient at quality x with phase state s at (T, p).
double flowPattern(const Part& p, double x, double T, double heatFlux, const Phase& s) {
    if (!TWOPHTLINK.FBHTC) throw std::logic_error("TWOPHT: flow-pattern boiling coefficient not connected");
    double etal = 0, tcxl = 0, etav = 0, tcxv = 0, h = 0, cv = 0, cpl = 0, cpv = 0, w = 0;
    TRNTB(0.0, T, p.pm, 0.0, s.X, etal, tcxl, 0);
    TRNTB(0.0, T, p.pm, 0.0, s.Y, etav, tcxv, 1);
    TVPROP(5, T, s.VL, s.X, h, cv, cpl, w);
    TVPROP(5, T, s.VV, s.Y, h, cv, cpv, w);
    double dl = 1.0 / s.VL, dv = 1.0 / s.VV, sigma = 0;
    MoleFractions xl = s.X, xv = s.Y;
    int code = 0;
    std::string msg;
    veltrix::SURFT(T, dl, dv, xl.data(), xv.data(), sigma, code, msg);
    std::string pattern;
    double gw = 0, gm = 0, gs = 0, gb = 0, xmax = 0, xmin = 0, hfb = 0;
    TWOPHTLINK.FBHTC(x, p.pm, s.X, s.Y, p.G, heatFlux, s.HL, s.HV, 1.0 / s.VL, 1.0 / s.VV, etal * 1e6, etav * 1e6,
                     tcxl * 1000.0, tcxv * 1000.0, cpl, cpv, sigma, pattern, gw, gm, gs, gb, xmax, xmin, hfb);
    return hfb;
}

double surfaceFactor(const Part& p) {
    return (SIMSW.IHTC == 2 && SEGCOM.ISUR == kSurfRifled) ? 1.9 * std::pow(p.G / 350.0, -0.32) : 1.0;
}

// Zone conductances, its UA (edge factor and zone length) and air capacity rate.
void zoneUA(const Part& p, double h, double frac, double airFrac, Conductances& c, double& UA, double& Ca) {
    const SegcomArea& s = SEGCOM;
    UACALC(s.AOUT, s.AIN, s.AWALL, s.ABARE, h, s.HCONT, s.KWALL, s.HFIN, layerConductance(s.HLAYR), s.HAIRE, c.u1, c.u2,
           c.u3, c.u4, c.ua);
    UA = c.ua * AIRDIST.EDGF[p.icoil][p.itube] * frac;
    Ca = p.amair * airFrac * p.cpair;
}

// Outlet state at enthalpy h (kJ/kg) and the pressure estimate.
void outletAt(const Part& p, double h, double& T, double& qmol, double& x, Phase& s) {
    HPINTB(p.pout, p.M * h, p.Z, T, qmol, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
    x = QMOMAS(qmol, s.X, s.Y);
}

}  // namespace

void TWOPHT(const int& ICOIL, const int& ITUBE, const double& PIN, const double& HIN, const double& TIN,
            const double& XIN, const double& AMREF, const double& POUTE, const double& TOUTS, const double& HFACT,
            const double& DPFACT, const double& TAIR, const double& CPAIR, const double& AMAIR, const double& FROFF,
            const double& FROFF2, double& Q, double& POUT, double& HOUT, double& TOUT, double& XOUT, double& FRUSED,
            double& UA1, double& UA2, double& UA3, double& UA4, double& UA, double& DPF) {
    const SegcomArea& sg = SEGCOM;
    const double m = AMREF, Di = sg.DTUBE, L = sg.LTUBE, M = REFMIX.WMMIX;
    const MoleFractions& Z = REFMIX.XMOLE;
    const double G = m / (kQuarterPi * Di * Di);
    const double pm = (PIN + POUTE) / 2.0;
    POUT = POUTE;
    HOUT = HIN;
    TOUT = TOUTS;
    Part p{ICOIL, ITUBE, m, G, pm, POUTE, M, HFACT, TAIR, CPAIR, AMAIR, Z};

    Conductances cw, cd;
    double fw = 0, fd = 0, Qw = 0, Qd = 0;
    double xout = XIN;
    bool haveH = false;
    Phase s;
    double qmol = 0, x = 0;

    // Dry-out zone inlet.
    bool dryout = false, startsDry = false;
    double hz = HIN, Tz = TIN, xz = XIN;

    if (AMAIR < kNoAir) {
        // No air: nothing to evaporate with; the refrigerant passes the offered length unchanged.
        fw = FROFF;
    } else if (XIN > kDryoutQuality) {
        dryout = startsDry = true;
        fd = FROFF;
    } else {
        // Wet zone.
        xout = XIN + kFirstStep;
        {
            double hmol = 0, t = 0;
            PXQWTB(POUTE, xout, Z, 0.0, hmol, t, s.X, s.Y, s.V, s.VL, s.VV, s.HL, s.HV);
            HOUT = hmol / M;
            TOUT = t;
        }
        double Qest = kFirstStep * (s.HV - s.HL) * m / M;
        double eavg = 0, hdif = 0, hprev = HOUT;
        bool converged = false;
        for (int i = 1; i <= 30; ++i) {
            const double Tm = (TIN + TOUT) / 2.0;
            double h = 0;
            if (SIMSW.IHTC == 2) {
                h = flowPattern(p, (XIN + xout) / 2.0, Tm, Qest / sg.AIN, s);
            } else {
                const double len = L * FROFF;
                HT2PH(Tm, pm, XIN, xout, m, Di, len, sg.ISUR, h);
            }
            h *= surfaceFactor(p) * HFACT;
            p.lastH = h;
            haveH = true;

            double zUA = 0, Ca = 0, cmin = 0, e = 0;
            zoneUA(p, h, FROFF, FROFF2, cw, zUA, Ca);
            const double dT = std::fabs(TOUT - TIN);
            if (dT <= kIsothermal) {
                EPSNTU(1, 0.0, CPAIR, m, AMAIR * FROFF2, zUA, cmin, e);
            } else {
                const double ceff = std::fabs((HOUT - HIN) / (TOUT - TIN));
                EPSNTU(2, ceff, CPAIR, m, AMAIR * FROFF2, zUA, cmin, e);
            }
            eavg = i <= 15 ? e : (e + (i - 5) * eavg) / (i - 4);
            const double Qi = eavg * cmin * (TAIR - std::min(TIN, TOUT));
            Qest = Qi;
            HOUT = HIN + Qi / m;
            outletAt(p, HOUT, TOUT, qmol, x, s);
            hdif = HOUT - hprev;

            if (i == 1) {
                if (x <= kDryoutQuality) {
                    xout = x;
                } else {
                    xout = std::max(XIN + kFirstStep, kDryoutQuality);
                    double hmol = 0;
                    PXQWTB(POUTE, kDryoutQuality, Z, 0.0, hmol, TOUT, s.X, s.Y, s.V, s.VL, s.VV, s.HL, s.HV);
                    HOUT = hmol / M;
                }
                fw = FROFF;
                Qw = Qi;
                hprev = HOUT;
                continue;
            }
            xout = x;
            bool split = false;
            if (x > kDryoutQuality) {
                Phase d;
                double hdmol = 0, Td = 0;
                PXQWTB(POUTE, kDryoutQuality, Z, 0.0, hdmol, Td, d.X, d.Y, d.V, d.VL, d.VV, d.HL, d.HV);
                const double hd = hdmol / M;
                if (std::fabs(HOUT - hd) >= kHConv) {
                    const double qw = std::max(0.0, m * (hd - HIN));
                    double f = zoneShare(qw, Qi, TAIR, TIN, Td, HIN, hd, m, zUA, Ca, std::fabs(TOUT - TIN));
                    f = std::max(0.0, f);
                    if (f <= 1.0) {
                        split = true;
                        Qw = qw;
                        fw = f * FROFF;
                        fd = FROFF - fw;
                        dryout = true;
                        hz = hd;
                        Tz = Td;
                        xz = kDryoutQuality;
                        xout = x;
                    }
                }
            }
            if (split) {
                converged = true;
                break;
            }
            fw = FROFF;
            Qw = Qi;
            if (std::fabs(HOUT - hprev) < kHConv) {
                converged = true;
                break;
            }
            hprev = HOUT;
        }
        if (!converged) notConverged(ITUBE, XIN, hdif);
    }

    if (dryout && fd <= 0.0) {
        // The wet zone took the whole offered length and ended at the dry-out point.
        HOUT = hz;
        TOUT = Tz;
        xout = xz;
    } else if (dryout) {
        const double airFrac = fd;
        // The phase state of the zone's start: after the wet zone its last outlet, else the inlet.
        const double xstart = startsDry ? XIN : xout;
        {
            double hmol = 0, t = 0;
            PXQWTB(POUTE, xstart, Z, 0.0, hmol, t, s.X, s.Y, s.V, s.VL, s.VV, s.HL, s.HV);
        }
        double Qest = kFirstStep * (s.HV - s.HL) * m / M;

        // Vapour coefficient at the dew point.
        MoleFractions dx = Z, dy = Z;
        double Tdew = 0, vld = 0, vvd = 0;
        int ierr = 0;
        BBLPTB(pm, dx, dy, Tdew, vld, vvd, false, ierr);
        double hv = 0;
        {
            double hh = 0, cv = 0, cp = 0, w = 0, eta = 0, tcx = 0;
            TVPROP(5, Tdew, vvd, Z, hh, cv, cp, w);
            TRNTB(0.0, Tdew, pm, 0.0, Z, eta, tcx, 1);
            hv = HTISUR(cp / M, eta, tcx, m, Di, L, sg.ISUR);
        }

        double TdewOut = 0;
        {
            MoleFractions ex = Z, ey = Z;
            double vl2 = 0, vv2 = 0;
            BBLPTB(POUTE, ex, ey, TdewOut, vl2, vv2, false, ierr);
        }
        xout = std::min(xz + kFirstStep, 1.0);
        TOUT = xz < 1.0 ? Tz + (Tdew - Tz) * (xout - xz) / (1.0 - xz) : Tdew;
        double eavg = 0, ceff = 0, hdif = 0, hprev = HOUT;
        bool code2 = false, nearVapour = false, converged = false;
        double zUA = 0, Ca = 0, Qi = 0;
        for (int i = 1; i <= 25; ++i) {
            const double Tm = (Tz + TOUT) / 2.0;
            const double xmean = (xz + xout) / 2.0;
            double h = 0;
            if (SIMSW.IHTC == 2) {
                if (i == 1) HOUT = hz;
                if (xmean < 0.98) {
                    double t = 0, q = 0;
                    HPINTB(pm, M * (hz + HOUT) / 2.0, Z, t, q, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
                    h = flowPattern(p, xmean, Tm, Qest / sg.AIN, s);
                } else {
                    double t = 0, q = 0;
                    HPINTB(pm, M * hz, Z, t, q, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
                    const double xr = std::min(xz, 0.98);
                    const double hfb = flowPattern(p, xr, Tm, Qest / sg.AIN, s);
                    h = hfb - (xmean - xr) * (hfb - hv) / (1.0 - xr);
                }
            } else {
                double step = xout - xz;
                if (step < 1e-4) step = 0.0;
                const double xa = kDryoutQuality - step / 2.0, xb = kDryoutQuality + step / 2.0;
                const double len = L * fd;
                double htp = 0;
                HT2PH(Tm, pm, xa, xb, m, Di, len, sg.ISUR, htp);
                h = htp - (xmean - kDryoutQuality) * (htp - hv) / (1.0 - kDryoutQuality);
            }
            h *= surfaceFactor(p) * HFACT;
            p.lastH = h;
            haveH = true;

            double cmin = 0, e = 0;
            zoneUA(p, h, fd, airFrac, cd, zUA, Ca);
            const double dT = std::fabs(TOUT - Tz);
            if (i > 1 && (code2 || dT > kIsothermal)) {
                if (!code2 || (i <= 5 && dT > kIsothermal)) ceff = std::fabs((HOUT - hz) / (TOUT - Tz));
                code2 = true;
                EPSNTU(2, ceff, CPAIR, m, AMAIR * airFrac, zUA, cmin, e);
            } else {
                EPSNTU(1, 0.0, CPAIR, m, AMAIR * airFrac, zUA, cmin, e);
            }
            eavg = i <= 5 ? e : (e + (i - 5) * eavg) / (i - 4);
            Qi = Ca * eavg * (TAIR - std::min(Tz, TOUT));
            Qest = Qi;
            HOUT = hz + Qi / m;
            HPINTB(POUTE, M * HOUT, Z, TOUT, qmol, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
            const double xn = qmol > 0.998 ? 1.0 : QMOMAS(qmol, s.X, s.Y);
            hdif = HOUT - hprev;
            Qd = Qi;

            if (xn > 0.998 && nearVapour) {
                // Saturated vapour reached: the zone ends at the dew point.
                MoleFractions ex = Z, ey = Z;
                double Td2 = 0, vl2 = 0, vv2 = 0, hmol = 0, cv = 0, cp = 0, w = 0;
                BBLPTB(POUTE, ex, ey, Td2, vl2, vv2, false, ierr);
                TVPROP(1, Td2, vv2, Z, hmol, cv, cp, w);
                const double hdew2 = hmol / M;
                if (Qi < m * (hdew2 - hz)) {
                    // The zone's heat falls short of the dew point: its own heat stands. Ending
                    // it at the dew point anyway would add heat the air does not give, and
                    // whether that happens would turn on which iterate first crossed 0.998.
                    xout = std::min(1.0, QMOMAS(qmol, s.X, s.Y));
                    TOUT = std::min(TOUT, Td2);
                    converged = true;
                    break;
                }
                Qd = m * (hdew2 - hz);
                double f = zoneShare(Qd, Qi, TAIR, Tz, Td2, hz, hdew2, m, zUA, Ca, std::fabs(Td2 - Tz));
                f = std::clamp(f, 0.0, 1.0);
                fd *= f;
                HOUT = hdew2;
                TOUT = Td2;
                xout = 1.0;
                converged = true;
                break;
            }
            if (xn > 0.998) nearVapour = true;
            xout = xn;
            TOUT = std::min(TOUT, TdewOut);
            if (i >= 2 && std::fabs(HOUT - hprev) < kHConv) {
                converged = true;
                break;
            }
            hprev = HOUT;
        }
        if (!converged) notConverged(ITUBE, XIN, hdif);
    }

    FRUSED = fw + fd;
    UA1 = cw.u1 * fw + cd.u1 * fd;
    UA2 = cw.u2 * fw + cd.u2 * fd;
    UA3 = cw.u3 * fw + cd.u3 * fd;
    UA4 = cw.u4 * fw + cd.u4 * fd;
    UA = cw.ua * fw + cd.ua * fd;
    Q = Qw + Qd;

    Phase ms;
    double Tmean = 0, hmean = 0;
    PXQWTB(pm, (XIN + xout) / 2.0, Z, 0.0, hmean, Tmean, ms.X, ms.Y, ms.V, ms.VL, ms.VV, ms.HL, ms.HV);
    double dp = 0;
    DPTPFR(110, G, REFMIX.WMCOMP, Z, ms.X, ms.Y, M, pm, Tmean, XIN, xout, ms.V, ms.VL, ms.VV, Di, L * (fw + fd),
           sg.ISUR, dp);
    DPF = dp * DPFACT;
    POUT = PIN - DPF;
    XOUT = xout;
    if (POUT < 0.0) return;
    closingLookup(POUT, M * HOUT, TOUT, qmol, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
    XOUT = QMOMAS(qmol, s.X, s.Y);
    if (haveH) TUBERES.HREFT[ITUBE] = p.lastH;
}

void SETFAC() {
    for (int t = 1; t <= kMaxTubes; ++t) COILDAT.DPFAC[t] = 1.0;
}

TwophtLinkArea& twophtLink() { return TWOPHTLINK; }

}  // namespace frimo
