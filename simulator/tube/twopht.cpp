/*
 * Computes the evaporating part of a tube section, split at kDryoutQuality into a wet zone and a
 * dry-out zone. Each zone iterates between refrigerant coefficient, conductance, effectiveness and
 * outlet enthalpy, with properties taken at the estimated outlet pressure POUTE. The wet zone
 * hands its end state and leftover length to the dry-out zone, which may in turn end early at
 * saturated vapour and leave length for the caller's superheated part. The shares and heats are
 * then summed, and the friction drop gives the final outlet pressure and state. The flow-pattern
 * coefficient is reached through a function link that must be set beforehand.
 */
#include "tube/twopht.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <veltrix.h>

#include "areas/coildat.h"
#include "areas/hxareas.h"
#include "areas/runctl.h"

#include "support/constants.h"
#include "support/diagfile.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "air/airdist.h"
#include "air/fins.h"

#include "tube/ht2ph.h"
#include "tube/partout.h"
#include "tube/refdp.h"
#include "tube/refhtc.h"

namespace frimo {

namespace {

// Shared by the whole program and filled through twophtLink(). FBHTC has to be set before TWOPHT
// runs with IHTC 2, otherwise flowPattern throws.
TwophtLinkArea TWOPHTLINK;

constexpr double kFirstStep = 0.02;
// Serves both as the convergence limit on outlet enthalpy and as the distance from the dry-out
// enthalpy below which a zone is not split.
constexpr double kHConv = 0.002;     // kJ/kg
// Below this temperature change the refrigerant counts as isothermal, because the capacity rate
// dh/dT would blow up: 10 kJ/kg over 0.01 K would already give 1000 kJ/(kg K).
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
    // Without a usable temperature glide the length is shared in proportion to heat: 0.3 kW out of
    // 0.6 kW takes half the zone. With no heat at all the whole zone is returned.
    if (tInOut <= kIsothermal || std::fabs(dTz) <= 0.001 || Ca <= 0.0) return Q != 0.0 ? Qz / Q : 1.0;
    const double Cr = m * std::fabs((hend - hz) / dTz);
    if (Cr <= 0.0) return Q != 0.0 ? Qz / Q : 1.0;
    const double drive = (Tair - Tin) * Cr;
    double r = drive != 0.0 ? std::fabs(Qz / drive) : 1.0;
    // Written as a negated comparison so that a NaN is caught as well as a ratio of 1 or more. The
    // logarithm is then at most -ln(0.01), about 4.6.
    if (!(r < 1.0)) r = 0.99;
    const double gain = (1.0 - std::exp(-UA / Ca)) * Ca / Cr;
    // The result may exceed 1, meaning the heat needs more length than offered. With r = 0.5 and
    // both UA/Ca and Ca/Cr equal to 1, gain is 0.632 and the share 0.693 / 0.632, about 1.10.
    // Callers must handle that range themselves.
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

// Flow-pattern coefficient at quality x with phase state s at (T, pm), mass flux G.
double flowPattern(double pm, double G, double x, double T, double heatFlux, const Phase& s) {
    // The coefficient is needed only for IHTC 2, so a missing link is reported at first use.
    // Transport properties, heat capacities and surface tension are gathered here for the liquid
    // composition X and vapour composition Y. FBHTC receives viscosities multiplied by 1e6 and
    // conductivities by 1000, and a linked function has to expect those scales.
    if (!TWOPHTLINK.FBHTC) throw std::logic_error("TWOPHT: flow-pattern boiling coefficient not connected");
    double etal = 0, tcxl = 0, etav = 0, tcxv = 0, h = 0, cv = 0, cpl = 0, cpv = 0, w = 0;
    TRNTB(0.0, T, pm, 0.0, s.X, etal, tcxl, 0);
    TRNTB(0.0, T, pm, 0.0, s.Y, etav, tcxv, 1);
    TVPROP(5, T, s.VL, s.X, h, cv, cpl, w);
    TVPROP(5, T, s.VV, s.Y, h, cv, cpv, w);
    double dl = 1.0 / s.VL, dv = 1.0 / s.VV, sigma = 0;
    MoleFractions xl = s.X, xv = s.Y;
    int code = 0;
    std::string msg;
    veltrix::SURFT(T, dl, dv, xl.data(), xv.data(), sigma, code, msg);
    FbhtcResult r;
    TWOPHTLINK.FBHTC({.X = x,
                      .P = pm,
                      .G = G,
                      .Q = heatFlux,
                      .HL = s.HL,
                      .HV = s.HV,
                      .DL = 1.0 / s.VL,
                      .DV = 1.0 / s.VV,
                      .ETAL = etal * 1e6,
                      .ETAV = etav * 1e6,
                      .TCXL = tcxl * 1000.0,
                      .TCXV = tcxv * 1000.0,
                      .CPL = cpl,
                      .CPV = cpv,
                      .SIGMA = sigma},
                     r);
    return r.H;
}

double surfaceFactor(const SegcomArea& seg, double G) {
    // Applies to rifled tubes with the flow-pattern method alone; HT2PH is given the surface type
    // itself. At G = 350 the factor is 1.9, at G = 700 about 1.52.
    return (SIMSW.IHTC == 2 && seg.ISUR == kSurfRifled) ? 1.9 * std::pow(G / 350.0, -0.32) : 1.0;
}

// Zone conductances, its UA (edge factor and zone length) and air capacity rate.
void zoneUA(const SegmentIn& in, const SegcomArea& s, double h, double frac, double airFrac, Conductances& c,
            double& UA, double& Ca) {
    // The conductances in c are not scaled by the zone share; only UA is. TWOPHT relies on this
    // when it weights them by the final shares at the end.
    UACALC(s.AOUT, s.AIN, s.AWALL, s.ABARE, h, s.HCONT, s.KWALL, s.HFIN, layerConductance(s.HLAYR), s.HAIRE, c.u1, c.u2,
           c.u3, c.u4, c.ua);
    UA = c.ua * AIRDIST.EDGF[in.ICOIL][in.ITUBE] * frac;
    Ca = in.AMAIR * airFrac * in.CPAIR;
}

// Outlet state at enthalpy h (kJ/kg) and the pressure estimate.
void outletAt(const SegmentIn& in, double h, double& T, double& qmol, double& x, Phase& s) {
    // The look-up works per mole, hence the molar mass on the enthalpy and the conversion of the
    // returned quality to a mass basis.
    HPINTB(in.POUTE, REFMIX.WMMIX * h, REFMIX.XMOLE, T, qmol, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
    x = QMOMAS(qmol, s.X, s.Y);
}

}  // namespace

void TWOPHT(const SegmentIn& in, const SegcomArea& seg, SegmentResult& out) {
    const double m = in.AMREF, Di = seg.DTUBE, L = seg.LTUBE, M = REFMIX.WMMIX;
    const MoleFractions& Z = REFMIX.XMOLE;
    const double G = m / (kQuarterPi * Di * Di);
    const double pm = (in.PIN + in.POUTE) / 2.0;
    out.POUT = in.POUTE;
    out.HOUT = in.HIN;
    out.TOUT = in.TOUTS;

    Conductances cw, cd;
    double fw = 0, fd = 0, Qw = 0, Qd = 0;
    double xout = in.XIN;
    // Stays false when there is no air, so that HREFT of the tube is not overwritten with a
    // coefficient that was not computed.
    bool haveH = false;
    double lastH = 0;  // last refrigerant coefficient, after the multiplier
    Phase s;
    double qmol = 0, x = 0;

    // Dry-out zone inlet.
    bool dryout = false, startsDry = false;
    // Start of the dry-out zone. It is the part's inlet unless the wet zone reaches dry-out and
    // replaces it.
    double hz = in.HIN, Tz = in.TIN, xz = in.XIN;

    if (in.AMAIR < kNoAir) {
        // No air: nothing to evaporate with; the refrigerant passes the offered length unchanged.
        fw = seg.FRPART;
    } else if (in.XIN > kDryoutQuality) {
        dryout = startsDry = true;
        fd = seg.FRPART;
    } else {
        // Wet zone.
        xout = in.XIN + kFirstStep;
        {
            double hmol = 0, t = 0;
            PXQWTB(in.POUTE, xout, Z, 0.0, hmol, t, s.X, s.Y, s.V, s.VL, s.VV, s.HL, s.HV);
            out.HOUT = hmol / M;
            out.TOUT = t;
        }
        // The flow-pattern method needs a heat flux before any heat is known, so the first pass
        // assumes the heat of a 0.02 rise in quality.
        double Qest = kFirstStep * (s.HV - s.HL) * m / M;
        double eavg = 0, hdif = 0, hprev = out.HOUT;
        bool converged = false;
        for (int i = 1; i <= 30; ++i) {
            const double Tm = (in.TIN + out.TOUT) / 2.0;
            double h = 0;
            if (SIMSW.IHTC == 2) {
                h = flowPattern(pm, G, (in.XIN + xout) / 2.0, Tm, Qest / seg.AIN, s);
            } else {
                const double len = L * seg.FRPART;
                HT2PH(Tm, pm, in.XIN, xout, m, Di, len, seg.ISUR, h);
            }
            h *= surfaceFactor(seg, G) * in.HFACT;
            lastH = h;
            haveH = true;

            double zUA = 0, Ca = 0, cmin = 0, e = 0;
            zoneUA(in, seg, h, seg.FRPART, seg.FRPART, cw, zUA, Ca);
            const double dT = std::fabs(out.TOUT - in.TIN);
            if (dT <= kIsothermal) {
                EPSNTU(1, 0.0, in.CPAIR, m, in.AMAIR * seg.FRPART, zUA, cmin, e);
            } else {
                const double ceff = std::fabs((out.HOUT - in.HIN) / (out.TOUT - in.TIN));
                EPSNTU(2, ceff, in.CPAIR, m, in.AMAIR * seg.FRPART, zUA, cmin, e);
            }
            eavg = i <= 15 ? e : (e + (i - 5) * eavg) / (i - 4);
            // TIN belongs to PIN and TOUT to POUTE, so the pressure drop can leave the outlet
            // colder than the inlet. The colder end sets the driving temperature difference.
            const double Qi = eavg * cmin * (in.TAIR - std::min(in.TIN, out.TOUT));
            Qest = Qi;
            out.HOUT = in.HIN + Qi / m;
            outletAt(in, out.HOUT, out.TOUT, qmol, x, s);
            hdif = out.HOUT - hprev;

            // The first pass only replaces the guessed outlet. A result beyond dry-out is pulled
            // back to the dry-out enthalpy, so the second pass starts from a wet-zone state, and
            // convergence is tested from then on.
            if (i == 1) {
                if (x <= kDryoutQuality) {
                    xout = x;
                } else {
                    xout = std::max(in.XIN + kFirstStep, kDryoutQuality);
                    double hmol = 0;
                    PXQWTB(in.POUTE, kDryoutQuality, Z, 0.0, hmol, out.TOUT, s.X, s.Y, s.V, s.VL, s.VV, s.HL, s.HV);
                    out.HOUT = hmol / M;
                }
                fw = seg.FRPART;
                Qw = Qi;
                hprev = out.HOUT;
                continue;
            }
            xout = x;
            bool split = false;
            if (x > kDryoutQuality) {
                Phase d;
                double hdmol = 0, Td = 0;
                PXQWTB(in.POUTE, kDryoutQuality, Z, 0.0, hdmol, Td, d.X, d.Y, d.V, d.VL, d.VV, d.HL, d.HV);
                const double hd = hdmol / M;
                // An outlet this close to the dry-out enthalpy is treated as the end of the wet
                // zone, without a dry-out zone of almost no length.
                if (std::fabs(out.HOUT - hd) >= kHConv) {
                    const double qw = std::max(0.0, m * (hd - in.HIN));
                    // The share of the offered length that the heat up to dry-out takes. Above 1
                    // no split is made and the wet zone keeps the whole length. At 0.6 with FRPART
                    // 0.5, the wet zone gets 0.3 of the tube and the dry-out zone 0.2.
                    double f = zoneShare(qw, Qi, in.TAIR, in.TIN, Td, in.HIN, hd, m, zUA, Ca,
                                         std::fabs(out.TOUT - in.TIN));
                    f = std::max(0.0, f);
                    if (f <= 1.0) {
                        split = true;
                        Qw = qw;
                        fw = f * seg.FRPART;
                        fd = seg.FRPART - fw;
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
            fw = seg.FRPART;
            Qw = Qi;
            if (std::fabs(out.HOUT - hprev) < kHConv) {
                converged = true;
                break;
            }
            hprev = out.HOUT;
        }
        if (!converged) notConverged(in.ITUBE, in.XIN, hdif);
    }

    // Happens when the split share is exactly 1. The outlet is reset to the dry-out point because
    // the last iterate lies beyond it.
    if (dryout && fd <= 0.0) {
        // The wet zone took the whole offered length and ended at the dry-out point.
        out.HOUT = hz;
        out.TOUT = Tz;
        xout = xz;
    } else if (dryout) {
        const double airFrac = fd;
        // The phase state of the zone's start: after the wet zone its last outlet, else the inlet.
        const double xstart = startsDry ? in.XIN : xout;
        {
            double hmol = 0, t = 0;
            PXQWTB(in.POUTE, xstart, Z, 0.0, hmol, t, s.X, s.Y, s.V, s.VL, s.VV, s.HL, s.HV);
        }
        double Qest = kFirstStep * (s.HV - s.HL) * m / M;

        // Vapour coefficient at the dew point.
        MoleFractions dx = Z, dy = Z;
        // From here to hv, the coefficient of pure vapour at the dew point is found. The dry-out
        // zone blends towards it as quality approaches 1.
        double Tdew = 0, vld = 0, vvd = 0;
        int ierr = 0;
        BBLPTB(pm, dx, dy, Tdew, vld, vvd, false, ierr);
        double hv = 0;
        {
            double hh = 0, cv = 0, cp = 0, w = 0, eta = 0, tcx = 0;
            TVPROP(5, Tdew, vvd, Z, hh, cv, cp, w);
            TRNTB(0.0, Tdew, pm, 0.0, Z, eta, tcx, 1);
            hv = HTISUR(cp / M, eta, tcx, m, Di, L, seg.ISUR);
        }

        // Dew temperature at the outlet pressure, the upper limit for TOUT while the zone still
        // counts as two-phase.
        double TdewOut = 0;
        {
            MoleFractions ex = Z, ey = Z;
            double vl2 = 0, vv2 = 0;
            BBLPTB(in.POUTE, ex, ey, TdewOut, vl2, vv2, false, ierr);
        }
        xout = std::min(xz + kFirstStep, 1.0);
        // First outlet temperature on a straight line from Tz at xz to the dew point at quality 1.
        // From xz = 0.80 to 0.82 with 2 K to go, this adds 0.2 K.
        out.TOUT = xz < 1.0 ? Tz + (Tdew - Tz) * (xout - xz) / (1.0 - xz) : Tdew;
        double eavg = 0, ceff = 0, hdif = 0, hprev = out.HOUT;
        bool code2 = false, nearVapour = false, converged = false;
        double zUA = 0, Ca = 0, Qi = 0;
        for (int i = 1; i <= 25; ++i) {
            const double Tm = (Tz + out.TOUT) / 2.0;
            const double xmean = (xz + xout) / 2.0;
            double h = 0;
            if (SIMSW.IHTC == 2) {
                if (i == 1) out.HOUT = hz;
                if (xmean < 0.98) {
                    double t = 0, q = 0;
                    HPINTB(pm, M * (hz + out.HOUT) / 2.0, Z, t, q, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
                    h = flowPattern(pm, G, xmean, Tm, Qest / seg.AIN, s);
                } else {
                    double t = 0, q = 0;
                    HPINTB(pm, M * hz, Z, t, q, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
                    // The flow-pattern method is used up to a quality of 0.98. Beyond it the
                    // coefficient runs linearly to the vapour value: with xr = 0.98 and a mean
                    // quality of 0.99 it lies halfway between hfb and hv.
                    const double xr = std::min(xz, 0.98);
                    const double hfb = flowPattern(pm, G, xr, Tm, Qest / seg.AIN, s);
                    h = hfb - (xmean - xr) * (hfb - hv) / (1.0 - xr);
                }
            } else {
                double step = xout - xz;
                if (step < 1e-4) step = 0.0;
                // HT2PH is evaluated over the zone's quality step centred on the dry-out quality,
                // not on the zone itself. The result is then led linearly to hv, so it equals htp
                // at dry-out and hv at quality 1.
                const double xa = kDryoutQuality - step / 2.0, xb = kDryoutQuality + step / 2.0;
                const double len = L * fd;
                double htp = 0;
                HT2PH(Tm, pm, xa, xb, m, Di, len, seg.ISUR, htp);
                h = htp - (xmean - kDryoutQuality) * (htp - hv) / (1.0 - kDryoutQuality);
            }
            h *= surfaceFactor(seg, G) * in.HFACT;
            lastH = h;
            haveH = true;

            double cmin = 0, e = 0;
            zoneUA(in, seg, h, fd, airFrac, cd, zUA, Ca);
            const double dT = std::fabs(out.TOUT - Tz);
            // The first pass is isothermal. Once the glide exceeds the limit, code2 keeps the
            // finite-capacity mode on, and ceff is refreshed through pass 5 at the latest. Holding
            // both fixed afterwards stops the iteration from jumping between modes.
            if (i > 1 && (code2 || dT > kIsothermal)) {
                if (!code2 || (i <= 5 && dT > kIsothermal)) ceff = std::fabs((out.HOUT - hz) / (out.TOUT - Tz));
                code2 = true;
                EPSNTU(2, ceff, in.CPAIR, m, in.AMAIR * airFrac, zUA, cmin, e);
            } else {
                EPSNTU(1, 0.0, in.CPAIR, m, in.AMAIR * airFrac, zUA, cmin, e);
            }
            // From pass 6 on this is the running mean of the effectiveness since pass 5: pass 6
            // averages two values, pass 7 three. It damps an iteration that swings.
            eavg = i <= 5 ? e : (e + (i - 5) * eavg) / (i - 4);
            Qi = Ca * eavg * (in.TAIR - std::min(Tz, out.TOUT));
            Qest = Qi;
            out.HOUT = hz + Qi / m;
            HPINTB(in.POUTE, M * out.HOUT, Z, out.TOUT, qmol, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
            const double xn = qmol > 0.998 ? 1.0 : QMOMAS(qmol, s.X, s.Y);
            hdif = out.HOUT - hprev;
            Qd = Qi;

            // Takes two passes above 0.998, not necessarily in a row: the first only sets
            // nearVapour, so a single overshoot does not end the zone.
            if (xn > 0.998 && nearVapour) {
                // Saturated vapour reached: the zone ends at the dew point.
                MoleFractions ex = Z, ey = Z;
                double Td2 = 0, vl2 = 0, vv2 = 0, hmol = 0, cv = 0, cp = 0, w = 0;
                BBLPTB(in.POUTE, ex, ey, Td2, vl2, vv2, false, ierr);
                TVPROP(1, Td2, vv2, Z, hmol, cv, cp, w);
                const double hdew2 = hmol / M;
                if (Qi < m * (hdew2 - hz)) {
                    // The zone's heat falls short of the dew point: its own heat stands. Ending
                    // it at the dew point anyway would add heat the air does not give, and
                    // whether that happens would turn on which iterate first crossed 0.998.
                    xout = std::min(1.0, QMOMAS(qmol, s.X, s.Y));
                    out.TOUT = std::min(out.TOUT, Td2);
                    converged = true;
                    break;
                }
                // The zone gives just the heat up to the dew point, and its length shrinks in
                // proportion to the share found. The length given up is left for superheating.
                Qd = m * (hdew2 - hz);
                double f = zoneShare(Qd, Qi, in.TAIR, Tz, Td2, hz, hdew2, m, zUA, Ca, std::fabs(Td2 - Tz));
                f = std::clamp(f, 0.0, 1.0);
                fd *= f;
                out.HOUT = hdew2;
                out.TOUT = Td2;
                xout = 1.0;
                converged = true;
                break;
            }
            if (xn > 0.998) nearVapour = true;
            xout = xn;
            out.TOUT = std::min(out.TOUT, TdewOut);
            if (i >= 2 && std::fabs(out.HOUT - hprev) < kHConv) {
                converged = true;
                break;
            }
            hprev = out.HOUT;
        }
        if (!converged) notConverged(in.ITUBE, in.XIN, hdif);
    }

    // Less than the offered FRPART when vapour was reached early. With FRPART 0.5, a wet zone of
    // 0.3 and a dry-out zone cut to 0.1, section() has 0.1 left for the superheated part.
    out.FRUSED = fw + fd;
    out.UA1 = cw.u1 * fw + cd.u1 * fd;
    out.UA2 = cw.u2 * fw + cd.u2 * fd;
    out.UA3 = cw.u3 * fw + cd.u3 * fd;
    out.UA4 = cw.u4 * fw + cd.u4 * fd;
    out.UA = cw.ua * fw + cd.ua * fd;
    out.Q = Qw + Qd;

    Phase ms;
    double Tmean = 0, hmean = 0;
    // The friction drop uses one mean state for both zones, taken midway in quality between inlet
    // and outlet, over the length actually used.
    PXQWTB(pm, (in.XIN + xout) / 2.0, Z, 0.0, hmean, Tmean, ms.X, ms.Y, ms.V, ms.VL, ms.VV, ms.HL, ms.HV);
    double dp = 0;
    DPTPFR(110, G, REFMIX.WMCOMP, Z, ms.X, ms.Y, M, pm, Tmean, in.XIN, xout, ms.V, ms.VL, ms.VV, Di, L * (fw + fd),
           seg.ISUR, dp);
    out.DPF = dp * in.DPFACT;
    out.POUT = in.PIN - out.DPF;
    out.XOUT = xout;
    // No look-up is made at a negative pressure. The caller checks POUT straight after the call
    // and throws.
    if (out.POUT < 0.0) return;
    // The zones were solved at the estimate POUTE. Temperature and quality are looked up again at
    // the pressure that follows from the drop, while the enthalpy stands, so the heat balance is
    // kept.
    closingLookup(out.POUT, M * out.HOUT, out.TOUT, qmol, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
    out.XOUT = QMOMAS(qmol, s.X, s.Y);
    if (haveH) TUBERES.HREFT[in.ITUBE] = lastH;
}

// Sets the factors on the distributor drops to 1, so circuitInlet takes each drop unscaled.
void SETFAC() {
    for (int t = 1; t <= kMaxTubes; ++t) COILDAT.DPFAC[t] = 1.0;
}

TwophtLinkArea& twophtLink() { return TWOPHTLINK; }

}  // namespace frimo
