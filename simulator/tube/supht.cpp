#include "tube/supht.h"

#include "support/simfiles.h"
#include "support/constants.h"

#include "air/airdist.h"
#include "support/compqual.h"
#include "support/diagfile.h"
#include "air/fins.h"
#include "areas/hxareas.h"
#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"
#include "tube/refdp.h"
#include "tube/partout.h"
#include "tube/refhtc.h"
#include "areas/runctl.h"

#include <veltrix.h>

#include <algorithm>
#include <cmath>

namespace frimo {

namespace {

constexpr double kNoAir = 1e-10;    // kg/s
constexpr double kHConv = 0.002;    // kJ/kg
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

int superheatPoints(double dT, bool aboveCritical) {
    int n = 2 * static_cast<int>(std::fabs(dT));
    n = std::max(n, 4);
    return aboveCritical ? 2 * n : n;
}

void SUPHT(const int& ICOIL, const int& ITUBE, const double& PIN, const double& HIN, const double& TIN,
           const double& XIN, const double& AMREF, const double& POUTE, const double& TOUTS, const double& HFACT,
           const double& DPFACT, const double& TAIR, const double& CPAIR, const double& AMAIR, const double& FRSURF,
           const double& FRAIR, double& Q, double& POUT, double& HOUT, double& TOUT, double& XOUT, double& AMUM,
           double& FRUSED, double& UA1, double& UA2, double& UA3, double& UA4, double& UA, double& DPF,
           const int& /*NCALL*/, const int& /*NSWEEP*/, const int& ITRACE) {
    requireFinite(TIN, "SUPHT", "inlet temperature");
    requireFinite(PIN, "SUPHT", "inlet pressure");
    const SegcomArea& sg = SEGCOM;
    const double ain = sg.AIN * FRSURF, awall = sg.AWALL * FRSURF, abare = sg.ABARE * FRSURF, aout = sg.AOUT * FRSURF;
    const double ma = AMAIR * FRAIR;
    const double m = AMREF, Di = sg.DTUBE, L = sg.LTUBE, M = REFMIX.WMMIX;
    const MoleFractions& Z = REFMIX.XMOLE;
    const MoleFractions zlib = libraryComposition(Z, 20);
    const double edgf = AIRDIST.EDGF[ICOIL][ITUBE];
    POUT = POUTE;
    HOUT = HIN;
    trace(ITRACE, "I am in SUPHT, rms =", m);

    const double pc = refreshCritical(Z);
    const bool noDew = POUTE >= pc - 1.0;
    double hdew = 0, Tdew = 0, vvdew = 0;
    if (noDew) {
        // Near or above the critical pressure: no dew line, the vapour root throughout.
        TOUT = TAIR + (TIN - TAIR) / 2.0;
    } else {
        trace(ITRACE, "I call BBLPTH");
        MoleFractions x = Z, y = Z;
        double hmol = 0, vl = 0;
        BBLPTH(POUTE, x, y, Tdew, hmol, vl, vvdew, false);
        hdew = hmol / M;
        TOUT = TIN <= Tdew ? TAIR + (TIN - TAIR) / 2.0 : TOUTS;
        if (TOUT < Tdew) TOUT = Tdew;
    }

    // Only the vapour's volumes are read before the points (the inlet's, the drop's).
    double vvIn = 0;
    TPVVTB(PIN, TIN, Z, vvIn);
    double cpIn = cpAt(TIN, vvIn, zlib);
    trace(ITRACE, "cpri(104) =", cpIn);
    if (cpIn < 0.0 && XIN > 0.0) {
        trace(ITRACE, "I enter loop 420");
        bool lastPositive = false;
        for (int k = 1; k <= 10; ++k) {
            TPVVTB(PIN, TIN + 0.25 * k, Z, vvIn);
            cpIn = cpAt(TIN + 0.25 * k, vvIn, zlib);
            trace(ITRACE, "cpri(112) =", cpIn);
            if (cpIn > 0.0 && lastPositive) break;
            lastPositive = cpIn > 0.0;
        }
    }
    double etaIn = 0, tcxIn = 0;
    TRNTB(0.0, TIN, PIN, 0.0, Z, etaIn, tcxIn, 1);

    const double G = m / (kQuarterPi * Di * Di);
    double vvDrop = vvIn, amum = etaIn, fracUsed = 1.0, f = 1.0;

    if (AMAIR < kNoAir) {
        // No air: the vapour passes unchanged; only the friction is left.
        Q = 0.0;
        TOUT = TIN;
        XOUT = XIN;
        AMUM = etaIn;
        FRUSED = 1.0;
        UA1 = UA2 = UA3 = UA4 = UA = 0.0;
        double dp = 0;
        DPFRIC(G, L * FRSURF, Di, etaIn, vvIn, M, sg.ISUR, dp);
        DPF = dp * DPFACT;
        POUT = PIN - DPF;
        return;
    }

    requireFinite(TOUT, "SUPHT", "outlet temperature estimate");
    requireFinite(cpIn, "SUPHT", "inlet specific heat");
    double cpRun = 0, cp = 0, hprev = -999.0, hdif = 0, cmin = 0;
    bool converged = false;
    for (int r = 1; r <= 400; ++r) {
        trace(ITRACE, "I enter loop 46");
        fracUsed = 1.0;
        requireFinite(TOUT, "SUPHT", "outlet temperature");
        const int n = superheatPoints(TIN - TOUT, POUTE > pc);
        const double step = (TIN - TOUT) / n;
        double cpSum = cpIn, muSum = etaIn, kSum = tcxIn;
        int skipped = 0;
        const bool vapourRoot = noDew || TIN >= Tdew - 1e-5;
        for (int j = 1; j <= n; ++j) {
            const double Tj = TIN - j * step;
            double vl = 0, vv = 0;
            if (vapourRoot)
                TPVVTB(POUTE, Tj, Z, vv);
            else
                TPVTB(POUTE, Tj, Z, vl, vv);
            const double cpj = cpAt(Tj, vapourRoot ? vv : vl, zlib);
            if (vapourRoot)
                trace(ITRACE, "Tone, cpree(154) =", Tj, cpj);
            else
                trace(ITRACE, "cpree(151) =", cpj);
            if (cpj < 0.0)
                ++skipped;
            else
                cpSum += cpj;
            double eta = 0, tcx = 0;
            TRNTB(0.0, Tj, POUTE, 0.0, Z, eta, tcx, 1);
            muSum += eta;
            kSum += tcx;
        }
        trace(ITRACE, "(165)cpre = ", cpSum);
        trace(ITRACE, "(166)intp,nhigh,nskip=", n + 1, n, skipped);
        const double cpMean = cpSum / (n + 1 - skipped);
        trace(ITRACE, "(167)cpre = ", cpMean);
        amum = muSum / (n + 1);
        const double kMean = kSum / (n + 1);
        cpRun = r <= 10 ? cpMean : ((r - 10) * cpRun + cpMean) / (r - 9);
        cp = cpRun / M;
        trace(ITRACE, "(177) Isup,cprm,wmix =", r, cpRun, M);
        trace(ITRACE, "(178) cpr,amrf,akr,rms =", cp, amum, kMean, 0.0);

        const double hi = HTISUR(cp, amum, kMean, m, Di, L, sg.ISUR) * HFACT;
        trace(ITRACE, "(175) hi,hair =", hi, sg.HAIRE);
        UACALC(aout, ain, awall, abare, hi, sg.HCONT, sg.KWALL, sg.HFIN, layerConductance(sg.HLAYR), sg.HAIRE, UA1, UA2,
               UA3, UA4, UA);
        UA *= edgf;
        trace(ITRACE, "(178) CPA,UAO,CMIN =", CPAIR, UA, cmin);
        double e = 0;
        EPSNTU(2, cp, CPAIR, m, ma, UA, cmin, e);
        Q = (TAIR - TIN) * cmin * e;
        trace(ITRACE, "(181) CPR,EFFX,Q1 =", cp, e, Q);
        const double hnew = HIN + Q / m;

        const bool belowDew = hnew < hdew && (PIN < pc - 1.0 || (POUTE < pc - 1.0 && HIN > hdew));
        if (belowDew) {
            HOUT = hdew;
            TOUT = Tdew;
            XOUT = 1.0;
            fracUsed = kDewMarker;
            vvDrop = (vvIn + vvdew) / 2.0;
        } else {
            HOUT = hnew;
            trace(ITRACE, "Before calling HPINTB");
            MoleFractions x{}, y{};
            double q = 0, vl = 0, hl = 0, hv = 0;
            HPINTB(POUTE, M * HOUT, Z, TOUT, q, x, y, vl, vvDrop, hl, hv);
            XOUT = QMOMAS(q, x, y);
        }
        trace(ITRACE, "pre,hre,tre,xre= ", POUT, HOUT, TOUT, XOUT);
        trace(ITRACE, "EFF,CPR,hdew= ", e, cp, hdew);
        hdif = HOUT - hprev;
        trace(ITRACE, "HDIF =", hdif);
        if (std::fabs(hdif) < kHConv) {
            converged = true;
            break;
        }
        hprev = HOUT;
    }
    if (!converged && RUNCTL.IDIAG == 1)
        DIAGWRITE(recio::format(recio::Format("(' Superheated tube does not converge, iio, I, HDIF (kJ/kg)=', 2I4, "
                                              "1PE14.4)"),
                                {ICOIL, ITUBE, hdif})
                      .at(0));

    if (fracUsed < 0.999) {
        // Ends at the dew point: the length the heat to the dew point takes.
        HOUT = hdew;
        XOUT = 1.0;
        Q = (hdew - HIN) * m;
        const double Cr = m * cp, Ca = ma * CPAIR;
        const double drive = (TAIR - TIN) * Cr;
        double ratio = drive != 0.0 ? std::fabs(Q / drive) : 1.0;
        if (!(ratio < 1.0)) ratio = 0.99;
        const double gain = (1.0 - std::exp(-UA / Ca)) * Ca;
        f = gain > 0.0 ? -Cr * std::log(1.0 - ratio) / gain : 1.0;
        f = std::max(f, 0.0);
        if (f <= 1.0) {
            fracUsed = f;
        } else {
            f = 1.0;
            fracUsed = 1.0;
            TOUT = Tdew;
        }
    }
    UA1 *= edgf * f;
    UA2 *= edgf * f;
    UA3 *= edgf * f;
    UA4 *= edgf * f;
    UA *= f;
    AMUM = amum;
    FRUSED = fracUsed;

    double dp = 0;
    DPFRIC(G, L * FRSURF * f, Di, amum, vvDrop, M, sg.ISUR, dp);
    DPF = dp * DPFACT;
    POUT = PIN - DPF;
    if (POUT < 0.0) return;
    if (fracUsed > 0.999) {
        MoleFractions x{}, y{};
        double q = 0, vl = 0, vv = 0, hl = 0, hv = 0;
        closingLookup(POUT, M * HOUT, TOUT, q, x, y, vl, vv, hl, hv);
        XOUT = QMOMAS(q, x, y);
    } else {
        MoleFractions x = Z, y = Z;
        double hmol = 0, vl = 0, vv = 0;
        BBLPTH(POUT, x, y, TOUT, hmol, vl, vv, false);
        HOUT = hmol / M;
    }
}

}  // namespace frimo
