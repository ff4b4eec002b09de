#include "run/runev2.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <platform.h>

#include <recio.h>

#include "areas/hxareas.h"
#include "areas/runctl.h"
#include "areas/runin.h"

#include "support/constants.h"
#include "support/diagfile.h"
#include "support/iterstep.h"
#include "support/simfiles.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "tube/ht2ph.h"

#include "coil/frimohx.h"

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
    h = hm / WM;
}

double enthalpyAtTP(double T, double P, const MoleFractions& Z, double WM) {
    MoleFractions x{}, y{};
    double q = 0, v = 0, vl = 0, vv = 0, h = 0, hl = 0, hv = 0;
    TPINTB(T, P, Z, q, x, y, v, vl, vv, h, hl, hv);
    double cv = 0, cp = 0, w = 0;
    TVPROP(1, T, v, Z, h, cv, cp, w);
    return h / WM;
}

void report(const std::string& text) {
    const std::string record = recio::formatFree({text});
    console({record});
    if (RUNCTL.IDIAG == 1) DIAGWRITE(record);
}

void traceRecord(int i, int a, double p1, double p2, double X2, double Tsup, double T1, double TAI, double m) {
    if (RUNCTL.IDEBUG != 1 || !traceFiles().unit82.isOpen()) return;
    static const recio::Format fmt("(' ','FRIMOHX #',2I3,2F7.1,1X,F5.2,2X,F5.2,2X,2F7.1,F8.5)");
    traceFiles().unit82.write(fmt, {i, a, p1, p2, X2, Tsup, T1, TAI, m});
}

void traceLine(const std::string& record) {
    if (RUNCTL.IDEBUG != 1 || !traceFiles().unit82.isOpen()) return;
    traceFiles().unit82.writeRecord(record);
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
    const std::string last = p.back();
    p.pop_back();
    console(p);
    platform::pause(last);
    throw Stop(Ending::InputError, reason);
}

void exitModelPass(int ic, double m, double p1, double TAI, double PAIR, double RHI, ExitPass& s, FrimohxResult& r) {
    FRIMOHX({.ICOIL = ic, .AMREF = m, .T1 = HXRES.T1, .p1 = p1, .h1 = s.h1, .TAI = TAI, .PAIR = PAIR, .RHI = RHI}, r);
    s.t2 = r.T2;
    s.p2 = r.p2;
    s.h2 = r.h2;
    s.x2 = r.X2;
}

bool exitPressureLoop(double P2X, double X1, const MoleFractions& XMOLE, double WM, const double& m, double& p1,
                      double& Q, ExitPass& s, const std::function<void(int i, int& n3)>& passes,
                      const std::function<double()>& miss, double tol, const char* stuck) {
    int n3 = 0;
    for (int i = 1; i <= 10; ++i) {
        stateAtQuality(p1, X1, XMOLE, WM, s.t1, s.h1);
        HXRES.T1 = s.t1;
        passes(i, n3);
        s.dp = P2X - s.p2;
        s.miss = miss();
        Q = m * (s.h2 - s.h1);
        if (std::abs(s.dp) < 0.5) return std::abs(s.miss) < tol;
        ++n3;
        double next = p1;
        bool konv = true, bracket = false;
        ITER3A(n3, std::abs(s.dp) / 2, 100.0, 10000.0, p1, s.dp, 0.5, next, konv, bracket);
        p1 = next;
        if (i == 10) report(stuck);
    }
    return false;
}

}  // namespace runev

