/*
 * Reduces run types 1 and 8 to the shared exit-state iterations: RUNEV1 turns its exit pressure
 * into a dew-point temperature, compares that with the air and goes on to RUNEV3X, while RUNEV8
 * passes its targets to leastOutletRun and returns the capacity through Q.
 */
#include "run/runev18.h"

#include <recio.h>

#include "areas/hxareas.h"
#include "areas/runctl.h"

#include "tube/ht2ph.h"

#include "run/runev2.h"
#include "run/runev3.h"

namespace frimo {

using namespace runev;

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
    // Reached only with tdew at or below TAI, since airColderStop throws; equal temperatures pass.
    RUNEV3X(XMOLE, WM, X1, tdew, TSUPX, AMREF, TAI, PAIR, RHI, Q);
}

void RUNEV8(const int& ICOIL, const MoleFractions& XMOLE, const double& WM, const double& X1, const double& TX,
            const double& SHMIN, double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    (void)ICOIL;  // the program simulates coil 1
    Q = leastOutletRun(XMOLE, WM, X1, TX, SHMIN, AMREF, TAI, PAIR, RHI);
}

}  // namespace frimo
