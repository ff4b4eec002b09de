#include "run/runev18.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <platform.h>

#include <recio.h>

#include "areas/circdat.h"
#include "areas/hxareas.h"
#include "areas/runctl.h"

#include "support/diagfile.h"
#include "support/iterstep.h"
#include "support/simfiles.h"

#include "tube/ht2ph.h"

#include "coil/frimohx.h"

#include "run/runev2.h"
#include "run/runev3.h"

namespace frimo {

using namespace runev;

namespace {

// Least superheat over the circuit outlets, with the warning of a negative one.
double minimumOutletSuperheat(int ic) {
    const CircdatArea& cc = CIRCDAT;
    double smin = 1000;
    for (int k = 1; k <= cc.NOUTL[ic]; ++k) {
        const int t = cc.IOUTL[ic][k];
        const double sup = TUBERES.TRT[ic][2][t] - dewTemperature(TUBERES.PRT[ic][2][t]);
        smin = std::min(smin, sup);
        if (smin < 0 && RUNCTL.IDIAG == 1) {
            const std::string w = recio::formatFree({"RUNEV8 warning, tsup=", smin});
            console({w});
            DIAGWRITE(w);
            DIAGWRITE(recio::format(recio::Format("(' ',5X,'FRIMO run ',I3)"), {RUNCTL.NCALL}).at(0));
            if (RUNCTL.IQUIET == 0) platform::pause();
        }
    }
    return smin;
}

double minimumOutletQuality(int ic) {
    const CircdatArea& cc = CIRCDAT;
    double q = 1e30;
    for (int k = 1; k <= cc.NOUTL[ic]; ++k) q = std::min(q, TUBERES.XRT[ic][2][cc.IOUTL[ic][k]]);
    return q;
}

}  // namespace

void RUNEV1(const MoleFractions& XMOLE, const double& WM, const double& P2X, const double& X1, const double& TSUPX,
            double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    POOLBL();
    const double tdew = dewTemperature(P2X);
    if (tdew > TAI) {
        static const recio::Format msg(
            "(/,' ',' Inlet air temperature < refrigerant dew-point ','temperature',/,"
            "'  corresponding to ','specified pressure at the evaporator exit.',/)");
        static const recio::Format prompt("(2(/),55X,'Press ENTER to continue')");
        airColderStop(msg, prompt, TAI, tdew, "run type 1: air inlet colder than the exit dew point");
    }
    RUNEV3X(XMOLE, WM, X1, tdew, TSUPX, AMREF, TAI, PAIR, RHI, Q);
}

void RUNEV8(const int& ICOIL, const MoleFractions& XMOLE, const double& WM, const double& X1, const double& TX,
            const double& SHMIN, double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    const int ic = ICOIL;
    double& m = AMREF;
    if (RUNCTL.IQUIET == 0)
        console({"  (Evaporator simulation runs iterate refrigerant mass flow rate and inlet",
                 "  pressure to converge on target exit sat. temperature and minimum superheat",
                 "  in any of the circuitry branches.)", ""});
    const double p2x = dewPressure(TX);
    const double h2x = enthalpyAtTP(TX + SHMIN, p2x, XMOLE, WM);
    double p1 = dewPressure(TX + 3.5);
    int n4 = 0;
    double first4 = 0;

    ExitPass s;
    const double& h1 = s.h1;
    const double& h2 = s.h2;
    double smin = 0;
    bool converged = false;
    for (int j = 1; j <= 15 && !converged; ++j) {
        const auto passes = [&](int i, int& n3) {
            traceLine(recio::formatFree({"I,II=", i, j}));
            for (int pass = 1; pass <= 10; ++pass) {
                ++RUNCTL.NCALL;
                FrimohxResult r;
                exitModelPass(ic, m, p1, TAI, PAIR, RHI, s, r);
                traceRecord(i, j, p1, s.p2, s.x2, HXRES.Tsup, HXRES.T1, TAI, m);
                if (minimumOutletQuality(ic) > 0.9999) break;
                m = std::clamp(0.95 * m * (h2 - h1) / (h2x - h1), 0.8 * m, 1.2 * m);
                n3 = 0;
                if (pass == 10) report("RUNEV8 did not converge in the wet-outlet loop");
            }
        };
        const auto superheatMiss = [&] {
            smin = minimumOutletSuperheat(ic);
            return smin - SHMIN;
        };
        converged = exitPressureLoop(p2x, X1, XMOLE, WM, m, p1, Q, s, passes, superheatMiss, 0.5,
                                     "RUNEV8 did not converge in the pressure loop.");
        if (converged) break;
        if (TAI - s.t2 < 1) {
            m *= 1.25;
            continue;
        }
        double next = m;
        if (n4 == 0) {
            next = std::clamp(m * (h2 - h1) / (h2x - h1), 0.85 * m, 1.15 * m);
            first4 = std::abs(next - m);
        }
        ++n4;
        bool konv = true, bracket = false;
        ITER4A(n4, first4, 1e-4, 0.5, m, s.miss, 1e-4, next, konv, bracket);
        m = std::clamp(next, 0.9 * m, 1.1 * m);
    }
    RUNCTL.NOCONV = converged ? 0 : 1;
    if (!converged) {
        const std::string r =
            recio::format(recio::Format("('RUNEV8 did not converge on superheat. Tdiff=',F5.1)"), {SHMIN - smin}).at(0);
        console({r});
        if (RUNCTL.IDIAG == 1) DIAGWRITE(r);
        Q = 0;
        quietCapacity(Q);
        return;
    }
    Q = m * (h2 - h1);
    quietCapacity(Q);
    if (RUNCTL.IQUIET == 1) return;
    static const recio::Format tsat("(/,'  ''Target Tsat,exit'' - ''Obtained Tsat,exit'' =',F5.1,' (C)')");
    static const recio::Format tsup("('  ''Target exit superheat'' - ''Obtained exit superheat'' =',F5.1,' (C)')");
    console(recio::format(tsat, {TX - (s.t2 - HXRES.Tsup)}));
    console(recio::format(tsup, {SHMIN - smin}));
}

}  // namespace frimo
