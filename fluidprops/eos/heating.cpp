// Heating values and heat of formation from each component's heat of combustion and chemical
// formula, with the enthalpy functions of water and the combustion gases.
#include <array>
#include <cmath>
#include <string>

#include "veltrix.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "eos/tdprops.h"

namespace veltrix {

namespace {

constexpr double kTref = 298.15;
constexpr double kTcWater = 647.096;

// Each species carries its own gas constant r. The offset is in kelvin like h/R and fixes the zero
// point of absolute enthalpies; it cancels in differences.
struct Species {
    double r, offset;
    std::array<std::array<double, 2>, 4> poly;  // (c, t); c = 0 ends the list
    std::array<std::array<double, 2>, 5> pe;    // (v, theta)
};

// Ideal-gas species 1..5: water vapour, oxygen, carbon dioxide, nitrogen, sulfur dioxide.
const Species kSpecies[5] = {
    {8.314371357587,
     -5112.429679950898,
     {{{4.00632, 0}}},
     {{{0.012436, 833}, {0.97315, 2289}, {1.2795, 5009}, {0.96956, 5982}, {0.24873, 17800}}}},
    {8.31434,
     -5691.883187231004,
     {{{3.51808732, 0}}},
     {{{1.02323928, 2246.3244},
       {0.784357918, 11259.9763},
       {0.00337183363, 1201.26209},
       {-0.0170864084, 69.0089445},
       {0.0463751562, 5328.05445}}}},
    {8.31451,
     -2536.05233543559,
     {{{3.5, 0}}},
     {{{1.99427042, 958.49956},
       {0.621052475, 1858.80115},
       {0.411952928, 2061.10114},
       {1.04028922, 3443.89908},
       {0.0832767753, 8238.20035}}}},
    {8.31451,
     -1704.7618841081542,
     {{{3.5, 0}, {3.066469e-06, 1}, {4.70124e-09, 2}, {-3.987984e-13, 3}}},
     {{{1.012941, 3364.011}}}},
    {8.314472, -278.76916278736854, {{{4.0, 0}, {7.2453e-05, 1}}}, {{{1.062, 775}, {1.9401, 1851}}}},
};

// h(T)/R of an ideal-gas species (K).
double hOverR(const Species& sp, double t) {
    // Integrates each c * t^e of the heat capacity: c = 3.5 with e = 0 at 300 K contributes 1050
    // K.
    double h = 0;
    for (const auto& [c, e] : sp.poly)
        if (c != 0) h += c * std::pow(t, e + 1) / (e + 1);
    for (const auto& [v, th] : sp.pe) {
        // Unfilled rows are all zeros; a theta of 0 would make ex equal 1 and the quotient below
        // 0/0.
        if (v == 0) continue;
        const double ex = SEXP100(th / t);
        h += v * (th / 2) * (ex + 1) / (ex - 1);
    }
    return h;
}

// Saturated liquid water relative to the triple point.
double hLiquid(double t) {
    static const double a[6] = {89432.72, -61382.39, -44152.42, -10920.92, 67030.65, -176306.3};
    static const double b[6] = {0.032, 0.078, 0.825, 4, 9, 12};
    double h = 0;
    // The base 1 - t / Tc must not go negative, as a fractional power of it would be NaN; SPECIESH
    // checks the temperatures before calling.
    for (int j = 0; j < 6; ++j) h += a[j] * std::pow(1 - t / kTcWater, b[j]);
    return h;
}

struct Counts {
    double c = 0, h = 0, o = 0, n = 0, s = 0, he = 0, ar = 0, cl = 0, f = 0;
};

int speciesOf(int i, Counts& k, int& errcode, std::string& errmsg) {
    SPECIES(i, " ", k.c, k.h, k.o, k.n, k.s, k.he, k.ar, k.cl, k.f, errcode, errmsg);
    return errcode;
}

// The components that take part: the single one, or every one present.
template <class F> bool forComponents(const double* x, F body) {
    // A pure fluid is visited once with weight 1.0, whatever x holds. A body that returns false
    // ends the loop, and the caller sees false.
    const int k = PURECMP(x);
    const int lo = k > 0 ? k : 1, hi = k > 0 ? k : MIXSEL.numcomp;
    for (int i = lo; i <= hi; ++i) {
        if (k == 0 && !(x[i] > 0)) continue;
        if (!body(i, k > 0 ? 1.0 : x[i])) return false;
    }
    return true;
}

// A stored heat of combustion of -1 marks a fluid that has none.
bool noHeatingValue(int i) { return std::fabs(1 + FLDINFO.hcombust[i]) < 1e-12; }

}  // namespace

double SPECIESH(int k, double t1, double t2) {
    if (k == 0) {
        // Here k = 0 selects liquid water, and 1 to 5 select the table rows. A t2 of 0 or more
        // asks for h(t1) - h(t2); a negative t2 asks for h(t1) alone on its own zero point.
        if (!(t1 < kTcWater && t2 < kTcWater)) return 0;
        return t2 >= 0 ? hLiquid(t1) - hLiquid(t2) : hLiquid(t1);
    }
    if (k < 1 || k > 5) return 0;
    const Species& sp = kSpecies[k - 1];
    if (t2 >= 0) return sp.r * (hOverR(sp, t1) - hOverR(sp, t2));
    return sp.r * (sp.offset + hOverR(sp, t1));
}

void SPECIES(int i, std::string_view formula, double& nc, double& nh, double& no, double& nn, double& ns, double& nhe,
             double& nar, double& ncl, double& nf, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // The component's own formula is read only for a component of the loaded system: 0 is
    // none (its counts would be the caller's own, answered as success).
    if (isblank(formula) && refuseComponent("SPECIES", i, errcode, errmsg))
        return setNotSet(nc, nh, no, nn, ns, nhe, nar, ncl, nf);
    nc = nh = no = nn = ns = nhe = nar = ncl = nf = 0;
    std::string w = fixlen(isblank(formula) ? std::string_view(FLDINFO.hformula[i]) : formula);
    auto insertBlank = [&](std::size_t at) {
        w.insert(at, 1, ' ');
        w.resize(kTextLen);
    };
    while (!isblank(w)) {
        // Each pass pads the leading element to five characters, two for the symbol and three for
        // the count, then cuts them off. "C2H6" becomes "C 2  H6", which reads as symbol "C " and
        // count 2, leaving "H6" for the next pass.
        if (!(w[1] >= 'a' && w[1] <= 'z')) insertBlank(1);
        for (std::size_t at = 2; at <= 4; ++at)
            if (!(w[at] >= '0' && w[at] <= '9')) insertBlank(at);
        int count = 0;
        for (std::size_t at = 2; at <= 4; ++at)
            if (w[at] != ' ') count = 10 * count + (w[at] - '0');
        // An element without a number counts once, as the C in "CO2".
        if (count == 0) count = 1;
        const std::string code = w.substr(0, 2);
        double* slot = nullptr;
        if (code == "C ")
            slot = &nc;
        else if (code == "H ")
            slot = &nh;
        else if (code == "O ")
            slot = &no;
        else if (code == "N ")
            slot = &nn;
        else if (code == "S ")
            slot = &ns;
        else if (code == "He")
            slot = &nhe;
        else if (code == "Ar")
            slot = &nar;
        else if (code == "Cl")
            slot = &ncl;
        else if (code == "F ")
            slot = &nf;
        else if (code != "Kr" && code != "Si" && code != "Ne" && code != "I " && code != "D " && code != "Xe") {
            // The symbols listed just above are accepted without being counted; any other unknown
            // symbol ends the parse, with the counts read so far left in place.
            RECERR(kErrUnknownSpecies, 0, "SPECIES", " ", 0, 0, 0, errcode, errmsg);
            return;
        }
        if (slot) {
            // An element may occur only once, so "C2H6O" is read while "CH3OH" fails at its second
            // H.
            if (*slot > 0) {
                RECERR(kErrFormula, 0, "SPECIES", " ", 0, 0, 0, errcode, errmsg);
                return;
            }
            *slot = count;
        }
        w = fixlen(std::string_view(w).substr(5));
    }
}

void HEAT(double t, double d, const double* x, double& hg, double& hn, int& errcode, std::string& errmsg) {
    if (refuseInputs("HEAT", {{"T", t, InputRule::Temperature}}, x, errcode, errmsg)) {
        setNotSet(hg, hn);
        return;
    }
    (void)d;
    errcode = 0;
    hg = hn = 0;
    const bool done = forComponents(x, [&](int i, double xi) {
        Counts k;
        if (speciesOf(i, k, errcode, errmsg) > 0) return false;
        const double hc = FLDINFO.hcombust[i];
        if (noHeatingValue(i)) {
            RECERR(kErrNoHeatingValue, 0, "HEAT", " ", 0, 0, 0, errcode, errmsg);
            hg = hn = 0;
            return false;
        }
        // Moles per mole of fuel, with oxygen positive and the products negative. Propane, C3H8,
        // gives aw = -4, ao = 8 / 4 + 3 = 5 and ac = -3.
        const double aw = -k.h / 2, ao = k.h / 4 - k.o / 2 + k.c + k.s, ac = -k.c;
        const double an = -k.n / 2, as = -k.s;
        double p = 0, e = 0, h1 = 0, h2 = 0, s = 0, cv = 0, cp = 0, w = 0, hjt = 0;
        // Zero density gives the ideal-gas enthalpy. It is taken for the whole composition x, not
        // for component i: h2 - h1 is the same in each round, and the weights xi, summing to 1,
        // add it to the total once.
        PROPTD(kTref, 0, x, p, e, h1, s, cv, cp, w, hjt);
        PROPTD(t, 0, x, p, e, h2, s, cv, cp, w, hjt);
        // Carries the stored value from 298.15 K to t by adding the enthalpy change of the fuel
        // and oxygen and subtracting that of the products. At t = 298.15 each correction vanishes
        // and g equals hc.
        const double g = hc - h1 + h2 - aw * SPECIESH(0, kTref, t) - ao * SPECIESH(2, kTref, t) -
                         ac * SPECIESH(3, kTref, t) - an * SPECIESH(4, kTref, t) - as * SPECIESH(5, kTref, t);
        // The net value lets the water leave as vapour.
        const double n = g + aw * (SPECIESH(1, t, -1) - SPECIESH(0, t, -1));
        // Since aw is negative, the net value is the gross one less h / 2 moles times the vapour
        // minus liquid enthalpy of water at t.
        hg += xi * g;
        hn += xi * n;
        return true;
    });
    // Cleared only after a complete sum, so the message of a component that stopped the loop
    // survives.
    if (done) clearErr(errcode, errmsg);
}

void HEATFRM(double t, double d, const double* x, double& hf, int& errcode, std::string& errmsg) {
    if (refuseInputs("HEATFRM", {{"T", t, InputRule::Temperature}}, x, errcode, errmsg)) {
        setNotSet(hf);
        return;
    }
    (void)t;
    (void)d;
    clearErr(errcode, errmsg);
    hf = 0;
    // The result of the loop is not needed, because the body sets hf and the error itself before
    // stopping. For methane with a heat of combustion of 890600 the sum is 890600 - 393511 - 4 *
    // 142915 = -74571; the hydrogen constant is per atom, half a mole of water.
    forComponents(x, [&](int i, double xi) {
        Counts k;
        const int ec = speciesOf(i, k, errcode, errmsg);
        // The balance below has terms for carbon, hydrogen and sulfur only, so a fluid with
        // oxygen, nitrogen, chlorine or fluorine is refused. This comes before the parse result is
        // examined, so its error takes precedence.
        if (k.o > 0 || k.n > 0 || k.cl > 0 || k.f > 0) {
            RECERR(kErrNoHeatingValue, 0, "HEATFRM", " ", 0, 0, 0, errcode, errmsg);
            hf = kNotComputed;
            return false;
        }
        if (ec > 0) {
            hf = kNotComputed;
            return false;
        }
        if (noHeatingValue(i)) {
            RECERR(kErrNoHeatingValue, 0, "HEATFRM", " ", 0, 0, 0, errcode, errmsg);
            hf = kNotComputed;
            return false;
        }
        // Carbon to carbon dioxide, hydrogen to liquid water, sulfur to sulfur dioxide.
        hf += xi * (FLDINFO.hcombust[i] - 393511 * k.c - 142915 * k.h - 296810 * k.s);
        return true;
    });
}

}  // namespace veltrix
