/*
 * Looks up saturation states for the run-type drivers, gives them common messages and a common
 * stop, and starts the runs that hold an exit quality. RUNEV2 and RUNEV2T differ only in a flag:
 * both find the temperature of the target exit state, RUNEV2 may stop on colder air, and the
 * iteration is left to exitQualityRun. The two least-outlet functions read TUBERES, so a coil pass
 * must have filled it first.
 */
#include "run/runev2.h"

#include <algorithm>
#include <vector>

#include <platform.h>

#include <recio.h>

#include "areas/circdat.h"
#include "areas/hxareas.h"
#include "areas/runctl.h"
#include "areas/runin.h"

#include "support/diagfile.h"
#include "support/simfiles.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "tube/ht2ph.h"

#include "run/runev3.h"

namespace frimo {

namespace runev {

double dewPressure(double T) {
    MoleFractions x = REFMIX.XMOLE, y = REFMIX.XMOLE;
    double p = 0, vl = 0, vv = 0;
    int ierr = 0;
    TSATTB(T, x, y, p, vl, vv, false, ierr);
    return p;
}

double bubblePressure(double T) {
    MoleFractions x = REFMIX.XMOLE, y = REFMIX.XMOLE;
    double p = 0, vl = 0, vv = 0;
    int ierr = 0;
    TSATTB(T, x, y, p, vl, vv, true, ierr);
    return p;
}

double dewTemperature(double P) {
    MoleFractions x = REFMIX.XMOLE, y = REFMIX.XMOLE;
    double t = 0, vl = 0, vv = 0;
    int ierr = 0;
    BBLPTB(P, x, y, t, vl, vv, false, ierr);
    return t;
}

void stateAtQuality(double P, double QW, const MoleFractions& Z, double WM, double& T, double& h) {
    MoleFractions x{}, y{};
    double hm = 0, v = 0, vl = 0, vv = 0, hl = 0, hv = 0;
    PXQWTB(P, QW, Z, WM, hm, T, x, y, v, vl, vv, hl, hv);
    // PXQWTB gives the enthalpy per mole: 20000 J/mol at 100 g/mol becomes 200 kJ/kg.
    h = hm / WM;
}

double enthalpyAtTP(double T, double P, const MoleFractions& Z, double WM) {
    MoleFractions x{}, y{};
    double q = 0, v = 0, vl = 0, vv = 0, h = 0, hl = 0, hv = 0;
    TPINTB(T, P, Z, q, x, y, v, vl, vv, h, hl, hv);
    double cv = 0, cp = 0, w = 0;
    // TPINTB is needed for the molar volume v; the enthalpy returned is the one evaluated here at
    // T and v.
    TVPROP(1, T, v, Z, h, cv, cp, w);
    return h / WM;
}

void report(const std::string& text) {
    const std::string record = recio::formatFree({text});
    console({record});
    if (RUNCTL.IDIAG == 1) DIAGWRITE(record);
}

void quietCapacity(double q) {
    if (RUNCTL.IQUIET == 1) WRCAPA(q);
}

void airColderStop(const recio::Format& message, const recio::Format& prompt, double tair, double tref,
                   const char* reason) {
    console(recio::format(message, {}));
    console({airInletLine(tair, tref)});
    console({recio::formatFree({" This simulation will be terminated."})});
    std::vector<std::string> p = recio::format(prompt, {});
    // The last record is held back so that the pause shows it as its prompt; the records before
    // it, blank lines in the callers' formats, go to the console first.
    const std::string last = p.back();
    p.pop_back();
    console(p);
    platform::pause(last);
    throw Stop(Ending::InputError, reason);
}

double leastOutletQuality(int ic) {
    const CircdatArea& cc = CIRCDAT;
    // Starts above any real quality so that the first outlet replaces it; outlets are numbered
    // from 1.
    double q = 1e30;
    for (int k = 1; k <= cc.NOUTL[ic]; ++k) q = std::min(q, TUBERES.XRT[ic][2][cc.IOUTL[ic][k]]);
    return q;
}

double leastOutletSuperheat(int ic) {
    const CircdatArea& cc = CIRCDAT;
    double smin = 1000;
    for (int k = 1; k <= cc.NOUTL[ic]; ++k) {
        const int t = cc.IOUTL[ic][k];
        // Each outlet is measured against the dew point at its own pressure, as circuits may end
        // at different pressures: 285 K with a dew point of 280 K counts as 5 K.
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

}  // namespace runev

namespace {

using namespace runev;

// fromTemperature: the target exit pressure stands for an exit saturation temperature (run
// type 4).
void exitPressureAndQuality(bool fromTemperature, const MoleFractions& XMOLE, const double& WM, const double& X1,
                            const double& P2X, const double& X2X, double& AMREF, const double& TAI, const double& PAIR,
                            const double& RHI, double& Q) {
    POOLBL();
    double t2x = 0, h2x = 0;
    stateAtQuality(P2X, X2X, XMOLE, WM, t2x, h2x);
    // t2x belongs to quality X2X, so for a mixture with glide it lies below the dew point: with
    // t2x 280 K, dew point 282 K and air at 281 K the run goes on, where RUNEV1 would stop.
    if (!fromTemperature && t2x > TAI) {
        static const recio::Format msg(
            "(/,' ',' Inlet air temperature < refrigerant ','temperature corresponding to ',/,"
            "'  the pressure specified at the evaporator exit.',/)");
        static const recio::Format prompt("(2(/),55X,'Press ENTER to continue')");
        airColderStop(msg, prompt, TAI, t2x, "run type 2: air inlet colder than the refrigerant at the exit");
    }
    // The flag also decides the start pressure: with t2x 290 K and air at 291 K, run type 2 starts
    // from the dew pressure at 291 K, run type 4 from that at 293.5 K.
    Q = exitQualityRun(fromTemperature, XMOLE, WM, X1, P2X, X2X, AMREF, TAI, PAIR, RHI);
}

}  // namespace

void RUNEV2(const MoleFractions& XMOLE, const double& WM, const double& X1, const double& P2X, const double& X2X,
            double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    exitPressureAndQuality(false, XMOLE, WM, X1, P2X, X2X, AMREF, TAI, PAIR, RHI, Q);
}

void RUNEV2T(const MoleFractions& XMOLE, const double& WM, const double& X1, const double& P2X, const double& X2X,
             double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    exitPressureAndQuality(true, XMOLE, WM, X1, P2X, X2X, AMREF, TAI, PAIR, RHI, Q);
}

}  // namespace frimo
