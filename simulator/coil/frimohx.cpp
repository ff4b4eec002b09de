#include "coil/frimohx.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <platform.h>

#include <recio.h>

#include "areas/airrow.h"
#include "areas/circdat.h"
#include "areas/hxareas.h"
#include "areas/hxcall.h"
#include "areas/ptable.h"
#include "areas/runctl.h"
#include "areas/runin.h"

#include "support/compqual.h"
#include "support/constants.h"
#include "support/diagfile.h"
#include "support/simfiles.h"

#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "air/airdist.h"
#include "air/airhtc.h"
#include "air/finconduct.h"
#include "air/moistair.h"

#include "tube/airupdate.h"
#include "tube/tubemarch.h"

#include "coil/flowsplit.h"
#include "coil/outletsplit.h"

namespace frimo {

namespace {

int ICONVG = 0;               // of the last call
int PNEGCALLER = 0;           // callers that take a negative pressure themselves (NegativePressureToCaller)
HxcallArea LASTCALL;          // the last call's area as it ended
FrimohxLinkArea FRIMOHXLINK;  // handed to every call

// A pass has settled when the outlet enthalpy moves less than 1e-4 of the pass's enthalpy rise
// between sweeps (at least 0.01 kJ/kg), and less than three times that the sweep before. A
// looser test ends a pass that still moves by its own tolerance each sweep, so neighbouring
// inputs that stop one sweep apart differ by that much.
constexpr double kSettledH2Share = 1e-4;
constexpr double kSettledH2 = 0.01;  // kJ/kg
constexpr double kSettledH2Before = 3;
// The circuit outlets agree within 2e-4 of the pass's pressure drop, at least 0.002 kPa (the
// scatter of the march's own pressures).
constexpr double kSettledDpShare = 2e-4;
constexpr double kSettledDp = 0.002;  // kPa
// Outlets that swing over a step of the march: the sweeps the outlet enthalpy must hold within
// its tolerance, and the largest swing, a share of the pass's pressure drop.
constexpr int kSwingSweeps = 4;
constexpr double kSwingDpShare = 0.02;
// The air update's step starts full; from this sweep on (the first guess's transient is over)
// a swing halves it.
constexpr int kFirstSwingTest = 5;
constexpr double kSwingBack = 0.5;
constexpr double kLeastAirStep = 0.25;
// Each sweep's change at least this share of the one before: the pass creeps.
constexpr double kCreepRatio = 0.9;
// From this sweep on the split is Newton's on the outlet pressures (the re-split by resistance
// before it).
constexpr int kFirstNewtonSweep = 4;

// The air a row takes in settles more slowly than the refrigerant outlet; a pass is not done
// while the flow-weighted air entering any row still moves by more than 0.2 % of the air's
// cooling through the coil (at least 0.015 K) or 1e-5 kg/kg per sweep.
constexpr double kSettledAirShare = 2e-3;
constexpr double kSettledAirT = 0.015;  // K
constexpr double kSettledAirW = 1e-5;   // kg/kg

struct RowAir {
    PerRow0<double> t{}, w{};
    double out = 0;  // leaving the last row, K
};

// Flow-weighted air at the tubes of every row as the sweep just marched used it.
RowAir rowInletAir(int ic, int nrow, const HxcallArea& hc) {
    const TuberesArea& tr = TUBERES;
    PerRow0<double> m{};
    RowAir a;
    for (int t = 1; t <= COILDAT.NTOT[ic]; ++t) {
        const int r = CIRCDAT.IROW[ic][t];
        if (r < 1 || r > nrow) continue;
        const double ma = std::max(tr.MAIRT[t], 0.0);
        m[r] += ma;
        a.t[r] += ma * hc.AIRUSE[t][1];
        a.w[r] += ma * hc.AIRUSE[t][3];
        if (r == nrow) a.out += ma * hc.AIRUSE[t][2];
    }
    if (m[nrow] > 0) a.out /= m[nrow];
    for (int r = 1; r <= nrow; ++r) {
        if (!(m[r] > 0)) continue;
        a.t[r] /= m[r];
        a.w[r] /= m[r];
    }
    return a;
}

// The row-inlet air tolerance of a pass whose air enters at tai and leaves the last row at tout.
double airTolerance(double tai, double tout) { return std::max(kSettledAirT, kSettledAirShare * std::abs(tai - tout)); }

// Whether the air entering some row swings back and forth by more than tol: it moved against
// its last move, by more than half of it, twice running. (A row that turns wet and dry in turn
// keeps a full air step swinging while the outlet enthalpy stands still.)
bool airSwings(const RowAir& now, const RowAir& before, const RowAir& last, const RowAir& first, int nrow, double tol) {
    for (int r = 2; r <= nrow; ++r) {
        const double d = now.t[r] - before.t[r], d1 = before.t[r] - last.t[r], d2 = last.t[r] - first.t[r];
        if (d * d1 < 0 && d1 * d2 < 0 && std::abs(d) > kSwingBack * std::abs(d1) && std::abs(d) > tol) return true;
    }
    return false;
}

bool airSettled(const RowAir& now, const RowAir& before, int nrow, double tol) {
    for (int r = 2; r <= nrow; ++r) {
        if (std::abs(now.t[r] - before.t[r]) > tol || std::abs(now.w[r] - before.w[r]) > kSettledAirW) return false;
    }
    return true;
}

// Leaving air of every row of the last sweep, weighted by each tube's air mass: TROWH(r) and
// WROW(1, r) for r = 1..NROW.
void leavingAir(int ic, int nrow) {
    TuberesArea& tr = TUBERES;
    PerRow0<double> m{}, mt{}, mw{};
    for (int t = 1; t <= COILDAT.NTOT[ic]; ++t) {
        const int r = CIRCDAT.IROW[ic][t];
        if (r < 1 || r > nrow) continue;
        const double ma = std::max(tr.MAIRT[t], 0.0);
        m[r] += ma;
        mt[r] += ma * tr.TAT[ic][2][t];
        mw[r] += ma * tr.WAT[ic][2][t];
    }
    for (int r = 1; r <= nrow; ++r) {
        if (!(m[r] > 0)) continue;
        HXRES.TROWH[r][1] = mt[r] / m[r];
        tr.WROW[1][r] = mw[r] / m[r];
    }
}

// Tube constants of the coil shared with the segment models.
void tubeConstants(int ic) {
    const CoildatArea& cd = COILDAT;
    SegcomArea& sg = SEGCOM;
    sg.DTUBE = cd.DI[ic];
    sg.LTUBE = cd.TLEN[ic];
    sg.AIN = kPi * sg.DTUBE * sg.LTUBE;
    sg.AWALL = 0.5 * (sg.AIN + kPi * cd.DO[ic] * sg.LTUBE);
    sg.ABARE = kPi * cd.DO[ic] * sg.LTUBE * (cd.FPITCH[ic] - cd.FTHK[ic]) / cd.FPITCH[ic];
    const double fin = 0.5 * kPi * (cd.DEQ[ic] + cd.DO[ic]) * (cd.DEQ[ic] - cd.DO[ic]) * sg.LTUBE / cd.FPITCH[ic];
    sg.AOUT = sg.ABARE + fin;
    sg.ISUR = cd.ISUR[ic];
    sg.HCONT = 1.0e11;
    sg.KWALL = 2 * cd.TUBEK[ic] / (cd.DO[ic] - cd.DI[ic]);
    sg.HFIN = 1.0e5;
    DICOPY = cd.DI[ic];
    HXRES.NROW = cd.NROWS[ic];
}

// Twisted-tape geometry; only a coil with a positive twist ratio and tape thickness has one.
void twistedTape(int ic) {
    const double A = COILDAT.ISGEOA[ic], B = COILDAT.ISGEOB[ic], D = COILDAT.DI[ic];
    if (!(A > 0 && B > 0)) return;
    IsurgmArea& g = ISURGM;
    g.GA = A;
    g.GB = B;
    g.GPERIM = D * (kPi * D - 4 * B) / (kPi * D + 2 * (D - B));
    g.GAREA = D * (kQuarterPi * D - B);
    g.GRAT = 2 * B / D;
    g.GF1 = kPi / (kPi - 2 * g.GRAT);
    g.GF2 = (kPi + 2 - g.GRAT) / (kPi - 2 * g.GRAT);
    g.GF3 = std::sqrt(4 * A * A + kPi * kPi) / (2 * A);
    g.GF4 = std::max(1.2, 5.12 / std::pow(A, 0.509));
    const double m = std::sqrt(50000 / (0.2 * B)), x = 0.5 * D * m;
    g.GF5 = 1 + 0.636619763 * (std::tanh(x) / (m * D) - B / D);
    g.GF6 = 0.2;
}

// First guess of the air through the coil: each row takes an equal part of 75 % of the change
// that would bring the air to the refrigerant inlet temperature and saturation there.
void airGuess(int ic, double tai, double pair, double rhi, double t1, HxcallArea& hc) {
    const CoildatArea& cd = COILDAT;
    TuberesArea& tr = TUBERES;
    double rh = rhi, win = 0, wsat = 0, cp = 0, rg = 0, mu = 0, k = 0;
    AIRPRP(1, tai, pair, rh, win, cp, rg, mu, k);
    double one = 1.0;
    AIRPRP(1, t1, pair, one, wsat, cp, rg, mu, k);
    const int nrow = HXRES.NROW;
    const double dT = std::max(0.0, 0.75 * (tai - t1) / nrow);
    const double dW = std::max(0.0, 0.75 * (win - wsat) / nrow);
    for (int t = 1; t <= kMaxTubes; ++t) tr.MAIRT[t] = cd.AIRM[ic] * AIRDIST.AIRSH[ic][t];
    const int nt1 = cd.NT[ic][1], ntot = cd.NTOT[ic];
    for (int t = 1; t <= nt1; ++t) {
        tr.TAT[ic][1][t] = tai;
        tr.TAT[ic][2][t] = tai - dT;
        tr.WAT[ic][1][t] = win;
        tr.WAT[ic][2][t] = win - dW;
    }
    for (int t = nt1 + 1; t <= ntot; ++t) {
        const int f = CIRCDAT.IFRONT[ic][t];
        tr.TAT[ic][1][t] = tr.TAT[ic][2][f];
        tr.WAT[ic][1][t] = tr.WAT[ic][2][f];
        tr.TAT[ic][2][t] = tr.TAT[ic][1][t] - dT;
        tr.WAT[ic][2][t] = tr.WAT[ic][1][t] - dW;
    }
    tr.WROW[1][0] = tr.WROW[2][0] = win;
    hc.air.TROW[1][0] = tai;
    for (int r = 1; r <= nrow; ++r) {
        tr.WROW[1][r] = tr.WROW[2][r] = win - r * dW;
        hc.air.TROW[1][r] = tai - r * dT;
    }
}

// The call's split tubes; the fin heats start from none. The flow shares start from those of
// the circuitry set-up, not from where the last pass left them: a pass ends within its settling
// tolerance of its answer, so a start carried over from another input would shift this one's
// answer by up to that tolerance (enough to send a driver round the same inputs). The
// distributor run balances its outlets from pass to pass and keeps its shares.
void startCall(int ic, HxcallArea& hc) {
    clearFinHeat();
    if (RUNCTL.IRUN != kRunDistributor) {
        double set = 0;
        for (int t = 1; t <= kMaxTubes; ++t) set += CIRCDAT.FRACSET[ic][t];
        if (set > 0) CIRCDAT.FRAC[ic] = CIRCDAT.FRACSET[ic];
    }
    for (int i = 1; i <= CIRCDAT.NSPLT[ic]; ++i) hc.ISPL[CIRCDAT.ISPLT[ic][i]] = 1;
}

struct Outlet {
    double h2 = 0, p2 = 0, dpmax = 0;
};

// Flow-weighted outlet state over the outlet tubes of the sweep just marched.
Outlet outletState(int ic) {
    const CircdatArea& cc = CIRCDAT;
    const TuberesArea& tr = TUBERES;
    Outlet o;
    double s = 0, hs = 0, ps = 0;
    for (int i = 1; i <= cc.NOUTL[ic]; ++i) {
        const int t = cc.IOUTL[ic][i];
        s += cc.FRAC[ic][t];
        hs += tr.HT[2][t] * cc.FRAC[ic][t];
        ps += cc.FRAC[ic][t] * tr.PRT[ic][2][t];
    }
    if (cc.NOUTL[ic] == 0 || s == 0) return o;
    o.h2 = COILDAT.MULT[ic] * hs / s;
    o.p2 = ps / s;
    for (int i = 1; i <= cc.NOUTL[ic]; ++i)
        o.dpmax = std::max(o.dpmax, std::abs(tr.PRT[ic][2][cc.IOUTL[ic][i]] - o.p2));
    return o;
}

void resplit(int ic, int k, int navg, HxcallArea& hc, OutletSplit& split) {
    auto& frac = CIRCDAT.FRAC[ic];
    if (RUNCTL.IRUN != kRunDistributor) {
        if (k >= kFirstNewtonSweep)
            split.step(hc.P1);
        else
            SPLIT5(ic);
        return;
    }
    if (!hc.link || !hc.link->BALFL5) throw std::logic_error("flow balancing is not connected");
    hc.link->BALFL5(k, ic);
    // The balancing's last two sweeps are averaged, against a swing between two divisions.
    if (k == kMaxSweeps - 2) hc.FSAVE = frac;
    if (k == kMaxSweeps - 1) {
        for (int t = 1; t <= kMaxTubes; ++t) frac[t] = navg < 3 ? 0.5 * (frac[t] + hc.FSAVE[t]) : hc.FAVG[t];
    }
}

// Says which settling test failed in the last sweep, each value with the tolerance it was held
// to, so that a pass that did not settle never reads as one that did.
void notConverged(double toldp, double toldh, double toldt, const RowAir& now, const RowAir& before, int nrow,
                  const HxcallArea& hc) {
    if (RUNCTL.IDIAG != 1) return;
    double dT = 0, dW = 0;
    for (int r = 2; r <= nrow; ++r) {
        dT = std::max(dT, std::abs(now.t[r] - before.t[r]));
        dW = std::max(dW, std::abs(now.w[r] - before.w[r]));
    }
    static const recio::Format values("('Non-convergence: dPmax, toldP, H2PH2, toldH =',4F8.4)");
    static const recio::Format air("('Row inlet air change: dT, toldT, dW, toldW =',2F8.4,1P,2E10.2)");
    static const recio::Format calls("('Call to FRIMOHX number:',I3)");
    DIAGWRITE("FRIMOHX DID NOT CONVERGE.");
    DIAGWRITE(recio::format(values, {hc.DPMAX[kMaxSweeps], toldp, hc.DH2[kMaxSweeps], toldh}).at(0));
    DIAGWRITE(recio::format(air, {dT, toldt, dW, kSettledAirW}).at(0));
    DIAGWRITE(recio::format(calls, {RUNCTL.NCALL}).at(0));
    DIAGWRITE("");
}

// A refrigerant pressure below zero in the march that no driver takes over: the messages of the
// build, then Stop. The capacity file is left to the end of the run, which writes 0 for a failed
// run: a partial heat rate there would read as a design's capacity.
[[noreturn]] void PNEGSTOP() {
    const std::string l1 = "  Calculated refrigerant pressure in evaporator < 0";
    const std::string l2 = "  Probable reason: too high mass flow rate.";
    if (RUNCTL.IQUIET == 0) {
        console({l1, l2, "  This simulation will be terminated.", " ", ""});
        platform::pause(std::string(55, ' ') + "Press ENTER to continue");
    }
    if (RUNCTL.IDIAG == 1) {
        DIAGWRITE("");
        DIAGWRITE(l1);
        DIAGWRITE(l2);
    }
    if (RUNCTL.IQUIET == 1) {
        console({"    Simulation aborted due to excessive pressure drop"});
    }
    throw Stop(Ending::RunFailed, "refrigerant pressure below zero");
}

}  // namespace

NegativePressureToCaller::NegativePressureToCaller() { ++PNEGCALLER; }
NegativePressureToCaller::~NegativePressureToCaller() { --PNEGCALLER; }

void negativePressureStop() { PNEGSTOP(); }

void FRIMOHX(const FrimohxIn& in, FrimohxResult& out) {
    const int ic = in.ICOIL;
    const CoildatArea& cd = COILDAT;
    const CircdatArea& cc = CIRCDAT;
    TuberesArea& tr = TUBERES;
    HxcallArea hc;
    // Whatever way the call ends, its area is left for inspection.
    struct KeepLast {
        const HxcallArea& hc;
        ~KeepLast() { LASTCALL = hc; }
    } keepLast{hc};
    hc.link = &FRIMOHXLINK;
    const double M = REFMIX.WMMIX;
    out.p1 = in.p1;  // run type 7 replaces it by the inlet tubes' mean

    // Set-up.
    startCall(ic, hc);
    hc.DH = HYDDIA(ic);
    tubeConstants(ic);
    if (cd.ISUR[ic] == kSurfTape) twistedTape(ic);
    airGuess(ic, in.TAI, in.PAIR, in.RHI, in.T1, hc);
    {
        double q = 0, vl = 0, vv = 0, hl = 0, hv = 0;
        MoleFractions x{}, y{};
        HPINTB(in.p1, in.h1 * M, REFMIX.XMOLE, out.T1, q, x, y, vl, vv, hl, hv);
        out.X1 = QMOMAS(q, x, y);
        hc.VL1 = vl / M;
        hc.VV1 = vv / M;
    }
    hc.T1 = out.T1;
    hc.P1 = in.p1;
    hc.H1 = in.h1;
    hc.X1 = out.X1;
    hc.PDIST = in.PDIST;
    hc.AMREF = in.AMREF;
    hc.TAI = in.TAI;
    hc.PAIR = in.PAIR;

    const int nrow = HXRES.NROW;
    int navg = 0;
    double h2prev = 0, toldp = 0, toldh = kSettledH2, toldt = kSettledAirT;
    bool converged = false;
    RowAir airBefore, airLast, airFirst;
    OutletSplit split(ic);
    for (int k = 1; k <= kMaxSweeps; ++k) {
        hc.ISWEEP = k;
        ROWCLR(hc.air);
        hc.AIRMC = AFCOR(ic, hc.air, in.TAI, in.PAIR) * cd.AIRM[ic];
        try {
            MARCH(ic, hc);
        } catch (const PressureBelowZero&) {
            ICONVG = 0;
            if (PNEGCALLER > 0) throw;
            PNEGSTOP();
        }

        const Outlet o = outletState(ic);
        const RowAir air = rowInletAir(ic, nrow, hc);
        const double airTol = airTolerance(in.TAI, air.out);
        const bool airStill = airSettled(air, airBefore, nrow, airTol);
        const bool airSwing = airSwings(air, airBefore, airLast, airFirst, nrow, airTol);
        airFirst = airLast;
        airLast = airBefore;
        airBefore = air;
        out.h2 = o.h2;
        out.p2 = o.p2;
        const double dP = in.p1 - out.p2;
        const double dh2 = h2prev - out.h2;
        hc.DPMAX[k] = o.dpmax;
        hc.H2[k] = out.h2;
        hc.DH2[k] = dh2;
        h2prev = out.h2;
        toldp = std::max(kSettledDp, kSettledDpShare * std::abs(dP));
        toldh = std::max(kSettledH2, kSettledH2Share * std::abs(out.h2 - in.h1));
        toldt = airTol;
        // An outlet enthalpy that swings back and forth, by more than half its last change each
        // time and by more than the settling test takes (a wider threshold while the first
        // guess's transient lasts), or a row's entering air that swings so while the enthalpy
        // all but holds: the air update overshoots, and its step halves (down to a quarter). A
        // swing between the test and a wider threshold repeats for good.
        const double swingTol = (k >= kFirstConvergenceSweep ? 1 : kSettledH2Before) * toldh;
        const bool h2Swing = k >= kFirstSwingTest && dh2 * hc.DH2[k - 1] < 0 && hc.DH2[k - 1] * hc.DH2[k - 2] < 0 &&
                             std::abs(dh2) > kSwingBack * std::abs(hc.DH2[k - 1]) && std::abs(dh2) > swingTol;
        const bool airAloneSwings = k >= kFirstConvergenceSweep && airSwing && std::abs(dh2) < kSettledH2Before * toldh;
        if (h2Swing || airAloneSwings) hc.air.STEP = std::max(kLeastAirStep, 0.5 * hc.air.STEP);
        // A halved step whose enthalpy then creeps one way, sweep after sweep by nearly as much,
        // is too short to get there within the pass: it doubles back.
        bool creeps = k >= kFirstConvergenceSweep && hc.air.STEP < 1 && !h2Swing && !airSwing;
        for (int i = 0; creeps && i < kSwingSweeps; ++i)
            creeps = hc.DH2[k - i] * dh2 > 0 && std::abs(hc.DH2[k - i]) > toldh &&
                     std::abs(hc.DH2[k - i]) > kCreepRatio * std::abs(hc.DH2[k - i - 1]);
        if (creeps) hc.air.STEP = std::min(1.0, 2 * hc.air.STEP);
        if (RUNCTL.IDEBUG == 1 && traceFiles().unit100.isOpen()) {
            static const recio::Format trace("(' ','#, h2, h2ph2, toldh, dpmax, toldp: ',I2,2F9.3,F6.3,2F8.3)");
            // The tolerances the settling test below holds the sweep to.
            traceFiles().unit100.write(trace, {k, out.h2, dh2, toldh, o.dpmax, toldp});
        }
        // Outlets across a step of the march's pressures (a tube's outlet state crossing a
        // boundary as its share moves) swing over it for good; they are as balanced as any split
        // makes them once the outlet enthalpy has held still through the swing.
        bool held = k > kSwingSweeps;
        for (int i = 0; held && i < kSwingSweeps; ++i) held = std::abs(hc.DH2[k - i]) < toldh;
        const bool balanced = hc.DPMAX[k] <= toldp || (held && hc.DPMAX[k] <= kSwingDpShare * std::abs(dP));
        if (k >= kFirstConvergenceSweep && hc.DPMAX[k - 1] <= 2 && balanced &&
            std::abs(hc.DH2[k - 1]) < kSettledH2Before * toldh && std::abs(dh2) < toldh && airStill) {
            converged = true;
            break;
        }
        if (SIMSW.IFINC[ic] == 1) FINCND(ic);
        if (hc.DPMAX[k] < 0.05 && k >= 3) {
            ++navg;
            const double a = static_cast<float>(navg - 1), b = static_cast<float>(navg);
            for (int t = 1; t <= kMaxTubes; ++t) hc.FAVG[t] = (a * hc.FAVG[t] + cc.FRAC[ic][t]) / b;
        }
        if (k >= 2 && k < kMaxSweeps) resplit(ic, k, navg, hc, split);
        AIRUPD(ic, k, hc.AIRMC, in.TAI, in.PAIR, hc.air);
    }
    ICONVG = converged ? 1 : 0;
    if (!converged) notConverged(toldp, toldh, toldt, airBefore, airLast, nrow, hc);

    // Outputs of the last sweep.
    out.p2 = 0;
    for (int i = 1; i <= cc.NOUTL[ic]; ++i) {
        const int t = cc.IOUTL[ic][i];
        out.p2 += tr.PRT[ic][2][t] * cc.FRAC[ic][t];
    }
    out.p2 *= cd.MULT[ic];
    double tsup = 0;
    {
        double q = 0, vl = 0, vv = 0, hl = 0, hv = 0;
        MoleFractions x{}, y{};
        HPINTB(out.p2, out.h2 * M, REFMIX.XMOLE, out.T2, q, x, y, vl, vv, hl, hv);
        out.X2 = q;
        if (out.X2 >= 0.999) {
            out.X2 = 1;
            MoleFractions bx = REFMIX.XMOLE, by = REFMIX.XMOLE;
            double tdew = 0;
            int ierr = 0;
            BBLPTB(out.p2, bx, by, tdew, vl, vv, false, ierr);
            tsup = out.T2 - tdew;
        }
    }
    HxresArea& hx = HXRES;
    hx.QTOT = (out.h2 - in.h1) * in.AMREF;
    // A NaN out of the pass would steer the driver's next step.
    requireFinite(hx.QTOT, "FRIMOHX", "coil capacity");
    requireFinite(out.T2, "FRIMOHX", "outlet temperature");
    requireFinite(out.p2, "FRIMOHX", "outlet pressure");
    hx.QFAN = hx.QTOT - cd.FANPW[ic] / 1000;
    tr.SUMLAT = tr.SUMSEN = tr.SUMTOT = 0;
    for (int t = 1; t <= cd.NTOT[ic]; ++t) {
        tr.SUMLAT += tr.QLATT[t];
        tr.SUMSEN += tr.QSENT[t];
        tr.SUMTOT += tr.QTOTT[t];
    }
    if (RUNCTL.IRUN == kRunDistributor && cc.NINLT[ic] > 0) {
        double s = 0;
        for (int i = 1; i <= cc.NINLT[ic]; ++i) s += tr.PRT[ic][1][cc.IINLT[ic][i]];
        out.p1 = s / cc.NINLT[ic];
        double q = 0, vl = 0, vv = 0, hl = 0, hv = 0, vlm = 0, vvm = 0;
        MoleFractions x{}, y{};
        HPINTB(out.p1, in.h1 * M, REFMIX.XMOLE, out.T1, q, x, y, vl, vv, hl, hv);
        QBASIS(REFMIX.WMCOMP, q, REFMIX.XMOLE, x, y, vl, vv, out.X1, vlm, vvm);
    }
    hx.T1 = out.T1;
    hx.p1 = out.p1;
    hx.X1 = out.X1;
    hx.T2 = out.T2;
    hx.p2 = out.p2;
    hx.X2 = out.X2;
    hx.Tsup = tsup;
    carryAirThrough(ic, hc);
    for (int r = 0; r <= kMaxRows; ++r) {
        hx.TROWH[r][1] = hc.air.TROW[1][r];
        hx.TROWH[r][2] = hc.air.TROW[2][r];
    }
    leavingAir(ic, nrow);
    hx.WAO = tr.WROW[1][nrow];
    hx.TAI = in.TAI;
    // Dry air (the flows are moist air at the inlet humidity) times the drop of the humidity ratio.
    hx.QLAT = (hc.AIRMC + cd.AIRM[ic]) * 0.5 / (1.0 + tr.WROW[1][0]) * hc.air.HLAT * (tr.WROW[1][0] - tr.WROW[1][nrow]);
    hx.QSENS = hx.QTOT - hx.QLAT;
    {
        double rh = 0, w = hx.WAO, cp = 0, rg = 0, mu = 0, k = 0;
        AIRPRP(2, hx.TROWH[nrow][1], in.PAIR, rh, w, cp, rg, mu, k);
        const double slabs = static_cast<float>(cd.NSLAB[ic] * 1000);
        hx.TAFAN = hx.TROWH[nrow][1] + cd.FANPW[ic] / (hc.AIRMC * cp) / slabs;
    }
    if (RUNCTL.IQUIET == 0 && RUNCTL.IRUN != kRunInletPressureFlow && RUNCTL.IRUN != kRunInletSatFlow) {
        static const recio::Format line("('  Frimo run ',I3)");
        console(recio::format(line, {RUNCTL.NCALL}));
    }
}

int frimohxConverged() { return ICONVG; }

const HxcallArea& lastFrimohxCall() { return LASTCALL; }

void forgetFrimohxCall() {
    ICONVG = -1;
    LASTCALL = HxcallArea{};
}

FrimohxLinkArea& frimohxLink() { return FRIMOHXLINK; }

}  // namespace frimo
