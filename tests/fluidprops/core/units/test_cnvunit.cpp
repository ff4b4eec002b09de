#include <cmath>

#include <gtest/gtest.h>

#include "units_fixture.h"

namespace veltrix {
namespace {

using testing::UnitsTest;

class Cnvunit : public UnitsTest {
protected:
    double cnv(double v, int sys, int kind, int len = 255) {
        return CNVUNIT(v, sys, kind, z_.data(), unit_, len, code_, msg_);
    }
};

TEST_F(Cnvunit, Examples) {
    EXPECT_NEAR(cnv(300, 3, 1), 26.85, 1e-12);
    EXPECT_EQ(trimmed(unit_), "C");
    EXPECT_NEAR(cnv(26.85, -3, 1), 300, 1e-12);
    EXPECT_NEAR(cnv(101.325, 1, 162), 0, 1e-12);
    EXPECT_NEAR(cnv(0, -1, 162), 101.325, 1e-12);
    EXPECT_DOUBLE_EQ(cnv(10, 2, 204), 440);
    molarMass(20);
    EXPECT_DOUBLE_EQ(cnv(0.1, -2, 254), 0.5);
    EXPECT_DOUBLE_EQ(cnv(0.5, 2, 254), 0.1);
    EXPECT_EQ(cnv(0, 1, 251), 1e20);
    // Kind 5 (internal energy) takes the energy unit of kind 6.
    EXPECT_DOUBLE_EQ(cnv(2000, 2, 5), 100);
    EXPECT_EQ(trimmed(unit_), "kJ/kg");
    EXPECT_EQ(code_, 0);
    // The DEFAULT units are the internal ones; a specific volume becomes the density.
    for (int kind : {1, 2, 3, 6, 7, 9, 10, 11, 12, 14, 17}) EXPECT_EQ(cnv(1.25, 0, kind), 1.25) << kind;
    EXPECT_DOUBLE_EQ(cnv(1.25, 0, 4), 0.8);
}

// Every code of the tables converts into internal units and back to the same value, and so
// does every kind of every system that has a unit for it.
TEST_F(Cnvunit, EveryCodeAndKindRoundTrips) {
    auto roundTrip = [this](int sys, int kind) {
        for (double x : {2.5, 400.0, -17.0}) {
            const double in = cnv(x, -sys, kind);
            ASSERT_EQ(code_, 0) << sys << " " << kind;
            const double back = cnv(in, sys, kind);
            EXPECT_NEAR(back, x, 1e-12 * std::fabs(x)) << sys << " " << kind << " " << x;
        }
    };
    for (const units::UnitCodeDef& d : units::unitCodeDefs()) roundTrip(2, d.code);
    for (int sys = 1; sys <= 30; ++sys)
        for (int kind = 1; kind <= kUnitKinds; ++kind)
            if (unitCode(sys, kind) != 0) roundTrip(sys, kind);
}

TEST_F(Cnvunit, UnavailableUnits) {
    struct Case {
        int sys, kind, code;
    } cases[] = {{41, 1, 610},  {-41, 1, 610}, {2, 45, 610}, {2, 1001, 610}, {35, 1, 610},
                 {-35, 3, 610}, {2, 15, 610},  {2, 150, 0},  {2, 100, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(cnv(123.0, c.sys, c.kind), 123.0) << c.sys << " " << c.kind;
        EXPECT_EQ(code_, c.code) << c.sys << " " << c.kind;
        EXPECT_TRUE(isblank(unit_));
    }
    cnv(1, 41, 1);
    EXPECT_EQ(trimmed(msg_),
              "[UNITCONV error 610] Requested unit is not available or array indices are out of "
              "bounds.");
}

TEST_F(Cnvunit, UnitTextTakesTheCallersLength) {
    cnv(1, 2, 3, 3);
    EXPECT_EQ(unit_, "kg/");
    cnv(1, 2, 3, 0);
    EXPECT_EQ(unit_, "");
    cnv(1, 2, 3, 25);
    EXPECT_EQ(unit_, "kg/m^3" + std::string(19, ' '));
}

class Cnvgage : public UnitsTest {
protected:
    double gage(int sys, int dim, double v, int flag = -1) {
        double out = 0;
        CNVGAGE(sys, dim, flag, 0, z_.data(), label_, 255, v, out, unit_, 255, code_, msg_);
        return out;
    }
    std::string label_ = "X";
};

TEST_F(Cnvgage, UnitTexts) {
    struct Case {
        int sys, dim;
        const char* text;
    } cases[] = {
        {2, 1009, "(kJ/kg)/K"},
        {2, 19, "MPa/K"},
        {2, 90, "1/MPa"},
        {2, 199, "(kg/m^3)/[MPa*K]"},
        {2, 1909, "(kJ/kg)*(m^3/kg)/K"},
        {3, 1, "C"},
        {3, 19, "MPa/K"},
        {5, 1009, "(Btu/lbm)/R"},
        {2, 1000, "kJ/kg"},
        {2, 100, "kg/m^3"},
        {2, 900, "m^3/kg"},
        {2, 0, "-"},
        {2, 600, "(m^3/kg)^4"},
        {2, 708, "(m^3/kg)^3/K^2"},
        {2, 18, "MPa/K^2"},
        {0, 1009, "(J/mol)/K"},
        {2, -10, ""},
    };
    for (const Case& c : cases) {
        gage(c.sys, c.dim, 1.0);
        EXPECT_EQ(trimmed(unit_), c.text) << c.sys << " " << c.dim;
        EXPECT_EQ(code_, 0);
    }
}

TEST_F(Cnvgage, Values) {
    struct Case {
        int sys, dim;
        double in, out;
    } cases[] = {
        {3, 1, 300, 26.85},
        {5, 1, 300, (300 - 273.15) / 0.5555555555555556 + 32},
        {2, 100, 10, 440},
        {2, 1009, 88, 2},
        {2, 10, 101.325, 0.101325},
        {2, 900, 0.5, 0.5 / 44},
        {2, 19, 2000, 2},
        {2, -10, 12, 12},
        {10, -10, 1000, 1},
        {2, -11, 0.1, 100},
        {20, -14, 44, 0.044},
        {2, 1, -9999990, -9999990},
        {2, -10, -9999950, -9999950},
        {3, 19, 3, 0.003},  // a temperature difference in C is one in K
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(gage(c.sys, c.dim, c.in), c.out, 1e-12 * std::fabs(c.out) + 1e-13) << c.sys << " " << c.dim;
        EXPECT_EQ(code_, 0);
    }
}

// A gauge pressure unit counts as gauge only for the pressure itself.
TEST_F(Cnvgage, GaugePressure) {
    UNITTABLES.UNITCODES[11 * kUnitKinds + 1] = 162;
    EXPECT_NEAR(gage(11, 10, 101.325, 1), 0, 1e-12);
    EXPECT_EQ(trimmed(unit_), "psig");
    EXPECT_NEAR(gage(11, 90, 1.0, 1), 6.894757293168362, 1e-12);
    EXPECT_EQ(trimmed(unit_), "1/psia");
}

TEST_F(Cnvgage, Labels) {
    struct Case {
        std::string name;
        int len, index;
        const char* label;
    } cases[] = {
        {"S", 255, 0, "S {(kJ/kg)/K}"},
        {"S", 255, 3, "S(3) {(kJ/kg)/K}"},
        {"S", 255, 123, "S(23) {(kJ/kg)/K}"},
        {"S", 255, 105, "S(05) {(kJ/kg)/K}"},
        {"S", 8, 0, "S {(kJ/k"},
        {std::string(50, 'N'), 50, 0, " {(kJ/kg)/K}"},
    };
    for (const Case& c : cases) {
        std::string label = c.name;
        double out = 0;
        CNVGAGE(2, 1009, 1, c.index, z_.data(), label, c.len, 1.0, out, unit_, 255, code_, msg_);
        EXPECT_EQ(label.size(), static_cast<std::size_t>(c.len));
        EXPECT_EQ(trimmed(label), c.label) << c.name << " " << c.index;
    }
    // Direct kinds take the table text; the unit field has the caller's length.
    std::string label = "ETA";
    double out = 0;
    CNVGAGE(10, -10, 1, 0, z_.data(), label, 30, 2000, out, unit_, 4, code_, msg_);
    EXPECT_EQ(trimmed(label), "ETA {cpoise}");
    EXPECT_EQ(unit_, "cpoi");
    EXPECT_DOUBLE_EQ(out, 2);
}

// Systems without units report 610 and leave the value as it is: no temperature rule of
// another row reaches a viscosity.
TEST_F(Cnvgage, SystemsWithoutUnits) {
    for (int dim : {-10, -9, -11, 1009, 1, 0}) {
        EXPECT_EQ(gage(35, dim, 50), 50) << dim;
        EXPECT_EQ(code_, 610) << dim;
    }
    EXPECT_EQ(gage(41, 1, 50), 50);
    EXPECT_EQ(code_, 610);
}

// The tables are filled on first use when no setup has run.
TEST_F(Cnvgage, FillsEmptyTables) {
    UNITTABLES = {};
    EXPECT_DOUBLE_EQ(gage(2, 100, 10), 440);
    EXPECT_EQ(unitCode(0, 1), 101);
}

}  // namespace
}  // namespace veltrix
