// Two-phase and superheated parts of a tube section with R134a from the fluid library (the
// property table switched off, so every look-up goes to the library).
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "setup/setup.h"

#include "areas/hxareas.h"
#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/stops.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "air/airdist.h"

#include "tube/refdp.h"
#include "tube/supht.h"
#include "tube/twopht.h"

#include "simulator/r134a_table.h"

namespace {

using namespace frimo;

constexpr double kM = 102.032;  // g/mol
constexpr double kP = 250.0;    // kPa
constexpr double kMref = 0.01;  // kg/s
constexpr double kCpa = 1.006;  // kJ/(kg K)

// Runs TWOPHT and SUPHT through shared global areas instead of a full coil simulation. SetUp
// rebuilds those areas for each test, the look-up helpers supply consistent inlet states, and
// twoPhase and superheated write the offered fraction to SEGCOM.FRPART before the call. A test
// that changes SEGCOM, SIMSW or the hook must do so before calling these helpers, because the
// values are read from the globals.
class Segments : public ::testing::Test {
protected:
    static inline bool loaded = false;

    // Runs once for the whole suite, so the fluid is loaded a single time. A failed load is only
    // recorded here; the fatal assertion in SetUp then stops each test before its body runs.
    static void SetUpTestSuite() { loaded = tabletest::setupR134a() == 0; }

    void SetUp() override {
        ASSERT_TRUE(loaded) << "R134a did not load";
        RUNCTL = RunctlArea{};
        RUNCTL.IDIAG = 0;
        SIMSW = SimswArea{};
        TUBERES = TuberesArea{};
        twophtLink() = TwophtLinkArea{};
        PTABLE = PtableArea{};
        PTABLE.ITABLE = 0;
        REFMIX = RefmixArea{};
        REFMIX.NCOMP = 1;
        // Component arrays are used from index 1. The composition has to be in place before CRITW,
        // which takes it as input for the critical constants.
        REFMIX.XMOLE[1] = 1.0;
        REFMIX.WMCOMP[1] = REFMIX.WMMIX = kM;
        CRITW(REFMIX.XMOLE, REFMIX.TCRIT, REFMIX.PCRIT, REFMIX.VCRIT);
        refdpLookup().HPINTB = HPINTB;
        refdpLookup().TPVTB = TPVTB;
        refdpLookup().TRNTB = TRNTB;
        // The indices are the coil and tube numbers that inlet() passes, so changing ICOIL or
        // ITUBE there means changing this entry too.
        AIRDIST.EDGF[1][7] = 1.0;
        // A 9.5 mm tube, 0.5 m long, with 2 mm fin pitch; no condensate layer.
        SegcomArea& s = SEGCOM;
        s = SegcomArea{};
        s.DTUBE = 0.0095;
        s.LTUBE = 0.5;
        s.AIN = std::numbers::pi * 0.0095 * 0.5;
        // Mean of the inner and outer surface: the outer diameter is 10 mm, so (0.01492 + 0.01571)
        // / 2 gives about 0.01532 m2.
        s.AWALL = 0.5 * (s.AIN + std::numbers::pi * 0.010 * 0.5);
        s.ABARE = std::numbers::pi * 0.010 * 0.5 * 0.95;
        // 0.5 / 0.002 gives 250 fins, and pi/2 * 0.035 * 0.015 equals both faces of a 35 by 15 mm
        // ellipse. The fins add about 0.206 m2 to the 0.015 m2 of bare tube.
        s.AOUT = s.ABARE + std::numbers::pi / 2 * 0.035 * 0.015 * 0.5 / 0.002;
        s.ISUR = 1;
        s.HCONT = 1e11;
        // 0.0005 is the difference between the two diameters, twice the 0.25 mm wall, hence the
        // factor 2; the result is 1520.
        s.KWALL = 2 * 0.38 / 0.0005;
        s.HFIN = 1e5;
        s.HLAYR = 0.0;
        s.HAIRE = 0.06;
    }
    void TearDown() override {
        // One test installs a hook that captures a local vector by reference. Resetting the link
        // here keeps that hook from outliving the vector and being called later.
        twophtLink() = TwophtLinkArea{};
        SEGCOM = SegcomArea{};
        PTABLE = PtableArea{};
    }

