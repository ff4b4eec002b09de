// The identification tables: fluid-name aliases, CAS numbers with the hash codes they stand
// for, and the fluids that the property routines treat specially.
#include <iterator>

#include "fluidfile/fldident.h"

namespace veltrix {

namespace {

// clang-format off
constexpr NamePair kAliases[] = {
    {"B", "BUTANE"}, {"E", "ETHANE"}, {"M", "METHANE"}, {"P", "PROPANE"}, {"T", "TOLUENE"},
    {"W", "WATER"},
    {"AR", "ARGON"}, {"C1", "METHANE"}, {"C2", "ETHANE"}, {"C3", "PROPANE"}, {"C4", "BUTANE"},
    {"C5", "PENTANE"}, {"C6", "HEXANE"}, {"C7", "HEPTANE"}, {"C8", "OCTANE"}, {"C9", "NONANE"},
    {"H2", "HYDROGEN"}, {"HE", "HELIUM"}, {"N2", "NITROGEN"}, {"O2", "OXYGEN"},
    {"YF", "R1234YF"}, {"ZF", "R1243ZF"},
    {"C10", "DECANE"}, {"C4I", "ISOBUTAN"}, {"C5I", "IPENTANE"}, {"ETO", "ETHANOL"},
    {"H2O", "WATER"}, {"MEO", "METHANOL"}, {"NH3", "AMMONIA"}, {"YDZ", "R1224YDZ"},
    {"ZDE", "R1233ZDE"}, {"ZEE", "R1234ZEE"}, {"ZEZ", "R1234ZEZ"},
    {"MZZZ", "R1336MZZZ"},
    {"R1140", "VINYLCHLORIDE"}, {"R13I1", "CF3I"}, {"R7000", "RE347MCC"}, {"STEAM", "WATER"},
    {"BUTENE", "1BUTENE"}, {"ETHENE", "ETHYLENE"},
    {"IBUTANE", "ISOBUTAN"}, {"PENTENE", "1PENTENE"}, {"PROPENE", "PROPYLEN"},
    {"DOCOSANE", "C22"}, {"DODECANE", "C12"}, {"UNDECANE", "C11"},
    {"1BUTYLENE", "1BUTENE"}, {"CISBUTENE", "C2BUTENE"}, {"DEUTERIUM", "D2"},
    {"ISOBUTANE", "ISOBUTAN"}, {"ISOBUTENE", "IBUTENE"}, {"ISOHEXANE", "IHEXANE"},
    {"ISOOCTANE", "IOCTANE"}, {"PROPANONE", "ACETONE"}, {"PROPYLENE", "PROPYLEN"},
    {"CIS2BUTENE", "C2BUTENE"}, {"HEAVYWATER", "D2O"}, {"HEXADECANE", "C16"},
    {"ISOPENTANE", "IPENTANE"}, {"NEOPENTANE", "NEOPENTN"},
    {"CYCLOHEXANE", "CYCLOHEX"}, {"TRANSBUTENE", "T2BUTENE"},
    {"CYCLOPENTANE", "CYCLOPEN"}, {"CYCLOPROPANE", "CYCLOPRO"}, {"DIETHYLETHER", "DEE"},
    {"ETHYLALCOHOL", "ETHANOL"}, {"ETHYLBENZENE", "EBENZENE"}, {"FLUOROETHANE", "R161"},
    {"METHYLOLEATE", "MOLEATE"}, {"NITROUSOXIDE", "N2O"}, {"NOVEC6491230", "NOVEC649"},
    {"PARAHYDROGEN", "PARAHYD"}, {"TRANS2BUTENE", "T2BUTENE"},
    {"CARBONDIOXIDE", "CO2"}, {"DIMETHYLETHER", "DME"}, {"FLUOROMETHANE", "R41"},
    {"METHYLALCOHOL", "METHANOL"}, {"METHYLBENZENE", "TOLUENE"}, {"ORTHOHYDROGEN", "ORTHOHYD"},
    {"SULFURDIOXIDE", "SO2"},
    {"CARBONMONOXIDE", "CO"}, {"CHLOROETHYLENE", "VINYLCHLORIDE"}, {"DEUTERIUMOXIDE", "D2O"},
    {"DICHLOROETHANE", "R150"}, {"DIETHANOLAMINE", "DEA"}, {"ETHYLENEGLYCOL", "EGLYCOL"},
    {"HYDROGENNORMAL", "HYDROGEN"}, {"METHOXYMETHANE", "DME"}, {"METHYLCHLORIDE", "R40"},
    {"METHYLSTEARATE", "MSTEARAT"},
    {"CARBONYLSULFIDE", "COS"}, {"HYDROGENSULFIDE", "H2S"}, {"METHYLLINOLEATE", "MLINOLEA"},
    {"METHYLPALMITATE", "MPALMITA"}, {"PERFLUOROBUTANE", "C4F10"}, {"PERFLUOROHEXANE", "C6F14"},
    {"PROPYLENEGLYCOL", "PGLYCOL"}, {"RE347MCCHFE7000", "RE347MCC"},
    {"HYDROGENCHLORIDE", "HCL"}, {"METHYLLINOLENATE", "MLINOLEN"}, {"MONOETHANOLAMINE", "MEA"},
    {"PERFLUOROPENTANE", "C5F12"},
    {"DIMETHYLCARBONATE", "DMC"}, {"METHYLCYCLOHEXANE", "C1CC6"}, {"PROPYLCYCLOHEXANE", "C3CC6"},
    {"SULFURHEXAFLUORIDE", "SF6"},
    {"NITROGENTRIFLUORIDE", "NF3"},
    {"HEXAMETHYLDISILOXANE", "MM"}, {"TRIFLUOROIODOMETHANE", "CF3I"},
    {"OCTAMETHYLTRISILOXANE", "MDM"},
    {"DECAMETHYLTETRASILOXANE", "MD2M"},
    {"DODECAMETHYLPENTASILOXANE", "MD3M"},
    {"TETRADECAMETHYLHEXASILOXANE", "MD4M"},
    {"DECAMETHYLCYCLOPENTASILOXANE", "D5"}, {"OCTAMETHYLCYCLOTETRASILOXANE", "D4"},
    {"DODECAMETHYLCYCLOHEXASILOXANE", "D6"},
};
// clang-format on

// CAS numbers without hyphens and the hash code each stands for; the two hydrogen spin forms
// carry a letter. These are the special fluids' rows and 1,3-butadiene's, whose codes are
// known. The hash codes of a fuller table belong to a fluid-file set that is not ours: our
// fluid files carry no hash code, so a fluid of theirs is identified by its CAS digits, which a
// binary-parameter pair given by CAS matches through the same lookup either way.
// clang-format off
constexpr NamePair kCas[] = {
    {"7732185", "b43a7600"}, {"7664417", "e9847540"}, {"7789200", "3e131610"},
    {"7440597", "3b8eed30"}, {"1333740p", "8d757b4p"}, {"1333740", "8d757b40"},
    {"1333740o", "8d757b4o"}, {"7782390", "639b18a0"}, {"7440019", "b912fce0"},
    {"7727379", "edbdc8e0"}, {"630080", "091cb7e0"}, {"7782414", "cdc99fe0"},
    {"7440371", "ed016370"}, {"7782447", "edc36840"}, {"7439909", "d7c8c510"},
    {"7783542", "6db4e3b0"}, {"7440633", "71fd7fa0"}, {"74851", "9c1062b0"},
    {"10024972", "e0647c00"}, {"7647010", "74b17450"}, {"124389", "77c8bee0"},
    {"7783064", "c6c03020"}, {"463581", "e7f902e0"}, {"2551624", "7a75e610"},
    {"7782505", "828f1c80"}, {"2314978", "d26ca240"}, {"75014", "0b34bc40"},
    {"7446095", "7fad4b80"}, {"75218", "557b13f0"}, {"74828", "8ae7a700"},
    {"74840", "434e2a40"}, {"74986", "70c6aac0"}, {"106978", "7b3b4080"},
    {"109660", "76bc0290"}, {"110543", "cb03ba40"}, {"142825", "b398a3b0"},
    {"111659", "f174a9b0"}, {"111842", "7f94dc20"}, {"124185", "111888d0"},
    {"75285", "47ade7e0"}, {"78784", "86ee46a0"}, {"463821", "5a410790"},
    {"115071", "56d778b0"}, {"106989", "cd7a06d0"}, {"108883", "a49b8b50"},
    {"71432", "f2cfb460"}, {"67561", "c41aa690"}, {"64175", "3d5f67e0"},
    {"71238", "ff1a4c80"}, {"67630", "430d5ab0"}, {"71363", "bb7ca950"},
    {"78922", "420202e0"}, {"106990", "cd07ca00"},
};
// clang-format on

// clang-format off
constexpr SpecialFluid kSpecial[] = {
    {"b43a7600", 1}, {"e9847540", 2}, {"3e131610", 3}, {"3b8eed30", 10}, {"8d757b4p", 11},
    {"8d757b40", 12}, {"8d757b4o", 13}, {"639b18a0", 14}, {"b912fce0", 15}, {"edbdc8e0", 16},
    {"091cb7e0", 17}, {"cdc99fe0", 18}, {"ed016370", 19}, {"edc36840", 20}, {"d7c8c510", 22},
    {"        ", 23}, {"6db4e3b0", 24}, {"71fd7fa0", 25}, {"9c1062b0", 26}, {"e0647c00", 28},
    {"74b17450", 29}, {"77c8bee0", 31}, {"c6c03020", 32}, {"e7f902e0", 33}, {"7a75e610", 34},
    {"828f1c80", 35}, {"d26ca240", 36}, {"0b34bc40", 37}, {"7fad4b80", 38}, {"557b13f0", 39},
    {"8ae7a700", 101}, {"434e2a40", 102}, {"70c6aac0", 103}, {"7b3b4080", 104},
    {"76bc0290", 105}, {"cb03ba40", 106}, {"b398a3b0", 107}, {"f174a9b0", 108},
    {"7f94dc20", 109}, {"111888d0", 110}, {"47ade7e0", 140}, {"86ee46a0", 150},
    {"5a410790", 151}, {"56d778b0", 230}, {"cd7a06d0", 240}, {"a49b8b50", 260},
    {"f2cfb460", 270}, {"c41aa690", 500}, {"3d5f67e0", 501}, {"ff1a4c80", 502},
    {"430d5ab0", 503}, {"bb7ca950", 504}, {"420202e0", 506},
};
// clang-format on

static_assert(std::size(kAliases) == 116);
// Stops the build when a row is added or lost without this count being changed too. It does not
// check the text of a row, so a mistyped code still compiles. The count equals that of kSpecial,
// but the rows do not pair up by position: 106990 has a code here and no row there, so HASHIDX
// returns cd07ca00 for it with index 0.
static_assert(std::size(kCas) == 53);
// Of these 53 rows, 52 carry a code that also stands in kCas, and the two spellings must stay the
// same. If a code were changed in one table only, HASHIDX would still turn the CAS number into a
// code but would then find no number for it and return 0. The numbers have gaps, going from 39 to
// 101 for instance, so a number is not a row position.
static_assert(std::size(kSpecial) == 53);

}  // namespace

// FLDALIAS looks a name up here only after cleaning it, so a key must be upper-case and free of
// brackets, hyphens, commas and blanks, or it is never found. The value is not looked up a second
// time, so it has to be the final file name, and ".FLD" is added afterwards: "R-7000" is cleaned
// to "R7000", finds "RE347MCC" and ends as "RE347MCC.FLD". The first matching row wins. The span
// views a constant array, so it stays valid for the whole run.
std::span<const NamePair> aliasTable() { return kAliases; }
// CASHASH strips the hyphens before it compares, so a key written with them would never match. It
// goes through all rows without stopping, so with a repeated key the last row would decide. The
// two codes that end in a letter, 8d757b4p and 8d757b4o, are not hexadecimal: CASPARSE gives 0 for
// those forms, while HASHIDX compares codes as text and still tells them apart.
std::span<const NamePair> casTable() { return kCas; }
// The second step of HASHIDX, after the CAS number has become a code: "74-82-8" is stripped to
// "74828", casTable() gives "8ae7a700", and the row here gives 101. When the caller already has a
// code that is neither blank nor equal to cas, this table is searched with that code and cas is
// not used. As 0 means no special fluid, no row may use it as its number.
std::span<const SpecialFluid> specialFluids() { return kSpecial; }

}  // namespace veltrix
