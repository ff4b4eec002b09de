// Moist-air stream mixing. The fits are in English units (F, lb, psi, Btu/lb) inside.
#include "air/mixair.h"

#include <cmath>

#include <recio.h>

#include "areas/runctl.h"

#include "support/constants.h"
#include "support/simfiles.h"

#include "air/airdist.h"
#include "air/fins.h"

namespace frimo {

namespace {

// The caller has to fill TOUT and WOUT before MIXTUB runs. TIN and WIN keep their values between
// calls, because MIXTUB blends the old value into the new one.
MixtubArea MIXTUBAREA;

constexpr double kKpaPerPsi = 6.893;
constexpr double kLbPerKg = 2.205;
constexpr double kDryAboveF = 212;  // a stream this hot is taken as dry air
constexpr int kMaxTrials = 20;

double fahrenheit(double k) { return (k - kZeroCelsius) * 9 / 5 + 32; }
double kelvin(double f) { return kZeroCelsius + 5 * (f - 32) / 9; }

// Moist-air enthalpy per lb of dry air, Btu/lb.
double enthalpy(double tf, double w) { return 0.24 * tf + w * (1061 + 0.444 * tf); }

// The fit gives ps in psi from x, 1000 over the absolute temperature in Rankine. At 212 F it gives
// about 14.69 psi, so near atmospheric pressure ppsi - ps approaches zero; streams above
// kDryAboveF therefore skip this function.
double saturationRatio(double tf, double ppsi) {
    const double x = 1000 / (tf + 459.67);
    const double ps = std::exp(13.4353 + x * (-5.0988 + x * (-1.6896 + 0.17829 * x)));
    return 0.62198 * ps / (ppsi - ps);
}

// The optimiser reads the capacity file of a quiet run; a run stopped here has no capacity.
void noCapacity() {
    deleteAnyCase("capa.txt");
    recio::OutFile out;
    openForReplace(out, "capa.txt");
    out.write(recio::Format("(1PE14.4)"), {0.0});
    out.close();
}

struct Mix {
    double m, t, w, mc;  // lb/time of moist air, F, lb/lb, lb/time of water
};

Mix mix(double p, double m1, double t1, double w1, double m2, double t2, double w2) {
    for (double v : {p, m1, t1, w1, m2, t2, w2}) requireFinite(v, "MIXAIR", "an air stream's state");
    const double ppsi = p / kKpaPerPsi;
    const double t1f = fahrenheit(t1), t2f = fahrenheit(t2);
    // Balances are kept per lb of dry air, which condensation leaves unchanged: 1.01 kg of moist
    // air at w = 0.01 carries 1 kg of it.
    const double a1 = kLbPerKg * m1 / (1 + w1), a2 = kLbPerKg * m2 / (1 + w2);
    const double a = a1 + a2;
    // Without air there is nothing to mix; the first stream's state stands for the empty mix.
    if (!(a > 0)) return {0, t1f, w1, 0};
    const bool dry = t1f > kDryAboveF || t2f > kDryAboveF;
    auto ws = [&](double tf) { return dry ? 0.0 : saturationRatio(tf, ppsi); };

    const double h = a1 * enthalpy(t1f, w1) + a2 * enthalpy(t2f, w2);
    const double water = a1 * w1 + a2 * w2;
    const double w = dry ? 0.0 : water / a;
    // Inverts enthalpy() for the temperature at the mixed humidity ratio.
    const double t = (h / a - 1061 * w) / (0.444 * w + 0.24);
    // A mix counts as condensing only from 0.0001 above saturation. A dry mix has w and ws both 0,
    // so it always returns here and never enters the search.
    if (w < ws(t) + 0.0001) return {a * (1 + w), t, w, 0};

    // Condensing mix: the temperature at which the saturated mix and its condensate hold the energy.
    double ti = t + 1, tPrev = 0, ePrev = 0, wsi = 0, b = 0, e = 0;
    for (int trial = 1; trial <= kMaxTrials; ++trial) {
        wsi = ws(ti);
        b = water - a * wsi;
        // Energy left over after the condensate b, as liquid, and the saturated air at ti have
        // taken their share; zero at the solution.
        e = h - (1.002 * ti - 32.01) * b - a * enthalpy(ti, wsi);
        if (std::abs(e / h) < 1e-5) return {a * (1 + wsi), ti, wsi, b};
        // The first trial has no earlier point, so it steps 0.2 F by the sign of e; later ones
        // follow the secant. With e = 2 at 60 F and 1 at 60.2 F, the next trial is 60.4 F.
        const double next = trial == 1 ? (e >= 0 ? ti + 0.2 : ti - 0.2) : ti - e * (ti - tPrev) / (e - ePrev);
        tPrev = ti;
        ePrev = e;
        ti = next;
    }
    if (RUNCTL.IQUIET != 0) {
        console({" MIXAIR, Loop MIX50 did not converge. Run is terminated."});
        noCapacity();
        throw Stop(Ending::RunFailed, "MIXAIR did not converge");
    }
    console({recio::formatFree({" MIXAIR, Loop MIX50 did not converge;", e, "   ", h})});
    return {a * (1 + wsi), ti, wsi, b};
}

// AVGTUB passes the value through up to sweep 3 and from sweep 4 averages it with the raw value of
// the sweep before: 300, 302, 304 from sweep 3 on give 300, 301, 303.
double smoothed(int sweep, int tube, double value) {
    double result = value;
    AVGTUB(sweep, tube, value, result);
    return result;
}

}  // namespace

void MIXAIR(const double& p, const double& m1, const double& t1, const double& w1, const double& m2, const double& t2,
            const double& w2, double& m, double& t, double& w, double& mc) {
    // The outputs are written only after mix() has finished with its own copies, so they may share
    // variables with the inputs.
    const Mix r = mix(p, m1, t1, w1, m2, t2, w2);
    m = r.m / kLbPerKg;
    t = kelvin(r.t);
    w = r.w;
    mc = r.mc / kLbPerKg;
}

void MIXTUB(const int& icoil, int& itube, const int& isweep, const double& p, const double& airm, const double& c,
            const double& d) {
    const int ic = icoil;
    const AirdistArea& ad = AIRDIST;
    MixtubArea& s = MIXTUBAREA;
    const int n1 = COILDAT.NT[ic][1];
    for (itube = 1; itube <= COILDAT.NTOT[ic]; ++itube) {
        const int t = itube;
        const int ia = ad.IUPA[ic][t], ib = ad.IUPB[ic][t];
        const bool single = ad.WUPA[ic][t] > 0.99 && ad.WUPB[ic][t] < 0.01;
        if (t <= n1 || single) {
            // First-row tubes get only their air flow here; their TIN and WIN stay as the caller
            // set them.
            s.MAIR[ic][t] = airm * ad.AIRSH[ic][t];
            if (t > n1) {
                // c and d must add up to 1, or a steady inlet state would drift from sweep to
                // sweep.
                s.TIN[ic][t] = c * s.TIN[ic][t] + d * s.TOUT[ic][ia];
                s.WIN[ic][t] = c * s.WIN[ic][t] + d * s.WOUT[ic][ia];
            }
        } else if (ib != 0) {
            const double ma = airm * ad.AIRSH[ic][ia] * upstreamPart(ic, ia, ad.WUPA[ic][t]);
            const double mb = airm * ad.AIRSH[ic][ib] * upstreamPart(ic, ib, ad.WUPB[ic][t]);
            double m = 0, tm = 0, wm = 0, mc = 0;
            MIXAIR(p, ma, s.TOUT[ic][ia], s.WOUT[ic][ia], mb, s.TOUT[ic][ib], s.WOUT[ic][ib], m, tm, wm, mc);
            s.MAIR[ic][t] = m;
            s.TIN[ic][t] = smoothed(isweep, t, tm);
            s.WIN[ic][t] = c * s.WIN[ic][t] + d * wm;
        } else {
            s.TIN[ic][t] = smoothed(isweep, t, s.TOUT[ic][ia]);
            s.WIN[ic][t] = s.WOUT[ic][ia];
        }
    }
    // The loop leaves its counter one past the last tube.
    itube = COILDAT.NTOT[ic];
}

MixtubArea& mixtubState() { return MIXTUBAREA; }

}  // namespace frimo
