/*
 * Checks UNITCONV, which converts a value between two units given as text, for its result, error
 * code and message, and compares it with CNVUNIT, which takes unit codes instead. Calls go through
 * conv, which leaves code and message in the fixture's code_ and msg_, so these must be read
 * before the next call. On success the message carries the target unit, on failure the error text.
 * The calorie in LIBFLAGS is shared state that the energy conversions depend on.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/libflags.h"

#include "units_fixture.h"

namespace veltrix {
namespace {

using testing::UnitsTest;

class Unitconv : public UnitsTest {
protected:
    // The default mass of 44 equals the one the fixture loads for its single component, so
    // mass-based units agree with CNVUNIT, which is handed a composition and no mass.
    double conv(double v, std::string_view kind, std::string_view from, std::string_view to, double m = 44) {
        return UNITCONV(v, kind, from, to, m, code_, msg_);
    }
};

TEST_F(Unitconv, Conversions) {
    // One BTU in kJ with the calorie at 4.184 J, about 1.05435.
    const double btu = 4.184 * 0.25199576111111116;
    struct Case {
        double v;
        // Letter case does not matter, and a pressure suffix shifts the value by one atmosphere: 0
        // psi_g is 101.325 kPa, and 1 BAR _VACM is 101.325 - 100 = 1.325 kPa. Both suffixes on one
        // unit give 610.
        const char *kind, *from, *to;
        double m, want;
        // With 610 the input comes back unchanged, as 5 does for the unknown kind XYZ. With 611 a
        // number is still computed: a zero density counts as 1e-50, a zero molar mass as 1e100.
        int code;
    } cases[] = {
        {100, "T", "C", "F", 44, 212, 0},
        {32, "t", "f", "k", 44, 273.15, 0},
        {0, "P", "psi_g", "kpa", 44, 101.325, 0},
        {0, "P", "PSI GAGE", "KPA", 44, 101.325, 0},
        {1, "P", "BAR _VACM", "KPA", 44, 1.325, 0},
        {101.325, "P", "kPa", "psig", 44, 0, 0},
        {14.503773773020923, "P", "psig", "bar_g", 44, 1, 0},
        {1, "D", "L/MOL", "MOL/L", 44, 1, 0},
        {0, "D", "KG/M^3", "MOL/L", 44, 1e-50 / 44, 611},
        {1000, "D", "KG/M^3", "MOL/L", 0, 1000 / 1e100, 611},
        {1000, "D", "KG/M^3", "G/CM^3", 0, 1, 0},
        {0.1, "D", "m^3/kg", "mol/dm^3", 20, 0.5, 0},
        {0.5, "D", "mol/dm^3", "m^3/kg", 20, 0.1, 0},
        {4, "W", "M^2/S^2", "M/S", 44, 2, 0},
        {2, "W", "M/S", "M^2/S^2", 44, 4, 0},
        {-4, "W", "M^2/S^2", "M/S", 44, 0, 0},
        {1, "U", "MPA-S", "PA-S", 44, 0.001, 0},
        {1, "VISCOSITY", "cP", "mpa-s", 44, 1, 610},
        {1, "VISCOSITY", "centipoise", "mPa-s", 44, 1, 0},
        {1, "P", "MPA", "PA", 44, 1e6, 0},
        {1, "S", "kJ/(kg-K)", "(J/kg)/K", 44, 1000, 0},
        {1, "S", "Btu/lbm/F", "kJ/kg/K", 44, btu / 0.45359237 / 0.5555555555555556, 0},
        {1, "H", "BTU/LBM", "KJ/KG", 44, btu / 0.45359237, 0},
        {1, "K", "cal/(s-cm-K)", "W/(m-K)", 44, 418.4, 0},
        {1, "L", "light year", "m", 44, 9.46055e15, 0},
        {1, "JT", "F/PSI", "K/MPA", 44, 1 / 0.01241056312770305, 0},
        {3, "V", "L", "ML", 44, 3000, 0},
        {1, "stn", "lbf/ft", "N/M", 44, 14.593902937206366, 0},
        {5, "XYZ", "K", "C", 44, 5, 610},
        {5, "TEMPERATURE", "K", "C", 44, 5, 610},
        {5, "T", "K", "XYZ", 44, 5, 610},
        {5, "T", "XYZ", "K", 44, 5, 610},
        {5, "P", "PSI_G_VACM", "KPA", 44, 5, 610},
        {5, "P", "KPA", "BAR GAGE VACM", 44, 5, 610},
        {1e40, "L", "PARSEC", "ANGSTROM", 44, 1e40 * 3.08374e16 * 1e10, 611},
    };
    for (const Case& c : cases) {
        const double got = conv(c.v, c.kind, c.from, c.to, c.m);
        // The bound is relative. Where want is 0 only 1e-300 remains, so those rows in effect
        // demand an exact zero.
        EXPECT_NEAR(got, c.want, 1e-12 * std::fabs(c.want) + 1e-300) << c.kind << " " << c.from << " -> " << c.to;
        EXPECT_EQ(code_, c.code) << c.kind << " " << c.from << " -> " << c.to;
    }
}

TEST_F(Unitconv, SuccessReturnsTheNormalisedTargetUnit) {
    // The normalised text is in upper case with brackets resolved into successive divisions, so
    // kJ/(kg-K) becomes KJ/KG/K. A degree in a denominator is a difference, hence F turns into R
    // and C into K.
    struct Case {
        const char *kind, *to, *text;
    } cases[] = {{"S", "(kJ/kg)/K", "KJ/KG/K"},   {"S", "kJ/(kg-K)", "KJ/KG/K"}, {"K", "cal/(s-cm-K)", "CAL/S/CM/K"},
                 {"S", "Btu/lbm/F", "BTU/LBM/R"}, {"JT", "k/c", "K/K"},          {"P", "psi_g", "PSI_G"}};
    for (const Case& c : cases) {
        // The source unit must belong to the same kind as the target, or the call would end in
        // 610. JT takes the last branch.
        const char* from = c.kind[0] == 'S'   ? "J/MOL/K"
                           : c.kind[0] == 'K' ? "MW/M/K"
                           : c.kind[0] == 'P' ? "MPA"
                                              : "K/MPA";
        conv(1, c.kind, from, c.to);
        if (std::string(c.kind) == "JT") {
            EXPECT_EQ(code_, 610);  // "K/K" is no Joule-Thomson unit
            continue;
        }
        EXPECT_EQ(code_, 0) << c.to;
        EXPECT_EQ(trimmed(msg_), c.text);
    }
    conv(1, "T", "K", "XYZ");
    EXPECT_EQ(trimmed(msg_),
              "[UNITCONV error 610] Requested unit is not available or array indices are out of "
              "bounds.");
    conv(1000, "D", "KG/M^3", "MOL/L", 0);
    EXPECT_EQ(trimmed(msg_), "[UNITCONV error 611] Molar mass required for conversion or input value is zero.");
}

// A result that is not a number, or infinite, is reported, never passed on as a success.
TEST_F(Unitconv, NonFiniteResultsAreErrors) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(conv(std::nan(""), "T", "K", "C")));
    EXPECT_EQ(code_, 611);
    // The infinite value itself is returned, so a caller learns of the failure from the code.
    EXPECT_EQ(conv(inf, "P", "KPA", "BAR"), inf);
    EXPECT_EQ(code_, 611);
}

// The first conversion in a process without a setup sets the calorie switch.
TEST_F(Unitconv, SetsTheCalorieWhenUnset) {
    // Zero in btu marks the calorie as unset; the next conversion then fills in both fields.
    LIBFLAGS.btu = 0;
    EXPECT_NEAR(conv(1, "E", "BTU", "KJ"), 4.184 * 0.25199576111111116, 1e-15);
    EXPECT_EQ(LIBFLAGS.calorie, 4.184);
    EXPECT_GT(LIBFLAGS.btu, 0);
    // Option 1 selects the calorie of 4.1868 J, and the conversion below keeps it instead of going
    // back to 4.184.
    setCalorie(1);
    EXPECT_NEAR(conv(1, "E", "CAL", "J"), 4.1868, 1e-15);
}

}  // namespace
}  // namespace veltrix

namespace veltrix {
namespace {

// The two conversions hold their sizes in separate tables: every code that UNITCONV also
// knows by its text must convert to the same internal value.
TEST_F(Unitconv, AgreesWithTheCodeTables) {
    // Both ends of a range belong to it. The internal unit is the one CNVUNIT converts to, so both
    // results are on the same scale.
    struct Range {
        int first, last;
        const char *kind, *internal;
    } ranges[] = {{101, 104, "T", "K"},     {151, 162, "P", "KPA"},     {201, 261, "D", "MOL/DM^3"},
                  {301, 309, "H", "J/MOL"}, {351, 360, "S", "J/MOL/K"}, {401, 405, "W", "M/S"},
                  {501, 510, "U", "UPA-S"}, {551, 559, "K", "W/M/K"},   {601, 604, "N", "N/M"}};
    int compared = 0;
    for (const units::UnitCodeDef& d : units::unitCodeDefs()) {
        for (const Range& r : ranges) {
            if (d.code < r.first || d.code > r.last) continue;
            std::string name(d.text);
            // For these two codes UNITCONV gets another spelling than the table's text, while
            // CNVUNIT still gets the code itself.
            if (d.code == 505) name = "CENTIPOISE";
            if (d.code == 510) name = "LBF-S/FT^2";
            // Two values are needed for units with an offset, such as temperatures and gauge
            // pressures: at a single point a wrong factor and a wrong offset could cancel.
            for (double x : {2.5, 730.0}) {
                std::string unit;
                const double want = CNVUNIT(x, -2, d.code, z_.data(), unit, 20, code_, msg_);
                const double got = conv(x, r.kind, name, r.internal);
                ASSERT_EQ(code_, 0) << d.code << " " << name;
                EXPECT_NEAR(got, want, 1e-12 * std::fabs(want)) << d.code << " " << name;
            }
            ++compared;
        }
    }
    // One term per range, in the order of the table, 85 in all. Without this count a range that
    // matched no code would pass unnoticed; a code added inside a range must raise its term.
    EXPECT_EQ(compared, 4 + 12 + 22 + 9 + 10 + 5 + 10 + 9 + 4);
}

}  // namespace
}  // namespace veltrix
