#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "ancillary/ancillary.h"

#include "density/rootfind.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

constexpr int kE = 5, kH = 8, kP = 16, kS = 19;

class RootFindTest : public testing::LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        resetRootfind();
        ASSERT_LE(testing::loadPureFluid("R134A"), 0);
    }
    void TearDown() override {
        resetRootfind();
        LibTest::TearDown();
    }
    // tvar 1 solves for t at fixed d, tvar 0 for d at fixed t.
    int find(std::string_view code, int iprop, double target, int nderiv, int tvar, int start, int xform, int fform,
             double& t, double& d) {
        ROOTFIND(code, iprop, 0, target, z, 0, nderiv, tvar, start, xform, fform, t, d, value, err, msg);
        return err;
    }
    double h(double t, double d) {
        double p = 0, e = 0, hh = 0, s = 0, g = 0;
        PEHSG(t, d, z, p, e, hh, s, g);
        return hh;
    }
    double z[kMaxComp + 1] = {0, 1};
    double value = 0;
    int err = -1;
    std::string msg;
};

TEST_F(RootFindTest, DensityFromPressureOnEitherSide) {
    // States of the reference table (T, P, D).
    struct Case {
        double t, p, d, start;
    };
    for (const Case& c : {Case{318.0, 1000.0, 0.4645141211664418, 0.4}, Case{302.5, 1570.0, 11.714863404134242, 11.5},
                          Case{408.0, 3580.0, 1.4370321072608416, 1.0}}) {
        SCOPED_TRACE(c.t);
        double t = c.t, d = c.start;
        EXPECT_EQ(find(" ", kP, c.p, 0, 0, 0, 0, 0, t, d), 0);
        EXPECT_EQ(t, c.t);
        EXPECT_NEAR(d, c.d, 2e-5 * c.d);
        EXPECT_NEAR(value, c.p, 1e-6 * c.p);
    }
}

TEST_F(RootFindTest, TemperatureOrDensityFromEnergyProperties) {
    const double d0 = 0.4645141211664418;
    double p = 0, e = 0, hh = 0, s = 0, g = 0;
    PEHSG(340, d0, z, p, e, hh, s, g);
    struct Case {
        int iprop, tvar;
        double target, t, d;
    };
    for (const Case& c : {Case{kH, 1, hh, 330, d0}, Case{kE, 1, e, 360, d0}, Case{kS, 1, s, 325, d0},
                          Case{kH, 0, hh, 340, 0.4}, Case{kS, 0, s, 340, 0.55}}) {
        SCOPED_TRACE(::testing::Message() << c.iprop << " tvar " << c.tvar);
        double t = c.t, d = c.d;
        EXPECT_EQ(find(" ", c.iprop, c.target, 0, c.tvar, 0, 0, 0, t, d), 0);
        EXPECT_NEAR(t, 340, 1e-6);
        EXPECT_NEAR(d, d0, 1e-8);
    }
}

TEST_F(RootFindTest, DerivativeTargets) {
    // dP/dD at fixed T on the vapour side.
    double dpdd = 0;
    DPDRHO(318, 0.3, z, dpdd);
    double t = 318, d = 0.35;
    EXPECT_EQ(find("D1", 0, dpdd, 0, 0, 0, 0, 0, t, d), 0);
    EXPECT_NEAR(d, 0.3, 1e-7);
    // dH/dD at fixed T by central differences of the enthalpy.
    const double slope = (h(340, 0.3 + 1e-3) - h(340, 0.3 - 1e-3)) / 2e-3;
    t = 340;
    d = 0.2;
    EXPECT_EQ(find(" ", kH, slope, 1, 0, 0, 0, 0, t, d), 0);
    EXPECT_NEAR(d, 0.3, 1e-6);
    EXPECT_NEAR(value, h(340, d),
                1e-3);  // the property itself (before the last step), not its slope
}

TEST_F(RootFindTest, AncillaryInversions) {
    const double tc = FLUIDK.tcrit[1];
    double ps = 0, dl = 0, dv = 0;
    int e = 0;
    std::string m;
    PSATK(1, 260, ps, e, m);
    DLSATK(1, 260, dl, e, m);
    DVSATK(1, 260, dv, e, m);
    struct Case {
        const char* code;
        double target;
        int start, xform, fform;
    };
    for (const Case& c :
         {Case{"PVA", ps, 1, 2, 1}, Case{"PLA", ps, 1, 2, 1}, Case{"DLA", dl, 11, 0, 0}, Case{"DVA", dv, 12, 2, 1}}) {
        SCOPED_TRACE(c.code);
        double t = 0.8 * tc, d = 0;
        EXPECT_EQ(find(c.code, 0, c.target, 0, 1, c.start, c.xform, c.fform, t, d), 0);
        EXPECT_NEAR(t, 260, 1e-6);
    }
    // Saturated-liquid enthalpy: the density found is written back.
    const double hl = h(260, dl);
    double t = 0.8 * tc, d = 0;
    EXPECT_EQ(find("HLA", kH, hl, 0, 1, 21, 0, 0, t, d), 0);
    EXPECT_NEAR(t, 260, 1e-6);
    EXPECT_NEAR(d, dl, 1e-9);
}

TEST_F(RootFindTest, UnknownCodeIsRefusedAtOnce) {
    // Whatever value and state the caller passes, the search does not start.
    for (const char* bad : {"XYZ", "Q"}) {
        SCOPED_TRACE(bad);
        double t = 280, d = 1;
        value = 5;
        EXPECT_EQ(find(bad, 0, 5, 0, 1, 0, 0, 0, t, d), 601);
        EXPECT_EQ(rtrim(msg), std::string("[ROOTFIND error 601] Invalid input: ") + bad);
        EXPECT_EQ(t, 280);
        EXPECT_EQ(d, 1);
    }
}

TEST_F(RootFindTest, UnreachableTargetFails) {
    // dP/dD is positive at every density above Tc; densities above 100 mol/L never count.
    double t = 400, d = 5;
    EXPECT_EQ(find("D1", 0, -100, 0, 0, 0, 0, 0, t, d), 151);
    EXPECT_EQ(t, 400);  // the fixed temperature is not reset
}

}  // namespace
}  // namespace veltrix
