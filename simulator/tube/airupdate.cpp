#include "tube/airupdate.h"

#include <algorithm>
#include <cmath>

#include "areas/airrow.h"
#include "areas/hxcall.h"
#include "areas/runctl.h"

#include "support/constants.h"

#include "air/airdist.h"
#include "air/mixair.h"
#include "air/moistair.h"

namespace frimo {

namespace {

constexpr double kNoLayer = 1.0e30;
constexpr double kPStd = 101.325;  // kPa; the mixing of two tubes' air works at it

// Inlet air density relative to the reference state the coil's air flow is quoted at.
double densityRatio(double tai, double pair) { return (299.82 / tai) * (pair / kPStd); }

double saturationHumidity(double t, double pair) {
    double rh = 1.0, w = 0, cp = 0, r = 0, mu = 0, k = 0;
    AIRPRP(1, t, pair, rh, w, cp, r, mu, k);
    return w;
}

void clearLayer(AirrowArea& st, int ir) {
    st.HL[ir] = kNoLayer;
    st.CW[ir] = 0;
    st.D[ir] = 0;
}

// Changes of a wet share smaller than this say nothing about its gain.
constexpr double kWetShareResolution = 1e-6;
// The overshoot limit halves no further than this: a share held by a step near 0 stays where
// the pass's way there left it, and the pass's answer with it.
constexpr double kLeastWetStep = 0.25;

// Relaxed wet share of tube i for the next sweep. A partly wet tube feeds back on its own wet
// share against it (more wet surface, more heat, a drier and warmer outlet end), and where its
// surface spans little of the air's dew point the share it takes flips between dry and wet
// from one sweep to the next. Two limits keep the relaxed share from swinging with it: the
// step that cancels the gain the last two sweeps show, and a largest step that halves each
// time the share overshoots (the share taken falls on the other side of the one used), down to
// a quarter, so that the relaxed share closes in on where the tube turns wet. Neither moves a
// settled share.
double wetShareStep(AirrowArea& st, int i, int isweep, double s) {
    const double used = st.WETF[i], got = st.WETS[i];
    double step = s;
    if (isweep >= 2) {
        const double dUsed = used - st.WETFP[i], dGot = got - st.WETSP[i];
        if (std::abs(dUsed) > kWetShareResolution) {
            const double gain = dGot / dUsed;
            if (gain < 0) step = std::min(step, 1 / (1 - gain));
        }
        const double r = got - used, rBefore = st.WETSP[i] - st.WETFP[i];
        if (r * rBefore < 0) st.WETSTEP[i] = std::max(kLeastWetStep, 0.5 * std::min(st.WETSTEP[i], step));
        step = std::min(step, st.WETSTEP[i]);
    }
    st.WETFP[i] = used;
    st.WETSP[i] = got;
    return (1 - step) * used + step * got;
}

struct EnteringAir {
    double t = 0, w = 0;    // K, kg/kg
    bool setsFlow = false;  // whether the tube's air flow is set with it
};

// The air tube i of a deeper row takes in from the air its front tubes let out (TAT/WAT(out)).
EnteringAir enteringAir(int icoil, int i, double airmc) {
    const auto& tat = TUBERES.TAT[icoil];
    const auto& wat = TUBERES.WAT[icoil];
    const AirdistArea& ad = AIRDIST;
    const int ia = ad.IUPA[icoil][i], ib = ad.IUPB[icoil][i];
    const double wa = ad.WUPA[icoil][i], wb = ad.WUPB[icoil][i];
    if (wa > 0.99 && wb < 0.01) return {tat[2][ia], wat[2][ia], true};
    if (ib == 0) return {tat[2][ia], wat[2][ia], false};
    // The air each upstream tube passes on, in the same parts as the air distribution's mass
    // shares: the heat the mix carries is the heat the upstream tubes let through.
    const double m1 = upstreamPart(icoil, ia, wa) * airmc * ad.AIRSH[icoil][ia];
    const double m2 = upstreamPart(icoil, ib, wb) * airmc * ad.AIRSH[icoil][ib];
    double m = 0, t = 0, w = 0, mc = 0;
    MIXAIR(kPStd, m1, tat[2][ia], wat[2][ia], m2, tat[2][ib], wat[2][ib], m, t, w, mc);
    return {t, w, true};
}

}  // namespace

void RLXFAC(const int& isweep, double& s, double& f) {
    float sf = 1.0f - 0.047333333f * static_cast<float>(std::max(isweep - 1, 0));
    float ff = 1.0f - sf;
    if (ff > 1.0f) {
        ff = 1.0f;
        sf = 0.0f;
    }
    s = sf;
    f = ff;
}

double AFCOR(const int& icoil, const AirrowArea& st, const double& tai, const double& pair) {
    double afcor = 1.0;
    if (SIMSW.IAFADJ[icoil] == 1) {
        const double g = COILDAT.FPITCH[icoil] - COILDAT.FTHK[icoil];
        double x = 0;
        for (int r = 1; r <= COILDAT.NROWS[icoil]; ++r) x = std::max(x, g - 2.0 * st.D[r]);
        // A coil without a fin gap has nothing for a layer to block.
        const double blockage = g > 0 ? std::pow(std::fabs(x / g), 1.33) : 1.0;
        afcor = blockage * std::pow(std::fabs(densityRatio(tai, pair)), 0.64);
    }
    HXRES.AFCOR = afcor;
    return afcor;
}

double LAYVEL(const int& icoil, const double& dlayer, const double& airmc, const double& tai, const double& pair) {
    const CoildatArea& c = COILDAT;
    const double free = ((c.FPITCH[icoil] - c.FTHK[icoil] - 2.0 * dlayer) / c.FPITCH[icoil]) * c.TLEN[icoil] *
                        c.NTR1[icoil] * (c.PT[icoil] - c.DO[icoil]);
    const double flowDensity = free * kStdAirDensity * densityRatio(tai, pair);
    // Only the frost density depends on the velocity; a degenerate face gives it no flow.
    if (!(flowDensity > 0) || !std::isfinite(flowDensity)) return 0.0;
    return airmc / flowDensity;
}

void ROWCLR(AirrowArea& st) {
    st.NTUB.fill(0);
    st.MSUM.fill(0.0);
    st.F2SUM.fill(0.0);
    st.TS1SUM.fill(0.0);
    st.TS2SUM.fill(0.0);
}

void ROWLYR(const int& icoil, const int& isweep, const int& ir, const double& s, const double& f, const double& airmc,
            const double& tai, const double& pair, AirrowArea& st) {
    auto& wrow = TUBERES.WROW;
    const double win = wrow[1][ir - 1];
    const double tar = st.TROW[1][ir - 1];
    st.TROW[2][ir] = 0;

    if (isweep == 1) {
        st.TS1P[ir] = st.TS1[ir];
        st.TS2P[ir] = st.TS2[ir];
    }
    // No tube of the row has left two-phase yet in this call: no surface temperature to go by.
    if (st.TS1P[ir] < 1 && st.TS1[ir] < 1) {
        wrow[1][ir] = win;
        clearLayer(st, ir);
        return;
    }
    const double t1 = f * st.TS1P[ir] + s * st.TS1[ir];
    const double t2 = f * st.TS2P[ir] + s * st.TS2[ir];
    st.TS1P[ir] = t1;
    st.TS2P[ir] = t2;

    const double ws = saturationHumidity(t1, pair);
    const double v = LAYVEL(icoil, st.D[ir], airmc, tai, pair);
    double rho = 0, k = 0, mu = 0, hlat = 0, cpw = 0;
    WATPRP(t1, t2, v, win, rho, k, mu, hlat, cpw);
    st.HLAT = hlat;

    if (ws > win) {  // surface above the dew point of the entering air
        clearLayer(st, ir);
        return;
    }
    if (win < wrow[1][ir]) {  // the air would gain water in the row
        wrow[1][ir] = win;
        clearLayer(st, ir);
        return;
    }

    const double mc = (win - wrow[1][ir]) * airmc / (1.0 + wrow[1][0]);  // deposit of the dry air's water, kg/s
    double rh = 0, w = win, cp = 0, r = 0, mua = 0, ka = 0;
    AIRPRP(2, st.TROW[1][ir], pair, rh, w, cp, r, mua, ka);
    // Air entering no warmer than the surface drives no sensible exchange to scale against.
    const double dt = tar - t1;
    double cw = dt > 0 ? (win - ws) * hlat / (cp * 0.85 * dt) : 0.0;

    const CoildatArea& c = COILDAT;
    const double dmax = 0.4 * (c.FPITCH[icoil] - c.FTHK[icoil]);
    const double aout = SEGCOM.AOUT;
    double d = 0;
    if (t1 < kZeroCelsius) {
        const double den = rho * aout * c.NTR1[icoil];
        d = den > 0 ? mc * 600.0 / den : 0.0;
    } else if (aout > 0 && rho > 0) {
        d = 1.082 * std::pow(mc / (aout / c.PT[icoil]) * mu / (rho * rho) / kGravity, 1.0 / 3.0);
    }
    if (d >= dmax) d = 0.8 * dmax;
    // A row whose deposit is nil has no layer rather than an infinite conductance.
    double hl = d > 0 ? k / d : kNoLayer;
    st.HL[ir] = hl < 0 ? 0.0 : hl;
    st.D[ir] = d < 0 ? 0.0 : d;
    st.CW[ir] = cw < 0 ? 0.0 : cw;

    WATPRP(t1, t2, v, win, rho, k, mu, hlat, cpw);
    st.HLAT = hlat;
}

void AIRUPD(const int& icoil, const int& isweep, const double& airmc, const double& tai, const double& pair,
            AirrowArea& st) {
    // The coil model's step, not RLXFAC's: a step that shrinks with the sweep count froze the air
    // wherever the count ran out, so a pass ended on its way to its answer rather than at it.
    const double s = st.STEP, f = 1 - s;
    auto& wrow = TUBERES.WROW;
    const int nrow = HXRES.NROW;

    for (int r = 1; r <= nrow; ++r) {
        wrow[1][r] = f * wrow[1][r] + s * wrow[2][r];
        st.TROW[1][r] = s * st.TROW[2][r] + f * st.TROW[1][r];
        wrow[2][r] = 0;
    }
    for (int r = 1; r <= nrow; ++r) ROWLYR(icoil, isweep, r, s, f, airmc, tai, pair, st);
    // Relaxed as the row's surface is: the wet share feeds back through the tube's heat.
    for (int i = 1; i <= COILDAT.NTOT[icoil]; ++i) st.WETF[i] = wetShareStep(st, i, isweep, s);

    auto& tat = TUBERES.TAT[icoil];
    auto& wat = TUBERES.WAT[icoil];
    const AirdistArea& ad = AIRDIST;
    const int nfront = COILDAT.NT[icoil][1];
    for (int i = 1; i <= COILDAT.NTOT[icoil]; ++i) {
        if (i <= nfront) {
            tat[1][i] = tai;
            wat[1][i] = wrow[1][0];
            TUBERES.MAIRT[i] = airmc * ad.AIRSH[icoil][i];
            continue;
        }
        const EnteringAir a = enteringAir(icoil, i, airmc);
        if (a.setsFlow) TUBERES.MAIRT[i] = airmc * ad.AIRSH[icoil][i];
        tat[1][i] = f * tat[1][i] + s * a.t;
        wat[1][i] = f * wat[1][i] + s * a.w;
    }
}

void carryAirThrough(int icoil, const HxcallArea& hc) {
    const double airmc = hc.AIRMC;
    auto& tat = TUBERES.TAT[icoil];
    auto& wat = TUBERES.WAT[icoil];
    const int nfront = COILDAT.NT[icoil][1];
    for (int i = 1; i <= COILDAT.NTOT[icoil]; ++i) {
        // Row 1 takes in the coil's inlet air; deeper tubes the air their front tubes let out,
        // which is already carried through: tubes are numbered row by row.
        double t = hc.TAI, w = TUBERES.WROW[1][0];
        if (i > nfront) {
            const EnteringAir a = enteringAir(icoil, i, airmc);
            t = a.t;
            w = a.w;
        }
        if (COILDAT.ICIRC[icoil][i] == kTubeUnconnected) {
            // Not marched: its air passes unchanged.
            tat[2][i] = t;
            wat[2][i] = w;
        } else {
            tat[2][i] += t - hc.AIRUSE[i][1];
            wat[2][i] += w - hc.AIRUSE[i][3];
        }
        tat[1][i] = t;
        wat[1][i] = w;
    }
}

}  // namespace frimo
