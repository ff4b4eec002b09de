// The unit tables as data: every unit code with its text and its size in internal units, the
// codes of each unit system, and the dimension codes of the properties. UNITINI writes the
// process-wide tables from here.
#include <array>
#include <string_view>

#include "core/guarded.h"
#include "core/units.h"

namespace veltrix::units {

namespace {

using E = const UnitEnv&;
constexpr Rule kF = Rule::Factor;
// These rows leave the factor slot null and fill the next one, whose expression ignores the
// direction because constant / x is its own inverse. With cm^3/mol, 50 gives 1000 / 50 = 20
// mol/dm^3, and 20 gives 50 again. Rows per mass divide by x * m: at m = 50, 2 mol/dm^3 is 1 / (2
// * 50) = 0.01 m^3/kg, and 0.01 leads back to 2.
constexpr Rule kR = Rule::Reciprocal;
// The rows in Btu per lbm or lbmol divide by this: with the Btu in kJ, btu / kLbm is kJ/kg, and
// multiplying by m in g/mol gives J/mol. Per lbmol the molar mass cancels, so that row has no m.
constexpr double kLbm = 0.45359237;              // kg
// kLbm / kFt3 is the 16.018... that the lbm/ft^3 and lbmol/ft^3 rows write out, so densities and
// specific volumes agree only while both stay in step.
constexpr double kFt3 = 0.02831684659199999;     // m^3
// kLbm / kGal likewise gives the 119.826... of the lbmol/gal and lbm/gal rows.
constexpr double kGal = 0.0037854117839999997;   // m^3
// A scale with no offset: 540 R * 5/9 = 300 K. Quantities per degree R are divided by it, since
// one kelvin spans 1.8 such degrees. Fahrenheit temperatures need a rule of their own because
// their zero is shifted as well.
constexpr double kRankine = 0.5555555555555556;  // K

// Internal units: K, kPa, mol/dm^3 (specific volumes held as that density), J/mol,
// J/(mol-K), m/s, uPa-s, W/(m-K), N/m, g/mol, cm^2/s, kg/(m^2*s), MJ/m^3, debye.
constexpr UnitCodeDef kCodes[] = {
    {101, "K"},
    {102, "C", Rule::Celsius},
    {103, "R", kF, [](E e) { return e.p(kRankine); }},
    {104, "F", Rule::Fahrenheit},

    {151, "Pa", kF, [](E e) { return e.p(1000) / e.p(1000000); }},
    {152, "kPa", kF, [](E e) { return e.p(1); }},
    {153, "MPa", kF, [](E e) { return e.p(1000); }},
    {154, "GPa", kF, [](E e) { return e.p(1000) * e.p(1000); }},
    {155, "bar", kF, [](E e) { return e.p(0.1) * e.p(1000); }},
    {156, "kbar", kF, [](E e) { return e.p(100) * e.p(1000); }},
    {157, "atm", kF, [](E e) { return e.p(0.101325) * e.p(1000); }},
    {158, "psia", kF, [](E e) { return e.p(0.006894757293168362) * e.p(1000); }},
    {159, "psf", kF, [](E e) { return e.p(0.00004788025898033584) * e.p(1000); }},
    {160, "mmHg", kF, [](E e) { return e.p(0.00013332236842105263) * e.p(1000); }},
    {161, "inHg", kF, [](E e) { return e.p(0.0033863881578947365) * e.p(1000); }},
    {162, "psig", Rule::Psig},

    {201, "mol/dm^3"},
    {202, "mol/cm^3", kF, [](E e) { return e.p(1000); }},
    {203, "mol/m^3", kF, [](E e) { return 1 / e.p(1000); }},
    {204, "kg/m^3", kF, [](E e) { return 1 / e.p(e.m); }},
    {205, "kg/dm^3", kF, [](E e) { return e.p(1000) / e.p(e.m); }},
    {206, "g/cm^3", kF, [](E e) { return e.p(1000) / e.p(e.m); }},
    {207, "g/dm^3", kF, [](E e) { return 1 / e.p(e.m); }},
    {208, "lbm/ft^3", kF, [](E e) { return e.p(16.018463373960145) / e.p(e.m); }},
    {209, "lbmol/ft^3", kF, [](E e) { return e.p(16.018463373960145); }},
    {210, "lbmol/gal", kF, [](E e) { return e.p(119.82642731689664); }},
    {211, "lbm/gal", kF, [](E e) { return e.p(119.82642731689664) / e.p(e.m); }},

    {251, "dm^3/mol", kR, nullptr, [](double x, double) { return SDIVBIG(1, x); }},
    {252, "cm^3/mol", kR, nullptr, [](double x, double) { return SDIVBIG(1000, x); }},
    {253, "m^3/mol", kR, nullptr, [](double x, double) { return SDIVBIG(1, 1000 * x); }},
    {254, "m^3/kg", kR, nullptr, [](double x, double m) { return SDIVBIG(1, x * m); }},
    {255, "dm^3/kg", kR, nullptr, [](double x, double m) { return SDIVBIG(1000, x * m); }},
    {256, "cm^3/g", kR, nullptr, [](double x, double m) { return SDIVBIG(1000, x * m); }},
    {257, "dm^3/g", kR, nullptr, [](double x, double m) { return SDIVBIG(1, x * m); }},
    {258, "ft^3/lbm", kR, nullptr, [](double x, double m) { return SDIVBIG(1, x * m) * kLbm / kFt3; }},
    {259, "ft^3/lbmol", kR, nullptr, [](double x, double) { return SDIVBIG(1, x) * kLbm / kFt3; }},
    {260, "gal/lbmol", kR, nullptr, [](double x, double) { return SDIVBIG(1, x) * kLbm / kGal; }},
    {261, "gal/lbm", kR, nullptr, [](double x, double m) { return SDIVBIG(1, x * m) * kLbm / kGal; }},

    {301, "J/mol"},
    {302, "kJ/mol", kF, [](E e) { return e.p(1000); }},
    {303, "MJ/mol", kF, [](E e) { return e.p(1000000); }},
    {304, "kJ/kg", kF, [](E e) { return e.p(e.m); }},
    {305, "J/kg", kF, [](E e) { return e.p(e.m) / e.p(1000); }},
    {306, "cal/mol", kF, [](E e) { return e.p(e.cal); }},
    {307, "cal/g", kF, [](E e) { return e.p(e.cal) * e.p(e.m); }},
    {308, "Btu/lbm", kF, [](E e) { return e.p(e.btu) / e.p(kLbm) * e.p(e.m); }},
    {309, "Btu/lbmol", kF, [](E e) { return e.p(e.btu) / e.p(kLbm); }},

    {351, "J/(mol-K)"},
    {352, "kJ/(mol-K)", kF, [](E e) { return e.p(1000); }},
    {353, "kJ/(kg-K)", kF, [](E e) { return e.p(e.m); }},
    {354, "J/(kg-K)", kF, [](E e) { return e.p(e.m) / e.p(1000); }},
    {355, "cal/(mol-K)", kF, [](E e) { return e.p(e.cal); }},
    {356, "cal/(g-K)", kF, [](E e) { return e.p(e.cal) * e.p(e.m); }},
    {357, "Btu/(lbm-R)", kF, [](E e) { return e.p(e.btu) / e.p(kLbm) / e.p(kRankine) * e.p(e.m); }},
    {358, "Btu/(lbmol-R)", kF, [](E e) { return e.p(e.btu) / e.p(kLbm) / e.p(kRankine); }},
    {359, "ft/(lbf-lbmol-R)", kF, [](E e) { return e.p(0.005380320455999998); }},
    {360, "Cp/R", kF, [](E e) { return e.p(8.3144598); }},

    {401, "m/s"},
    {402, "cm/s", kF, [](E e) { return 1 / e.p(100); }},
    {403, "km/h", kF, [](E e) { return e.p(0.2777777777777778); }},
    {404, "ft/s", kF, [](E e) { return e.p(0.30479999999999996); }},
    {405, "in/s", kF, [](E e) { return e.p(0.0254); }},

    {451, "m^2/s", kF, [](E e) { return e.p(10000); }},
    {452, "cm^2/s"},
    {453, "ft^2/s", kF, [](E e) { return e.p(929.0303999999998); }},

    {501, "Pa-s", kF, [](E e) { return e.p(1000000); }},
    {502, "mPa-s", kF, [](E e) { return e.p(1000000) / e.p(1000); }},
    {503, "uPa-s", kF, [](E e) { return e.p(1); }},
    {504, "g/(cm-s)", kF, [](E e) { return e.p(1000000) / e.p(10); }},
    {505, "cpoise", kF, [](E e) { return e.p(1000000) / e.p(1000); }},
    {506, "mpoise", kF, [](E e) { return e.p(1000000) / e.p(10000); }},
    {507, "upoise", kF, [](E e) { return e.p(1000000) / e.p(10000000); }},
    {508, "lbm/(ft-s)", kF, [](E e) { return e.p(1.4881639435695542) * e.p(1000000); }},
    {509, "lbm/(ft-h)", kF, [](E e) { return e.p(0.000413378873213765) * e.p(1000000); }},
    {510, "lbf/(ft2-s)", kF, [](E e) { return e.p(47.88025898033585) * e.p(1000000); }},

    {551, "mW/(m-K)", kF, [](E e) { return 1 / e.p(1000); }},
    {552, "W/(m-K)", kF, [](E e) { return e.p(1); }},
    {553, "g-cm/(s^3-K)", kF, [](E e) { return 1 / (e.p(100) * e.p(1000)); }},
    {554, "kg-m/(s^3-K)", kF, [](E e) { return e.p(1); }},
    {555, "cal/(s-cm-K)", kF, [](E e) { return e.p(e.cal) * e.p(100000) / e.p(1000); }},
    {556, "kcal/(h-m-K)", kF,
     [](E e) { return e.p(e.cal) * e.p(100000) * e.p(1000) / e.p(100) / e.p(3600) / e.p(1000); }},
    {557, "lbm-ft/(s^3-R)", kF, [](E e) { return e.p(248.85891787679998) / e.p(1000); }},
    {558, "lbf/(s-F)", kF, [](E e) { return e.p(8006.798907468899) / e.p(1000); }},
    {559, "Btu/(h-ft-R)", kF,
     [](E e) { return e.p(1000000) * e.p(e.btu) / e.p(3600) / e.p(0.30479999999999996) / e.p(kRankine) / e.p(1000); }},

    {601, "N/m"},
    {602, "mN/m", kF, [](E e) { return 1 / e.p(1000); }},
    {603, "dyne/cm", kF, [](E e) { return 1 / e.p(1000); }},
    {604, "lbf/ft", kF, [](E e) { return e.p(14.593902937206366); }},

    {701, "-"},
    {751, "g/mol"},
    {752, "kg/mol", kF, [](E e) { return e.p(1000); }},
    {753, "lbm/lbmol"},
    {801, "mole fraction"},
    {802, "mass fraction"},
    {841, "debye"},
    {861, "kg/(m^2*s)"},
    {881, "MJ/m^3"},
    {882, "BTU/ft^3", kF, [](E e) { return e.p(e.btu) / e.p(kFt3) / e.p(1000); }},
};

// Columns: DEFAULT, MOLAR SI, MASS SI, SI WITH C, ENGLISH, MOLAR ENGLISH, MKS, CGS, MIXED,
// MEUNITS, MOLAR BASE SI, MASS BASE SI.
constexpr KindRowDef kKindRows[] = {
    {1, {101, 101, 101, 102, 104, 104, 101, 101, 101, 102, 101, 101}},
    {2, {152, 153, 153, 153, 158, 158, 152, 153, 158, 155, 151, 151}},
    {3, {201, 201, 204, 204, 208, 209, 204, 206, 206, 206, 203, 204}},
    {4, {251, 251, 254, 254, 258, 259, 254, 256, 256, 256, 253, 254}},
    {6, {301, 301, 304, 304, 308, 309, 304, 304, 304, 304, 301, 305}},
    {7, {351, 351, 353, 353, 357, 358, 353, 353, 353, 353, 351, 354}},
    {8, {801, 802, 802, 802, 802, 801, 802, 802, 802, 802, 802, 802}},
    {9, {401, 401, 401, 401, 404, 404, 401, 402, 401, 402, 401, 401}},
    {10, {503, 503, 503, 503, 508, 508, 503, 503, 503, 505, 501, 501}},
    {11, {552, 551, 551, 551, 559, 559, 552, 551, 551, 551, 552, 552}},
    {12, {601, 602, 602, 602, 604, 604, 602, 603, 602, 602, 601, 601}},
    {13, {701, 701, 701, 701, 701, 701, 701, 701, 701, 701, 701, 701}},
    {14, {751, 751, 751, 751, 753, 753, 751, 751, 751, 751, 752, 752}},
    {17, {452, 452, 452, 452, 453, 453, 452, 452, 452, 452, 451, 451}},
    {27, {861, 861, 861, 861, 861, 861, 861, 861, 861, 861, 861, 861}},
    {37, {881, 881, 881, 881, 882, 882, 881, 881, 881, 881, 881, 881}},
    {38, {841, 841, 841, 841, 841, 841, 841, 841, 841, 841, 841, 841}},
};

// These systems receive a copy of system 2's row after the kind rows are written, so a system
// entered both here and in kRowSystems would end up with the copy. The two lists are disjoint and
// together cover systems 0..30; systems 31..40 keep code 0, no unit.
constexpr int kMassSiCopies[] = {4, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 27, 28, 29, 30};

// Digits, units first: exponents of temperature, pressure, density and energy per amount
// (6..9 stand for -4..-1); -c: measured in unit kind c.
using N = std::string_view;
// Code 1 is T^1 with the other digits zero. A name in these lists must match an entry of
// propertyNames or fluidInfoNames, because UNITINI skips a name it finds in neither, and the
// property then keeps code 0.
constexpr N kDim1[] = {"T",      "TC",     "TMAXT",   "TMAXP",   "TCEST", "TRED",   "TMIN", "TMAX", "TRNTJ",
                       "ANC-PT", "ANC-DT", "MELT-PT", "SUBL-PT", "TCRIT", "TCTRUE", "TTRP", "TNBP", "TREF"};
// A digit from 6 up means itself less 10, so 9 is the power -1 and the code reads 1/T.
constexpr N kDim9[] = {"BETA", "N1/T"};
constexpr N kDim10[] = {"P",     "F",    "BS",     "KKT",     "P0",      "P-P0", "PR",   "PC",   "PMAXT", "PMAXP",
                        "PCEST", "PMAX", "ANC-TP", "MELT-TP", "SUBL-TP", "PINT", "PREP", "PATT", "PCRIT", "PTRP"};
// 18 splits into 8 for T^-2 and 1 for p^1: pressure over temperature squared.
constexpr N kDim18[] = {"D2PDT2"};
constexpr N kDim19[] = {"DPDT", "DPDTSAT"};
// The digits of 18 swapped: 1 is T^1 and 8 is p^-2. The order of the digits matters.
constexpr N kDim81[] = {"D2TDP2"};
// A dimensionless numerator adds no digit, so only p^-1 is left.
constexpr N kDim90[] = {"KAPPA", "BETAS", "(Z-1)/P"};
constexpr N kDim91[] = {"JT", "DTDP"};
constexpr N kDim100[] = {"D",       "D0",      "DC", "DMAXT",    "DMAXP",    "DCEST", "DRED",   "DMAX", "TRNDJ",
                         "ANC-TDL", "ANC-TDV", "RD", "LIQSPNDL", "VAPSPNDL", "DCRIT", "DCTRUE", "DTRP", "DREF"};
constexpr N kDim108[] = {"D2DDT2"};
constexpr N kDim109[] = {"DDDT"};
constexpr N kDim180[] = {"D2DDP2"};
constexpr N kDim190[] = {"DDDP"};
// Density^1, p^-1 and T^-1, read from the hundreds digit down.
constexpr N kDim199[] = {"D2DDPT"};
// The hundreds digit 6 is density^-4, the lowest power a digit can express.
constexpr N kDim600[] = {"EVIR"};
constexpr N kDim700[] = {"DVIR"};
constexpr N kDim708[] = {"D2DVIRDT2"};
constexpr N kDim709[] = {"DDVIRDT"};
constexpr N kDim800[] = {"CVIR", "CA"};
constexpr N kDim801[] = {"D2TDD2"};
constexpr N kDim808[] = {"D2CVIRDT2"};
constexpr N kDim809[] = {"DCVIRDT"};
constexpr N kDim810[] = {"D2PDD2"};
// Volume has no digit of its own; it is written as density^-1, the 9 in the hundreds.
constexpr N kDim900[] = {"V", "THROTT", "BVIR", "BA", "VE", "(Z-1)/D", "B12"};
constexpr N kDim901[] = {"DTDD"};
constexpr N kDim908[] = {"D2BVIRDT2"};
constexpr N kDim909[] = {"DBVIRDT"};
// P*V shares the code of a pressure over a density because volume counts as density^-1.
constexpr N kDim910[] = {"DPDD", "P*V"};
constexpr N kDim919[] = {"D2PDTD"};
constexpr N kDim991[] = {"D2TDPD"};
constexpr N kDim1000[] = {"E",    "H",       "A",      "G",       "SPHT", "EE",       "HE",         "AE",
                          "GE",   "E0",      "H0",     "A0",      "G0",   "ER",       "HR",         "AR",
                          "GR",   "DHDZSAT", "HFRM",   "HG",      "HN",   "HEATVAPZ", "HEATVAPZ_T", "HEATVAPZ_P",
                          "HGLQ", "HNLQ",    "EXERGY", "CEXERGY", "HREF", "HEATCOMB", "CPOT"};
// One more division by temperature than the 1009 group, which takes the units digit from 9 (-1) to
// 8 (-2).
constexpr N kDim1008[] = {"DSDT_D", "DSDT_P"};
// Energy per amount and per degree: 1000 with a 9 in the units digit.
constexpr N kDim1009[] = {"S",   "CV", "CP",  "R",   "DHDT_D", "DHDT_P", "SE",   "S0",  "CV0",
                          "CP0", "SR", "CVR", "CPR", "CSAT",   "CV2P",   "REOS", "SREF"};
constexpr N kDim1090[] = {"DHDP_T", "DHDP_D"};
constexpr N kDim1099[] = {"DSDP_T", "DSDP_D"};
// Entropy's 1009 plus density's 100; multiplying quantities adds their powers digit by digit.
constexpr N kDim1109[] = {"S*D"};
constexpr N kDim1900[] = {"DHDD_T", "DHDD_P"};
// Entropy over density: the hundreds digit of 1009 goes from 0 to -1, written 9.
constexpr N kDim1909[] = {"DSDD_T", "DSDD_P"};
// From here on the groups carry negative codes in kDimGroups, which select a row of kKindRows in
// place of powers: -9 takes the speed units of kind 9.
constexpr N kDimW[] = {"W", "W0"};
constexpr N kDimEta[] = {"ETA", "ETA0", "ETAB", "ETAR", "ETAC"};
constexpr N kDimTcx[] = {"TCX", "TCX0", "TCXR", "TCXC"};
constexpr N kDimStn[] = {"STN"};
constexpr N kDimMm[] = {"M", "MM"};
constexpr N kDimKv[] = {"TD", "KV"};
constexpr N kDimTmf[] = {"TMF"};
// Kind 37 holds MJ/m^3, or BTU/ft^3 in the ENGLISH and MOLAR ENGLISH columns.
constexpr N kDimHvol[] = {"HGVOL", "HNVOL"};
constexpr N kDimDipole[] = {"DIPOLE"};

// A name list takes effect only once it is paired with its code here. UNITINI walks the groups in
// this order and overwrites, so a name placed in two lists would keep the code of the later group.
// Properties in no list keep 0.
constexpr DimGroupDef kDimGroups[] = {
    {1, kDim1},       {9, kDim9},       {10, kDim10},     {18, kDim18},     {19, kDim19},      {81, kDim81},
    {90, kDim90},     {91, kDim91},     {100, kDim100},   {108, kDim108},   {109, kDim109},    {180, kDim180},
    {190, kDim190},   {199, kDim199},   {600, kDim600},   {700, kDim700},   {708, kDim708},    {709, kDim709},
    {800, kDim800},   {801, kDim801},   {808, kDim808},   {809, kDim809},   {810, kDim810},    {900, kDim900},
    {901, kDim901},   {908, kDim908},   {909, kDim909},   {910, kDim910},   {919, kDim919},    {991, kDim991},
    {1000, kDim1000}, {1008, kDim1008}, {1009, kDim1009}, {1090, kDim1090}, {1099, kDim1099},  {1109, kDim1109},
    {1900, kDim1900}, {1909, kDim1909}, {-9, kDimW},      {-10, kDimEta},   {-11, kDimTcx},    {-12, kDimStn},
    {-14, kDimMm},    {-17, kDimKv},    {-27, kDimTmf},   {-37, kDimHvol},  {-38, kDimDipole},
};

}  // namespace

// The span views a table of static storage, so the pointers findUnitCode keeps into it stay valid.
// Rows may stand in any order, since both users index by the code itself.
std::span<const UnitCodeDef> unitCodeDefs() { return kCodes; }
// Column positions follow kRowSystems, not system numbers: the fifth column is system 5, the last
// two are systems 20 and 21. Kinds without a row, such as 5, stay at code 0 in these systems.
std::span<const KindRowDef> kindRows() { return kKindRows; }
std::span<const int> massSiCopies() { return kMassSiCopies; }
std::span<const DimGroupDef> dimGroups() { return kDimGroups; }

}  // namespace veltrix::units
