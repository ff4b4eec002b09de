/*
 * Iterates on the outlet temperature of the vapour. Each round averages the properties between the
 * inlet and the last outlet, gets a conductance and an effectiveness from them, and turns the heat
 * into an outlet enthalpy whose temperature starts the next round. An outlet that would fall below
 * the dew point is held there, and the length it takes is worked out after the loop. The rounds
 * use the pressure estimate POUTE; the friction drop comes last, and the outlet state is then
 * looked up again at the pressure it leaves.
 */
#include "tube/supht.h"

#include <algorithm>
#include <cmath>

#include <veltrix.h>

#include "areas/hxareas.h"
#include "areas/runctl.h"

#include "support/compqual.h"
#include "support/constants.h"
#include "support/diagfile.h"
#include "support/simfiles.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "air/airdist.h"
#include "air/fins.h"

#include "tube/partout.h"
#include "tube/refdp.h"
#include "tube/refhtc.h"

namespace frimo {

namespace {

constexpr double kNoAir = 1e-10;    // kg/s
constexpr double kHConv = 0.002;    // kJ/kg
// Only its being under 0.999 matters: the branch after the loop replaces it with the computed
// share.
constexpr double kDewMarker = 0.9;  // fraction used of a part that ends at the dew point

double layerConductance(double h) { return (h > 0.0 && std::isfinite(h)) ? h : 1e30; }

// The items are formed only when the trace is on: a text item allocates.
template <class... Item> void trace(int on, const Item&... items) {
    if (on == 1) DIAGWRITE(recio::formatFree({recio::Out(items)...}));
}

// Cp (J/(mol K)) at T and molar volume V of the bulk z in the library's form.
double cpAt(double T, double V, const MoleFractions& z) {
    double cv = 0, cp = 0;
    veltrix::HCAPTD(T, 1.0 / V, z.data(), cv, cp);
    return cp;
}

}  // namespace

// Two points per whole kelvin, at least 4, doubled above the critical pressure: a dT of -7.6 gives
// 14 or 28, a dT of 1.5 gives 4 or 8. The cast needs a finite dT.
int superheatPoints(double dT, bool aboveCritical) {
    int n = 2 * static_cast<int>(std::fabs(dT));
    n = std::max(n, 4);
    return aboveCritical ? 2 * n : n;
}

void SUPHT(const SegmentIn& in, const SegcomArea& seg, SegmentResult& out, int ITRACE) {
    requireFinite(in.TIN, "SUPHT", "inlet temperature");
    requireFinite(in.PIN, "SUPHT", "inlet pressure");
    const double ain = seg.AIN * seg.FRPART, awall = seg.AWALL * seg.FRPART, abare = seg.ABARE * seg.FRPART,
                 aout = seg.AOUT * seg.FRPART;
    const double ma = in.AMAIR * seg.FRPART;
    const double m = in.AMREF, Di = seg.DTUBE, L = seg.LTUBE, M = REFMIX.WMMIX;
    const MoleFractions& Z = REFMIX.XMOLE;
    const MoleFractions zlib = libraryComposition(Z, 20);
    const double edgf = AIRDIST.EDGF[in.ICOIL][in.ITUBE];
    out.POUT = in.POUTE;
    out.HOUT = in.HIN;
    trace(ITRACE, "I am in SUPHT, rms =", m);

    const double pc = refreshCritical(Z);
    const bool noDew = in.POUTE >= pc - 1.0;
    double hdew = 0, Tdew = 0, vvdew = 0;
    if (noDew) {
        // Near or above the critical pressure: no dew line, the vapour root throughout.
        out.TOUT = in.TAIR + (in.TIN - in.TAIR) / 2.0;
    } else {
        trace(ITRACE, "I call BBLPTH");
        MoleFractions x = Z, y = Z;
        double hmol = 0, vl = 0;
        BBLPTH(in.POUTE, x, y, Tdew, hmol, vl, vvdew, false);
        hdew = hmol / M;
        // An inlet at or under the dew temperature starts halfway to the air, 280 K against 300 K
        // giving 290 K; otherwise TOUTS is used. Neither guess may start below Tdew.
        out.TOUT = in.TIN <= Tdew ? in.TAIR + (in.TIN - in.TAIR) / 2.0 : in.TOUTS;
        if (out.TOUT < Tdew) out.TOUT = Tdew;
    }

    // Only the vapour's volumes are read before the points (the inlet's, the drop's).
    double vvIn = 0;
    TPVVTB(in.PIN, in.TIN, Z, vvIn);
    double cpIn = cpAt(in.TIN, vvIn, zlib);
    trace(ITRACE, "cpri(104) =", cpIn);
    // A negative specific heat is replaced by one from slightly warmer vapour, in steps of 0.25 K
    // up to 2.5 K, until two steps running are positive. vvIn moves with it.
    if (cpIn < 0.0 && in.XIN > 0.0) {
        trace(ITRACE, "I enter loop 420");
        bool lastPositive = false;
        for (int k = 1; k <= 10; ++k) {
            TPVVTB(in.PIN, in.TIN + 0.25 * k, Z, vvIn);
            cpIn = cpAt(in.TIN + 0.25 * k, vvIn, zlib);
            trace(ITRACE, "cpri(112) =", cpIn);
            if (cpIn > 0.0 && lastPositive) break;
            lastPositive = cpIn > 0.0;
        }
    }
    double etaIn = 0, tcxIn = 0;
    TRNTB(0.0, in.TIN, in.PIN, 0.0, Z, etaIn, tcxIn, 1);

    const double G = m / (kQuarterPi * Di * Di);
    double vvDrop = vvIn, amum = etaIn, fracUsed = 1.0, f = 1.0;

    if (in.AMAIR < kNoAir) {
        // No air: the vapour passes unchanged; only the friction is left.
        out.Q = 0.0;
        out.TOUT = in.TIN;
        out.XOUT = in.XIN;
        out.AMUM = etaIn;
        out.FRUSED = 1.0;
        out.UA1 = out.UA2 = out.UA3 = out.UA4 = out.UA = 0.0;
        double dp = 0;
        DPFRIC(G, L * seg.FRPART, Di, etaIn, vvIn, M, seg.ISUR, dp);
        out.DPF = dp * in.DPFACT;
        out.POUT = in.PIN - out.DPF;
        return;
    }

    requireFinite(out.TOUT, "SUPHT", "outlet temperature estimate");
    requireFinite(cpIn, "SUPHT", "inlet specific heat");
    double cpRun = 0, cp = 0, hprev = -999.0, hdif = 0, cmin = 0;
    bool converged = false;
    for (int r = 1; r <= 400; ++r) {
        trace(ITRACE, "I enter loop 46");
        fracUsed = 1.0;
        requireFinite(out.TOUT, "SUPHT", "outlet temperature");
        const int n = superheatPoints(in.TIN - out.TOUT, in.POUTE > pc);
        const double step = (in.TIN - out.TOUT) / n;
        // The inlet is the first sample, so n steps give n + 1 values; step is negative when the
        // vapour is heated, and the last point lands on TOUT.
        double cpSum = cpIn, muSum = etaIn, kSum = tcxIn;
        int skipped = 0;
        const bool vapourRoot = noDew || in.TIN >= Tdew - 1e-5;
        for (int j = 1; j <= n; ++j) {
            const double Tj = in.TIN - j * step;
            double vl = 0, vv = 0;
            if (vapourRoot)
                TPVVTB(in.POUTE, Tj, Z, vv);
            else
                TPVTB(in.POUTE, Tj, Z, vl, vv);
            const double cpj = cpAt(Tj, vapourRoot ? vv : vl, zlib);
            if (vapourRoot)
                trace(ITRACE, "Tone, cpree(154) =", Tj, cpj);
            else
                trace(ITRACE, "cpree(151) =", cpj);
            // A negative value is left out and the divisor drops with it: n = 4 with one skipped
            // divides by 4, not 5. Viscosity and conductivity still count every point.
            if (cpj < 0.0)
                ++skipped;
            else
                cpSum += cpj;
            double eta = 0, tcx = 0;
            TRNTB(0.0, Tj, in.POUTE, 0.0, Z, eta, tcx, 1);
            muSum += eta;
            kSum += tcx;
        }
        trace(ITRACE, "(165)cpre = ", cpSum);
        trace(ITRACE, "(166)intp,nhigh,nskip=", n + 1, n, skipped);
        const double cpMean = cpSum / (n + 1 - skipped);
        trace(ITRACE, "(167)cpre = ", cpMean);
        amum = muSum / (n + 1);
        const double kMean = kSum / (n + 1);
        // From round 11 on this is the equal-weight mean of the rounds since the tenth, first of
        // two values, then of three, which damps an outlet that swings from round to round.
        cpRun = r <= 10 ? cpMean : ((r - 10) * cpRun + cpMean) / (r - 9);
        cp = cpRun / M;
        trace(ITRACE, "(177) Isup,cprm,wmix =", r, cpRun, M);
        trace(ITRACE, "(178) cpr,amrf,akr,rms =", cp, amum, kMean, 0.0);

        const double hi = HTISUR(cp, amum, kMean, m, Di, L, seg.ISUR) * in.HFACT;
        trace(ITRACE, "(175) hi,hair =", hi, seg.HAIRE);
        UACALC(aout, ain, awall, abare, hi, seg.HCONT, seg.KWALL, seg.HFIN, layerConductance(seg.HLAYR), seg.HAIRE,
               out.UA1, out.UA2, out.UA3, out.UA4, out.UA);
        out.UA *= edgf;
        trace(ITRACE, "(178) CPA,UAO,CMIN =", in.CPAIR, out.UA, cmin);
        double e = 0;
        EPSNTU(2, cp, in.CPAIR, m, ma, out.UA, cmin, e);
        out.Q = (in.TAIR - in.TIN) * cmin * e;
        trace(ITRACE, "(181) CPR,EFFX,Q1 =", cp, e, out.Q);
        const double hnew = in.HIN + out.Q / m;

        const bool belowDew = hnew < hdew && (in.PIN < pc - 1.0 || (in.POUTE < pc - 1.0 && in.HIN > hdew));
        if (belowDew) {
            // Two rounds in a row held here give an HDIF of 0, which ends the loop.
            out.HOUT = hdew;
            out.TOUT = Tdew;
            out.XOUT = 1.0;
            fracUsed = kDewMarker;
            vvDrop = (vvIn + vvdew) / 2.0;
        } else {
            out.HOUT = hnew;
            trace(ITRACE, "Before calling HPINTB");
            MoleFractions x{}, y{};
            double q = 0, vl = 0, hl = 0, hv = 0;
            HPINTB(in.POUTE, M * out.HOUT, Z, out.TOUT, q, x, y, vl, vvDrop, hl, hv);
            out.XOUT = QMOMAS(q, x, y);
        }
        trace(ITRACE, "pre,hre,tre,xre= ", out.POUT, out.HOUT, out.TOUT, out.XOUT);
        trace(ITRACE, "EFF,CPR,hdew= ", e, cp, hdew);
        hdif = out.HOUT - hprev;
        trace(ITRACE, "HDIF =", hdif);
        if (std::fabs(hdif) < kHConv) {
            converged = true;
            break;
        }
        hprev = out.HOUT;
    }
    if (!converged && RUNCTL.IDIAG == 1)
        DIAGWRITE(recio::format(recio::Format("(' Superheated tube does not converge, iio, I, HDIF (kJ/kg)=', 2I4, "
                                              "1PE14.4)"),
                                {in.ICOIL, in.ITUBE, hdif})
                      .at(0));

    if (fracUsed < 0.999) {
        // Ends at the dew point: the length the heat to the dew point takes.
        out.HOUT = hdew;
        out.XOUT = 1.0;
        out.Q = (hdew - in.HIN) * m;
        const double Cr = m * cp, Ca = ma * in.CPAIR;
        const double drive = (in.TAIR - in.TIN) * Cr;
        double ratio = drive != 0.0 ? std::fabs(out.Q / drive) : 1.0;
        // A ratio of 1 would make the logarithm below infinite; the negated test catches NaN as
        // well.
        if (!(ratio < 1.0)) ratio = 0.99;
        const double gain = (1.0 - std::exp(-out.UA / Ca)) * Ca;
        // Surface and air flow both grow with the length, so the remaining temperature difference
        // decays as exp(-gain * f / Cr), solved here for f. With Cr = 0.02, Ca = UA = 0.05 and
        // ratio 0.5, gain is 0.0316 and f is 0.02 * 0.693 / 0.0316 = 0.44.
        f = gain > 0.0 ? -Cr * std::log(1.0 - ratio) / gain : 1.0;
        f = std::max(f, 0.0);
        if (f <= 1.0) {
            fracUsed = f;
        } else {
            // The dew point would take more than the offered length, so the part is limited to all
            // of it; HOUT and Q keep their dew-point values.
            f = 1.0;
            fracUsed = 1.0;
            out.TOUT = Tdew;
        }
    }
    // UA already took edgf inside the loop, where the effectiveness needed it; the four parts take
    // it only now.
    out.UA1 *= edgf * f;
    out.UA2 *= edgf * f;
    out.UA3 *= edgf * f;
    out.UA4 *= edgf * f;
    out.UA *= f;
    out.AMUM = amum;
    out.FRUSED = fracUsed;

    double dp = 0;
    DPFRIC(G, L * seg.FRPART * f, Di, amum, vvDrop, M, seg.ISUR, dp);
    out.DPF = dp * in.DPFACT;
    out.POUT = in.PIN - out.DPF;
    // A drop larger than the inlet pressure leaves POUT negative for the caller to see, and no
    // property call is made with it.
    if (out.POUT < 0.0) return;
    if (fracUsed > 0.999) {
        MoleFractions x{}, y{};
        double q = 0, vl = 0, vv = 0, hl = 0, hv = 0;
        closingLookup(out.POUT, M * out.HOUT, out.TOUT, q, x, y, vl, vv, hl, hv);
        out.XOUT = QMOMAS(q, x, y);
    } else {
        // The dew point moves with pressure, so TOUT and HOUT are taken again at POUT; Q stays as
        // reckoned at POUTE.
        MoleFractions x = Z, y = Z;
        double hmol = 0, vl = 0, vv = 0;
        BBLPTH(out.POUT, x, y, out.TOUT, hmol, vl, vv, false);
        out.HOUT = hmol / M;
    }
}

}  // namespace frimo
