// Heating values of blends and the enthalpy table of water and the combustion gases.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/fldinfo.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {
namespace {

class Heating : public LibTest {
protected:
    static int setup(const std::vector<std::string>& fluids) { return setupBundled(fluids); }
    struct Hv {
        double g = 0, n = 0;
        int code = -1;
        std::string msg;
    };
    static Hv heat(double t, const double* x) {
        Hv h;
        HEAT(t, 0, x, h.g, h.n, h.code, h.msg);
        return h;
    }
};

// Enthalpy differences over 1 K against tabulated heat capacities (ideal gases at 300 K:
// JANAF tables; liquid water at 298.15 K: IAPWS-95), and the absolute values at 298.15 K.
TEST(SpeciesTable, HeatCapacitiesAndAbsoluteEnthalpies) {
    struct Case {
        int k;
        double t, cp, tol;
    } cases[] = {{0, 298.15, 75.33, 0.05}, {1, 300, 33.60, 0.02}, {2, 300, 29.39, 0.02},
                 {3, 300, 37.22, 0.02},    {4, 300, 29.12, 0.02}, {5, 300, 39.88, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_NEAR(SPECIESH(c.k, c.t + 0.5, c.t - 0.5), c.cp, c.tol);
    }
    // H(298.15 K) - H(0 K) of oxygen and nitrogen (JANAF: 8.680 and 8.670 kJ/mol).
    EXPECT_NEAR(SPECIESH(2, 298.15, -1), 8680, 1);
    EXPECT_NEAR(SPECIESH(4, 298.15, -1), 8670, 1);
    // Liquid water from its triple point; no liquid above the critical temperature.
    EXPECT_NEAR(SPECIESH(0, 273.16, -1), 0.01, 0.01);
    EXPECT_EQ(SPECIESH(0, 700, 300), 0);
    EXPECT_EQ(SPECIESH(0, 300, 700), 0);
    EXPECT_EQ(SPECIESH(6, 300, 200), 0);
}

// A blend's heating values are the mole-fraction sums of its components' values.
TEST_F(Heating, BlendIsTheMoleFractionSum) {
    ASSERT_LE(setup({"PROPANE", "ISOBUTAN"}), 0);
    const double x[kMaxComp + 1] = {0, 0.3, 0.7};
    const double p1[kMaxComp + 1] = {0, 1, 0}, p2[kMaxComp + 1] = {0, 0, 1};
    for (double t : {298.15, 350.0, 700.0}) {
        SCOPED_TRACE(t);
        const Hv b = heat(t, x), a = heat(t, p1), c = heat(t, p2);
        ASSERT_EQ(b.code, 0) << b.msg;
        EXPECT_NEAR(b.g, 0.3 * a.g + 0.7 * c.g, 1e-6 * b.g);
        EXPECT_NEAR(b.n, 0.3 * a.n + 0.7 * c.n, 1e-6 * b.n);
        if (t == 298.15) {
            EXPECT_NEAR(b.g, 0.3 * 2219170 + 0.7 * 2868200, 1e-6);
        }
        if (t == 700) {
            // No liquid water above its critical temperature: isobutane's five water molecules
            // leave with the vapour's absolute enthalpy.
            EXPECT_NEAR(c.n - c.g, -5 * SPECIESH(1, 700, -1), 1e-6);
        }
    }
    double hf = 0;
    int code = -1;
    std::string msg;
    HEATFRM(298.15, 0, x, hf, code, msg);
    EXPECT_EQ(code, 0);
    // Carbon to carbon dioxide and hydrogen to liquid water, weighted: about -125.9 kJ/mol.
    EXPECT_NEAR(hf, 0.3 * (2219170 - 3 * 393511 - 8 * 142915) + 0.7 * (2868200 - 4 * 393511 - 10 * 142915), 1e-6);
}

// Methane by its gross heat of combustion (ISO 6976: 890.63 kJ/mol) in place of propane's: at
// 298.15 K the equation of state does not enter.
TEST_F(Heating, MethaneAtTheReferenceTemperature) {
    ASSERT_LE(setup({"PROPANE"}), 0);
    FLDINFO.hcombust[1] = 890630;
    FLDINFO.hformula[1] = fixlen("CH4");
    const double x[kMaxComp + 1] = {0, 1};
    const Hv h = heat(298.15, x);
    ASSERT_EQ(h.code, 0) << h.msg;
    EXPECT_NEAR(h.g, 890630, 1e-6);
    EXPECT_NEAR(h.g - h.n, 2 * 44014, 2 * 5);
    double hf = 0;
    int code = -1;
    std::string msg;
    HEATFRM(298.15, 0, x, hf, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(hf, 890630 - 393511 - 4 * 142915, 1e-6);
    EXPECT_NEAR(hf, -74.5e3, 100);
}

// A component without a heating value spoils the blend only when present.
TEST_F(Heating, MissingValueOfAnAbsentComponentIsSkipped) {
    ASSERT_LE(setup({"PROPANE", "ISOBUTAN", "R134A"}), 0);
    const double absent[kMaxComp + 1] = {0, 0.5, 0.5, 0};
    const Hv ok = heat(300, absent);
    EXPECT_EQ(ok.code, 0) << ok.msg;
    EXPECT_GT(ok.g, 0);
    const double present[kMaxComp + 1] = {0, 0.5, 0.3, 0.2};
    const Hv bad = heat(300, present);
    EXPECT_EQ(bad.code, 662);
    EXPECT_EQ(bad.g, 0);
    EXPECT_EQ(bad.n, 0);
    EXPECT_NE(bad.msg.find("[HEAT error 662] Heating values are not available for all species "
                           "in the mixture."),
              std::string::npos)
        << bad.msg;
    // Ammonia's nitrogen has no heat of formation here.
    ASSERT_LE(setup({"AMMONIA"}), 0);
    const double x[kMaxComp + 1] = {0, 1};
    double hf = 0;
    int code = -1;
    std::string msg;
    HEATFRM(298.15, 0, x, hf, code, msg);
    EXPECT_EQ(code, 662);
    EXPECT_EQ(hf, -9999990);
    EXPECT_NE(msg.find("[HEATFRM error 662]"), std::string::npos) << msg;
}

}  // namespace
}  // namespace veltrix::testing