    // Specific enthalpy (kJ/kg) and temperature at mass quality x and pressure p.
    static void atQuality(double p, double x, double& h, double& T) {
        MoleFractions z = REFMIX.XMOLE, a{}, b{};
        double hm = 0, v = 0, vl = 0, vv = 0, hl = 0, hv = 0;
        PXQWTB(p, x, z, 0.0, hm, T, a, b, v, vl, vv, hl, hv);
        // The library enthalpy is molar: J/mol divided by g/mol gives J/g, which is the same
        // number in kJ/kg.
        h = hm / kM;
    }
    static void dewPoint(double p, double& h, double& T) {
        MoleFractions x = REFMIX.XMOLE, y = REFMIX.XMOLE;
        double hm = 0, vl = 0, vv = 0;
        BBLPTH(p, x, y, T, hm, vl, vv, false);
        h = hm / kM;
    }
    // Superheated vapour at p and T: specific enthalpy.
    static double vapourEnthalpy(double p, double T) {
        MoleFractions z = REFMIX.XMOLE, x{}, y{};
        double q = 0, v = 0, vl = 0, vv = 0, h = 0, hl = 0, hv = 0;
        TPINTB(T, p, z, q, x, y, v, vl, vv, h, hl, hv);
        return h / kM;
    }

    // Tube 7 of coil 1 from inlet (p, h, T, x), the outlet estimates at the inlet's pressure and
    // temperature, no multipliers.
    static SegmentIn inlet(double p, double h, double T, double x, double tair, double mair) {
        return {.ICOIL = 1,
                .ITUBE = 7,
                .PIN = p,
                .HIN = h,
                .TIN = T,
                .XIN = x,
                .AMREF = kMref,
                .POUTE = p,
                .TOUTS = T,
                .HFACT = 1.0,
                .DPFACT = 1.0,
                .TAIR = tair,
                .CPAIR = kCpa,
                .AMAIR = mair};
    }
    // FRUSED is measured here against the whole tube, so its upper bound is froff; offering 0.35
    // can return at most 0.35. The heat balance is checked on every call. Its 1e-9 floor keeps the
    // tolerance above zero when Q is 0, where HOUT must then match the inlet enthalpy almost
    // exactly.
    static SegmentResult twoPhase(double xin, double tair, double mair, double froff, double pin = kP) {
        double h = 0, T = 0;
        atQuality(pin, xin, h, T);
        SEGCOM.FRPART = froff;
        SegmentResult o;
        o.XOUT = -7.0;  // a value an earlier call might leave behind
        TWOPHT(inlet(pin, h, T, xin, tair, mair), SEGCOM, o);
        // The refrigerant takes exactly the heat the air gives up.
        EXPECT_NEAR(o.Q, kMref * (o.HOUT - h), 1e-6 * std::max(std::abs(o.Q), 1e-9)) << "xin " << xin;
        EXPECT_GE(o.FRUSED, 0.0);
        EXPECT_LE(o.FRUSED, froff);
        return o;
    }