namespace {

using namespace runev;

// Model passes with a dry exit before the driver gives up raising the mass flow.
constexpr int kDryExitPasses = 20;
// The flow, as a share of the start flow, below which no flow is left to try when the pressure
// keeps falling below zero.
constexpr double kLeastFlowShare = 1e-3;
// A bracket of flows this narrow (relative) has closed on the passes' scatter of the exit
// quality, which then stands at its nearer side when that misses by less than kScatterQuality.
constexpr double kClosedFlow = 1e-3;
constexpr double kScatterQuality = 0.005;

// fromTemperature: the target exit pressure stands for an exit saturation temperature (run
// type 4).
void exitPressureAndQuality(bool fromTemperature, const MoleFractions& XMOLE, const double& WM, const double& X1,
                            const double& P2X, const double& X2X, double& AMREF, const double& TAI, const double& PAIR,
                            const double& RHI, double& Q) {
    const int ic = RUNCTL.ICOIL;
    double& m = AMREF;
    POOLBL();
    double t2x = 0, h2x = 0;
    stateAtQuality(P2X, X2X, XMOLE, WM, t2x, h2x);
    if (!fromTemperature && t2x > TAI) {
        static const recio::Format msg(
            "(/,' ',' Inlet air temperature < refrigerant ','temperature corresponding to ',/,"
            "'  the pressure specified at the evaporator exit.',/)");
        static const recio::Format prompt("(2(/),55X,'Press ENTER to continue')");
        airColderStop(msg, prompt, TAI, t2x, "run type 2: air inlet colder than the refrigerant at the exit");
    }
    double p1 = dewPressure(fromTemperature ? t2x + 3.5 : std::min(t2x + 3.5, TAI));

    if (RUNCTL.IQUIET == 0) {
        const std::string target = fromTemperature ? "target exit saturation temperature and quality)"
                                                   : "target exit pressure and quality)";
        console({"  (Evaporator simulation runs iterate refrigerant mass flow rate and inlet",
                 "  pressure to converge on " + target, ""});
    }

    ExitPass s;
    const double& h1 = s.h1;
    const double& h2 = s.h2;
    int n4 = 0;
    bool converged = false;
    // A pass whose pressure falls below zero had too much flow: less, as long as there is any.
    const NegativePressureToCaller lowerFlowInstead;
    const double m0 = m;
    double mFailed = HUGE_VAL;  // the least flow whose pass met a negative pressure
    double mWet = 0, missWet = 0, mDry = 0, missDry = 0;
    bool haveWet = false, haveDry = false;
    const auto belowFailed = [&](double mnew) { return std::min(mnew, 0.5 * (m + mFailed)); };
    // A new flow takes the inlet pressure with it: what the last pass missed of the exit pressure
    // plus the change of its drop, which grows about as the flow to the power 1.8.
    const auto toFlow = [&](double mnew) {
        const double drop = p1 - s.p2;
        if (m > 0 && drop > 0)
            p1 = std::clamp(p1 + (P2X - s.p2) + drop * (std::pow(mnew / m, 1.8) - 1), 100.0, 10000.0);
        m = mnew;
    };
    for (int a = 1; a <= 15 && !converged; ++a) {
        const auto passes = [&](int i, int& n3) {
            traceLine(recio::formatFree({"II,I=", a, i}));
            for (int pass = 1;; ++pass) {
                ++RUNCTL.NCALL;
                // A pass that fails leaves its inlet temperature as the next one's estimate.
                FrimohxResult r{.T1 = HXRES.T1};
                try {
                    exitModelPass(ic, m, p1, TAI, PAIR, RHI, s, r);
                } catch (const PressureBelowZero&) {
                    HXRES.T1 = r.T1;
                    mFailed = std::min(mFailed, m);
                    m *= 0.5;
                    if (m < kLeastFlowShare * m0) negativePressureStop();
                    n3 = 0;
                    continue;
                }
                traceRecord(i, a, p1, s.p2, s.x2, HXRES.Tsup, HXRES.T1, TAI, m);
                if (s.x2 <= 0.99999) break;
                if (pass >= kDryExitPasses) {
                    // The exit stays dry: the pressure step works on from this pass.
                    report("RUNEV2 did not converge in the dry-exit loop");
                    break;
                }
                toFlow(belowFailed(std::clamp(1.05 * m * (h2 - h1) / (h2x - h1), 0.8 * m, 1.2 * m)));
                stateAtQuality(p1, X1, XMOLE, WM, s.t1, s.h1);
                HXRES.T1 = s.t1;
                n3 = 0;
            }
        };
        converged = exitPressureLoop(
            P2X, X1, XMOLE, WM, m, p1, Q, s, passes, [&] { return X2X - s.x2; }, 0.0005,
            "RUNEV2 did not converge in the pressure loop");
        if (converged) break;
        // Flows at the exit pressure whose exit came out wetter (too much flow) and drier than
        // the target bracket it.
        if (std::abs(s.dp) < 0.5 && s.x2 <= 0.99999) {
            if (s.miss > 0 && (!haveWet || m < mWet)) {
                mWet = m;
                missWet = s.miss;
                haveWet = true;
            } else if (s.miss < 0 && (!haveDry || m > mDry)) {
                mDry = m;
                missDry = s.miss;
                haveDry = true;
            }
        }
        if (haveWet && haveDry && mDry < mWet && mWet - mDry <= kClosedFlow * mWet) {
            // Closed on the passes' scatter of the exit quality: the nearer side stands when it
            // is near enough, run once more so that the shared areas hold its pass.
            const bool dryNearer = std::abs(missDry) <= std::abs(missWet);
            if (std::abs(dryNearer ? missDry : missWet) < kScatterQuality) {
                toFlow(dryNearer ? mDry : mWet);
                if (exitPressureLoop(
                        P2X, X1, XMOLE, WM, m, p1, Q, s, passes, [&] { return X2X - s.x2; }, kScatterQuality,
                        "RUNEV2 did not converge in the pressure loop")) {
                    converged = true;
                    // Said where a reader of the exit quality looks for why it missed its tolerance.
                    static const recio::Format fmt(
                        "(1X,'RUNEV2: the exit quality steps across the flow at',F9.3,' kg/h; met within',F7.4)");
                    if (RUNCTL.IDIAG == 1) DIAGWRITE(recio::format(fmt, {m * kSecondsPerHour, std::abs(s.miss)}).at(0));
                    break;
                }
            }
        }
        const double g = std::clamp(m * (h2 - h1) / (h2x - h1), 0.7 * m, 1.3 * m);
        ++n4;
        double next = m;
        bool konv = true, bracket = false;
        ITER4A(n4, std::abs(g - m), 1e-4, 0.5, m, s.miss, 1e-4, next, konv, bracket);
        // A step that leaves the flow where it is (the step routine's bracket closed on the
        // passes' scatter) would repeat the pass: the enthalpy estimate moves it instead.
        if (std::abs(next - m) <= 1e-9 * m) next = g;
        next = std::clamp(next, 0.8 * m, 1.2 * m);
        // Inside the bracket, bisection when the step leaves it.
        if (haveWet && haveDry && mDry < mWet && !(next > mDry && next < mWet)) next = 0.5 * (mDry + mWet);
        toFlow(belowFailed(next));
    }
    RUNCTL.NOCONV = converged ? 0 : 1;
    if (!converged) {
        report("RUNEV2 did not converge in the superheat loop");
        Q = 0;
        quietCapacity(Q);
        return;
    }
    Q = m * (h2 - h1);
    quietCapacity(Q);
    if (RUNCTL.IQUIET == 1) return;
    // Run type 4 states its target as a saturation temperature: the exit temperature reached
    // against the temperature of the target exit state.
    static const recio::Format pressure(
        "(/,'  ''Target exit pressure'' - ''Obtained exit pressure'' =',F7.1,' (kPa)')");
    static const recio::Format temperature(
        "(/,'  ''Target exit sat. temperature'' - ''Obtained exit sat. temperature'' =',F5.1,' (C)')");
    static const recio::Format quality(
        "('  ''Target exit quality'' - '' - ''Obtained exit quality'' =',F5.1,' (fraction)')");
    console(fromTemperature ? recio::format(temperature, {t2x - s.t2}) : recio::format(pressure, {s.dp}));
    console(recio::format(quality, {s.miss}));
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
