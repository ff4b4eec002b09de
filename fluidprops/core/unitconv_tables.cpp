// The units UNITCONV knows, per quantity kind, with their sizes in the kind's base unit: a
// value enters the base unit multiplied by the size and leaves it divided by it.
#include <string_view>

#include "core/units.h"

namespace veltrix::units {

namespace {

using E = const UnitEnv&;
// Rows with this rule give a function that returns the multiplier for the current direction.
// e.p(c) stands for the size c on the way into the base unit and for its reciprocal on the way
// out, so a factor must be built from e.p terms by multiplication and division only; a bare
// constant other than 1 would not cancel on the way back. Units smaller than the base are written
// 1 / e.p(n): 250 KPA enters as 250 / 1000 = 0.25 MPa and leaves as BAR divided by 0.1, which is
// 2.5. Molar mass, calorie and Btu come from the same environment.
constexpr Rule kF = Rule::Factor;
// Used by the specific volumes in the density table. Such a row has no factor but a function of
// the value and the molar mass, and it is its own inverse because it has the form c / x. With a
// molar mass of 18, 0.5 M^3/KG gives 1 / 0.5 / 18 = 0.1111 mol/dm^3, and the same expression turns
// 0.1111 back into 0.5. A new row must keep that form, since the direction is not passed to it.
// The value must not be zero, which UNITCONV sees to for a density input before the first pass.
constexpr Rule kR = Rule::Reciprocal;
// Kelvins per degree Rankine, 5/9: 491.67 R enters as 273.15 K. Where the degree is in the
// denominator, as in BTU/LBMOL/R, the rows divide by it, so the number per kelvin is 1.8 times the
// number per degree Rankine. The Fahrenheit rule in applyRule writes the same digits itself, and
// the two should stay equal.
constexpr double kRankine = 0.5555555555555556;
// UNITCONV's source has its own constant of this name for the PSIG rule. PSI_G goes through the
// PSI row and this one, so both must hold the same value for PSIG and PSI_G to agree. K/PSI has
// the pressure in the denominator and takes the reciprocal: 1 K/PSI is about 145.04 K/MPa. The
// F/PSI row has 5/9 already merged into its number and does not follow a change made here.
constexpr double kPsi = 0.006894757293168362;   // MPa
// One number serves mass and molar units, because a pound is to a kilogram what a pound-mole is to
// a kilomole. The LBMOL row uses it as it is; the LBM row also divides by the molar mass, as
// kg/m^3 equals g/dm^3. For a molar mass of 20, 10 LBM/FT^3 is 160.185 / 20 = 8.009 mol/dm^3.
constexpr double kLbmFt3 = 16.018463373960145;  // kg/m^3, mol/dm^3 per lbmol/ft^3
// The same for gallons, about 7.48 times the cubic foot value because that many gallons fill a
// cubic foot. With a molar mass of 44, 1 LB/GAL is 119.826 / 44 = 2.723 mol/dm^3.
constexpr double kLbmGal = 119.82642731689664;
constexpr double kFt = 0.30479999999999996;
// Kilograms per pound. In the energy and entropy rows e.btu counts in kJ, as the BTU row of kWork
// shows by multiplying it by 1000 to reach joules. Dividing by this constant therefore gives
// kJ/kmol, which is J/mol, for BTU/LBMOL. The BTU/LBM row multiplies by the molar mass on top:
// with a molar mass of 18 it is 18 times as large.
constexpr double kLbm = 0.45359237;

// Base K.
constexpr NamedUnitDef kTemperature[] = {
    {"K", kF, [](E e) { return e.p(1); }},
    {"C", Rule::Celsius},
    {"R", kF, [](E e) { return e.p(kRankine); }},
    {"F", Rule::Fahrenheit},
};

// Base MPa; the gauge and vacuum marks are handled by UNITCONV.
constexpr NamedUnitDef kPressure[] = {
    {"PA", kF, [](E e) { return 1 / e.p(1000000); }},
    {"KPA", kF, [](E e) { return 1 / e.p(1000); }},
    {"MPA", kF, [](E e) { return e.p(1); }},
    {"GPA", kF, [](E e) { return e.p(1000); }},
    {"BAR", kF, [](E e) { return e.p(0.1); }},
    {"KBAR", kF, [](E e) { return e.p(100); }},
    {"ATM", kF, [](E e) { return e.p(0.101325); }},
    {"KGF/CM^2|KG/CM^2|ATA|AT", kF, [](E e) { return e.p(0.0980665); }},
    {"PSI|PSIA", kF, [](E e) { return e.p(kPsi); }},
    {"PSF", kF, [](E e) { return e.p(0.00004788025898033584); }},
    {"MMHG|TORR", kF, [](E e) { return e.p(0.00013332236842105263); }},
    {"CMHG", kF, [](E e) { return e.p(0.0013332236842105263); }},
    {"INHG", kF, [](E e) { return e.p(0.0033863881578947365); }},
    {"INH2O", kF, [](E e) { return e.p(0.000249082); }},
    {"PSIG", Rule::Psig},
};

// Base mol/dm^3; specific volumes turn into the density and back by one expression.
constexpr NamedUnitDef kDensity[] = {
    {"MOL/DM^3|MOL/L|KMOL/M^3", kF, [](E e) { return e.p(1); }},
    {"MOL/CM^3|MOL/CC", kF, [](E e) { return e.p(1000); }},
    {"MOL/M^3", kF, [](E e) { return 1 / e.p(1000); }},
    {"KG/M^3", kF, [](E e) { return 1 / e.p(e.m); }},
    {"KG/DM^3|KG/L", kF, [](E e) { return e.p(1000) / e.p(e.m); }},
    {"G/DM^3|G/L", kF, [](E e) { return 1 / e.p(e.m); }},
    {"G/CC|G/CM^3|G/ML", kF, [](E e) { return e.p(1000) / e.p(e.m); }},
    {"LBM/FT^3|LB/FT^3", kF, [](E e) { return e.p(kLbmFt3) / e.p(e.m); }},
    {"LBMOL/FT^3", kF, [](E e) { return e.p(kLbmFt3); }},
    {"SLUG/FT^3", kF, [](E e) { return e.p(9.80665) * (e.p(kLbmFt3) / e.p(e.m)) / e.p(kFt); }},
    {"LBMOL/GAL", kF, [](E e) { return e.p(kLbmGal); }},
    {"LB/GAL|LBM/GAL", kF, [](E e) { return e.p(kLbmGal) / e.p(e.m); }},
    {"DM^3/MOL|L/MOL|M^3/KMOL", kR, nullptr, [](double x, double) { return 1 / x; }},
    {"CM^3/MOL|CC/MOL|ML/MOL", kR, nullptr, [](double x, double) { return 1000 / x; }},
    {"M^3/MOL", kR, nullptr, [](double x, double) { return 1 / x / 1000; }},
    {"M^3/KG", kR, nullptr, [](double x, double m) { return 1 / x / m; }},
    {"DM^3/KG|L/KG|CC/G|CM^3/G|ML/G", kR, nullptr, [](double x, double m) { return 1000 / x / m; }},
    {"DM^3/G", kR, nullptr, [](double x, double m) { return 1 / x / m; }},
    {"FT^3/LBM|FT^3/LB", kR, nullptr, [](double x, double m) { return (kLbmFt3 / m) / x; }},
    {"FT^3/LBMOL", kR, nullptr, [](double x, double) { return kLbmFt3 / x; }},
    {"FT^3/SLUG", kR, nullptr, [](double x, double m) { return (9.80665 * (kLbmFt3 / m) / kFt) / x; }},
    {"GAL/LBMOL", kR, nullptr, [](double x, double) { return kLbmGal / x; }},
    {"GAL/LB|GAL/LBM", kR, nullptr, [](double x, double m) { return (kLbmGal / m) / x; }},
};

// Base J/mol.
constexpr NamedUnitDef kEnergy[] = {
    {"J/MOL|KJ/KMOL", kF, [](E e) { return e.p(1); }},
    {"KJ/MOL", kF, [](E e) { return e.p(1000); }},
    {"MJ/MOL", kF, [](E e) { return e.p(1000000); }},
    {"KJ/KG|J/G", kF, [](E e) { return e.p(e.m); }},
    {"J/KG|M^2/S^2", kF, [](E e) { return e.p(e.m) / e.p(1000); }},
    {"FT^2/S^2", kF, [](E e) { return e.p(0.09290303999999998) * (e.p(e.m) / e.p(1000)); }},
    {"CAL/MOL|KCAL/KMOL", kF, [](E e) { return e.p(e.cal); }},
    {"CAL/G|KCAL/KG", kF, [](E e) { return e.p(e.cal) * e.p(e.m); }},
    {"BTU/LBM|BTU/LB", kF, [](E e) { return e.p(e.btu) / e.p(kLbm) * e.p(e.m); }},
    {"BTU/LBMOL", kF, [](E e) { return e.p(e.btu) / e.p(kLbm); }},
};

// Base J/(mol-K).
constexpr NamedUnitDef kEntropy[] = {
    {"J/MOL/K|KJ/KMOL/K", kF, [](E e) { return e.p(1); }},
    {"KJ/MOL/K", kF, [](E e) { return e.p(1000); }},
    {"KJ/KG/K|J/G/K", kF, [](E e) { return e.p(e.m); }},
    {"J/KG/K", kF, [](E e) { return e.p(e.m) / e.p(1000); }},
    {"BTU/LBM/R|BTU/LB/R", kF, [](E e) { return e.p(e.btu) / e.p(kLbm) / e.p(kRankine) * e.p(e.m); }},
    {"BTU/LBMOL/R", kF, [](E e) { return e.p(e.btu) / e.p(kLbm) / e.p(kRankine); }},
    {"CAL/G/K|KCAL/KG/K", kF, [](E e) { return e.p(e.cal) * e.p(e.m); }},
    {"CAL/MOL/K", kF, [](E e) { return e.p(e.cal); }},
    {"FT/LBF/LBMOL/R", kF, [](E e) { return e.p(0.005380320455999998); }},
    {"CP/R", kF, [](E e) { return e.p(8.3144598); }},
};

// Base m/s.
constexpr NamedUnitDef kSpeed[] = {
    {"M/S", kF, [](E e) { return e.p(1); }},
    {"M^2/S^2", Rule::Square},
    {"CM/S", kF, [](E e) { return 1 / e.p(100); }},
    {"KM/H", kF, [](E e) { return e.p(0.2777777777777778); }},
    {"FT/S", kF, [](E e) { return e.p(kFt); }},
    {"IN/S", kF, [](E e) { return e.p(0.0254); }},
    {"MILE/H|MPH", kF, [](E e) { return e.p(0.44703999999999994); }},
    {"KNOT", kF, [](E e) { return e.p(0.5144444444); }},
};

// Base Pa-s.
constexpr NamedUnitDef kViscosity[] = {
    {"PA-S|KG/M/S", kF, [](E e) { return e.p(1); }},
    {"MPA-S", kF, [](E e) { return 1 / e.p(1000); }},
    {"UPA-S", kF, [](E e) { return 1 / e.p(1000000); }},
    {"G/CM/S|POISE", kF, [](E e) { return 1 / e.p(10); }},
    {"CENTIPOISE", kF, [](E e) { return 1 / e.p(1000); }},
    {"MILLIPOISE|MPOISE", kF, [](E e) { return 1 / e.p(10000); }},
    {"MICROPOISE|UPOISE", kF, [](E e) { return 1 / e.p(10000000); }},
    {"LBM/FT/S|LB/FT/S", kF, [](E e) { return e.p(1.4881639435695542); }},
    {"LBF-S/FT^2", kF, [](E e) { return e.p(47.88025898033585); }},
    {"LBM/FT/H|LB/FT/H", kF, [](E e) { return e.p(0.000413378873213765); }},
};

// Base mW/(m-K).
constexpr NamedUnitDef kConductivity[] = {
    {"MW/M/K", kF, [](E e) { return e.p(1); }},
    {"W/M/K|KG-M/S^3/K", kF, [](E e) { return e.p(1000); }},
    {"G-CM/S^3/K", kF, [](E e) { return 1 / e.p(100); }},
    {"CAL/S/CM/K", kF, [](E e) { return e.p(e.cal) * e.p(100000); }},
    {"KCAL/H/M/K", kF, [](E e) { return e.p(e.cal) * e.p(100000000) / e.p(100) / e.p(3600); }},
    {"LBM-FT/S^3/R|LB-FT/S^3/R", kF, [](E e) { return e.p(248.85891787679998); }},
    {"LBF/S/R", kF, [](E e) { return e.p(8006.798907468899); }},
    {"BTU/H/FT/R", kF, [](E e) { return e.p(e.btu) * e.p(1000000) / e.p(3600) / e.p(kFt) / e.p(kRankine); }},
};

// Base K/MPa.
constexpr NamedUnitDef kJouleThomson[] = {
    {"K/MPA|C/MPA", kF, [](E e) { return e.p(1); }},
    {"K/KPA|C/KPA", kF, [](E e) { return e.p(1000); }},
    {"K/PA|C/PA", kF, [](E e) { return e.p(1000000); }},
    {"K/ATM|C/ATM", kF, [](E e) { return 1 / e.p(0.101325); }},
    {"K/BAR|C/BAR", kF, [](E e) { return 1 / e.p(0.1); }},
    {"K/PSI|K/PSIA", kF, [](E e) { return 1 / e.p(kPsi); }},
    {"F/PSI|F/PSIA|R/PSIA", kF, [](E e) { return 1 / e.p(0.01241056312770305); }},
};

// Base m.
constexpr NamedUnitDef kLength[] = {
    {"METER|METRE|M", kF, [](E e) { return e.p(1); }},
    {"DM", kF, [](E e) { return 1 / e.p(10); }},
    {"CM", kF, [](E e) { return 1 / e.p(100); }},
    {"MM", kF, [](E e) { return 1 / e.p(1000); }},
    {"KM", kF, [](E e) { return e.p(1000); }},
    {"INCH|IN", kF, [](E e) { return e.p(0.0254); }},
    {"FOOT|FT", kF, [](E e) { return e.p(kFt); }},
    {"YARD|YD", kF, [](E e) { return e.p(0.9144); }},
    {"MILE|MI", kF, [](E e) { return e.p(1609.3439999999998); }},
    {"LIGHT YEAR", kF, [](E e) { return e.p(9.46055e15); }},
    {"ANGSTROM", kF, [](E e) { return 1 / e.p(1e10); }},
    {"FATHOM", kF, [](E e) { return e.p(1.8287999999999998); }},
    {"MIL", kF, [](E e) { return e.p(0.000025399999999999997); }},
    {"PARSEC", kF, [](E e) { return e.p(3.08374e16); }},
};

// Base m^2.
constexpr NamedUnitDef kArea[] = {
    {"METER^2|METRE^2|M^2", kF, [](E e) { return e.p(1); }},
    {"CM^2", kF, [](E e) { return 1 / e.p(10000); }},
    {"MM^2", kF, [](E e) { return 1 / e.p(1000000); }},
    {"KM^2", kF, [](E e) { return e.p(1000000); }},
    {"INCH^2|IN^2", kF, [](E e) { return e.p(0.00064516); }},
    {"FOOT^2|FT^2", kF, [](E e) { return e.p(0.09290303999999998); }},
    {"YARD^2|YD^2", kF, [](E e) { return e.p(0.83612736); }},
    {"MILE^2|MI^2", kF, [](E e) { return e.p(2589988.1103359996); }},
    {"ACRE", kF, [](E e) { return e.p(4046.8564224); }},
    {"HECTARE", kF, [](E e) { return e.p(10000); }},
};

// Base m^3.
constexpr NamedUnitDef kVolume[] = {
    {"METER^3|METRE^3|M^3", kF, [](E e) { return e.p(1); }},
    {"CM^3|ML", kF, [](E e) { return 1 / e.p(1000000); }},
    {"LITER|LITRE|L|DM^3", kF, [](E e) { return 1 / e.p(1000); }},
    {"INCH^3|IN^3", kF, [](E e) { return e.p(0.000016387064); }},
    {"FOOT^3|FT^3", kF, [](E e) { return e.p(0.028316846591999997); }},
    {"YARD^3|YD^3", kF, [](E e) { return e.p(0.7645548579839999); }},
    {"GALLON|GAL", kF, [](E e) { return e.p(0.0037854117839999997); }},
    {"IMPGALLON|IMPGAL", kF, [](E e) { return e.p(0.00454609); }},
    {"QUART|QT", kF, [](E e) { return e.p(0.0009463529459999999); }},
    {"PINT|PT", kF, [](E e) { return e.p(0.00047317647299999996); }},
    {"CUP", kF, [](E e) { return e.p(0.00023658823649999998); }},
    {"OUNCE", kF, [](E e) { return e.p(0.000029573529562499998); }},
    {"TABLESPOON|TBSP", kF, [](E e) { return e.p(0.000014786764781249999); }},
    {"TEASPOON|TSP", kF, [](E e) { return e.p(0.00000492892159375); }},
};

// Base kg.
constexpr NamedUnitDef kMass[] = {
    {"KG", kF, [](E e) { return e.p(1); }},
    {"G", kF, [](E e) { return 1 / e.p(1000); }},
    {"MG", kF, [](E e) { return 1 / e.p(1000000); }},
    {"LBM|LB", kF, [](E e) { return e.p(kLbm); }},
    {"SLUG", kF, [](E e) { return e.p(14.593902937206366); }},
    {"TON", kF, [](E e) { return e.p(907.18474); }},
    {"TONNE", kF, [](E e) { return e.p(1000); }},
};

// Base N.
constexpr NamedUnitDef kForce[] = {
    {"NEWTON|N", kF, [](E e) { return e.p(1); }},
    {"MN", kF, [](E e) { return 1 / e.p(1000); }},
    {"KGF", kF, [](E e) { return e.p(9.80665); }},
    {"DYNE", kF, [](E e) { return 1 / e.p(100000); }},
    {"LBF", kF, [](E e) { return e.p(4.4482216152605); }},
    {"POUNDAL", kF, [](E e) { return e.p(0.138254954376); }},
    {"OZF", kF, [](E e) { return e.p(0.2780138509537812); }},
};

// Base J.
constexpr NamedUnitDef kWork[] = {
    {"JOULE|J", kF, [](E e) { return e.p(1); }},
    {"KJ", kF, [](E e) { return e.p(1000); }},
    {"MJ", kF, [](E e) { return e.p(1000000); }},
    {"KW-H", kF, [](E e) { return e.p(3600000); }},
    {"CAL", kF, [](E e) { return e.p(e.cal); }},
    {"KCAL", kF, [](E e) { return e.p(e.cal) * e.p(1000); }},
    {"ERG", kF, [](E e) { return 1 / e.p(10000000); }},
    {"BTU", kF, [](E e) { return e.p(e.btu) * e.p(1000); }},
    {"FT-LBF", kF, [](E e) { return e.p(1.3558179483314001); }},
};

// Base W.
constexpr NamedUnitDef kPower[] = {
    {"WATT|W", kF, [](E e) { return e.p(1); }},
    {"KWATT|KW", kF, [](E e) { return e.p(1000); }},
    {"BTU/S", kF, [](E e) { return e.p(e.btu) * e.p(1000); }},
    {"BTU/MIN", kF, [](E e) { return e.p(e.btu) * e.p(1000) / e.p(60); }},
    {"BTU/H", kF, [](E e) { return e.p(e.btu) * e.p(1000) / e.p(3600); }},
    {"CAL/S", kF, [](E e) { return e.p(e.cal); }},
    {"KCAL/S", kF, [](E e) { return e.p(e.cal) * e.p(1000); }},
    {"CAL/MIN", kF, [](E e) { return e.p(e.cal) / e.p(60); }},
    {"KCAL/MIN", kF, [](E e) { return e.p(e.cal) / e.p(60) * e.p(1000); }},
    {"FT-LBF/S", kF, [](E e) { return e.p(1.3558179483314001); }},
    {"FT-LBF/MIN", kF, [](E e) { return e.p(0.022596965805523336); }},
    {"FT-LBF/H", kF, [](E e) { return e.p(0.00037661609675872226); }},
    {"HP", kF, [](E e) { return e.p(745.69987158227); }},
};

// Base N/m.
constexpr NamedUnitDef kSurfaceTension[] = {
    {"N/M", kF, [](E e) { return e.p(1); }},
    {"MN/M|DYNE/CM|DYN/CM", kF, [](E e) { return 1 / e.p(1000); }},
    {"LBF/FT", kF, [](E e) { return e.p(14.593902937206366); }},
};

// Each key is exactly three characters, padded with blanks, because it is compared whole with the
// first three characters of the caller's kind. "viscosity" is thus found as VIS, while V alone
// means volume. UNITCONV also compares the full key text with "P  " and "D  ", so adding an alias
// to either row would switch off the gauge and vacuum marks or the handling of zero density. The
// kind picks the table before a unit is looked up, so M^2/S^2 can be an energy under H and a
// squared speed under W.
constexpr ConvKindDef kKinds[] = {
    {"T  ", kTemperature},
    {"P  ", kPressure},
    {"D  ", kDensity},
    {"H  ", kEnergy},
    {"S  ", kEntropy},
    {"W  ", kSpeed},
    {"U  |VIS", kViscosity},
    {"K  |TCX", kConductivity},
    {"JT ", kJouleThomson},
    {"L  ", kLength},
    {"A  ", kArea},
    {"V  ", kVolume},
    {"M  ", kMass},
    {"F  ", kForce},
    {"E  ", kWork},
    {"Q  ", kPower},
    {"N  |STN", kSurfaceTension},
};

}  // namespace

// The array has static storage, so the pointer findKind takes from this span stays valid. Unit
// names in the rows must be spelled as normalise leaves them: upper case, no brackets, and "/" for
// a hyphen after the first slash. A name written KJ/KG-K would never match. As case is lost, MPA-S
// can have one meaning only, here a thousandth of PA-S.
std::span<const ConvKindDef> convKinds() { return kKinds; }

}  // namespace veltrix::units
