/*
 * Follows the refrigerant through a coil: MARCH walks each circuit from its inlet tube, and MARCHT
 * solves one tube at a time. A tube's inlet state comes from circuitInlet or, further on, from the
 * stored outlet of its feeder through successorInlet, so a feeder must be marched before the tubes
 * it feeds. MARCHT sets the air side first, runs the sections, takes off the bend drop, stores the
 * tube-end state and then calls the air balance. Results pass through the shared TUBERES and
 * SEGCOM areas, and the tube's changes are kept as estimates for the next sweep.
 */
#include "tube/tubemarch.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "areas/circdat.h"
#include "areas/coildat.h"
#include "areas/hxareas.h"
#include "areas/hxcall.h"
#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/compqual.h"
#include "support/constants.h"

#include "properties/lookuphp.h"

#include "air/airdist.h"
#include "air/airhtc.h"
#include "air/fins.h"
#include "air/moistair.h"

#include "tube/benddp.h"
#include "tube/refdp.h"
#include "tube/tubeair.h"
#include "tube/tubesect.h"

namespace frimo {

using namespace march;

namespace {

constexpr double kBendDropNegligible = 1e-4;  // kPa

// Air values at the tube, as the last air update left them. (Blending them with the previous
// sweep's from a fixed sweep on froze the air short of its answer.)
void airAtTube(Tube& tb, HxcallArea& hc) {
    const int ic = tb.ic, t = tb.t;
    const TuberesArea& tr = TUBERES;
    const std::array<double, 5> v{0, tr.TAT[ic][1][t], tr.TAT[ic][2][t], tr.WAT[ic][1][t], tr.WAT[ic][2][t]};
    hc.AIRUSE[t] = v;
    tb.tain = v[1];
    tb.taout = v[2];
    tb.win = v[3];
    tb.wout = v[4];
}

// Air-side coefficient, fin efficiency and the effective coefficient of the tube.
void airSide(Tube& tb, const HxcallArea& hc) {
    const int ic = tb.ic, t = tb.t;
    const CoildatArea& cd = COILDAT;
    SegcomArea& sg = SEGCOM;
    double rh = 0, w = 0.5 * (tb.win + tb.wout), rgas = 0, mu = 0, k = 0;
    AIRPRP(2, 0.5 * (tb.tain + tb.taout), hc.PAIR, rh, w, tb.cp, rgas, mu, k);
    // The row's D is added to the fin thickness twice, once for each face of the fin.
    const double te = cd.FTHK[ic] + 2 * hc.air.D[tb.r];
    const double mair = TUBERES.MAIRT[t];
    const double finsf = AIRDIST.FINSF[ic][t];
    tb.c = AIRCOR(cd.DO[ic], cd.PT[ic], cd.FPITCH[ic], cd.FTHK[ic], cd.PL[ic], sg.LTUBE, mair, mu);
    tb.h = AIRHTC(tb.r, cd.DO[ic], cd.PT[ic], cd.PL[ic], cd.FPITCH[ic], te, sg.LTUBE, hc.DH, HXRES.NROW, cd.IFIN[ic],
                  mair, mu, tb.cp, k, finsf) *
           cd.FAHTC[ic];
    // The row's wet-surface factor acts on the wet share of the tube's own surface: a dry tube
    // of a wet row condenses nothing.
    const double hw = tb.h * (1 + hc.air.CW[tb.r] * hc.air.WETF[t]);
    tb.e = FINEFF(cd.PT[ic] * finsf, cd.PL[ic], cd.DO[ic], cd.FTHK[ic], cd.FINK[ic], hw);
    // Only the finned part of the surface is reduced by the fin efficiency. With e = 0.8 and fins
    // making up 95 % of AOUT, the factor is 1 - 0.2 * 0.95 = 0.81.
    double haire = (1 - (1 - tb.e) * (sg.AOUT - sg.ABARE) / sg.AOUT) * hw;
    if (finsf < 1) haire /= std::sqrt(finsf);
    // The zone conductances of the sections read HAIRE from SEGCOM, so airSide has to run before
    // the first section of each tube.
    sg.HAIRE = haire;
    TUBERES.HAIRT[t] = haire;
}

void massFlow(Tube& tb, const HxcallArea& hc) {
    tb.m = hc.AMREF * CIRCDAT.FRAC[tb.ic][tb.t];
    tb.G = tb.m / (kQuarterPi * SEGCOM.DTUBE * SEGCOM.DTUBE);
}

// State entering tube n from its feeder; a crossover bend takes its extra drop first.
RefState successorInlet(int ic, int feeder, int n, const HxcallArea& hc) {
    TuberesArea& tr = TUBERES;
    Tube tb;
    tb.ic = ic;
    tb.t = n;
    massFlow(tb, hc);
    double dp = 0;
    BENDDP(ic, feeder, n, tb.G, 1, dp);
    RefState s;
    // With a negligible drop the feeder's stored outlet is reused as it stands, which saves a
    // property look-up.
    if (dp < kBendDropNegligible) {
        s = {tr.TRT[ic][2][feeder], tr.PRT[ic][2][feeder], tr.HT[2][feeder],
             tr.XRT[ic][2][feeder], tr.VLT[ic][2][feeder], tr.VVT[ic][2][feeder]};
        return s;
    }
    // The bend exchanges no heat: enthalpy is carried over and only pressure falls, so
    // temperature, quality and volumes must be looked up again at the new pressure.
    s.p = tr.PRT[ic][2][feeder] - dp;
    s.h = tr.HT[2][feeder];
    const Hp h = hpAt(s.p, s.h);
    s.T = h.T;
    QBASIS(REFMIX.WMCOMP, h.q, REFMIX.XMOLE, h.X, h.Y, h.VL, h.VV, s.x, s.vl, s.vv);
    return s;
}

// Outside a distributor run every circuit starts from the same coil inlet state. In a distributor
// run each inlet tube gets its own pressure, by its own flow, at the common enthalpy H1.
RefState circuitInlet(int ic, int t, const HxcallArea& hc) {
    RefState s{hc.T1, hc.P1, hc.H1, hc.X1, hc.VL1, hc.VV1};
    if (RUNCTL.IRUN != kRunDistributor) return s;
    Tube tb;
    tb.ic = ic;
    tb.t = t;
    massFlow(tb, hc);
    if (!hc.link || !hc.link->PDROP) throw std::logic_error("distributor pressure drop is not connected");
    hc.link->PDROP(t, hc.PDIST, hc.H1, tb.m);
    // DPFAC scales the drop of this tube's feed: from 900 kPa, a drop of 100 kPa and a factor of
    // 1.2 give 780 kPa.
    s.p = hc.PDIST - DISTDAT.DPDIST[t] * COILDAT.DPFAC[t];
    s.h = hc.H1;
    const Hp h = hpAt(s.p, s.h);
    s.T = h.T;
    if (h.q < kLiquidBelow) {
        s.x = 0;
        s.vl = h.VL / REFMIX.WMMIX;
        s.vv = h.VV / REFMIX.WMMIX;
    } else {
        QBASIS(REFMIX.WMCOMP, h.q, REFMIX.XMOLE, h.X, h.Y, h.VL, h.VV, s.x, s.vl, s.vv);
    }
    return s;
}

}  // namespace

void MARCHT(const int& icoil, const int& it, const RefState& in, HxcallArea& hc) {
    const int ic = icoil, t = it;
    TuberesArea& tr = TUBERES;
    SegcomArea& sg = SEGCOM;
    const CoildatArea& cd = COILDAT;
    sg.ITCUR = t;
    tr.TRT[ic][1][t] = in.T;
    tr.PRT[ic][1][t] = in.p;
    tr.HT[1][t] = in.h;
    tr.XRT[ic][1][t] = in.x;
    tr.VLT[ic][1][t] = in.vl;
    tr.VVT[ic][1][t] = in.vv;
    sg.HTUBIN = sg.HSECIN = in.h;
    // DPT still holds the previous sweep's change here, so an estimated outlet below zero stops
    // the tube before any property is looked up.
    checkPressure(in.p + hc.DPT[t]);

    Tube tb;
    tb.ic = ic;
    tb.t = t;
    tb.r = CIRCDAT.IROW[ic][t];
    massFlow(tb, hc);
    // Must precede airSide, which reads MAIRT for the air-side coefficient.
    tr.MAIRT[t] = hc.AIRMC * AIRDIST.AIRSH[ic][t];
    airAtTube(tb, hc);
    airSide(tb, hc);

    sg.FRPART = 0;
    hc.QSP = 0;
    // The sections add their two-phase shares to F2PH, so it has to start from zero in each sweep.
    tr.F2PH[ic][t] = 0;
    const int nsect = SIMSW.NSECT[ic];
    Point p{in.p, in.h, in.T, in.x};
    for (int j = 1; j <= nsect; ++j) p = section(tb, 1.0 / nsect, p, tr.F2PH[ic][t], hc);

    double dp = 0;
    DP2PH(ic, t, tb.G, sg.DTUBE, cd.PT[ic], sg.ISUR, cd.ICIRC[ic], cd.NTOT[ic], p.p, p.h, dp);
    p.p -= dp * cd.FRDP[ic];
    checkPressure(p.p);

    const Hp s = hpAt(p.p, p.h);
    const double x = massQuality(s);
    tr.TRT[ic][2][t] = s.T;
    tr.PRT[ic][2][t] = p.p;
    tr.XRT[ic][2][t] = x;
    tr.HT[2][t] = p.h;
    tr.HRT[ic][2][t] = p.h;
    tr.QREFT[t] = tb.m * (p.h - sg.HTUBIN);
    // These changes are the next sweep's outlet estimates. section() divides them by the number of
    // sections: a DPT of -6 kPa over three sections gives -2 kPa for each.
    hc.DTT[t] = s.T - in.T;
    hc.DPT[t] = p.p - in.p;
    hc.DHT[t] = p.h - in.h;
    hc.DXT[t] = x - in.x;
    // Receives the quality QBASIS returns and is not used further; the stored quality is the
    // capped one from massQuality.
    double qm = 0;
    QBASIS(REFMIX.WMCOMP, s.q, REFMIX.XMOLE, s.X, s.Y, s.VL, s.VV, qm, tr.VLT[ic][2][t], tr.VVT[ic][2][t]);

    TubairResult surface;
    TUBAIR({.icoil = ic,
            .isweep = hc.ISWEEP,
            .it = t,
            .cp = tb.cp,
            .tain = tb.tain,
            .win = tb.win,
            .c2 = tb.c2,
            .c4 = tb.c4,
            .h = tb.h,
            .c = tb.c,
            .e = tb.e,
            .qsum = tb.qsum,
            .airmc = hc.AIRMC,
            .tai = hc.TAI,
            .pair = hc.PAIR},
           hc.air, surface);
}

void MARCH(const int& icoil, HxcallArea& hc) {
    const int ic = icoil;
    const CircdatArea& cc = CIRCDAT;
    hc.NPEND = hc.NTAKEN = 0;
    for (int i = 1; i <= cc.NINLT[ic]; ++i) {
        int t = cc.IINLT[ic][i];
        MARCHT(ic, t, circuitInlet(ic, t, hc), hc);
        for (;;) {
            if (hc.ISPL[t] == 1) {
                // Branch 1 is followed at once and the others wait in PEND. If tube 5 feeds 6 and
                // 9, the march goes on through 6 and takes up 9 when that path ends. Slots are not
                // reused within a call, so the limit counts the branches of all circuits together.
                for (int b = 2; b <= kMaxBranches && cc.INEXT[ic][t][b] != 0; ++b) {
                    // The circuitry set-up refuses coils with more open branches than the list holds.
                    if (hc.NPEND >= kMaxPending) throw std::logic_error("pending-branch list full");
                    hc.PEND[++hc.NPEND] = cc.INEXT[ic][t][b];
                }
            }
            int n = cc.INEXT[ic][t][1];
            int feeder = t;
            // -1 marks the end of a path. The oldest waiting branch is then started from the
            // stored outlet of its own feeder, not from the tube just finished; with none waiting,
            // the circuit is done.
            if (n == -1) {
                if (hc.NTAKEN == hc.NPEND) break;
                n = hc.PEND[++hc.NTAKEN];
                feeder = COILDAT.ICIRC[ic][n];
            }
            // Set before the call because successorInlet is evaluated before MARCHT sets ITCUR
            // itself.
            SEGCOM.ITCUR = n;
            MARCHT(ic, n, successorInlet(ic, feeder, n, hc), hc);
            t = n;
        }
    }
    // Unconnected tubes carry no refrigerant; their air passes unchanged.
    TuberesArea& tr = TUBERES;
    for (int t = 1; t <= COILDAT.NTOT[ic]; ++t) {
        if (COILDAT.ICIRC[ic][t] != kTubeUnconnected) continue;
        tr.TAT[ic][2][t] = tr.TAT[ic][1][t];
        tr.WAT[ic][2][t] = tr.WAT[ic][1][t];
        // Nothing else writes these for such a tube; the coil sums must not see older values.
        tr.QREFT[t] = tr.QSENT[t] = tr.QLATT[t] = tr.QTOTT[t] = tr.IMBT[t] = 0;
        ROWMEAN(cc.IROW[ic][t], tr.WAT[ic][2][t], tr.TAT[ic][2][t], 0.0, 0.0, 1.0, false, hc.air);
    }
}

}  // namespace frimo
