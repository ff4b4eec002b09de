/*
 * Computes melting and sublimation pressures of single components and estimates them for mixtures.
 * A component's model code selects the path: the two ice lines have their own piecewise formulas,
 * one code has a two-range power law, and the others go through the shared sum of three term
 * groups. Mixture calls hand a pure composition to the component routine; otherwise they scale the
 * temperature by triple points and average the logarithms of reduced pressures. The fluid tables
 * must be filled before any call.
 */
#include "ancillary/meltsubl.h"

#include <algorithm>
#include <cmath>

#include "veltrix.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"

#include "fluidfile/ancblock.h"

#include "critical/critp.h"

#include "ancillary/ancillary.h"

namespace veltrix {

namespace {

bool validComp(int c) { return c >= 1 && c <= kMaxComp; }

// Powers of the line forms: a negative base (the logarithmic group below Tr) takes only
// integral exponents.
double powLine(double a, double b) { return a < 0 ? SPOW(a, b) : std::pow(a, b); }

// Sum of the three term groups; group 2 in (theta - 1) only above Tr for the melting form,
// in |1 - theta| always for the sublimation form.
double lineSum(const AncEquation& q, double theta, bool melting) {
    // The groups lie one after another in coef and expo, so each count is cut to the room the
    // earlier ones leave. With storage for 20 terms, counts of 15, 10 and 3 would become 15, 5 and
    // 0.
    const int n1 = std::clamp(q.n1, 0, kMaxAncTerms);
    const int n2 = std::clamp(q.n2, 0, kMaxAncTerms - n1);
    const int n3 = std::clamp(q.n3, 0, kMaxAncTerms - n1 - n2);
    double w = 0;
    for (int k = 1; k <= n1; ++k) w += q.coef[k] * powLine(theta, q.expo[k]);
    if (!melting || theta > 1) {
        const double base = melting ? theta - 1 : std::fabs(1 - theta);
        for (int k = n1 + 1; k <= n1 + n2; ++k) w += q.coef[k] * powLine(base, q.expo[k]);
    }
    const double lt = SLOG(theta);
    for (int k = n1 + n2 + 1; k <= n1 + n2 + n3; ++k) w += q.coef[k] * powLine(lt, q.expo[k]);
    return w;
}

// The component whose melting line is the ice line of that code; the first one if none is.
int iceComponent(std::string_view code) {
    for (int i = 1; i <= ncomp(); ++i)
        if (fixlen(MODCODES.mlt[i], 3) == code) return i;
    return 1;
}

// The density at the lowest point of an ice line, for the special input that asks for it:
// that of the water (or heavy-water) component alone.
double lowestPointDensity(double t, double p, std::string_view code) {
    double x[kMaxComp + 1] = {};
    x[iceComponent(code)] = 1;
    double d = 0;
    int e = 0;
    std::string m;
    TPRHO(t, p, x, kphLiquid, 0, d, e, m);
    return d;
}

bool specialInput(double& t, double& phigh, double& plow, double tlow, double plowest, std::string_view code) {
    if (t != kIceLowest && t != kIceLowestDensity) return false;
    // Has to be read before t is overwritten, because the request is encoded in t itself. The
    // caller gets the lowest temperature back in t, and plow carries a density instead of a
    // pressure when one was asked for.
    const bool density = t == kIceLowestDensity;
    t = tlow;
    phigh = plowest;
    plow = density ? lowestPointDensity(tlow, plowest, code) : 0.0;
    return true;
}

// Where the low-pressure branch gave nothing, both results take the same value. At 300 K, for
// instance, ICEH2O leaves plow at 0 and it becomes phigh.
void finishIce(double c, double& phigh, double& plow) {
    if (c <= 0) c = 0;
    phigh = c;
    if (plow <= 0) plow = c;
}

// Zero at theta = 1, so at 355 K each caller's pressure equals its leading factor.
double iceVIIBracket(double theta) {
    return 1.73683 * (1 - 1 / theta) - 0.0544606 * (1 - std::pow(theta, 5)) + 8.06106e-8 * (1 - std::pow(theta, 22));
}

}  // namespace

void ICEH2O(double& t, double& phigh, double& plow) {
    if (specialInput(t, phigh, plow, kIceH2OTmin, 208566, "MLW")) return;
    plow = 0;
    // The low-pressure branch ends at the triple point, where all brackets vanish and plow is
    // 0.611657; the tiny margin admits a rounded 273.16. At the lowest temperature itself plow
    // stays 0 and finishIce sets it to phigh.
    if (t > kIceH2OTmin && t <= 273.1600000001) {
        const double th = t / 273.16;
        plow = 0.611657 * (1 + 1195393.37 * (1 - std::pow(th, 3)) + 80818.3159 * (1 - std::pow(th, 25.75)) +
                           3338.2686 * (1 - std::pow(th, 103.75)));
    }
    double c = 0;
    // Each range starts from its leading factor and the one before runs up to it: just below
    // 273.31 K the second formula gives about 632400, the factor of the third. Changing one
    // constant alone would open a step in the line.
    if (t >= kIceH2OTmin && t < 256.164)
        c = 208566 * (1 - 0.299948 * (1 - std::pow(t / kIceH2OTmin, 60)));
    else if (t >= 256.164 && t < 273.31)
        c = 350100 * (1 - 1.18721 * (1 - std::pow(t / 256.164, 8)));
    else if (t >= 273.31 && t < 355)
        c = 632400 * (1 - 1.07476 * (1 - std::pow(t / 273.31, 4.6)));
    else if (t >= 355 && t < 637.8)
        c = 2216000 * SEXP12(iceVIIBracket(t / 355));
    else if (t >= 637.8)
        c = 1000 * SEXP12(4.27074 + 0.00805246 * t);
    finishIce(c, phigh, plow);
}

void ICED2O(double& t, double& phigh, double& plow) {
    if (specialInput(t, phigh, plow, kIceD2OTmin, 220160, "MLH")) return;
    plow = 0;
    if (t > kIceD2OTmin && t <= 276.9690000001) {
        const double th = t / 276.969;
        plow = 0.66159 * (1 - 30153 * (1 - std::pow(th, 5.5)) + 692503 * (1 - std::pow(th, 8.2)));
    }
    double c = 0;
    // The constant subtracted in the last range makes it meet the one before at 637.8 K, where
    // both give about 11.25 million.
    if (t >= kIceD2OTmin && t < 258.661)
        c = 222410 * (1 - 0.802871 * (1 - std::pow(t / kIceD2OTmin, 33)));
    else if (t >= 258.661 && t < 275.748)
        c = 352190 * (1 - 1.280388 * (1 - std::pow(t / 258.661, 7.6)));
    else if (t >= 275.748 && t < 355)
        c = 634530 * (1 - 1.276026 * (1 - std::pow(t / 275.748, 4)));
    else if (t >= 355 && t < 637.8)
        c = 2049062.31059726 * SEXP12(iceVIIBracket(t / 355));
    else if (t >= 637.8)
        c = 1000 * SEXP12(4.27074 + 0.00805246 * t) - 916686.8766070008;
    finishIce(c, phigh, plow);
}

void MELTK(int icomp, double t, double& p, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    p = 0;
    const int c = std::abs(icomp);
    if (!validComp(c) || ancAbsent(MODCODES.mlt[c])) {
        RECERR(kErrNoEquation, 0, "MELTK", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    const std::string code = fixlen(MODCODES.mlt[c], 3);
    const bool water = code == "MLW", heavy = code == "MLH";
    // Ordinary melting lines begin at the triple point, but the two ice lines reach below it, so
    // they take their own lower limit.
    double tmin = FLUIDK.ttpn[c];
    if (water || heavy) tmin = water ? kIceH2OTmin : kIceD2OTmin;
    if (t < tmin - 1e-8) {
        RECERR(kErrTempRange, 4, "MELTK", "below", t, FLUIDK.ttpn[c], 0, errcode, errmsg);
        return;
    }
    const AncEquation& q = ANCCOEF.mlt[c];
    if (water || heavy) {
        // The ice routines may overwrite their temperature argument, so they get a copy and t
        // stays intact for the triple-point test below.
        double tt = t, phigh = 0, plow = 0;
        if (water)
            ICEH2O(tt, phigh, plow);
        else
            ICED2O(tt, phigh, plow);
        p = icomp < 0 ? plow : phigh;
        // Below the triple temperature the ice line has two pressures; a positive icomp returns
        // the higher one and says so, a negative one returns the lower.
        if (t < FLUIDK.ttpn[c] && icomp > 0) RECERR(kWarnHigherPressureRoot, 0, "MELTK", "", 0, 0, 0, errcode, errmsg);
    } else if (code == "MLP") {
        const double theta = t / q.tr;
        p = t > 22 ? q.xr * (q.coef[1] + q.coef[2] * std::pow(theta, q.expo[2]))
                   : q.xr * (q.coef[3] + q.coef[4] * std::pow(theta, q.expo[4]));
    } else if (code.starts_with("ML")) {
        const double w = lineSum(q, t / q.tr, true);
        if (q.ieqtype == 1)
            p = q.xr * w;
        else if (q.ieqtype == 2)
            p = q.xr * SEXP12(w);
        else
            p = w;
    } else {
        RECERR(kErrUnknownModel, 0, "MELTK", "", 0, 0, 0, errcode, errmsg);
    }
}

void SUBLK(int icomp, double t, double& p, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    p = 0;
    if (!validComp(icomp) || ancAbsent(MODCODES.sbl[icomp])) {
        RECERR(kErrNoEquation, 0, "SUBLK", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    if (t <= 0) return;
    if (t > FLUIDK.ttpn[icomp]) {
        RECERR(kErrTempRange, 4, "SUBLK", "above", t, FLUIDK.ttpn[icomp], 0, errcode, errmsg);
        return;
    }
    if (!fixlen(MODCODES.sbl[icomp], 3).starts_with("SB")) {
        RECERR(kErrUnknownModel, 0, "SUBLK", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    const AncEquation& q = ANCCOEF.sbl[icomp];
    const double w = lineSum(q, t / q.tr, false);
    switch (q.ieqtype) {
    case 1: p = q.xr * w; break;
    // From 200 on the exponent counts as out of range and the pressure becomes 0 without an error.
    case 2: p = w < 200 ? q.xr * SEXP12(w) : 0.0; break;
    case 3: p = w < 200 ? q.xr * SEXP12(q.tr / t * w) : 0.0; break;
    default: p = 0; break;
    }
}

void MELTT(double t, const double* x, double& p, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    p = 0;
    const int k = PURECMP(x);
    if (k != 0) {
        MELTK(k, t, p, errcode, errmsg);
    } else {
        double ttp = 0, ptp = 0, dtp = 0;
        CRTAVG(-1, x, ttp, ptp, dtp, errcode, errmsg);
        const FluidkArea& f = FLUIDK;
        double s = 0;
        for (int i = 1; i <= ncomp(); ++i) {
            // Keeps each component at or above its own triple temperature, where its melting line
            // starts. With ttp = 100 and a component value of 90, t = 120 gives 108, while t = 80
            // gives 90 rather than 72.
            const double ti = std::max(f.ttpn[i], f.ttpn[i] * SDIVBIG(t, ttp));
            double pi = 0;
            MELTK(i, ti, pi, errcode, errmsg);
            if (errcode > 0) {
                p = 0;
                return;
            }
            if (pi < 1e-15) break;
            // Summing weighted logarithms gives a geometric mean of the reduced pressures: equal
            // fractions with ratios 4 and 9 yield 6, so p becomes 6 ptp.
            s += x[i] * SLOG(SDIVBIG(pi, f.ptpn[i]));
        }
        p = ptp * SEXP12(s);
        if (MIXSEL.numcomp > 1) RECERR(kWarnMixMeltingEstimated, 0, "MELTT", "", 0, 0, 0, errcode, errmsg);
    }
    if (errcode > 0) p = 0;
}

void SUBLMIX(double t, const double* x, double& p, int& errcode, std::string& errmsg) {
    errcode = 0;
    p = 0;
    const int k = PURECMP(x);
    if (k != 0) {
        SUBLK(k, t, p, errcode, errmsg);
    } else {
        double ttp = 0, ptp = 0, dtp = 0;
        CRTAVG(-1, x, ttp, ptp, dtp, errcode, errmsg);
        const FluidkArea& f = FLUIDK;
        double s = 0;
        for (int i = 1; i <= ncomp(); ++i) {
            // No lower bound as in MELTT, because sublimation lies below the triple point. A t
            // above ttp puts ti above the component's triple temperature, SUBLK reports it, and
            // the mixture result is 0.
            const double ti = f.ttpn[i] * SDIVBIG(t, ttp);
            double pi = 0;
            SUBLK(i, ti, pi, errcode, errmsg);
            if (errcode > 0) {
                p = 0;
                return;
            }
            if (pi < 1e-15) break;
            s += x[i] * SLOG(SDIVBIG(pi, f.ptpn[i]));
        }
        p = ptp * SEXP12(s);
    }
    if (errcode > 0) p = 0;
}

}  // namespace veltrix
