/*
 * Checks the global tables that UNITINI fills: the unit code of each system and kind, the text of
 * each code, and the dimension code of each property. The fixture calls UNITINI before every test,
 * so most tests only read the result, by way of unitCode, unitText and DIMCODES. The first test
 * alters entries and calls UNITINI again to see them restored.
 */
#include <set>

#include <gtest/gtest.h>

#include "units_fixture.h"

namespace veltrix {
namespace {

using testing::UnitsTest;

// Strips the padding of the 20-character table text, so that expected units can be written
// plainly.
std::string text(int code) { return std::string(rtrim(unitText(code))); }

TEST_F(UnitsTest, SecondCallWritesTheSameTablesAndResetsUserSystems) {
    // A full copy, taken before the entries below are altered.
    const UnittablesArea first = UNITTABLES;
    // Kinds count from 1 but offsets within a row from 0: offset 0 holds a temperature code and
    // offset 1 a pressure code.
    UNITTABLES.UNITCODES[11 * kUnitKinds] = 104;
    UNITTABLES.UNITCODES[12 * kUnitKinds + 1] = 162;
    UNITINI();
    EXPECT_EQ(UNITTABLES.UNITCODES, first.UNITCODES);
    EXPECT_EQ(UNITTABLES.UNITTEXT, first.UNITTEXT);
    EXPECT_EQ(UNITTABLES.DIMCODES, first.DIMCODES);
    EXPECT_EQ(unitCode(0, 1), 101);
    EXPECT_EQ(UNITTABLES.DIMCODES[1], 1);
}

// Temperature, pressure, density and energy of every named system, by text.
TEST_F(UnitsTest, NamedSystemRows) {
    struct Row {
        int sys;
        const char *t, *p, *d, *e;
    } rows[] = {
        {0, "K", "kPa", "mol/dm^3", "J/mol"},    {1, "K", "MPa", "mol/dm^3", "J/mol"},
        {2, "K", "MPa", "kg/m^3", "kJ/kg"},      {3, "C", "MPa", "kg/m^3", "kJ/kg"},
        {5, "F", "psia", "lbm/ft^3", "Btu/lbm"}, {6, "F", "psia", "lbmol/ft^3", "Btu/lbmol"},
        {7, "K", "kPa", "kg/m^3", "kJ/kg"},      {8, "K", "MPa", "g/cm^3", "kJ/kg"},
        {9, "K", "psia", "g/cm^3", "kJ/kg"},     {10, "C", "bar", "g/cm^3", "kJ/kg"},
        {20, "K", "Pa", "mol/m^3", "J/mol"},     {21, "K", "Pa", "kg/m^3", "J/kg"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(text(unitCode(r.sys, 1)), r.t) << r.sys;
        EXPECT_EQ(text(unitCode(r.sys, 2)), r.p) << r.sys;
        EXPECT_EQ(text(unitCode(r.sys, 3)), r.d) << r.sys;
        EXPECT_EQ(text(unitCode(r.sys, 6)), r.e) << r.sys;
        // Kind 4 follows the density unit of kind 3 with a code 50 higher, so 201 goes with 251.
        EXPECT_EQ(unitCode(r.sys, 4), unitCode(r.sys, 3) + 50) << r.sys;
    }
    EXPECT_EQ(text(unitCode(10, 10)), "cpoise");
    EXPECT_EQ(text(unitCode(8, 12)), "dyne/cm");
    EXPECT_EQ(text(unitCode(20, 14)), "kg/mol");
    // The composition text follows the table, not the basis of the system.
    EXPECT_EQ(text(unitCode(1, 8)), "mass fraction");
    EXPECT_EQ(text(unitCode(0, 8)), "mole fraction");
    EXPECT_EQ(text(unitCode(6, 8)), "mole fraction");
}

TEST_F(UnitsTest, UnnamedSystemsCopyMassSiAndHighSystemsHoldNothing) {
    // The kinds that hold a unit; any other kind has code 0 in every system.
    const std::set<int> used = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 27, 37, 38};
    for (int sys = 0; sys <= 40; ++sys) {
        for (int kind = 1; kind <= kUnitKinds; ++kind) {
            const int code = unitCode(sys, kind);
            if (sys >= 31 || !used.count(kind)) {
                EXPECT_EQ(code, 0) << sys << " " << kind;
            } else {
                EXPECT_GT(code, 100) << sys << " " << kind;
                // These systems have no units of their own and repeat system 2, kind by kind.
                const bool copy = sys == 4 || (sys >= 11 && sys <= 19) || (sys >= 22 && sys <= 30);
                if (copy) {
                    EXPECT_EQ(code, unitCode(2, kind)) << sys << " " << kind;
                }
            }
        }
    }
}

TEST_F(UnitsTest, TextsOfCodesWithoutUnitAreBlank) {
    for (int code : {0, 105, 212, 999, 1000}) EXPECT_EQ(unitText(code), std::string(20, ' ')) << code;
    EXPECT_EQ(text(861), "kg/(m^2*s)");
    EXPECT_EQ(text(359), "ft/(lbf-lbmol-R)");
    // Numbers beyond either end of the code range give the same 20 blanks as an unassigned code.
    EXPECT_EQ(unitText(-1), std::string(20, ' '));
    EXPECT_EQ(unitText(1001), std::string(20, ' '));
}

// Every property named in the dimension table is a name of the enumerations, and in one
// group only.
TEST_F(UnitsTest, DimensionTableNamesAreKnown) {
    // Holds numbers, not names, so two spellings of one property in the table also count as a
    // duplicate.
    std::set<int> seen;
    for (const units::DimGroupDef& g : units::dimGroups()) {
        for (std::string_view name : g.names) {
            int n = units::findEnum(units::propertyNames(), name);
            // Names that are no property are looked up among the fluid information names; both
            // lists share the numbering that indexes DIMCODES.
            if (n == units::kNotFound) n = units::findEnum(units::fluidInfoNames(), name);
            ASSERT_NE(n, units::kNotFound) << name;
            EXPECT_TRUE(seen.insert(n).second) << name;
            EXPECT_EQ(UNITTABLES.DIMCODES[static_cast<std::size_t>(n)], g.dimcode) << name;
        }
    }
    // The loop above takes its expected codes from dimGroups itself and would not notice a wrong
    // one there; these are written out independently.
    struct Case {
        int prop, dim;
    } cases[] = {{1, 1},     {7, 1009},  {4, 900},    {281, -10}, {8, 0},    {13, 0},
                 {426, 1},   {428, 100}, {435, 1000}, {437, -38}, {19, -14}, {225, 0},
                 {442, -10}, {18, 1009}, {430, 1009}, {65, 91},   {75, 991}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(UNITTABLES.DIMCODES[static_cast<std::size_t>(c.prop)], c.dim) << c.prop;
}

}  // namespace
}  // namespace veltrix
