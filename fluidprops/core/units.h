// The unit module's own definitions, shared by its files: how a unit converts, the unit codes
// with their texts and rules, and the name lists of the enumerations. The public routines
// (UNITINI, GETENUM, CNVUNIT, CNVGAGE, UNITCONV) are declared in veltrix.h.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "veltrix.h"

#include "core/unittables.h"

namespace veltrix::units {

// Values that stand for "no value": not set, not recognised, a text output.
inline constexpr double kNotSet = -9999990.0;
inline constexpr double kNotRecognised = -9999970.0;
inline constexpr double kTextOutput = -9999950.0;
inline bool isMarker(double v) { return v == kNotSet || v == kNotRecognised || v == kTextOutput; }

// What a conversion needs besides the value: the direction (+1 into the base or internal
// unit, -1 out of it), the molar mass (g/mol) and the calorie (J) and Btu (kJ) in force.
struct UnitEnv {
    int dir = 1;
    double m = 1;
    double cal = 4.184;
    double btu = 0;
    // Every factor of a composed size is raised to the direction's power before the factors
    // are combined, so both directions see the same expression.
    double p(double a) const { return dir > 0 ? a : 1.0 / a; }
};

enum class Rule {
    Unchanged,  // the internal (or a pure-text) unit
    Factor,     // x*F
    Celsius,    // offset 273.15
    Fahrenheit,
    Psig,        // gauge psi: factor and atmospheric offset
    Reciprocal,  // specific volume <-> density: the same expression both ways
    Square,      // m^2/s^2 as a speed: root into the base, square out of it
};

using FactorFn = double (*)(const UnitEnv&);
using RecipFn = double (*)(double x, double m);

// One unit code of the tables with its text and its conversion into internal units.
struct UnitCodeDef {
    int code;
    std::string_view text;
    Rule rule = Rule::Unchanged;
    FactorFn factor = nullptr;  // Rule::Factor
    RecipFn recip = nullptr;    // Rule::Reciprocal
};
std::span<const UnitCodeDef> unitCodeDefs();
// The definition of a code, or nullptr for a code without a unit.
const UnitCodeDef* findUnitCode(int code);

// The conversion of x by a code (Unchanged for codes without a unit).
double convertByCode(const UnitCodeDef* def, double x, const UnitEnv& env);

// The systems with rows of their own, in the column order of KindRowDef.
inline constexpr std::array<int, 12> kRowSystems = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 20, 21};
inline constexpr int kMassSi = 2;
// One kind's codes in the systems of kRowSystems.
struct KindRowDef {
    int kind;
    std::array<int, kRowSystems.size()> codes;
};
std::span<const KindRowDef> kindRows();
// The systems that hold the MASS SI row (unnamed systems and USER, USER2 until set).
std::span<const int> massSiCopies();

// A group of properties sharing one dimension code, named as GETENUM knows them.
struct DimGroupDef {
    int dimcode;
    std::span<const std::string_view> names;
};
std::span<const DimGroupDef> dimGroups();

// A name of an enumeration and its number.
struct EnumName {
    std::string_view name;
    int number;
};
std::span<const EnumName> unitSystemNames();
std::span<const EnumName> propertyNames();
std::span<const EnumName> fluidInfoNames();  // without the literature keys
// The number of an exact name in a list; kNotFound when it is not there.
inline constexpr int kNotFound = -9999970;
int findEnum(std::span<const EnumName> list, std::string_view name);

// A unit of UNITCONV: its names ('|' between synonyms) and its size in the kind's base unit.
struct NamedUnitDef {
    std::string_view names;
    Rule rule = Rule::Factor;
    FactorFn factor = nullptr;
    RecipFn recip = nullptr;
};
// A quantity kind of UNITCONV: its three-character keys ('|' between them) and its units.
struct ConvKindDef {
    std::string_view keys;
    std::span<const NamedUnitDef> units;
};
std::span<const ConvKindDef> convKinds();

// The calorie and Btu in force; sets the default calorie first while the Btu is still unset.
UnitEnv unitEnv(int dir, double m);

}  // namespace veltrix::units
