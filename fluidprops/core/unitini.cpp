// UNITINI and the conversion of a value by its unit code, which every unit routine shares.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/libflags.h"
#include "core/units.h"

namespace veltrix {

namespace units {

const UnitCodeDef* findUnitCode(int code) {
    // Built once from the code table: one slot per code 0..1000.
    static const std::array<const UnitCodeDef*, kUnitCodeMax + 1> index = [] {
        std::array<const UnitCodeDef*, kUnitCodeMax + 1> ix{};
        // The code is the index itself, so table codes have to lie in 0..kUnitCodeMax; of two rows
        // with one code the later wins.
        for (const UnitCodeDef& d : unitCodeDefs()) ix[static_cast<std::size_t>(d.code)] = &d;
        return ix;
    }();
    if (code < 0 || code > kUnitCodeMax) return nullptr;
    return index[static_cast<std::size_t>(code)];
}

double convertByCode(const UnitCodeDef* def, double x, const UnitEnv& env) {
    if (def == nullptr) return x;
    const bool in = env.dir > 0;
    switch (def->rule) {
    case Rule::Unchanged:
    case Rule::Square: return x;
    case Rule::Factor: return x * def->factor(env);
    case Rule::Celsius: return in ? x + 273.15 : x - 273.15;
    case Rule::Fahrenheit: return in ? (x - 32) * 0.5555555555555556 + 273.15 : (x - 273.15) / 0.5555555555555556 + 32;
    case Rule::Psig:
        // Works through MPa: 0 psig is (0 + 0.101325) * 1000 = 101.325 kPa, and 101.325 kPa leads
        // back to 0.
        return in ? (0.006894757293168362 * x + 0.101325) * 1000 : (x / 1000 - 0.101325) / 0.006894757293168362;
    case Rule::Reciprocal: return def->recip(x, env.m);
    }
    return x;
}

UnitEnv unitEnv(int dir, double m) {
    // Must precede the copies below: a Btu of 0 would make the Btu factors zero inward and
    // infinite outward.
    if (LIBFLAGS.btu == 0) setCalorie(0);
    UnitEnv env;
    env.dir = dir;
    env.m = m;
    env.cal = LIBFLAGS.calorie;
    env.btu = LIBFLAGS.btu;
    return env;
}

}  // namespace units

// Rebuilds the three tables from zero, so codes put into UNITCODES since the last call are lost.
void UNITINI() {
    using namespace units;
    UnittablesArea& t = UNITTABLES;

    t.DIMCODES.fill(0);
    for (const DimGroupDef& g : dimGroups()) {
        for (std::string_view name : g.names) {
            int n = findEnum(propertyNames(), name);
            if (n == kNotFound) n = findEnum(fluidInfoNames(), name);
            // kNotFound is negative, so an unknown name writes nothing.
            if (n >= 0 && n < kDimProps) t.DIMCODES[static_cast<std::size_t>(n)] = g.dimcode;
        }
    }

    t.UNITCODES.fill(0);
    auto row = [&](int sys) { return t.UNITCODES.begin() + sys * kUnitKinds; };
    for (const KindRowDef& k : kindRows())
        for (std::size_t c = 0; c < kRowSystems.size(); ++c) row(kRowSystems[c])[k.kind - 1] = k.codes[c];
    // Has to follow the loop above, because it copies the finished MASS SI row, zeros included.
    for (int sys : massSiCopies()) std::copy(row(kMassSi), row(kMassSi) + kUnitKinds, row(sys));

    for (auto& text : t.UNITTEXT) text.fill(' ');
    for (const UnitCodeDef& d : unitCodeDefs()) {
        auto& text = t.UNITTEXT[static_cast<std::size_t>(d.code)];
        // Longer texts are cut at 20 characters; shorter ones keep the blanks, without a
        // terminator.
        std::copy_n(d.text.begin(), std::min(d.text.size(), text.size()), text.begin());
    }
}

}  // namespace veltrix
