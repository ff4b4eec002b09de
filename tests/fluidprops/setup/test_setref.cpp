#include "core/libflags.h"

#include "eos/tdprops.h"

#include "fluidprops/setup/setup_fixture.h"

namespace veltrix {
namespace {

using testing::SetupTest;

class Setref : public SetupTest {
protected:
    void load(const std::string& fluid, const std::vector<std::string>& defaultLines) {
        useScratch();
        copyWithDefault(fluid, defaultLines);
        ASSERT_EQ(setup({fluid}, "NA"), 0) << msg();
    }
    void call(std::string_view code, double h0 = 0, double s0 = 0, double t0 = 0, double p0 = 0) {
        SETREF(code, 1, x_.data(), h0, s0, t0, p0, code_, msg_);
    }
    static void idealGas(double t, double d, double& h, double& s) {
        const auto x = pure(1);
        double p = 0, e = 0, cv = 0, cp = 0, w = 0, a = 0, g = 0;
        IGPROPS(t, d, x.data(), p, e, h, s, cv, cp, w, a, g);
    }
    std::array<double, kMaxComp + 1> x_ = pure(1);
};

TEST_F(Setref, QueryChangesNothing) {
    ASSERT_EQ(setup({"R134A"}, "NA"), 0) << msg();
    const RefstateArea before = REFSTATE;
    SETUPSTATUS.setupstat = -1;
    call("???");
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(msg(), "IIR");
    EXPECT_EQ(REFSTATE.ldone, before.ldone);
    EXPECT_EQ(REFSTATE.refstat, before.refstat);
    EXPECT_EQ(REFSTATE.tref, before.tref);
    EXPECT_EQ(LASTSETUP.refcode, "NA ");
    EXPECT_EQ(SETUPSTATUS.setupstat, -1);
}

// The ideal gas at the caller's point takes the caller's values; "NA" takes the offsets away.
TEST_F(Setref, IdealGasPointThenNone) {
    load("R134A", {"IIR"});
    call("ot0", 1500.0, 12.0, 280.0, 50.0);
    ASSERT_EQ(code_, 0) << msg();
    EXPECT_EQ(REFSTATE.refstat, -1);
    EXPECT_EQ(REFSTATE.hrefcode[1], "OT0");
    const double d0 = 50.0 / (FLUIDK.reos[1] * 280.0);
    EXPECT_NEAR(REFSTATE.dref[1], d0, 1e-15);
    double h = 0, s = 0;
    idealGas(280.0, d0, h, s);
    EXPECT_NEAR(h, 1500.0, 1e-7);
    EXPECT_NEAR(s, 12.0, 1e-9);

    call("NA");
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(REFSTATE.hoff[1], 0);
    EXPECT_EQ(REFSTATE.soff[1], 0);
    EXPECT_EQ(LASTSETUP.refcode, "NA ");
}

// A call that repeats the last one is skipped; new values for an "OT" code are not.
TEST_F(Setref, RepeatedCallIsSkipped) {
    load("R134A", {"IIR"});
    call("OT0", 1500.0, 12.0, 280.0, 50.0);
    ASSERT_EQ(code_, 0) << msg();
    const double hoff = REFSTATE.hoff[1];
    REFSTATE.hoff[1] = 12345;  // a skipped call leaves this alone
    call("OT0", 1500.0, 12.0, 280.0, 50.0);
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(REFSTATE.hoff[1], 12345);
    call("OT0", 1600.0, 12.0, 280.0, 50.0);
    EXPECT_NEAR(REFSTATE.hoff[1], hoff - 100.0, 1e-8);
    // A blank code repeats the last code.
    REFSTATE.hoff[1] = 12345;
    call("", 1600.0, 12.0, 280.0, 50.0);
    EXPECT_EQ(REFSTATE.hoff[1], 12345);
}

// A reference point the equation cannot reach falls back to the file's default.
TEST_F(Setref, UnreachablePointUsesFileDefault) {
    load("R32", {"ZRF"});
    FLUIDK.tmeos[1] = 280;
    call("IIR");
    EXPECT_EQ(code_, 22);
    EXPECT_EQ(msg(),
              "[SETUP warning 22] Minimum temperature for component 1 is greater than IIR "
              "reference temperature: Tmin = 280.000 K, Tref = 273.15 K; will use default: ZRF");
    EXPECT_EQ(REFSTATE.refstat, 22);
    EXPECT_EQ(REFSTATE.hrefcode[1], "ZRF");
    EXPECT_EQ(REFSTATE.tref[1], 298.15);
    EXPECT_EQ(REFSTATE.dref[1], 0.001);
    EXPECT_EQ(LASTSETUP.refcode, "IIR");

    // An unknown code also takes the default, with a warning.
    call("XYZ");
    EXPECT_EQ(code_, -29);
    EXPECT_EQ(msg(),
              "[SETREF warning -29] Reference state not found, default reference state will "
              "be used.");
    EXPECT_EQ(REFSTATE.hrefcode[1], "ZRF");
}

TEST_F(Setref, SkipSwitchLeavesReferenceAlone) {
    load("R134A", {"IIR"});
    LIBFLAGS.lskipref = -1;
    call("OT0", 1500.0, 12.0, 280.0, 50.0);
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(REFSTATE.hoff[1], 0);
    EXPECT_EQ(LASTSETUP.refcode, "NA ");
}

}  // namespace
}  // namespace veltrix
