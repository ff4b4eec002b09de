/*
 * Turns a given saturation temperature into a pressure for run types 4 and 6. RUNEV4 seeks the
 * exit pressure at which quality X2X has temperature TX and lets RUNEV2T find the flow. RUNEV6
 * seeks the inlet pressure in the same way, but its flow is given, so one coil pass follows and
 * its outcome is left in HXRES and RUNCTL.NOCONV.
 */
#include "run/runev46.h"

#include <cmath>

#include <platform.h>

#include <recio.h>

#include "areas/hxareas.h"
#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/diagfile.h"
#include "support/iterstep.h"
#include "support/simfiles.h"

#include "coil/frimohx.h"

#include "run/runev2.h"

namespace frimo {

using namespace runev;

void RUNEV4(const MoleFractions& XMOLE, const double& WM, const double& X1, const double& TX, const double& X2X,
            double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    // Exact for a pure refrigerant or for X2X = 1, where the first pass can already leave the
    // loop; otherwise it is only the start value.
    double p = dewPressure(TX);
    for (int n = 1; n <= 30; ++n) {
        double t = 0, h = 0;
        stateAtQuality(p, X2X, XMOLE, WM, t, h);
        const double dT = t - TX;
        if (std::abs(dT) < 1e-4) break;
        const double first = dT < 0 ? -10.0 : 10.0;
        double next = p;
        bool konv = true, bracket = false;
        ITER3A(n, first, 100.0, 10000.0, p, dT, 0.5, next, konv, bracket);
        p = next;
        // Only a message: the run goes on with the last pressure.
        if (n == 30) report("RUNEV4; Loop 100 did not converge");
    }
    const double p2x = p;
    RUNEV2T(XMOLE, WM, X1, p2x, X2X, AMREF, TAI, PAIR, RHI, Q);
}

void RUNEV6(const int& ICOIL, const MoleFractions& XMOLE, const double& WM, double& TIN, const double& X1,
            const double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    (void)Q;  // the run's capacity is QTOT of HXRES
    const double pb = bubblePressure(TIN);
    double p = pb, t = 0, h = 0;
    bool settled = true;
    if (REFMIX.NCOMP == 1) {
        stateAtQuality(p, X1, XMOLE, WM, t, h);
        t = TIN;
    } else {
        // A glide: the inlet pressure lies between the bubble and dew pressures at TIN.
        const double pd = dewPressure(TIN);
        // Linear in quality between the two limits: pb 1000, pd 900 and X1 0.2 give 980 kPa, with
        // a first step of 4 kPa.
        p = pb - X1 * (pb - pd);
        const double first = 0.2 * X1 * (pb - pd);
        for (int n = 1; n <= 30; ++n) {
            stateAtQuality(p, X1, XMOLE, WM, t, h);
            if (std::abs(TIN - t) < 0.05) break;
            double next = p;
            bool konv = true, bracket = false;
            ITER4A(n, first, 100.0, 10000.0, p, TIN - t, 0.05, next, konv, bracket);
            p = next;
            if (n == 30) {
                // The quiet build carries on to the coil pass but records a capacity of 0; the
                // interactive one throws below, before HXRES is set.
                settled = false;
                const std::string l1 = recio::formatFree({"RUNEV6: could note iterate the inlet pressure."});
                if (RUNCTL.IDIAG == 1) {
                    DIAGWRITE(l1);
                    DIAGWRITE(recio::formatFree({"This run was terminated."}));
                }
                console({l1, recio::formatFree({"This run will be terminated."})});
                if (RUNCTL.IQUIET == 0) {
                    platform::pause();
                    throw Stop(Ending::NotConverged, "run type 6: inlet pressure did not settle");
                }
            }
        }
        // The caller's TIN is replaced by the temperature of the state found, less than 0.05 K
        // away once settled.
        TIN = t;
    }
    HXRES.T1 = t;
    HXRES.p1 = p;
    const double h1 = h;
    FrimohxResult r;
    FRIMOHX({.ICOIL = ICOIL, .AMREF = AMREF, .T1 = t, .p1 = p, .h1 = h1, .TAI = TAI, .PAIR = PAIR, .RHI = RHI}, r);
    // The quiet build scores the design like the other run types; an inlet state that was not
    // found, or a pass that did not settle, scores nothing.
    const bool answered = settled && frimohxConverged() == 1;
    RUNCTL.NOCONV = answered ? 0 : 1;
    // Flow times enthalpy rise: 0.02 kg/s from 250 to 400 kJ/kg is 3 kW.
    quietCapacity(answered ? AMREF * (r.h2 - h1) : 0.0);
}

}  // namespace frimo
