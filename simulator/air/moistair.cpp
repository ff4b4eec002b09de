// Moist-air and deposit-layer properties, and the psychrometric searches.
#include "air/moistair.h"

#include <algorithm>
#include <cmath>

#include <platform.h>

#include "support/constants.h"
#include "support/iterstep.h"
#include "support/simfiles.h"

namespace frimo {

namespace {

IterSaveArea ITER2MSV;  // ITER2M's bracket, apart from ITER2A's

// Saturation-pressure coefficients, kept at the precision they have always had.
constexpr float kIce[7] = {-5674.5359f,   6.3925247f,     -9.677843e-3f, 6.2215701e-7f,
                           2.0747825e-9f, -9.484024e-13f, 4.1635019f};
constexpr float kWater[6] = {-5800.22f, 1.3914993f, -4.8640239e-2f, 4.1764768e-5f, -1.4452093e-8f, 6.5459673f};

constexpr double kBtuLbF = 4.1868;        // Btu/(lbm F) to kJ/(kg K)
constexpr double kFtLbfLbR = 0.00538;     // ft lbf/(lbm R) to kJ/(kg K)
constexpr double kLbFtH = 0.0004133789;   // lbm/(ft h) to kg/(m s)
constexpr double kBtuHFtF = 0.001730735;  // Btu/(h ft F) to kW/(m K)
constexpr double kLbFt3 = 16.01846;       // lbm/ft3 to kg/m3
constexpr double kBtuLb = 2.326;          // Btu/lbm to kJ/kg
constexpr double kFtPerM = 0.3048;        // m per ft

double c(float f) { return static_cast<double>(f); }

double humidityFromRh(double rh, double pws, double p) { return rh > 1e-5 ? 0.622 * rh * pws / (p - rh * pws) : 0.0; }

double vapourPressure(double w, double p) { return p * w / (0.622 + w); }

// Humidity ratio that the wet-bulb balance gives for a wet bulb at twb (K) and a dry bulb at t.
double wetBulbRatio(double p, double t, double twb) {
    const double tc = t - kZeroCelsius, ts = twb - kZeroCelsius;
    const double pws = PWSAT(twb);
    const double wss = 0.622 * pws / (p - pws);
    return ((2501 - 2.381 * ts) * wss - 1.006 * (tc - ts)) / (2501 + 1.805 * tc - 4.186 * ts);
}

// Up to 20 search steps on a residual that falls as x rises. A failed step or one ending on a
// bracket narrower than the tolerance halts for the console and the search ends there.
template <class Residual> double search(double x0, double step, double lo, double hi, double tol, Residual residual) {
    double x = x0;
    for (int count = 1; count <= 20; ++count) {
        const double y = residual(x);
        if (std::abs(y) < tol) return x;
        double next = x;
        bool konv = true, bracket = false;
        ITER2M(count, step, lo, hi, x, y, tol, next, konv, bracket);
        if (!konv) {
            platform::pause("");
            return x;
        }
        if (bracket) {
            platform::pause("");
            return next;
        }
        x = next;
    }
    return x;
}

double dewPoint(double t0, double pv) {
    return search(t0, 3, 200, 800, 1e-4, [pv](double x) { return pv - PWSAT(x); });
}

double wetBulb(double p, double t, double w) {
    return search(t - 3, 1, 200, t, 5e-6, [=](double x) { return w - wetBulbRatio(p, t, x); });
}

}  // namespace

double PWSAT(const double& t) {
    const double tk = t;
    double lnp = 0;
    if (tk < kZeroCelsius) {
        lnp = c(kIce[0]) / tk + c(kIce[1]) +
              tk * (c(kIce[2]) + tk * (c(kIce[3]) + tk * (c(kIce[4]) + tk * c(kIce[5])))) + c(kIce[6]) * std::log(tk);
    } else {
        lnp = c(kWater[0]) / tk + c(kWater[1]) + tk * (c(kWater[2]) + tk * (c(kWater[3]) + tk * c(kWater[4]))) +
              c(kWater[5]) * std::log(tk);
    }
    return std::exp(lnp) / 1000;
}

void AIRPRP(const int& mode, const double& t, const double& p, double& rh, double& w, double& cp, double& r, double& mu,
            double& k) {
    const double pws = PWSAT(t);
    if (mode == 1)
        w = humidityFromRh(rh, pws, p);
    else if (mode == 2)
        rh = p * w / (0.622 + w) / pws;
    const double hr = w;
    const double tr = (t - kZeroCelsius) * 9 / 5 + 492;  // the fits were made with 492, not 491.67
    cp = (((5.767857e-8 - 1.493056e-11 * tr) * tr - 4.204563e-5) * tr + 0.2478786 + 0.444 * hr) / (1 + hr) * kBtuLbF;
    r = (53.34 + 85.76 * hr) / (1 + hr) * kFtLbfLbR;
    mu = (((6.25e-12 * tr - 2.9464e-8) * tr + 8.7157e-5) * tr + 0.0055029) * kLbFtH;
    k = (((1.239e-12 * tr - 8.253e-9) * tr + 3.268e-5) * tr - 0.0002853) * kBtuHFtF;
}

void WATPRP(const double& ts, const double& tw, const double& v, const double& w, double& rho, double& k, double& mu,
            double& hlat, double& cp) {
    if (ts > kZeroCelsius) {
        const double tr = 1.8 * ts;
        auto poly = [tr](double a0, double a1, double a2, double a3, double a4) {
            return a0 + tr * (a1 + tr * (a2 + tr * (a3 + tr * a4)));
        };
        rho = poly(116.47, -0.40054, 0.0010815, -1.2387e-6, 4.9002e-10) * kLbFt3;
        k = poly(-0.27694, 0.00045215, 4.9008e-6, -8.8613e-9, 4.1387e-12) * kBtuHFtF;
        mu = poly(794.24, -4.7589, 0.010622, -1.0416e-5, 3.769e-9) * kLbFtH;
        hlat = poly(3151.4, -13.714, 0.035945, -4.3525e-5, 1.9695e-8) * kBtuLb;
        cp = kBtuLbF;
        return;
    }
    // Frost: its density grows with the wall temperature, the air velocity and humidity, and
    // with the temperature drop across the layer.
    const double tsf = 1.8 * ts - 459.67, twr = 1.8 * tw, twf = twr - 459.67, vft = v / kFtPerM;
    const double e = (0.02422 + 3.1138e-9 * vft) * twr - 11.9904798 - 9.1742e-7 * vft + 35.5498 * w +
                     (tsf - twf) * (13.1606 - 0.02133 * twr - 81.955 * w) / (32.018 - twf);
    const double rhof = 10 * std::exp(e);
    rho = rhof * kLbFt3;
    k = (0.012138 + 0.0038909 * rhof + 5.1409e-6 * rhof * rhof * rhof) * kBtuHFtF;
    mu = 1e25 * kLbFtH;  // a layer that does not flow
    hlat = 1219 * kBtuLb;
    cp = 0.46 * kBtuLbF;
}

void PSYSTA(const int& mode, const double& t, const double& p, double& rh, double& w, double& tdp, double& twb,
            double& cp, double& r, double& mu, double& k) {
    const double tk = t, pk = p;
    const double pws = PWSAT(tk);
    switch (mode) {
    case 1:
        w = humidityFromRh(rh, pws, pk);
        tdp = dewPoint(tk, vapourPressure(w, pk));
        twb = wetBulb(pk, tk, w);
        break;
    case 2:
        rh = vapourPressure(w, pk) / pws;
        tdp = dewPoint(tk, vapourPressure(w, pk));
        twb = wetBulb(pk, tk, w);
        break;
    case 3: {
        const double pv = PWSAT(tdp);
        rh = pv / pws;
        w = 0.622 * pv / (pk - pv);
        twb = wetBulb(pk, tk, w);
        break;
    }
    case 4:
        w = wetBulbRatio(pk, tk, twb);
        rh = vapourPressure(w, pk) / pws;
        tdp = dewPoint(tk, vapourPressure(w, pk));
        break;
    default: break;
    }
    const int asIs = 3;
    AIRPRP(asIs, tk, pk, rh, w, cp, r, mu, k);
}

double TWBULB(const double& p, const double& t, const double& w) { return wetBulb(p, t, w); }

double TDEWPT(const double& t0, const double& pv) { return dewPoint(t0, pv); }

void ITER2M(const int& count, const double& step, const double& lo, const double& hi, const double& x, const double& y,
            const double& tol, double& next, bool& konv, bool& bracket) {
    iterStep(ITER2MSV, "ITER2M", count, step, lo, hi, x, y, tol, next, konv, bracket);
}

}  // namespace frimo
