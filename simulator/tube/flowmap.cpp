/*
 * Places an evaporating state on a mass-flux against quality map and turns the resulting flow
 * pattern into a boiling coefficient. FBHTC calls FLOMAP, which finds the mist minimum first, then
 * the boundaries at the given quality, then the dry-out onset, and picks the pattern by comparing
 * G with them. FBHTC derives the dry angle from that pattern and averages a vapour and a wet-wall
 * coefficient over the perimeter. Tube diameter, molar mass and critical pressure come from the
 * shared DICOPY and REFMIX, which must be set before a call.
 */
#include "tube/flowmap.h"

#include <cmath>

#include "areas/hxareas.h"
#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/constants.h"
#include "support/diagfile.h"
#include "support/simfiles.h"

namespace frimo {

namespace {

constexpr double kTwoPi = 2 * kPi;
// Cube root of 3 pi / 2, used by THSTRAT.
constexpr double kCbrtThreeHalfPi = 1.6765392272938602;
constexpr double kStratConst = 51211.69;  // 226.3^2

// The mist-minimum search's bounds: the bracket is tried from the start quality and from 0.001
// (a third try would repeat the second), the secant gets this many slope evaluations.
constexpr int kMistMinEvaluations = 1000;
// The message in XQMAX spells out 200, so the two must change together.
constexpr int kDryoutAttempts = 200;

// The two switches are independent: a quiet run can still write to the diagnostics file.
void report(const std::string& text) {
    if (RUNCTL.IQUIET == 0) console({recio::formatFree({text})});
    if (RUNCTL.IDIAG == 1) DIAGWRITE(text);
}

// Phase properties in the units of the correlations: kg/m3, Pa s.
struct Phases {
    double rl, rv, mul, muv, sigma, di, M;
};

// mol/L times g/mol is g/L, which equals kg/m3: 20 mol/L at 52 g/mol gives 1040 kg/m3. Callers
// whose formulas use no viscosity pass 1.0 in its place.
Phases phases(double DL, double DV, double ETAL, double ETAV, double SIGMA) {
    const double M = REFMIX.WMCOPY;
    return {DL * M, DV * M, ETAL * 1e-6, ETAV * 1e-6, SIGMA, DICOPY, M};
}

// Stratified cross-section at a void fraction.
struct Section {
    double e, avd, ald, theta, hld, pid;
};

// Areas are per di squared and lengths per di. The angle theta is the dry part of the perimeter,
// so the liquid height and interface follow from half the wet angle. At e = 0.5 theta is pi, the
// height 0.5 and the interface 1, the full diameter.
Section section(double e, double di) {
    const double A = kQuarterPi * di * di;
    Section s{};
    s.e = e;
    s.avd = A * e / (di * di);
    s.ald = A * (1.0 - e) / (di * di);
    s.theta = THSTRAT(e);
    s.hld = 0.5 * (1.0 - std::cos((kTwoPi - s.theta) / 2.0));
    s.pid = std::sin((kTwoPi - s.theta) / 2.0);
    return s;
}

// Weber over Froude number; the mass flux cancels, so one value serves the whole map at a given
// state.
double weberFroude(const Phases& f) { return kGravity * f.di * f.di * f.rl / f.sigma; }

// Depends on property ratios alone, not on quality or mass flux, and lies between 0 and 1 because
// the added term is positive. A density ratio rv/rl of 0.04 and a viscosity ratio of 10 give about
// 0.43.
double xIntermittentAnnular(const Phases& f) {
    return 1.0 / (0.2914 * std::pow(f.rv / f.rl, -1.0 / 1.75) * std::pow(f.mul / f.muv, -1.0 / 7.0) + 1.0);
}

// Needs 0 < x < 1, since x squared and 1 - x stand in the denominator.
double strat(double x, const Section& s, const Phases& f) {
    return std::pow(kStratConst * s.ald * s.avd * s.avd * f.rv * (f.rl - f.rv) * f.mul * kGravity /
                        (x * x * (1.0 - x) * std::pow(kPi, 3)),
                    1.0 / 3.0) +
           20.0 * x;
}

double bubbly(double x, const Section& s, const Phases& f) {
    return std::pow(256.0 * s.avd * s.ald * s.ald * std::pow(f.di, 1.25) * f.rl * (f.rl - f.rv) * kGravity /
                        (0.3164 * std::pow(1.0 - x, 1.75) * kPi * kPi * s.pid * std::pow(f.mul, 0.25)),
                    1.0 / 1.75);
}

// The mist boundary's own formula (no minimum applied), with its friction factor xi.
double mistFormula(double x, const Section& s, const Phases& f, double wefr, double& xi) {
    // Example: ald = 0.3927, a half-full tube, gives a logarithm of 0.727 and xi of about 0.149.
    xi = std::pow(1.138 + 2.0 * std::log10(kPi / (1.5 * s.ald)), -2.0);
    return std::sqrt(7680.0 * kGravity * s.avd * s.avd * f.di * f.rl * f.rv / (kPi * kPi * xi * x * x) / wefr);
}

// Takes the void fraction anew at each x, so a search moves along the boundary itself. G enters
// through that void fraction alone, which makes the mist boundary, and its minimum, specific to
// one mass flux.
double mistFormula(double x, double G, const Phases& f, double DL, double DV) {
    double xi = 0;
    return mistFormula(x, section(VOIDDF(x, G, DL, DV, f.sigma), f.di), f, weberFroude(f), xi);
}

// From the minimum onward the boundary is held flat at gmin instead of following the formula.
double mistAt(double x, double G, const Phases& f, double DL, double DV, double xmin, double gmin) {
    return x < xmin ? mistFormula(x, G, f, DL, DV) : gmin;
}

}  // namespace

// The early returns equal the formula's own limits and also catch qualities outside 0..1. Between
// them G must be positive and the liquid the denser phase. X = 0.5, G = 300, densities 1000 and 40
// and sigma 0.008 give about 0.895.
double VOIDDF(const double& X, const double& G, const double& DL, const double& DV, const double& SIGMA) {
    if (X >= 1.0) return 1.0;
    if (X <= 0.0) return 0.0;
    const double M = REFMIX.WMCOPY;
    const double rl = DL * M, rv = DV * M;
    // Drift velocity over the mass flux: (g sigma drho)^0.25 / (G rho_l^0.5) is a specific volume,
    // like the other terms of the denominator.
    const double drift = 1.18 * (1.0 - X) * std::pow(kGravity * SIGMA * (rl - rv), 0.25) / (G * std::sqrt(rl));
    return (X / rv) / ((1.0 + 0.12 * (1.0 - X)) * (X / rv + (1.0 - X) / rl) + drift);
}

double THSTRAT(const double& E) {
    const double l = 1.0 - E;
    return kTwoPi - 2.0 * (kPi * l + kCbrtThreeHalfPi * (1.0 - 2.0 * l + std::cbrt(l) - std::cbrt(E)) -
                           (1.0 / 200.0) * l * E * (1.0 - 2.0 * l) * (1.0 + 4.0 * (l * l + E * E)));
}

void FMGEOM(const double& X, const double& G, const double& DL, const double& DV, const double& SIGMA, double& HLD,
            double& PID, double& ALD, double& AVD) {
    const Section s = section(VOIDDF(X, G, DL, DV, SIGMA), DICOPY);
    HLD = s.hld;
    PID = s.pid;
    ALD = s.ald;
    AVD = s.avd;
}

void GWAVY(const double& X, const double& G, const double& Q, const double& HL, const double& HV, const double& DL,
           const double& DV, const double& SIGMA, double& WEFR, double& QCRIT, double& F1, double& F2, double& GWAV) {
    const Phases f = phases(DL, DV, 1.0, 1.0, SIGMA);
    const Section s = section(VOIDDF(X, G, DL, DV, SIGMA), f.di);
    WEFR = weberFroude(f);
    const double hlv = (HV - HL) / f.M;  // kJ/kg
    // In kW/m2 because hlv is in kJ/kg, so Q must be in kW/m2 too. For Q = 10 and QCRIT = 200, r
    // is 0.025, F1 about 2.02 and F2 1.493; without heat flux F1 is 0 and F2 1.023.
    QCRIT = 0.131 * std::sqrt(f.rv) * hlv * std::pow(kGravity * (f.rl - f.rv) * SIGMA, 0.25);
    const double r = 0.5 * Q / QCRIT;
    F1 = 646.0 * r * r + 64.8 * r;
    F2 = 18.8 * r + 1.023;
    const double x = X, h = s.hld;
    // The square root is the interface length again, written through the liquid height.
    const double base = 16.0 * std::pow(s.avd, 3) * kGravity * f.di * f.rl * f.rv /
                        (x * x * kPi * kPi * std::sqrt(1.0 - (2.0 * h - 1.0) * (2.0 * h - 1.0)));
    const double wave = 1.0 + kPi * kPi / (25.0 * h * h) * std::pow(1.0 - x, -F1) * std::pow(WEFR, -F2);
    // The last terms shift the boundary by nearly +50 at low quality and by -25 where x squared is
    // 0.97, which pulls it down towards dry-out.
    GWAV = std::sqrt(base * wave) + 50.0 - 75.0 * std::exp(-(x * x - 0.97) * (x * x - 0.97) / (x * (1.0 - x)));
}

void GSTRAT(const double& X, const double& G, const double& DL, const double& DV, const double& SIGMA,
            const double& ETAL, double& GSTR) {
    const Phases f = phases(DL, DV, ETAL, 1.0, SIGMA);
    GSTR = strat(X, section(VOIDDF(X, G, DL, DV, SIGMA), f.di), f);
}

void GBUBBL(const double& X, const double& G, const double& DL, const double& DV, const double& SIGMA,
            const double& ETAL, double& GBUB) {
    const Phases f = phases(DL, DV, ETAL, 1.0, SIGMA);
    GBUB = bubbly(X, section(VOIDDF(X, G, DL, DV, SIGMA), f.di), f);
}

// XMIN and GMIN must come from GMSTMIN at the same G and properties. XI is set from the formula
// even where GMIN is returned.
void GMIST(const double& X, const double& G, const double& DL, const double& DV, const double& SIGMA,
           const double& XMIN, const double& GMIN, double& XI, double& WEFR, double& GMST) {
    const Phases f = phases(DL, DV, 1.0, 1.0, SIGMA);
    WEFR = weberFroude(f);
    const double g = mistFormula(X, section(VOIDDF(X, G, DL, DV, SIGMA), f.di), f, WEFR, XI);
    GMST = X < XMIN ? g : GMIN;
}

void GMSTMIN(const double& X0, const double& G, const double& DL, const double& DV, const double& ETAL,
             const double& ETAV, const double& SIGMA, double& XMIN, double& GMIN) {
    const Phases f = phases(DL, DV, ETAL, ETAV, SIGMA);
    auto mist = [&](double x) { return x >= 1.0 ? -999.0 : mistFormula(x, G, f, DL, DV); };
    auto slope = [&](double x) { return (mist(x + 1e-6) - mist(x)) / 1e-6; };

    double lo = X0;
    const double hi = 0.999;
    const double shi = slope(hi);
    // A positive product means equal signs at both ends, so no turning point is bracketed; the
    // lower end then moves from X0 to 0.001 for a second try.
    if (slope(lo) * shi > 0.0) {
        lo = 0.001;
        if (slope(lo) * shi > 0.0) {
            // No interior turning point: the boundary is monotonic, its least value at an end.
            const double glo = mist(lo), ghi = mist(hi);
            XMIN = glo <= ghi ? lo : hi;
            GMIN = glo <= ghi ? glo : ghi;
            report("GMSTMIN: slope of the mist boundary has one sign from 0.001 to 0.999; minimum taken at an end");
            return;
        }
    }

    // Share of the full secant step that is taken.
    double a = 0.5;
    // The bracket only supplies the starting point; later steps are not held inside it. From lo =
    // 0.4 the search starts at 0.6995 and 0.7095.
    double xp = 0.5 * (lo + hi), sp = slope(xp);
    int n = 1;
    if (std::fabs(sp) <= 0.001) {
        XMIN = xp;
        GMIN = mist(xp);
        return;
    }
    double x = xp + 0.01;
    for (;;) {
        const double s = slope(x);
        ++n;
        if (std::fabs(s) <= 0.001) break;
        if (n >= kMistMinEvaluations) {
            report("GMSTMIN: mist boundary minimum not found within " + std::to_string(kMistMinEvaluations) +
                   " evaluations; last estimate used");
            break;
        }
        // The share falls to 0.25 at evaluation 50, to 0.125 at 100 and so on, which damps a
        // search that keeps overshooting.
        if (n % 50 == 0) {
            a *= 0.5;  // no step: the next evaluation repeats this point with the shorter step
            continue;
        }
        // Secant step towards zero slope. With slopes -40 at 0.70 and -38 at 0.71 the full step
        // would reach 0.90; half of it gives 0.805.
        const double xn = x - (x - xp) * a * s / (s - sp);
        xp = x;
        sp = s;
        x = xn;
    }
    XMIN = x;
    GMIN = mist(x);
}

// Solves wavy boundary = mist boundary for the quality by a secant with half steps from 0.96 and
// 0.9601. XMIN and GMIN must belong to the same G and properties.
double XQMAX(const double& G, const double& Q, const double& HL, const double& HV, const double& DL, const double& DV,
             const double& SIGMA, const double& XMIN, const double& GMIN) {
    const Phases f = phases(DL, DV, 1.0, 1.0, SIGMA);
    auto gap = [&](double x, double& gmist) {
        double wefr = 0, qcrit = 0, f1 = 0, f2 = 0, gw = 0;
        GWAVY(x, G, Q, HL, HV, DL, DV, SIGMA, wefr, qcrit, f1, f2, gw);
        gmist = mistAt(x, G, f, DL, DV, XMIN, GMIN);
        return gw - gmist;
    };
    double gmist = 0;
    double xp = 0.96, fp = gap(xp, gmist);
    double x = 0.9601;
    for (int n = 2;; ++n) {
        const double fx = gap(x, gmist);
        // The gap is judged relative to the mist boundary, so the tolerance does not depend on the
        // size of the mass flux.
        if (std::fabs(fx / gmist) <= 1e-6) return x;
        if (n >= kDryoutAttempts) {
            if (RUNCTL.IQUIET == 0) console({recio::formatFree({"xq_max not converge within 200 attempts."})});
            return x;
        }
        double xn = x - (x - xp) * 0.5 * fx / (fx - fp);
        // Past 1 the wavy boundary would take fractional powers of a negative 1 - x, so a step
        // that overshoots, say to 1.02, restarts from 0.9999.
        if (xn > 1.0) xn = 0.9999;
        xp = x;
        fp = fx;
        x = xn;
    }
}

void FLOMAP(const double& X, const double& G, const double& Q, const double& HL, const double& HV, const double& DL,
            const double& DV, const double& ETAL, const double& ETAV, const double& SIGMA, FlomapOut& out,
            std::string& PATTERN) {
    const Phases f = phases(DL, DV, ETAL, ETAV, SIGMA);
    const Section s = section(VOIDDF(X, G, DL, DV, SIGMA), f.di);
    const double wefr = weberFroude(f);
    out.HLD = s.hld;
    out.PID = s.pid;
    out.ALD = s.ald;
    out.AVD = s.avd;
    out.XIA = xIntermittentAnnular(f);
    double gmin = 0;
    // Must run before the mist boundary and the dry-out search below, which both need its minimum.
    GMSTMIN(out.XIA, G, DL, DV, ETAL, ETAV, SIGMA, out.XMIN, gmin);
    double wefrw = 0, qcrit = 0, f1 = 0, f2 = 0;
    GWAVY(X, G, Q, HL, HV, DL, DV, SIGMA, wefrw, qcrit, f1, f2, out.GWAVY);
    double xi = 0;
    out.GMIST = X < out.XMIN ? mistFormula(X, s, f, wefr, xi) : gmin;
    out.GSTRAT = strat(X, s, f);
    out.GBUB = bubbly(X, s, f);
    out.XMAX = XQMAX(G, Q, HL, HV, DL, DV, SIGMA, out.XMIN, gmin);

    const double x = X;
    // The geometry and boundaries are already written here; only the pattern is left as it was.
    if (x <= 0.0 || x >= 1.0) return;
    const bool lowG = G > 0.0 && G < out.GSTRAT;
    // Below XIA the upper limit is the bubbly boundary, above it the mist boundary.
    if (x < out.XIA) {
        PATTERN = lowG                                 ? "ST"
                  : (G >= out.GSTRAT && G < out.GWAVY) ? "SW"
                  : (G >= out.GWAVY && G < out.GBUB)   ? "IT"
                                                       : "BB";
    } else if (x < out.XMAX) {
        PATTERN = lowG                                 ? "ST"
                  : (G >= out.GSTRAT && G < out.GWAVY) ? "SW"
                  : (G >= out.GWAVY && G < out.GMIST)  ? "AN"
                                                       : "MI";
    } else {
        // Past dry-out onset there is no annular band. With GSTRAT 100, GWAVY 250 and GMIST 600, G
        // = 300 is AN before XMAX and SW after it.
        PATTERN = lowG ? "ST" : (G >= out.GSTRAT && G < out.GMIST) ? "SW" : "MI";
    }
}

void FBHTC(const FbhtcIn& in, FbhtcResult& out) {
    FlomapOut map;
    FLOMAP(in.X, in.G, in.Q, in.HL, in.HV, in.DL, in.DV, in.ETAL, in.ETAV, in.SIGMA, map, out.PATTERN);
    out.GWAVY = map.GWAVY;
    out.GMIST = map.GMIST;
    out.GSTRAT = map.GSTRAT;
    out.GBUB = map.GBUB;
    out.XMAX = map.XMAX;
    out.XMIN = map.XMIN;
    const Phases f = phases(in.DL, in.DV, in.ETAL, in.ETAV, in.SIGMA);
    const double x = in.X;
    const double e = VOIDDF(in.X, in.G, in.DL, in.DV, in.SIGMA);

    double theta = 0;
    if (out.PATTERN == "AN" || out.PATTERN == "IT") {
        theta = 0.0;
    } else if (out.PATTERN == "MI") {
        theta = kTwoPi;
    } else if (out.PATTERN == "ST") {
        theta = THSTRAT(e);
    } else if (out.PATTERN == "SW" && x <= map.XMAX) {
        // Linear in G: fully stratified angle at GSTRAT, fully wet at GWAVY. With those at 100 and
        // 250, G = 200 leaves a third of the stratified angle dry.
        theta = THSTRAT(e) * (map.GWAVY - in.G) / (map.GWAVY - map.GSTRAT);
    } else {
        // Beyond the dry-out onset the dry angle grows linearly from its value there to the
        // whole perimeter at quality 1.
        const double xm = map.XMAX;
        // The boundaries are formed again at xm, because those in the map belong to x. If thm = 2
        // at xm = 0.9, then x = 0.95 lies halfway and gives about 4.14.
        const double em = VOIDDF(xm, in.G, in.DL, in.DV, in.SIGMA);
        double gsm = 0, gwm = 0, wefr = 0, qcrit = 0, f1 = 0, f2 = 0;
        GSTRAT(xm, in.G, in.DL, in.DV, in.SIGMA, in.ETAL, gsm);
        GWAVY(xm, in.G, in.Q, in.HL, in.HV, in.DL, in.DV, in.SIGMA, wefr, qcrit, f1, f2, gwm);
        const double thm = THSTRAT(em) * (gwm - in.G) / (gwm - gsm);
        theta = thm + (kTwoPi - thm) * (x - xm) / (1.0 - xm);
    }

    const double M = f.M;
    const double cpv = in.CPV / M * 1000.0;
    const double kv = in.TCXV;
    // The vapour flows through the share e of the section, hence the division by e.
    const double rev = in.G * x * f.di / (e * f.muv);
    const double prv = cpv * f.muv / kv;
    const double hv = 0.023 * std::pow(rev, 0.8) * std::pow(prv, 0.4) * kv / f.di / 1000.0;
    // Has to return before the film thickness, whose divisor, the wet angle, is zero in mist flow.
    if (out.PATTERN == "MI") {
        out.H = hv;
        return;
    }

    // Liquid area spread over the wet perimeter. A 0.01 m tube at e = 0.9, wet all round, has a
    // 0.25 mm film.
    const double delta = kPi * f.di * (1.0 - e) / (2.0 * (kTwoPi - theta));
    // Must lie between 0 and 1, as the negative logarithm below is raised to a fractional power.
    const double pr = in.P / REFMIX.PCCOPY;
    // The nucleate term depends on the size of the heat flux; a negative estimate (air colder
    // than the refrigerant) would otherwise take a fractional power of a negative number.
    const double hnb = 55.0 * std::pow(pr, 0.12) * std::pow(-std::log10(pr), -0.55) * std::pow(M, -0.5) *
                       std::pow(1000.0 * std::fabs(in.Q), 0.67) / 1000.0;
    const double cpl = in.CPL / M * 1000.0;
    const double kl = in.TCXL;
    const double red = 4.0 * in.G * (1.0 - x) * delta / ((1.0 - e) * f.mul);
    const double prl = cpl * f.mul / kl;
    const double hcb = 0.0133 * std::pow(red, 0.69) * std::pow(prl, 0.4) * kl / delta / 1000.0;
    // The cubes let the larger part dominate: 3 and 4 combine to about 4.5, not 7.
    const double hwet = std::cbrt(hnb * hnb * hnb + hcb * hcb * hcb);
    out.H = (theta * hv + (kTwoPi - theta) * hwet) / kTwoPi;
}

// The loop includes N, so N = 0 already adds one term to the 1. At Z = 0.5 that term is -0.167 and
// the result 0.833.
double HYPSER(const double& Z, const int& N) {
    double sum = 1.0, t = 1.0;
    for (int i = 0; i <= N; ++i) {
        t = t * Z * (i + 2.323) * (i - 0.477) / ((i + 1.0) * (i + 3.323));
        sum += t;
    }
    return sum;
}

// Takes neither mass flux nor diameter, unlike VOIDDF. The guard at 0 also prevents a division by
// X. X = 0.5 with DV/DL = 0.04 and ETAL/ETAV = 10 gives about 0.857.
double VOIDBR(const double& X, const double& DL, const double& DV, const double& ETAL, const double& ETAV) {
    if (X >= 1.0) return 1.0;
    if (X <= 0.0) return 0.0;
    return 1.0 / (std::pow((1.0 - X) / X, 0.74) * std::pow(DV / DL, 0.65) * std::pow(ETAL / ETAV, 0.13) + 1.0);
}

}  // namespace frimo