    // Unlike in twoPhase, FRUSED is a share of the offered part, so it can reach 1.0 even when
    // frac is 0.4. The inlet enthalpy goes back through hin so that callers can check the heat
    // balance.
    static SegmentResult superheated(double tin, double tair, double mair, double frac, double& hin) {
        hin = vapourEnthalpy(kP, tin);
        SEGCOM.FRPART = frac;
        SegmentResult o;
        SUPHT(inlet(kP, hin, tin, 1.0, tair, mair), SEGCOM, o);
        EXPECT_GE(o.FRUSED, 0.0);
        EXPECT_LE(o.FRUSED, 1.0);
        return o;
    }
};

TEST_F(Segments, BelowDryoutTheWholeOfferedLengthIsTwoPhase) {
    double hs = 0, Ts = 0;
    // R134a is a pure fluid, so at fixed pressure its saturation temperature is the same at each
    // quality, and one look-up serves all three inlets.
    atQuality(kP, 0.5, hs, Ts);
    for (double xin : {0.05, 0.4, 0.7}) {
        for (double froff : {1.0, 0.35}) {
            const SegmentResult o = twoPhase(xin, Ts + 8.0, 0.05, froff);
            EXPECT_DOUBLE_EQ(o.FRUSED, froff) << xin;
            EXPECT_GT(o.Q, 0.0);
            EXPECT_GT(o.XOUT, xin);
            // 0.8 is the dry-out onset quality; an outlet below it shows that the section stayed
            // in the wet zone.
            EXPECT_LT(o.XOUT, 0.8);
            EXPECT_GT(o.UA, 0.0);  // no condensate layer: finite conductances
            EXPECT_GT(o.DPF, 0.0);
            EXPECT_NEAR(o.POUT, kP - o.DPF, 1e-12);
            EXPECT_GT(TUBERES.HREFT[7], 0.0);
        }
    }
}

TEST_F(Segments, DryoutReachingVapourUsesLessThanOfferedAndStopsAtTheDewPoint) {
    double hdew = 0, Tdew = 0;
    dewPoint(kP, hdew, Tdew);
    struct Case {
        double xin, haire, mair, dTair;
        bool vapour;
    } cases[] = {{0.9, 0.15, 0.1, 25.0, true},
                 {0.6, 0.5, 0.3, 80.0, true},
                 {0.7, 0.1, 0.1, 25.0, false},
                 {0.85, 0.02, 0.05, 25.0, false}};
    for (const Case& c : cases) {
        SEGCOM.HAIRE = c.haire;
        double hin = 0, Tin = 0;
        atQuality(kP, c.xin, hin, Tin);
        const SegmentResult o = twoPhase(c.xin, Tdew + c.dTair, c.mair, 1.0);
        if (c.vapour) {
            EXPECT_LT(o.FRUSED, 1.0) << c.xin;
            EXPECT_GT(o.FRUSED, 0.0);
            // Heat stops at what is needed to reach dry vapour at the inlet pressure. From quality
            // 0.9 that is 0.01 kg/s times a tenth of the latent heat, however warm the air is.
            EXPECT_NEAR(o.Q, kMref * (hdew - hin), 1e-6 * o.Q) << c.xin;
            EXPECT_NEAR(o.HOUT, hdew, 1e-6 * std::abs(hdew));
        } else {
            // Past the onset quality but short of vapour: the whole length stays two-phase.
            EXPECT_DOUBLE_EQ(o.FRUSED, 1.0) << c.xin;
            EXPECT_GT(o.XOUT, 0.8);
            EXPECT_LT(o.HOUT, hdew);
        }
    }
}

TEST_F(Segments, InletAtTheOnsetQualityRunsTheWetZoneFirst) {
    // Flow-pattern coefficient stands in as a constant; record the qualities it is asked at.
    std::vector<double> asked;
    // IHTC = 2 routes the coefficient through this hook.
    twophtLink().FBHTC = [&](const FbhtcIn& in, FbhtcResult& out) {
        asked.push_back(in.X);
        out.PATTERN = "AN";
        out.H = 3.0;
    };
    SIMSW.IHTC = 2;
    double hs = 0, Ts = 0;
    atQuality(kP, 0.8, hs, Ts);
    // A wet zone that passes 0.8 at once keeps its outlet at inlet + 0.02 for the next
    // iteration; a dry-out zone moves on to its first result.
    twoPhase(0.8, Ts + 15.0, 0.05, 1.0);
    ASSERT_GE(asked.size(), 2u);
    // The first outlet guess is 0.8 + 0.02 = 0.82, so the mean quality asked for is 0.81. Asking
    // for 0.81 again shows that exactly 0.8 still counts as wet.
    EXPECT_DOUBLE_EQ(asked[0], 0.81);
    EXPECT_DOUBLE_EQ(asked[1], 0.81);
    asked.clear();
    // Just past the onset the dry-out zone runs first, so its second request must already have
    // moved.
    twoPhase(0.8 + 1e-6, Ts + 15.0, 0.05, 1.0);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_GT(std::abs(asked[1] - asked[0]), 1e-4);
}

// A test that clears the flow-pattern hook gets an error, never a made-up coefficient.
TEST_F(Segments, UnconnectedFlowPatternCoefficientIsAnError) {
    SIMSW.IHTC = 2;
    twophtLink().FBHTC = nullptr;
    double hs = 0, Ts = 0;
    atQuality(kP, 0.5, hs, Ts);
    // TWOPHT is called directly here, so the fraction that twoPhase would set has to be set by
    // hand.
    SEGCOM.FRPART = 1.0;
    SegmentResult r;
    EXPECT_THROW(TWOPHT(inlet(kP, hs, Ts, 0.5, Ts + 5, 0.05), SEGCOM, r), std::logic_error);
}

TEST_F(Segments, NoAirOrNoTemperatureDifferenceBooksNoHeat) {
    double hs = 0, Ts = 0;
    atQuality(kP, 0.5, hs, Ts);
    struct Case {
        // Covers both causes of zero heat, no air flow and air at the refrigerant temperature, on
        // each side of the 0.8 onset.
        double xin, tair, mair;
    } cases[] = {{0.5, Ts + 10.0, 0.0}, {0.9, Ts + 10.0, 0.0}, {0.5, Ts, 0.05}, {0.9, Ts, 0.05}};
    for (const Case& c : cases) {
        double hin = 0, Tin = 0;
        atQuality(kP, c.xin, hin, Tin);
        const SegmentResult o = twoPhase(c.xin, c.tair, c.mair, 0.6);
        EXPECT_EQ(o.Q, 0.0) << c.xin << " " << c.mair;
        EXPECT_NEAR(o.HOUT, hin, 1e-12);
        EXPECT_TRUE(std::isfinite(o.UA) && std::isfinite(o.TOUT) && std::isfinite(o.XOUT));
        EXPECT_DOUBLE_EQ(o.FRUSED, 0.6);
        // Looser than the enthalpy check, which leaves room for quality to shift slightly as
        // pressure falls at constant enthalpy.
        EXPECT_NEAR(o.XOUT, c.xin, 1e-3);
    }
    double hin = 0;
    const SegmentResult v = superheated(Ts + 10.0, Ts + 30.0, 0.0, 0.5, hin);
    EXPECT_EQ(v.Q, 0.0);
    EXPECT_EQ(v.HOUT, hin);
    EXPECT_EQ(v.UA, 0.0);
    EXPECT_EQ(v.FRUSED, 1.0);
    // Friction does not depend on heat transfer, so the pressure drop remains without air.
    EXPECT_GT(v.DPF, 0.0);
}

TEST_F(Segments, ZeroThicknessLayerAddsNoResistance) {
    double hs = 0, Ts = 0;
    atQuality(kP, 0.3, hs, Ts);
    const SegmentResult none = twoPhase(0.3, Ts + 8.0, 0.05, 1.0);
    // An infinite conductance is a zero resistance, the limit that HLAYR = 0 has to reproduce
    // instead of being divided by.
    SEGCOM.HLAYR = std::numeric_limits<double>::infinity();
    const SegmentResult inf = twoPhase(0.3, Ts + 8.0, 0.05, 1.0);
    EXPECT_NEAR(none.UA, inf.UA, 1e-12 * none.UA);
    EXPECT_NEAR(none.UA4, inf.UA4, 1e-12 * none.UA4);
    // Rules out agreement merely because both conductances are zero.
    EXPECT_GT(none.UA, 0.0);
}

TEST_F(Segments, AveragingPointsOfTheVapourSpecificHeat) {
    struct Case {
        double dT;
        bool above;
        int n;
    } cases[] = {{2.0, false, 4}, {10.6, false, 20}, {-10.6, false, 20},
                 {0.3, false, 4}, {2.0, true, 8},    {10.6, true, 40}};
    // The counts agree with two points per whole kelvin of |dT|, at least four, doubled when above
    // is set: 10.6 counts as 10, giving 20 or 40, while 0.3 falls back to 4.
    for (const Case& c : cases) EXPECT_EQ(superheatPoints(c.dT, c.above), c.n) << c.dT;
}

TEST_F(Segments, HeatedVapourKeepsTheCallersSurfaces) {
    // Only 0.4 of the length is offered, so scaled areas written back to SEGCOM would shrink again
    // on the next call. FRPART is not compared, since the helper sets it.
    const SegcomArea before = SEGCOM;
    double hdew = 0, Tdew = 0;
    dewPoint(kP, hdew, Tdew);
    double hin = 0;
    const SegmentResult o = superheated(Tdew + 3.0, Tdew + 20.0, 0.05, 0.4, hin);
    EXPECT_EQ(SEGCOM.AIN, before.AIN);
    EXPECT_EQ(SEGCOM.AWALL, before.AWALL);
    EXPECT_EQ(SEGCOM.ABARE, before.ABARE);
    EXPECT_EQ(SEGCOM.AOUT, before.AOUT);
    EXPECT_GT(o.Q, 0.0);
    EXPECT_EQ(o.FRUSED, 1.0);
    EXPECT_NEAR(o.Q, kMref * (o.HOUT - hin), 1e-6 * o.Q);
    EXPECT_GT(o.TOUT, Tdew + 3.0);
    EXPECT_LT(o.TOUT, Tdew + 20.0);
    EXPECT_GT(o.AMUM, 0.0);
    // The same part over the whole length takes more heat from the same air.
    const SegmentResult full = superheated(Tdew + 3.0, Tdew + 20.0, 0.05, 1.0, hin);
    EXPECT_GT(full.Q, o.Q);
    EXPECT_GT(full.UA, o.UA);
}

TEST_F(Segments, VapourCooledByColderAirEndsAtTheDewPoint) {
    double hdew = 0, Tdew = 0;
    dewPoint(kP, hdew, Tdew);
    SEGCOM.HAIRE = 0.15;
    double hin = 0;
    const SegmentResult o = superheated(Tdew + 1.0, Tdew - 15.0, 0.1, 1.0, hin);
    EXPECT_LT(o.Q, 0.0);
    // Heat given up is negative. It is measured to the dew point at inlet pressure, whereas the
    // outlet state below lies on the dew line at POUT, hence the second look-up.
    EXPECT_NEAR(o.Q, kMref * (hdew - hin), 1e-9);
    EXPECT_EQ(o.XOUT, 1.0);
    EXPECT_GT(o.FRUSED, 0.0);
    EXPECT_LT(o.FRUSED, 1.0);
    double hdewOut = 0, TdewOut = 0;
    dewPoint(o.POUT, hdewOut, TdewOut);
    EXPECT_NEAR(o.TOUT, TdewOut, 1e-9);
    EXPECT_NEAR(o.HOUT, hdewOut, 1e-9);
}

}  // namespace
