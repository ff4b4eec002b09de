#include "run/runev7.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <recio.h>

#include "areas/circdat.h"
#include "areas/hxareas.h"
#include "areas/hxcall.h"
#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/constants.h"
#include "support/diagfile.h"
#include "support/iterstep.h"
#include "support/ludec.h"
#include "support/simfiles.h"
#include "support/stops.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "coil/balfl.h"
#include "coil/cirset.h"
#include "coil/distrib.h"
#include "coil/frimohx.h"

#include "run/runev3.h"

namespace frimo {

namespace {

Runev7Area RUNEV7AREA;

Runev7LinkArea RUNEV7LINK;

constexpr int kNewtonPasses = 40;
// The exit dew point and superheat are met as tightly as run type 3 meets them, so that the
// answer does not depend on where the flow started; far from the dew point (beyond
// kHalfStepTdew) the perturbations are full size.
constexpr double kTdewTol = 0.002;     // K
constexpr double kSuperTol = 0.01;     // K
constexpr double kHalfStepTdew = 0.1;  // K
// Where the exit state scatters from pass to pass by more than those tolerances (a pass that
// steps between flow regimes), a settled base pass stands after kScatterPasses Newton passes
// when it is (near) the best of the last kScatterWindow and within kStepTdew and kStepSuper.
constexpr int kScatterPasses = 10;
constexpr int kScatterWindow = 8;
constexpr double kStepTdew = 0.02;   // K
constexpr double kStepSuper = 0.25;  // K
// A pass counts as the best so far when it misses by no more than this multiple of the best (a
// cycle of passes comes back near, not exactly, to where it was).
constexpr double kNearBest = 1.1;
// The flow, as a share of the start flow, below which no flow is left to try when the pressure
// keeps falling below zero.
constexpr double kLeastFlowShare = 1e-3;

double dewPressure(double T, const MoleFractions& Z) {
    MoleFractions x = Z, y = Z;
    double P = 0, vl = 0, vv = 0;
    int ierr = 0;
    TSATTB(T, x, y, P, vl, vv, false, ierr);
    return P;
}

double dewPoint(double P, const MoleFractions& Z) {
    MoleFractions x = Z, y = Z;
    double T = 0, vl = 0, vv = 0;
    int ierr = 0;
    BBLPTB(P, x, y, T, vl, vv, false, ierr);
    return T;
}

// Temperature and mass quality at P and h (kJ/kg); a liquid state has quality 0.
void stateAt(double P, double h, const MoleFractions& Z, double M, double& T, double& X) {
    double q = 0, vl = 0, vv = 0, hl = 0, hv = 0, vlm = 0, vvm = 0;
    MoleFractions x{}, y{};
    HPINTB(P, h * M, Z, T, q, x, y, vl, vv, hl, hv);
    QBASIS(REFMIX.WMCOMP, q, Z, x, y, vl, vv, X, vlm, vvm);
    X = std::max(X, 0.0);
}

std::string f51(double v) { return recio::format(recio::Format("(F5.1)"), {v}).at(0); }

// The two closing records of the run type 3 drivers.
void closingRecords(double dTsat, double dSuper) {
    console({"", "  'Target Tsat,exit' - 'Obtained Tsat,exit' =" + f51(dTsat) + " (C)",
             "  'Target exit superheat' - 'Obtained exit superheat' =" + f51(dSuper) + " (C)"});
}

}  // namespace

void connectDistributorRun() {
    FrimohxLinkArea& link = frimohxLink();
    link.PDROP = [](int itube, double pdist, double h1, double m) {
        double upper = 0, lower = 0;  // read only in mode 0
        PDROP(1, itube, REFMIX.WMCOMP, REFMIX.WMMIX, REFMIX.XMOLE, upper, pdist, lower, h1, m);
    };
    link.BALFL5 = [](int isweep, int icoil) { BALFL5(isweep, icoil); };
}

void RUNEV7(const int& icoil, const MoleFractions& Zin, const double& M, const double& Tb, const double& subcool,
            const double& Tx, const double& SH, double& m, const double& TAI, const double& PAIR, const double& RH) {
    connectDistributorRun();
    Runev7Area& st = RUNEV7AREA;
    st = Runev7Area{};
    const int ic = icoil;
    const MoleFractions Z = Zin;

    if (RUNCTL.IQUIET == 0)
        console({"  (Evaporator simulation runs iterate refrigerant mass flow rate to converge",
                 "  on target exit sat. temperature and superheat. Simulations include ",
                 "  pressure drop in the refrigerant distributor.)", ""});

    const double p2x = dewPressure(Tx, Z);
    double h2x = 0, pc = 0, h1 = 0;
    {
        double q = 0, V = 0, vl = 0, vv = 0, H = 0, hl = 0, hv = 0;
        MoleFractions x{}, y{};
        TPINTB(Tx + SH, p2x, Z, q, x, y, V, vl, vv, H, hl, hv);
        h2x = H / M;
        MoleFractions bx = Z, by = Z;
        int ierr = 0;
        TSATTB(Tb, bx, by, pc, vl, vv, true, ierr);
        q = -1e-5;  // the liquid hint
        TPINTB(Tb - subcool, pc, Z, q, x, y, V, vl, vv, H, hl, hv);
        h1 = H / M;
    }
    st.h1 = h1;

    HXRES.p1 = p2x + 20;
    double T1 = 0, X1 = 0;
    stateAt(HXRES.p1, h1, Z, M, T1, X1);

    double qFirst = 0;
    RUNCTL.IRUN = kRunExitSatSuperheat;
    if (RUNEV7LINK.RUNEV3D)
        RUNEV7LINK.RUNEV3D(Z, M, X1, Tx, SH, m, TAI, PAIR, RH, qFirst);
    else
        RUNEV3D(Z, M, X1, Tx, SH, m, TAI, PAIR, RH, qFirst);
    RUNCTL.IRUN = kRunDistributor;
    // The first solution's capacity belongs to a coil without distributor; a stop on the way
    // must not leave it behind as this design's capacity.
    if (RUNCTL.IQUIET == 1) WRCAPA(0);

    DISTRD(ic, REFMIX.WMCOMP, M, Z, h1, HXRES.p1, pc, m);

    double Pd = HXRES.p1 + 40;
    DISTDAT.DPDIST.fill(0);
    for (int k = 1; k <= CIRCDAT.NINLT[ic]; ++k) DISTDAT.DPDIST[CIRCDAT.IINLT[ic][k]] = 100;
    CIRSET(ic);

    double Tdew = HXRES.p2 > 0 ? dewPoint(HXRES.p2, Z) : Tx;
    double qBase = 0;
    double p1 = 0;
    // One coil-model pass at distributor pressure pd and mass flow mf, from the inlet state of
    // this Newton pass.
    // The diagnostics of the last base pass are written only when the run ends on it; those of
    // every other pass go with the pass, a note saying so.
    std::vector<std::string> baseRecords;
    bool baseSettled = true;
    double baseFlow = 0;
    const auto giveUp = [](std::vector<std::string>& records, bool settled, double mf) {
        if (!records.empty() && RUNCTL.IDIAG == 1) {
            static const recio::Format fmt("(1X,'RUNEV7: ',A,' at',F9.3,' kg/h, abandoned; its messages with it')");
            DIAGWRITE(recio::format(fmt, {std::string(settled ? "a pass with messages" : "a pass that did not settle"),
                                          mf * kSecondsPerHour})
                          .at(0));
        }
        records.clear();
    };
    auto modelPass = [&](double pd, double mf, bool isBase) {
        FrimohxResult r;
        ++RUNCTL.NCALL;
        DiagHold hold;
        try {
            FRIMOHX({.ICOIL = ic,
                     .AMREF = mf,
                     .T1 = T1,
                     .p1 = p1,
                     .h1 = h1,
                     .PDIST = pd,
                     .TAI = TAI,
                     .PAIR = PAIR,
                     .RHI = RH},
                    r);
        } catch (const PressureBelowZero&) {
            hold.take();  // the step goes back and on
            throw;
        }
        std::vector<std::string> records = hold.take();
        const bool settled = frimohxConverged() == 1;
        if (isBase) {
            giveUp(baseRecords, baseSettled, baseFlow);
            baseRecords = std::move(records);
            baseSettled = settled;
            baseFlow = mf;
        } else {
            giveUp(records, settled, mf);
        }
        return r;
    };

    // A pass whose pressure falls below zero had too much flow: the step back halves towards the
    // last point whose passes all held, or the flow halves before there is one.
    const NegativePressureToCaller lowerFlowInstead;
    const double m0 = m;
    double goodPd = 0, goodM = 0;
    std::vector<double> scores;  // of the settled base passes
    bool haveGood = false;
    const auto stepBack = [&] {
        if (haveGood) {
            Pd = 0.5 * (Pd + goodPd);
            m = 0.5 * (m + goodM);
        } else {
            m *= 0.5;
        }
        if (m < kLeastFlowShare * m0) negativePressureStop();
    };
    for (int n = 1; n <= kNewtonPasses; ++n) {
        st.passes = n;
        const double Pp = 1.03 * Pd;
        double dmin = 1e10;
        for (int k = 1; k <= CIRCDAT.NINLT[ic]; ++k) {
            const int t = CIRCDAT.IINLT[ic][k];
            const double mc = CIRCDAT.FRAC[ic][t] * m;
            double upper = 0, lower = 0;
            PDROP(1, t, REFMIX.WMCOMP, M, Z, upper, Pp, lower, h1, mc);
            dmin = std::min(dmin, DISTDAT.DPDIST[t]);
        }
        if (CIRCDAT.NINLT[ic] == 0) dmin = 0;
        p1 = Pp - dmin;
        stateAt(p1, h1, Z, M, T1, X1);
        if (T1 > TAI - 1) {
            Pd *= 0.98;
            m *= 1.02;
            continue;
        }

        FrimohxResult base, byP, byM;
        double dT = 0, dh = 0, Pd1 = 0, m2 = 0, Tdew1 = 0, Tdew2 = 0;
        try {
            base = modelPass(Pd, m, true);
            Tdew = dewPoint(base.p2, Z);
            HXRES.Tsup = base.T2 - Tdew;
            dT = Tdew - Tx;
            dh = base.h2 - h2x;
            const double dSup = HXRES.Tsup - SH;
            const bool settled = frimohxConverged() == 1;
            const double score = std::max(std::abs(dT) / kTdewTol, std::abs(dSup) / kSuperTol);
            const bool met = std::abs(dT) < kTdewTol && std::abs(dSup) < kSuperTol;
            double recentBest = HUGE_VAL;
            for (std::size_t k = scores.size() > kScatterWindow ? scores.size() - kScatterWindow : 0; k < scores.size();
                 ++k)
                recentBest = std::min(recentBest, scores[k]);
            const bool standsOnScatter = n > kScatterPasses && score <= kNearBest * recentBest &&
                                         std::abs(dT) < kStepTdew && std::abs(dSup) < kStepSuper;
            if (settled && (met || standsOnScatter)) {
                st.converged = true;
                qBase = m * (base.h2 - h1);
                if (!met && RUNCTL.IDIAG == 1) {
                    // Said where a reader of the exit state looks for why it missed its tolerance.
                    static const recio::Format fmt(
                        "(1X,'RUNEV7: the exit state scatters from pass to pass; met within',F7.4,' K (dew point)"
                        " and',F6.3,' K (superheat)')");
                    DIAGWRITE(recio::format(fmt, {std::abs(dT), std::abs(dSup)}).at(0));
                }
                break;
            }
            if (settled) scores.push_back(score);
            const double f = std::abs(dT) < kHalfStepTdew ? 0.5 : 1.0;

            const double s = std::abs(0.03 * f * Pd) * (Tdew > Tx ? -1.0 : 1.0);
            Pd1 = Pd + s;
            byP = modelPass(Pd1, m, false);
            Tdew1 = dewPoint(byP.p2, Z);

            const double u = base.h2 < h2x ? -0.05 : 0.05;
            m2 = (1 + f * u) * m;
            byM = modelPass(Pd, m2, false);
            Tdew2 = dewPoint(byM.p2, Z);
            HXRES.Tsup = byM.T2 - Tdew2;
        } catch (const PressureBelowZero&) {
            stepBack();
            continue;
        }
        goodPd = Pd;
        goodM = m;
        haveGood = true;

        double J[4] = {(Tdew1 - Tdew) / (Pd1 - Pd), (byP.h2 - base.h2) / (Pd1 - Pd), (Tdew2 - Tdew) / (m2 - m),
                       (byM.h2 - base.h2) / (m2 - m)};
        int indx[3] = {0, 0, 0};
        double b[3] = {0, -dT, -dh};
        double parity = 0;
        LUDEC(J, 2, 2, indx, parity);
        LUSOL(J, 2, 2, indx, b);
        double dPd = std::isfinite(b[1]) ? b[1] : 0.0, dm = std::isfinite(b[2]) ? b[2] : 0.0;
        dPd = std::copysign(std::min(std::abs(dPd), 0.1 * Pd), dPd);
        dm = std::copysign(std::min(std::abs(dm), 0.2 * m), dm);
        Pd += dPd;
        m += dm;
    }
    for (const std::string& r : baseRecords) DIAGWRITE(r);
    st.Pd = Pd;
    st.Tdew = Tdew;

    RUNCTL.NOCONV = st.converged ? 0 : 1;
    if (!st.converged) {
        console({recio::formatFree({"RUNEV7 did not converge"})});
        if (RUNCTL.IDIAG == 1) DIAGWRITE("RUNEV7; Loop 100 did not converge");
    }
    // Only a converged base pass gives this design's capacity; the last pass of an unconverged
    // loop may be a perturbation pass at another flow.
    st.Q = st.converged ? qBase : 0.0;
    if (RUNCTL.IQUIET == 0)
        closingRecords(Tx - Tdew, SH - HXRES.Tsup);
    else
        WRCAPA(st.Q);
}

Runev7LinkArea& runev7Link() { return RUNEV7LINK; }

const Runev7Area& runev7Outcome() { return RUNEV7AREA; }

}  // namespace frimo
