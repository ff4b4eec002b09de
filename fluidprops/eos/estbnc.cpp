/*
 * Fills the pair entry (i, j) of the shared BNCPAIRS area with an estimated mixing rule, from the
 * families, masses and critical constants in FLDINFO and FLUIDK, which must be loaded beforehand.
 * ESTBNC first records a message and resets the coefficients, then takes one of three routes: two
 * hydrocarbons, a simple fluid beside a hydrocarbon, or a linear cross term for the remaining
 * pairs. The first two store XR0 coefficients that follow a mass ratio, the third an LJ6
 * coefficient built from ratios of critical constants.
 */
#include "eos/estbnc.h"

#include <cmath>

#include "core/bncpairs.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/guarded.h"
#include "core/libstate.h"

namespace veltrix {

namespace {

bool family(int i, std::string_view name) { return fixlen(FLDINFO.hfamily[i]) == fixlen(name); }

bool alkane(int i) { return family(i, "n-alkane") || family(i, "br-alkane"); }
bool otherHydrocarbon(int i) {
    for (std::string_view f : {"n-alkene", "br-alkene", "alkyne", "naphthene", "aromatic"})
        if (family(i, f)) return true;
    return false;
}
bool hydrocarbon(int i) { return alkane(i) || otherHydrocarbon(i); }

// Group of a simple fluid next to a hydrocarbon: 'G', 'K', 'C' or 0.
char simpleGroup(int i) {
    const int id = FLUIDK.ifluidid[i];
    if (id >= 16 && id <= 20) return 'G';
    if (id == 22 || id == 101) return 'K';
    if (id == 31) return 'C';
    return 0;
}

bool notEstimable(int id) {
    for (int n : {1, 2, 3, 10, 11, 12, 14, 15, 500, 501})
        if (id == n) return true;
    return false;
}

void setRule(int i, int j, std::string_view code, int model, int rule) {
    BncpairsArea& b = BNCPAIRS;
    b.hmodel[i][j] = fixlen(code);
    b.idepmod[i][j] = model;
    b.irule[i][j] = b.idepr[i][j] = rule;
}

}  // namespace

void ESTBNC(int i, int j, int p, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // An index out of range, or a fluid paired with itself, leaves the entry untouched and reports
    // no error.
    if (i < 1 || j < 1 || i > kMaxComp || j > kMaxComp || i == j) return;
    BncpairsArea& b = BNCPAIRS;
    const FluidkArea& f = FLUIDK;
    auto reference = [&](std::string_view text) {
        if (p >= 0 && p <= kMaxPairs) b.hpairref[static_cast<std::size_t>(p)] = fixlen(text);
    };
    if (notEstimable(f.ifluidid[i]) || notEstimable(f.ifluidid[j])) {
        RECERR(kErrMixingNotEstimable, 1, "ESTBNC", "", 0, 0, kErrSave, errcode, errmsg);
        reference("Estimation of mixing parameters is not possible for this mixture.");
        setRule(i, j, "XR0", b.ixr0, 4000);
    } else {
        RECERR(kWarnMixingEstimated, 10, "ESTBNC", "", 0, 0, kErrSave, errcode, errmsg);
        reference(
            "Mixture data have not been fitted for this binary pair; the mixing parameters "
            "have been estimated.");
    }
    Six& P = b.p[i][j];
    Six& R = b.r[i][j];
    // Slots 1 to 4 start at 1 and slots 5 and 6 at 0, so each route below overwrites only what it
    // estimates and no coefficient of an earlier rule survives.
    P = R = Six{0, 1, 1, 1, 1, 0, 0};
    b.iorder[i][j] = 0;

    if (hydrocarbon(i) && hydrocarbon(j)) {
        setRule(i, j, "XR0", b.ixr0, 4000);
        const double r = SDIVBIG(f.wmas[i], f.wmas[j]);
        // The ratio is folded to at least 1, so swapping the fluids gives the same numbers: r = 2
        // and r = 0.5 both yield P[2] = 1.058735 and v = 0.994186. Only the place of v differs,
        // R[1] with iorder 1 for r > 1, otherwise P[1].
        const double rr = r >= 1 ? r : SDIVBIG(1, r);
        P[2] = 0.0788935 * rr + 0.900948;
        const double v = 1.0133 - 0.00955707 * rr;
        if (r > 1) {
            R[1] = v;
            b.iorder[i][j] = 1;
        } else {
            P[1] = v;
        }
        return;
    }
    // At most one of the two is non-zero, because a pair of two hydrocarbons has already returned
    // above.
    const char gi = hydrocarbon(j) ? simpleGroup(i) : 0;
    const char gj = hydrocarbon(i) ? simpleGroup(j) : 0;
    if (gi != 0 || gj != 0) {
        setRule(i, j, "XR0", b.ixr0, 4000);
        const int hc = gi != 0 ? j : i, sf = gi != 0 ? i : j;
        const double r = SDIVBIG(f.wmas[hc], f.wmas[sf]);
        double v = 1;
        switch (gi != 0 ? gi : gj) {
        case 'G':
            P[2] = 0.64847841 * std::pow(r, 0.47472039) + 0.44388944;
            v = 0.994532046 - 0.00655614848 * r - 9.1011576e-5 * r * r;
            break;
        case 'K':
            P[2] = 0.13425537 * std::pow(r, 0.80206535) + 0.83251516;
            v = 1.0192344 - 0.00809427088 * r - 0.000229446041 * r * r;
            break;
        default:
            P[2] = 0.13436697 * std::pow(r, 0.89121753) + 0.77825848;
            v = 1.00956553 + 0.01011034 * r - 0.00371728 * r * r;
            break;
        }
        if (sf == i) {
            P[1] = v;
        } else {
            R[1] = v;
            b.iorder[i][j] = 1;
        }
        return;
    }

    // Linear cross term from the critical constants. Every quotient is guarded: a component
    // set up by hand may have a critical pressure (or temperature) of 0.
    P[2] = 0;
    P[3] = 0;
    P[4] = 1;
    P[5] = 1;
    setRule(i, j, "LJ6", b.ilj6, 1000);
    bool itoj = false;
    // Picks the numerator fluid independently of the pair order: the less polar one or, at equal
    // dipoles, the one with the larger tcrit / (accen * pcrit).
    if (std::fabs(f.dipole[i] - f.dipole[j]) < 1e-5) {
        const double qi = SDIVBIG(f.tcrit[i], NZONE(f.accen[i]) * f.pcrit[i]);
        const double qj = SDIVBIG(f.tcrit[j], NZONE(f.accen[j]) * f.pcrit[j]);
        itoj = qi > qj;
    } else {
        itoj = f.dipole[j] > f.dipole[i];
    }
    const int a = itoj ? i : j, c = itoj ? j : i;
    double t = SDIVBIG(f.tcrit[a], f.tcrit[c]);
    double pr = SDIVBIG(f.pcrit[a], f.pcrit[c]);
    double w = NZONE(SDIVBIG(f.accen[a], f.accen[c]));
    // Inverting all three ratios tames the exponential below. With t = 1, pr = 2, w = 0.05 the
    // exponent is 10 and k about -551000; inverted, the exponent is 0.1 and k about 12.7.
    if (SDIVBIG(t, pr) / w > 5 && std::fabs(w) < 0.1 && t > 0.75 && t < 1.25) {
        t = SDIVBIG(1, t);
        pr = SDIVBIG(1, pr);
        w = 1 / w;
    }
    const double k = SDIVBIG(40.4 - 25.03 * std::exp(SDIVBIG(t, pr) / w), t);
    if (std::fabs(k) <= 200) {
        P[1] = k;
    } else {
        // A magnitude between 200 and 500 is kept but reported; from 500 on it is cut to 500 with
        // its sign. The errcode test avoids recording the same error twice.
        P[1] = k > 0 ? 500.0 : -500.0;
        if (std::fabs(k) < 500) P[1] = k;
        if (errcode != 117) RECERR(kErrMixingNotEstimable, 2, "ESTBNC", "", 0, 0, kErrSave, errcode, errmsg);
    }
}

}  // namespace veltrix
