// Moist-air and deposit-layer properties, the psychrometric searches and their search step.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "air/moistair.h"

#include "simulator/sim_fixture.h"

using namespace frimo;

namespace {

constexpr double kP = 101.325;

TEST(MoistAirProps, SaturationPressureOfWater) {
    struct Case {
        double celsius, kpa;
    };
    // Published saturation pressures over water, and over ice below freezing.
    const Case cases[] = {{0, 0.6112},  {10, 1.2282}, {20, 2.3392},  {30, 4.2467},
                          {40, 7.3844}, {50, 12.352}, {-20, 0.10326}};
    for (const Case& k : cases) EXPECT_NEAR(PWSAT(273.15 + k.celsius), k.kpa, 1e-3 * k.kpa) << k.celsius << " C";
    // 273.15 K takes the water branch, just below it the ice branch; they meet at 0.611 kPa.
    const double water = PWSAT(273.15), ice = PWSAT(std::nextafter(273.15, 0.0));
    EXPECT_NEAR(water, 0.611, 1e-3);
    EXPECT_NEAR(ice, 0.611, 1e-3);
    EXPECT_NE(water, ice);
    EXPECT_NEAR(ice, water, 1e-3 * water);
}

TEST(MoistAirProps, HumidityAndTransportProperties) {
    double rh = 0.5, w = -1, cp = 0, r = 0, mu = 0, k = 0;
    AIRPRP(1, 293.15, kP, rh, w, cp, r, mu, k);
    EXPECT_NEAR(w, 0.0072624, 1e-7);
    double rhBack = -1;
    AIRPRP(2, 293.15, kP, rhBack, w, cp, r, mu, k);
    EXPECT_NEAR(rhBack, 0.5, 1e-12);

    rh = 1e-5;  // not above the threshold: dry
    AIRPRP(1, 293.15, kP, rh, w, cp, r, mu, k);
    EXPECT_EQ(w, 0.0);

    // Dry air at 273.15 K (the fits at 492 R): near the handbook values.
    rh = 0.7;
    w = 0;
    AIRPRP(3, 273.15, kP, rh, w, cp, r, mu, k);
    EXPECT_EQ(rh, 0.7);  // left alone
    EXPECT_NEAR(cp, 1.0022, 1e-4);
    EXPECT_NEAR(r, 0.28697, 1e-5);
    EXPECT_NEAR(mu, 1.736e-5, 1e-8);
    EXPECT_NEAR(k, 2.413e-5, 1e-8);
    // Water vapour raises the specific heat and the gas constant.
    w = 0.01;
    double cpw = 0, rw = 0;
    AIRPRP(3, 273.15, kP, rh, w, cpw, rw, mu, k);
    EXPECT_GT(cpw, cp);
    EXPECT_GT(rw, r);
}

TEST(MoistAirProps, DepositLayer) {
    double rho = 0, k = 0, mu = 0, hlat = 0, cp = 0;
    // 273.15 K is frost: heat of sublimation, a layer that does not flow.
    WATPRP(273.15, 268.15, 2.0, 0.003, rho, k, mu, hlat, cp);
    EXPECT_NEAR(hlat, 2835.394, 1e-9);
    EXPECT_NEAR(cp, 1.925928, 1e-12);
    EXPECT_NEAR(mu / (1e25 * 0.0004133789), 1.0, 1e-12);
    // Just above it, water near its handbook values.
    WATPRP(273.16, 268.15, 2.0, 0.003, rho, k, mu, hlat, cp);
    EXPECT_NEAR(rho, 999.33, 0.01);
    EXPECT_NEAR(k, 5.5165e-4, 1e-8);
    EXPECT_NEAR(mu, 1.8331e-3, 1e-7);
    EXPECT_NEAR(hlat, 2502.03, 0.01);
    EXPECT_EQ(cp, 4.1868);
    // Frost density follows the wall under the layer, the air velocity and its humidity.
    WATPRP(263.15, 258.15, 2.0, 0.003, rho, k, mu, hlat, cp);
    EXPECT_NEAR(rho, 232.119, 1e-3);
    EXPECT_NEAR(k, 1.45663e-4, 1e-9);
}

class MoistAirSearch : public ::testing::Test {
protected:
    simtest::Console con;  // the searches may halt for the console
};

TEST_F(MoistAirSearch, PsychrometricStateFromEachInput) {
    const double t = 303.15, w30 = 0.0133114, tdp30 = 291.5966, twb30 = 295.1543;
    struct Case {
        int mode;
        double rh, w, tdp, twb;  // inputs where the mode reads them
    };
    const Case cases[] = {{1, 0.5, 0, 0, 0}, {2, 0, w30, 0, 0}, {3, 0, 0, tdp30, 0}, {4, 0, 0, 0, twb30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        double rh = c.rh, w = c.w, tdp = c.tdp, twb = c.twb, cp = 0, r = 0, mu = 0, k = 0;
        PSYSTA(c.mode, t, kP, rh, w, tdp, twb, cp, r, mu, k);
        EXPECT_NEAR(rh, 0.5, 2e-4);
        EXPECT_NEAR(w, w30, 5e-6);
        EXPECT_NEAR(tdp, tdp30, 0.01);
        EXPECT_NEAR(twb, twb30, 0.01);
        double rh2 = rh, w2 = w, cp2 = 0, r2 = 0, mu2 = 0, k2 = 0;
        AIRPRP(3, t, kP, rh2, w2, cp2, r2, mu2, k2);
        EXPECT_EQ(cp, cp2);
    }
    EXPECT_NEAR(TWBULB(kP, t, w30), twb30, 0.01);
    EXPECT_NEAR(TDEWPT(t, PWSAT(tdp30)), tdp30, 0.01);
}

TEST_F(MoistAirSearch, SearchStep) {
    struct Step {
        int count;
        double x, y;
        double next;
        bool konv, bracket;
        const char* console;
    };
    // Limits 0 and 1000, first step 10, tolerance 0.5.
    const Step steps[] = {
        {1, 100, -5, 90, true, false, ""},
        {2, 90, 3, 93.75, true, false, ""},
        {3, 93.75, 3, 93.75 + static_cast<double>(0.3f) * 3.75, true, false,
         " ITER2M, Y(2) - Y(1) =  0.0\n DIVSION BY ZERO ERROR***\n"},
        {4, 94.875, 3, -1, false, false,
         " ITER2M, Y(2) - Y(1) =  0.0\n DIVSION BY ZERO ERROR***\n  OUT OF ITER2M, KONV=.FALSE.\n"},
        {1, 990, 2, 999.75, true, false, ""},     // clamped below the upper limit
        {2, 999.75, 1, 999.75, true, false, ""},  // secant to 1009.5, clamped
        {1, 90, -1, 80, true, false, ""},
        {2, 90.2, 1, 90.1, true, false, ""},
        {3, 90.1, 0.5, 90.1, true, true, ""},  // the bracket 90..90.2 lies inside the tolerance
        {4, 90.1, 0.5, 90.1, true, true, ""},  // answered again before anything else
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "count " << s.count << " x " << s.x);
        con.out.str("");
        double next = -1;
        bool konv = true, bracket = false;
        ITER2M(s.count, 10, 0, 1000, s.x, s.y, 0.5, next, konv, bracket);
        EXPECT_NEAR(next, s.next, 1e-9);
        EXPECT_EQ(konv, s.konv);
        EXPECT_EQ(bracket, s.bracket);
        EXPECT_EQ(con.out.str(), s.console);
    }
}

}  // namespace
