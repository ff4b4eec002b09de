#include <string>

#include <gtest/gtest.h>

#include "core/bncpairs.h"
#include "core/libflags.h"
#include "core/trnlims.h"

#include "fluidfile/ancblock.h"

#include "limits/ranges.h"

#include "setup/flags.h"

#include "fluidprops/saturation/ranges/ranges_fixture.h"

namespace veltrix {
namespace {

class Ranges : public testing::RangesTest {
protected:
    void SetUp() override {
        RangesTest::SetUp();
        MIXSEL.numcomp = 1;
        setSlot(1, 85.525, 500, 20, 50000);
        z[1] = 1;
    }
    int check(std::string_view code, double t, double d, double p) {
        int e = 0;
        RANGECHK(code, t, d, p, z, tmin, tmax, dmax, pmax, e, msg);
        return e;
    }
    double z[kMaxComp + 1] = {};
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    std::string msg;
};

TEST_F(Ranges, PureFluidStatesAgainstEachLimit) {
    const std::string head = "One or more inputs are out of range; ";
    struct Case {
        double t, d, p;
        int code;
        std::string text;  // empty: blank
    } cases[] = {
        {85.52, 10, 100, 0, ""},  // within 0.01 K of Tmin
        {85.50, 10, 100, 1,
         head + "Temperature below triple-point or minimum temperature: T = 85.5000 K, Tmin = 85.5250 K."},
        {-1, 10, 100, 0, ""},  // -1 is the "no temperature" input
        {500.02, 10, 100, -1, head + "Temperature above upper limit: T = 500.020 K, Tmax = 500.000 K."},
        {750.02, 10, 100, 1, head + "Temperature above 1.5x(upper limit): T = 750.020 K, Tmax = 500.000 K."},
        {300, 20 + 2e-6, 100, 2, head + "Density above upper limit: D = 20.0000 mol/L, Dmax = 20.0000 mol/L."},
        {300, 20 + 0.5e-6, 100, 0, ""},
        {300, -0.5, 100, 2, head + "Density below zero: D = -0.500000 mol/L."},
        {300, 10, 100000.02, 4, head + "Pressure above 2x(upper limit): P = 100.000 MPa, Pmax = 50.0000 MPa."},
        {300, 10, 50000.02, -4, head + "Pressure above upper limit: P = 50.0000 MPa, Pmax = 50.0000 MPa."},
        {300, 10, -1000, 4, head + "Pressure below zero: P = -1.00000 MPa."},
        // A temperature warning with a pressure error is an error; two warnings stay a warning.
        {500.02, 10, 100000.02, 5,
         head + "Temperature above upper limit: T = 500.020 K, Tmax = 500.000 K; Pressure above "
                "2x(upper limit): P = 100.000 MPa, Pmax = 50.0000 MPa."},
        {500.02, 10, 50000.02, -5,
         head + "Temperature above upper limit: T = 500.020 K, Tmax = 500.000 K; Pressure above "
                "upper limit: P = 50.0000 MPa, Pmax = 50.0000 MPa."},
        {85.5, -1, -1, 7,
         head + "Temperature below triple-point or minimum temperature: T = 85.5000 K, Tmin = "
                "85.5250 K; Density below zero: D = -1.00000 mol/L; Pressure below zero: P = "
                "-0.100000E-02 MPa."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check("EOS", c.t, c.d, c.p), c.code) << c.t << " " << c.d << " " << c.p;
        EXPECT_EQ(text(msg), c.text) << c.t << " " << c.d << " " << c.p;
    }
    EXPECT_EQ(tmin, 85.525);
    EXPECT_EQ(tmax, 500);
    EXPECT_EQ(dmax, 20);
    EXPECT_EQ(pmax, 50000);
}

TEST_F(Ranges, IgnoreBoundsTurnsEveryResultIntoAWarning) {
    LIBFLAGS.lignorebnd = -1;
    EXPECT_EQ(check("EOS", 500.02, 10, 100000.02), -5);
    EXPECT_EQ(check("EOS", 500.02, 10, 50000.02), -5);
    EXPECT_EQ(check("EOS", 85.50, 10, 100), -1);
}

TEST_F(Ranges, SuppressedMessagesLeaveOnlyTheOpeningSentence) {
    ErrQuiet quiet;
    EXPECT_EQ(check("EOS", 85.50, 10, 100000.02), 5);
    EXPECT_EQ(text(msg), "One or more inputs are out of range.");
}

TEST_F(Ranges, CodeIsCutAtNulAndReadInUpperCase) {
    TRNLIMS.eta[1] = {100, 400, 15, 30000};
    EXPECT_EQ(check(std::string("eta\0xx", 6), 450, 10, 100), -1);
    EXPECT_EQ(tmax, 400);
    // Transport models by corresponding states take those limits.
    MODCODES.eta[1] = "ECS";
    TRNLIMS.ecs[1] = {90, 600, 18, 40000};
    EXPECT_EQ(check("ETA", 450, 10, 100), 0);
    EXPECT_EQ(tmin, 90);
}

TEST_F(Ranges, SurfaceTensionKind) {
    // Only an upper temperature: the reducing temperature when the model has terms.
    ANCCOEF.stn[1].n = 1;
    EXPECT_EQ(check("STN", 250, 0, 0), 0);
    EXPECT_EQ(tmin, 0);
    EXPECT_EQ(tmax, 300);
    ANCCOEF.stn[1].n = 0;
    EXPECT_EQ(check("STN", 250, 0, 0), 1);
    EXPECT_EQ(tmax, 0);
}

TEST_F(Ranges, WaterBelowItsTriplePointPressure) {
    // Water: the lowest EOS temperature is that of the ice lines; below the triple-point
    // pressure the triple point itself bounds the temperature, as a warning for surface tension.
    FLUIDK.ifluidid[1] = 1;
    FLUIDK.ttpn[1] = 273.16;
    FLUIDK.ptpn[1] = 0.611655;
    FLUIDK.dtpn[1] = 55.497;
    FLUIDK.dxeos[1] = 70;
    FLUIDK.pxeos[1] = 1e6;
    ANCCOEF.stn[1].n = 1;
    EXPECT_EQ(check("EOS", 300, 10, 100), 0);
    EXPECT_DOUBLE_EQ(tmin, 251.165);
    EXPECT_EQ(check("STN", 270, 0, 0), -1);
    EXPECT_EQ(check("EOS", 270, 0.001, 0.3), 1);
    // Liquid between the ice Ih and ice V lines at 260 K (138 and 403 MPa) passes; beyond
    // them it is solid.
    EXPECT_EQ(check("EOS", 260, 55.6, 200000), 0);
    EXPECT_EQ(check("EOS", 260, 55.6, 1000), 16);
    EXPECT_EQ(check("EOS", 260, 55.6, 500000), 16);
    EXPECT_EQ(text(msg), "One or more inputs are out of range; Inputs are within the solid phase.");
}

TEST_F(Ranges, PressureAboveTheMeltingLine) {
    MODCODES.mlt[1] = "ML1";
    AncEquation& q = ANCCOEF.mlt[1];
    q = {};
    q.tr = 85.525;
    q.xr = 1000;
    q.n1 = 1;
    q.ieqtype = 1;
    q.coef[1] = 1;
    q.expo[1] = 1;  // P = 1000 T/Tr kPa
    EXPECT_EQ(check("EOS", 90, 10, 1000), 0);
    EXPECT_EQ(check("EOS", 90, 10, 2000), 4);
    EXPECT_EQ(text(msg),
              "One or more inputs are out of range; Pressure above melting pressure: "
              "P = 2.00000 MPa, Pmelt = 1.05232 MPa.");
    // The melting line replaces the upper-limit result.
    EXPECT_EQ(check("EOS", 90, 10, 50000.02), 4);
    // Only the equation of state is bounded by it.
    EXPECT_EQ(check("TRP", 90, 10, 2000), 0);
}

class RangesMixture : public Ranges {
protected:
    void SetUp() override {
        Ranges::SetUp();
        MIXSEL.numcomp = 3;
        setSlot(2, 100, 500, 20, 50000);
        setSlot(3, 100, 500, 20, 50000);
        setSlot(1, 100, 500, 20, 50000);
        z[1] = 0.5;
        z[2] = 0.25;
        z[3] = 0.25;
    }
};

TEST_F(RangesMixture, LimitsAreMixedInReducedForm) {
    MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
    // Reducing values of the composition: 300 K and 1 mol/L without mixing rules.
    EXPECT_DOUBLE_EQ(tmin, 300.0 / 3 - 5);
    EXPECT_DOUBLE_EQ(tmax, 500);
    EXPECT_DOUBLE_EQ(dmax, 4);
    EXPECT_DOUBLE_EQ(pmax, 50000);
    // A component without a pressure limit makes every limit unusable.
    FLUIDK.pxeos[3] = 0;
    MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
    EXPECT_EQ(tmin, 300);
    EXPECT_EQ(tmax, 300);
    EXPECT_EQ(dmax, 0);
    EXPECT_EQ(pmax, 0);
    // The triple-point kind refills only the density work values.
    FLUIDK.pxeos[3] = 50000;
    MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
    FLUIDK.dtpn[1] = FLUIDK.dtpn[2] = FLUIDK.dtpn[3] = 10;
    MODLIMS("TRP", z, tmin, tmax, dmax, pmax);
    EXPECT_DOUBLE_EQ(dmax, 2);
    EXPECT_DOUBLE_EQ(tmin, 95);
}

// The triple-point kind's limits of a mixture are its own: whatever kind of limits was asked
// before (none, a transport model the fluids lack, the surface tension, the equation of state)
// shows nowhere in them.
TEST_F(RangesMixture, TriplePointLimitsIgnoreTheCallBefore) {
    FLUIDK.dtpn[1] = FLUIDK.dtpn[2] = FLUIDK.dtpn[3] = 10;
    for (const char* before : {"", "ETA", "STN", "EOS", "TCX", "TRP"}) {
        SCOPED_TRACE(before);
        if (*before != '\0') MODLIMS(before, z, tmin, tmax, dmax, pmax);
        MODLIMS("TRP", z, tmin, tmax, dmax, pmax);
        EXPECT_DOUBLE_EQ(tmin, 95);
        EXPECT_DOUBLE_EQ(tmax, 500);
        EXPECT_DOUBLE_EQ(dmax, 2);
        EXPECT_DOUBLE_EQ(pmax, 50000);
    }
}

TEST_F(RangesMixture, WaterAmmoniaFreezingLine) {
    MIXSEL.numcomp = 2;
    z[1] = 0.5;
    z[2] = 0.5;
    z[3] = 0;
    BNCPAIRS.ispecial = 2;
    MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
    EXPECT_DOUBLE_EQ(tmin, 193.549);
}

TEST_F(RangesMixture, CompositionOutOfRange) {
    z[3] = 0.2499;
    EXPECT_EQ(check("EOS", 300, 1, 100), 8);
    EXPECT_EQ(text(msg),
              "One or more inputs are out of range; Compositions out of range, xsum = "
              "0.999900 mol frac, x(i) =  0.5000000000 0.2500000000 0.2499000000");
    z[3] = 0.25;
    EXPECT_EQ(check("EOS", 300, 1, 100), 0);
    z[2] = -0.01;
    z[3] = 0.51;
    EXPECT_EQ(check("EOS", 300, 1, 100), 8);
}

TEST_F(RangesMixture, WideBoilingMixtureGetsALowerTemperatureLimit) {
    FLUIDK.tcrit[3] = 400;
    // Tmin 95 K is lowered once per component that has a later partner whose critical
    // temperature differs by more than 50 K: by 25 K each, the reducing temperature being
    // above 200 K.
    EXPECT_EQ(check("EOS", 46, 1, 100), 0);
    EXPECT_EQ(check("EOS", 44, 1, 100), 1);
}

TEST_F(RangesMixture, ComponentRangeOfAReferenceFluid) {
    setSlot(23, 150, 400, 12, 30000);
    int e = 0;
    CMPRANGE("EOS", 23, 140, 1, 100, tmin, tmax, dmax, pmax, e, msg);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(tmin, 150);
    EXPECT_EQ(tmax, 400);
    EXPECT_EQ(dmax, 12);
    EXPECT_EQ(pmax, 30000);
    CMPRANGE("EOS", 2, 140, 1, 100, tmin, tmax, dmax, pmax, e, msg);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(tmin, 100);
    // With one component loaded every slot asks for slot 1.
    MIXSEL.numcomp = 1;
    CMPRANGE("EOS", 23, 140, 1, 100, tmin, tmax, dmax, pmax, e, msg);
    EXPECT_EQ(tmin, 100);
}

TEST_F(Ranges, FlashCheckNamesTheCallerAndKeepsItsResult) {
    int e = 0;
    msg = blankText();
    FLSHCHK("S2", 85.50, 10, 100, z, e, msg);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(text(msg),
              "[SATP error 1] One or more inputs are out of range; Temperature below "
              "triple-point or minimum temperature: T = 85.5000 K, Tmin = 85.5250 K.");
    e = 0;
    FLSHCHK("PH", 500.02, 10, 100, z, e, msg);
    EXPECT_EQ(e, -1);
    EXPECT_EQ(text(msg),
              "[PHFLSH warning -1] One or more inputs are out of range; Temperature "
              "above upper limit: T = 500.020 K, Tmax = 500.000 K.");

    // A failed result is only worded.
    RECERR(248, 0, "TP", "", 300, 1, 0, e, msg);
    msg = blankText();
    FLSHCHK("TP", 85.50, 10, 100, z, e, msg);
    EXPECT_EQ(e, 248);
    EXPECT_EQ(text(msg),
              "[TPFLSH error 248] Single-phase iteration did not converge for T = "
              "300.000 K and P = 1.00000 MPa.");

    // The caller's warning stays over a range warning; a range error replaces it.
    const std::string own = fixlen("own warning");
    e = -29;
    msg = own;
    FLSHCHK("TP", 500.02, 10, 100, z, e, msg);
    EXPECT_EQ(e, -29);
    EXPECT_EQ(msg, own);
    FLSHCHK("TP", 85.50, 10, 100, z, e, msg);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(text(msg).substr(0, 16), "[TPFLSH error 1]");

    // Nothing at all while messages are suppressed, and nothing for a state in range.
    e = 0;
    msg = own;
    {
        ErrQuiet quiet;
        FLSHCHK("TP", 85.50, 10, 100, z, e, msg);
    }
    FLSHCHK("TP", 300, 10, 100, z, e, msg);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(msg, own);
}

}  // namespace
}  // namespace veltrix
