// UNITCONV: a value between two units written as free text, such as kJ/(kg-K) or psi_g.
#include <cmath>
#include <string>
#include <string_view>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/textutil.h"
#include "core/units.h"

namespace veltrix {

namespace {

using units::ConvKindDef;
using units::NamedUnitDef;
using units::Rule;
using units::UnitEnv;

constexpr double kAtm = 0.101325;  // MPa
constexpr double kPsi = 0.006894757293168362;

// kJ/(kg-K) and (kJ/kg)/K both become KJ/KG/K; a temperature after the last "/" is absolute.
std::string normalise(std::string t) {
    // One edit per step, then the search restarts, so the order of the tests sets their priority.
    // KJ/(KG-K) loses "(" and then ")" and ends as KJ/KG/K; (KJ/KG)/K first becomes (KJ/KG)-K,
    // then KJ/KG-K, then KJ/KG/K.
    for (int step = 0; step < 100; ++step) {
        std::size_t p = t.find(")/");
        if (p != std::string::npos) {
            t[p + 1] = '-';
            continue;
        }
        p = t.find('(');
        if (p == std::string::npos) p = t.find(')');
        if (p != std::string::npos) {
            t.erase(p, 1);
            continue;
        }
        const std::size_t slash = t.find('/');
        // Only a hyphen after the first slash is a divider; those in PA-S or FT-LBF/S join factors
        // and stay.
        p = slash == std::string::npos ? slash : t.find('-', slash + 1);
        if (p != std::string::npos) {
            t[p] = '/';
            continue;
        }
        break;
    }
    t = fixlen(t);
    const std::size_t n = rtrim(t).size();
    // Per degree there is no offset, so F counts as R and C as K: BTU/LBM/F is looked up as
    // BTU/LBM/R.
    if (n >= 2 && t[n - 2] == '/') {
        if (t[n - 1] == 'F')
            t[n - 1] = 'R';
        else if (t[n - 1] == 'C')
            t[n - 1] = 'K';
    }
    return t;
}

// Compares whole names between the bars, so PSI does not match PSIA. Case and blanks count.
bool hasName(std::string_view names, std::string_view unit) {
    while (true) {
        const std::size_t bar = names.find('|');
        if (names.substr(0, bar) == unit) return true;
        if (bar == std::string_view::npos) return false;
        names.remove_prefix(bar + 1);
    }
}

const ConvKindDef* findKind(std::string_view key) {
    for (const ConvKindDef& k : units::convKinds())
        if (hasName(k.keys, key)) return &k;
    return nullptr;
}

double applyRule(const NamedUnitDef& u, double x, const UnitEnv& env) {
    const bool in = env.dir > 0;
    switch (u.rule) {
    case Rule::Unchanged: return x;
    case Rule::Factor: return x * u.factor(env);
    case Rule::Celsius: return in ? x + 273.15 : x - 273.15;
    case Rule::Fahrenheit: return in ? (x - 32) * 0.5555555555555556 + 273.15 : (x - 273.15) / 0.5555555555555556 + 32;
    case Rule::Psig: return in ? kPsi * x + kAtm : (x - kAtm) / kPsi;
    // One expression serves both directions, so env.dir plays no part here.
    case Rule::Reciprocal: return u.recip(x, env.m);
    case Rule::Square: return in ? SSQRT(x) : x * x;
    }
    return x;
}

// One pass: into the base unit (dir +1) or out of it (dir -1). False when the unit is not
// one of the kind's, or is marked both gauge and vacuum (the two readings contradict).
bool convertPass(const ConvKindDef& kind, bool pressure, std::string unit, const UnitEnv& env, double& x) {
    bool gauge = false, vacuum = false;
    if (pressure) {
        std::size_t g = unit.find("GAGE");
        if (g == std::string::npos) g = unit.find("_G");
        std::size_t v = unit.find("VACM");
        if (v == std::string::npos) v = unit.find("_V");
        gauge = g != std::string::npos;
        vacuum = v != std::string::npos;
        if (gauge && vacuum) return false;
        // The mark that is absent is npos, the largest value, so min picks the one found. KPA_GAGE
        // is cut to KPA_ and the underscore goes below.
        unit = fixlen(std::string_view(unit).substr(0, std::min(g, v)));
        const std::size_t bar = unit.find("_ ");
        if (bar != std::string::npos) unit = fixlen(std::string_view(unit).substr(0, bar));
    }
    const std::string_view name = rtrim(unit);
    for (const NamedUnitDef& u : kind.units) {
        if (!hasName(u.names, name)) continue;
        double v = x;
        // The atmosphere is in MPa, so it is applied while the value is in MPa: before scaling on
        // the way out, after it on the way in. 10 PSI_G enters as 0.0689476 + 0.101325 =
        // 0.1702726, and 10 KPA_V as 0.101325 - 0.01 = 0.091325.
        if (env.dir < 0) {
            if (gauge) v -= kAtm;
            if (vacuum) v = kAtm - v;
        }
        v = applyRule(u, v, env);
        if (env.dir > 0 && u.rule != Rule::Psig) {
            if (gauge) v += kAtm;
            if (vacuum) v = kAtm - v;
        }
        x = v;
        return true;
    }
    return false;
}

}  // namespace

double UNITCONV(double value, std::string_view kind, std::string_view from, std::string_view to, double wm,
                int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // TRIMUP pads with blanks, so a one-letter kind becomes a key such as "P  ". Leading blanks
    // are not removed and would prevent a match.
    const std::string key = TRIMUP(kind).substr(0, 3);
    const std::string fromUnit = normalise(TRIMUP(from));
    const std::string toUnit = normalise(TRIMUP(to));
    // Without a molar mass, a conversion between mass and molar units is driven out of the range
    // tested below: 5 KG/M^3 becomes 5e-100 mol/L. Between two mass units the factor cancels and
    // the result stands.
    const double m = wm == 0 ? 1e100 : wm;

    const ConvKindDef* k = findKind(key);
    if (k == nullptr) {
        RECERR(kErrUnitUnavailable, 0, "", "", 0, 0, 0, errcode, errmsg);
        return value;
    }
    const bool pressure = k->keys == "P  ";
    double x = value;
    // Keeps the specific volume rules from dividing by zero.
    if (k->keys == "D  " && x == 0) x = 1e-50;
    if (!convertPass(*k, pressure, fromUnit, units::unitEnv(1, m), x) ||
        !convertPass(*k, pressure, toUnit, units::unitEnv(-1, m), x)) {
        RECERR(kErrUnitUnavailable, 0, "", "", 0, 0, 0, errcode, errmsg);
        return value;
    }
    const double a = std::fabs(x);
    // An exact zero is a valid result, as for 32 F in C. A value out of range is returned as
    // computed, not replaced by the input.
    if (!std::isfinite(x) || a > 1e50 || (a > 0 && a < 1e-50)) {
        RECERR(kErrUnitMolarMass, 0, "", "", 0, 0, 0, errcode, errmsg);
        return x;
    }
    // On success errmsg carries the normalised target unit, so a non-blank errmsg is no sign of
    // failure; errcode is.
    errmsg = toUnit;
    return x;
}

}  // namespace veltrix
