// Refrigerant-side correlations: single-phase heat transfer and friction by tube surface, the
// friction-factor selector, straight-tube and return-bend pressure drops, acceleration.
// Expected values were worked out independently from the correlations as written.
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "eos/tdprops.h"

#include "saturation/saturation.h"

#include "setup/setup.h"

#include "support/constants.h"

#include "tube/refdp.h"
#include "tube/refhtc.h"

#include "simulator/r134a_table.h"
#include "simulator/sim_fixture.h"

namespace {

using namespace frimo;

void expectRel(double actual, double expected, double rel = 1e-12) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * rel) << "expected " << expected;
}

constexpr double kD = 0.0095;  // tube inner diameter, m
constexpr double kMolarMass = 102.03;

// The refrigerant's molar mass stands in for a pure fluid's; no property look-up connected.
class RefSide : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        REFMIX.NCOMP = 1;
        REFMIX.WMMIX = kMolarMass;
        REFMIX.WMCOMP[1] = kMolarMass;
        REFMIX.XMOLE[1] = 1.0;
    }
    void TearDown() override { reset(); }
    static void reset() {
        RUNCTL = RunctlArea{};
        ISURGM = IsurgmArea{};
        fricsel() = FricselArea{};
        refdpLookup() = RefdpLookupArea{};
        REFMIX = RefmixArea{};
    }
    static MoleFractions pure() {
        MoleFractions z{};
        z[1] = 1.0;
        return z;
    }
};

// ---- single-phase heat transfer and friction ------------------------------------------------

class SinglePhase : public RefSide {
protected:
    static constexpr double CP = 1.35, MU = 2.5e-4, K = 9.0e-5, L = 0.5;

    void SetUp() override {
        RefSide::SetUp();
        // Tape of twist ratio 3, 0.5 mm thick, in the 9.5 mm tube.
        ISURGM.GA = 3.0;
        ISURGM.GB = 0.0005;
        ISURGM.GPERIM = 0.005528853983284086;
        ISURGM.GAREA = 6.613218529375e-05;
        ISURGM.GF1 = 1.071825843632736;
        ISURGM.GF2 = 1.7182584363273585;
    }
    static double reynolds(double m) { return m / (kQuarterPiTo7Digits * kD * kD) * kD / MU; }
    // The mass flow whose Reynolds number comes out exactly re where rounding allows it
    // (it skips some values; the branch edges 2000 and 3500 are reachable).
    static double massFor(double re) {
        const double start = re * MU * kQuarterPiTo7Digits * kD;
        double up = start, down = start;
        for (int i = 0; i < 16; ++i) {
            if (reynolds(up) == re) return up;
            if (reynolds(down) == re) return down;
            up = std::nextafter(up, 1.0);
            down = std::nextafter(down, 0.0);
        }
        return start;
    }
    static double h(double re, int isur) { return HTISUR(CP, MU, K, massFor(re), kD, L, isur); }
};

TEST_F(SinglePhase, HeatTransferPerSurface) {
    struct Case {
        double re;
        int isur;
        double expected;
    };
    const Case cases[] = {
        {1000, 1, 0.041343157894736846}, {1000, 2, 0.041343157894736846}, {1000, 3, 1.1815225967865393},
        {2000, 1, 0.16169003080932964},  {2000, 2, 0.3072110585377263},   {2000, 3, 3.410106877241632},
        {5000, 1, 0.33653888438803775},  {5000, 2, 0.6394238803372717},   {5000, 3, 6.384961134586013},
        {20000, 1, 1.0201951246837526},  {20000, 2, 1.9383707368991299},  {20000, 3, 1.5097505728183829},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Re " << c.re << ", surface " << c.isur);
        expectRel(h(c.re, c.isur), c.expected, 1e-11);
    }
}

TEST_F(SinglePhase, LaminarAndTurbulentEdges) {
    for (double edge : {1999.0, 2000.0, 3500.0}) ASSERT_EQ(reynolds(massFor(edge)), edge);
    // Re = 2000 is turbulent; the rifled factor 1.9 is for the turbulent form only.
    EXPECT_GT(h(2000, 1), 3.0 * 4.364 * K / kD);
    EXPECT_DOUBLE_EQ(h(1999, 2), 4.364 * K / kD);
    expectRel(h(2000, 2), 1.9 * h(2000, 1));
    // Tape: Re = 3500 is the transition line's start, Re = 10000 its end.
    expectRel(h(3500, 3), 8.040312275043974, 1e-11);
    expectRel(h(10000, 3), 0.8671239997261536, 1e-11);
    const double below = HTISUR(CP, MU, K, std::nextafter(massFor(10000), 0.0), kD, L, 3);
    expectRel(below, h(10000, 3), 1e-9);
}

TEST_F(SinglePhase, TapeLaminarBracketIsRaisedToPointFour) {
    // The squared bracket to 0.2; to 0.2 alone the coefficient would be 0.2272.
    expectRel(h(1000, 3), 1.1815225967865393, 1e-11);
}

TEST_F(SinglePhase, UnknownSurfaceIsReportedAndTakenAsSmooth) {
    double value = 0;
    simtest::Console con;
    value = h(5000, 0);
    EXPECT_DOUBLE_EQ(value, h(5000, 1));
    EXPECT_EQ(con.out.str(),
              " ERROR: Variable ISUR must be 1, 2 or 3\n        Smooth tube assumed\nPress ENTER to continue\n");
    con.out.str("");
    FFISUR(massFor(5000), 0.0008, kD, L, MU, 7);
    EXPECT_EQ(con.out.str(),
              " ERROR: Variable ISUR must be 1, 2 or 3\n        Smooth tube assumed\nPress ENTER to continue\n");
    con.out.str("");
    RUNCTL.IQUIET = 1;  // the quiet build neither reports nor waits
    EXPECT_DOUBLE_EQ(h(5000, 4), h(5000, 1));
    EXPECT_EQ(con.out.str(), "");
}

TEST_F(SinglePhase, FrictionPerSurface) {
    struct Case {
        double re;
        int isur;
        double expected;
    };
    const Case cases[] = {
        {1000, 1, 0.0009330806239976675}, {1000, 2, 0.0015537689302864218},  // rifled: no laminar branch
        {1000, 3, 0.005644932318548506},  {5000, 1, 0.014076203767631582},
        {5000, 2, 0.02203329654426625},   {5000, 3, 0.05544228418838151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Re " << c.re << ", surface " << c.isur);
        expectRel(FFISUR(massFor(c.re), 0.0008, kD, L, MU, c.isur), c.expected, 1e-11);
    }
    // Without flow there is no drop, not an undefined one.
    for (int isur = 1; isur <= 3; ++isur) EXPECT_EQ(FFISUR(0.0, 0.0008, kD, L, MU, isur), 0.0) << isur;
}

TEST(ThreePointFactor, NodesAndLowerLimit) {
    struct Case {
        double b, a, expected;
    };
    const Case cases[] = {
        {223.5, 0.5, 1.73},
        {378.0, 0.5, 1.83},
        {570.5, 0.5, 1.88},  // c1, c2, c3 at A = 0.5
        {300.0, 0.5, 1.786178153286796},
        {378.0, 4.0, 1.1},  // c2 = 0.15 is raised to the limit
    };
    for (const Case& c : cases) {
        double f = 0;
        FAC3PT(c.b, c.a, f);
        EXPECT_NEAR(f, c.expected, 1e-12) << "B " << c.b << ", A " << c.a;
    }
}

// ---- friction-factor selector and straight-tube drops ----------------------------------------

TEST_F(RefSide, FanningFactorOfEachSelectorCode) {
    struct Case {
        int code;
        double re, expected;
    };
    const Case cases[] = {
        {501, 1e4, 0.0079},
        {502, 1e4, 0.007721550932830231},
        {503, 1e4, 0.007869950689186672},
        {504, 99999.0, 0.004448131002624869},
        {504, 100000.0, 0.0068085463033772855},  // not continuous at 1e5
        {777, 1e4, 0.0079},
    };
    for (const Case& c : cases) {
        int kode = c.code;
        expectRel(FFCODE(c.re, kode), c.expected);
        EXPECT_EQ(kode, c.code);
    }
    int kode = 0;
    expectRel(FFCODE(1e4, kode), 0.0079);
    EXPECT_EQ(kode, 501);
}

TEST_F(RefSide, SingleTubeFrictionSmoothAndRifled) {
    double smooth = 0, rifled = 0;
    DPFRIC(300.0, 0.5, kD, 2.67e-4, 0.0788, kMolarMass, 1, smooth);
    EXPECT_EQ(fricsel().KODEA, 501);
    expectRel(smooth, 0.05686707972015524);
    // D = 9.5 mm: reference diameter 5.9393 mm, RF = 1.7988, factor 0.83 RF = 1.4930.
    DPFRIC(300.0, 0.5, kD, 2.67e-4, 0.0788, kMolarMass, 2, rifled);
    expectRel(rifled / smooth, 1.4930127650090437, 1e-12);
    // The selector is consulted on every call, not fixed at 501.
    fricsel().KODEA = 503;
    double other = 0;
    DPFRIC(300.0, 0.5, kD, 2.67e-4, 0.0788, kMolarMass, 1, other);
    const double re = 300.0 * kD / 2.67e-4;
    int kode = 503;
    expectRel(other, smooth * FFCODE(re, kode) / (0.079 * std::pow(re, -0.25)));
    double none = -1;
    DPFRIC(0.0, 0.5, kD, 2.67e-4, 0.0788, kMolarMass, 1, none);
    EXPECT_EQ(none, 0.0);
}

// ---- two-phase drops, with phase states from the fluid library ------------------------------

// Viscosities of R134a near 0 C, Pa s.
constexpr double kMuL = 2.67e-4, kMuV = 1.07e-5;

void fixedTransport(double, double, double, double, const MoleFractions&, double& eta, double& tcx, int iph) {
    eta = iph == 0 ? kMuL : kMuV;
    tcx = iph == 0 ? 9.0e-5 : 1.1e-5;
}

class TwoPhase : public RefSide {
protected:
    static inline bool loaded = false;

    static void SetUpTestSuite() { loaded = tabletest::setupR134a() == 0; }
    void SetUp() override {
        RefSide::SetUp();
        ASSERT_TRUE(loaded) << "R134a did not load";
        refdpLookup().TRNTB = fixedTransport;
        refdpLookup().HPINTB = saturatedState;
    }

    struct Sat {
        double T, VL, VV, HL, HV;  // K, L/mol, J/mol
    };
    static Sat satP(double p) {
        MoleFractions z = pure(), x{}, y{};
        Sat s{};
        double dl = 0, dv = 0;
        int ierr = 0;
        std::string herr;
        veltrix::SATP(p, z.data(), veltrix::kphLiquid, s.T, dl, dv, x.data(), y.data(), ierr, herr);
        EXPECT_EQ(ierr, 0) << herr;
        veltrix::HOFTD(s.T, dl, z.data(), s.HL);
        veltrix::HOFTD(s.T, dv, z.data(), s.HV);
        s.VL = 1.0 / dl;
        s.VV = 1.0 / dv;
        return s;
    }
    // The state at pressure and molar enthalpy as the look-up gives it for a pure fluid, with
    // the saturated phase volumes standing in for a subcooled liquid.
    static void saturatedState(double P, double H, const MoleFractions& Z, double& T, double& Q, MoleFractions& X,
                               MoleFractions& Y, double& VL, double& VV, double& HL, double& HV) {
        const Sat s = satP(P);
        T = s.T;
        Q = (H - s.HL) / (s.HV - s.HL);
        X = Y = Z;
        VL = s.VL;
        VV = s.VV;
        HL = s.HL;
        HV = s.HV;
    }
    static double liquidFriction(double G, double L, const Sat& s, int isur) {
        double dp = 0;
        DPFRIC(G, L, kD, kMuL, s.VL, kMolarMass, isur, dp);
        return dp;
    }
    static double tpfr(int icorr, double G, double x1, double x2, double vl, double vv, double L, int isur) {
        const MoleFractions z = pure();
        double dp = -1;
        DPTPFR(icorr, G, REFMIX.WMCOMP, z, z, z, kMolarMass, 300.0, 270.0, x1, x2, 0.0, vl, vv, kD, L, isur, dp);
        return dp;
    }
};

TEST_F(TwoPhase, StraightTubeGradientBetweenLiquidOnlyAndVapourOnly) {
    const Sat s = satP(300.0);
    // Quality 0 and 1 give the liquid-only and vapour-only friction of the same flux.
    expectRel(tpfr(110, 300.0, 0.0, 0.0, s.VL, s.VV, 0.5, 1), liquidFriction(300.0, 0.5, s, 1), 1e-12);
    double vapour = 0;
    DPFRIC(300.0, 0.5, kD, kMuV, s.VV, kMolarMass, 1, vapour);
    expectRel(tpfr(110, 300.0, 1.0, 1.0, s.VL, s.VV, 0.5, 1), vapour, 1e-12);
    EXPECT_EQ(fricsel().KODEB, 501);
    // Mean quality 0.4 of a fixed phase state; the rifled factor is RF alone.
    expectRel(tpfr(110, 300.0, 0.3, 0.5, 0.0788, 7.08, 0.5, 1), 1.698404748573754);
    expectRel(tpfr(110, 300.0, 0.3, 0.5, 0.0788, 7.08, 0.5, 2), 3.0551083973163733);
    // Only correlation 110 exists.
    EXPECT_EQ(tpfr(100, 300.0, 0.3, 0.5, 0.0788, 7.08, 0.5, 2), 0.0);
}

TEST_F(TwoPhase, BendAtHighQualityClipsOnlyTheQualityTerm) {
    const MoleFractions z = pure();
    // A fixed phase state at 300 kPa and 270 K in a bend of 25.4 mm.
    const auto bend = [&](double x) {
        return BendState{.X = x,
                         .G = 300.0,
                         .P = 300.0,
                         .T = 270.0,
                         .XL = z,
                         .XV = z,
                         .VL = 0.0788,
                         .VV = 7.08,
                         .D = kD,
                         .PB = 0.0254};
    };
    BendResult r;
    const double &out1 = r.OUT1, &dp = r.DP;
    PHI2PH(bend(0.999), REFMIX, 1, r);
    expectRel(dp, 0.9459925634585504, 1e-12);
    EXPECT_EQ(out1, kMuV);
    PHI2PH(bend(0.5), REFMIX, 2, r);
    expectRel(dp, 1.5218730245518843, 1e-12);
    double px = 0;
    PHI2PX(bend(0.5), REFMIX, px);
    EXPECT_EQ(px, dp);
    // Single-phase bends are straight-tube friction over the centre distance.
    PHI2PH(bend(0.0), REFMIX, 2, r);
    double straight = 0;
    DPFRIC(300.0, 0.0254, kD, kMuL, 0.0788, kMolarMass, 2, straight);
    EXPECT_EQ(dp, straight);
    EXPECT_EQ(out1, kMuL);
}

TEST_F(TwoPhase, RifledCircuitAlternatesRifledAndSmoothBends) {
    const Sat s = satP(300.0);
    PerTube<int> icirc{};
    icirc[1] = 0;  // circuit 1 -> 2 -> 3
    icirc[2] = 1;
    icirc[3] = 2;
    icirc[4] = 5;  // 4 and 5 feed each other: no inlet to find
    icirc[5] = 4;
    const double liquidH = (s.HL - 500.0) / kMolarMass;  // kJ/kg, subcooled
    const double smooth = liquidFriction(400.0, 0.0254, s, 1);
    const double rifled = liquidFriction(400.0, 0.0254, s, 2);
    struct Case {
        int tube, isur;
        double expected;
        const char* what;
    };
    const Case cases[] = {
        {1, 2, rifled, "first tube of the circuit"}, {2, 2, smooth, "second tube"},  {3, 2, rifled, "third tube"},
        {4, 2, smooth, "a circuitry loop"},          {1, 1, smooth, "smooth tubes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double dp = 0;
        DP2PH(1, c.tube, 400.0, kD, 0.0254, c.isur, icirc, 5, 300.0, liquidH, dp);
        expectRel(dp, c.expected, 1e-12);
    }
    // Two-phase bends ignore the surface.
    const double midH = 0.5 * (s.HL + s.HV) / kMolarMass;
    double first = 0, second = 0;
    DP2PH(1, 1, 400.0, kD, 0.0254, 2, icirc, 5, 300.0, midH, first);
    DP2PH(1, 2, 400.0, kD, 0.0254, 2, icirc, 5, 300.0, midH, second);
    EXPECT_GT(first, 0.0);
    EXPECT_EQ(first, second);
}

TEST_F(TwoPhase, RoutinesNoRunCallsUseTheSameLookUps) {
    const Sat s = satP(300.0);
    const MoleFractions z = pure();
    double dp = 0;
    DPTPF2(300.0, 0.5, kD, 2, 0.3, 0.5, 0.4 * s.HV + 0.6 * s.HL, 300.0, dp);
    double direct = 0;
    DPTPFR(110, 300.0, REFMIX.WMCOMP, z, z, z, kMolarMass, 300.0, s.T, 0.3, 0.5, 0.0, s.VL, s.VV, kD, 0.5, 2, direct);
    expectRel(dp, direct, 1e-12);

    refdpLookup().TPVTB = [](double, double, const MoleFractions&, double& vl, double& vv) {
        vl = 0.0788;
        vv = 7.08;
    };
    DPSPFR(300.0, 0.5, kD, 2, 0.0, 268.0, 290.0, 0.0, 272.0, 310.0, dp);
    DPFRIC(300.0, 0.5, kD, kMuL, 0.0788, kMolarMass, 2, direct);
    EXPECT_EQ(dp, direct);
}

TEST_F(RefSide, LookUpsMustBeConnected) {
    refdpLookup().HPINTB = nullptr;
    refdpLookup().TPVTB = nullptr;
    refdpLookup().TRNTB = nullptr;
    PerTube<int> icirc{};
    double dp = 0;
    EXPECT_THROW(DP2PH(1, 1, 300.0, kD, 0.0254, 1, icirc, 1, 300.0, 200.0, dp), std::logic_error);
}

TEST_F(RefSide, AccelerationFollowsTheSpecificVolume) {
    struct Case {
        double x, expected;
    };
    const Case cases[] = {
        {0.0, -0.8304910320493972},  // denser than at the inlet: a pressure gain
        {0.5, 2.257365480740959},
        {1.0, 5.345221993531314},
    };
    for (const Case& c : cases) {
        double dp = 0;
        DPACC(300.0, 0.01, kMolarMass, c.x, 0.0788, 7.08, dp);
        expectRel(dp, c.expected);
    }
}

TEST_F(RefSide, TwoPhaseBendLossIsContinuousAcrossItsQualityBands) {
    const double m = 0.02, vl = 0.00077, vv = 0.069, mul = 2.67e-4, muv = 1.07e-5;
    auto at = [&](double x) {
        double dp = 0;
        BEND2P(m, kD, 0.0254, x, vl, vv, mul, muv, dp);
        return dp;
    };
    for (double edge : {0.0, 0.3, 0.8, 1.0}) {
        SCOPED_TRACE(testing::Message() << "quality " << edge);
        expectRel(at(std::nextafter(edge, -1.0)), at(std::nextafter(edge, 2.0)), 1e-6);
    }
    // The single-phase ends are the straight-bend loss with a 0.15 bend coefficient.
    double one = 0;
    BEND1P(kPiTo8Digits * 0.0254 / 2.0, kD, m / (kPiTo8Digits * kD * kD / 4.0), muv, vv, one);
    expectRel(at(1.0), one, 1e-12);
}

TEST_F(RefSide, OtherBendAndSegmentForms) {
    double dp = 0;
    DPBEND(300.0, kD, 0.0254, 2.67e-4, 0.0788, kMolarMass, 0.0, dp);
    EXPECT_EQ(fricsel().KODEC, 501);
    const double r = 0.5 * 0.0254 / kD, f = 0.079 * std::pow(300.0 * kD / 2.67e-4, -0.25);
    expectRel(dp, (0.294 / r + 3.15 * r * f) * 2.0 * 300.0 * 300.0 / (kMolarMass / 0.0788) / 1000.0);

    double dpf = 0, dpa = 0, dpt = 0, re = 0, head = 0;
    ISURGM.GF4 = 1.5;
    DPSEG2(0.02, 300.0, 290.0, 0.001, 0.003, 0.5, 2.5e-4, 1000.0, kD, 3, dpf, dpa, dpt, re, head);
    EXPECT_LT(head, 0.0);  // a falling pressure: the ratio is taken as 1
    const double G = 0.02 / (kPiTo8Digits * kD * kD / 4.0);
    expectRel(dpf, 0.0185 * 1000.0 / kD * 1.5 * G * G * 0.5 * 0.002 / 1000.0);
    expectRel(dpa, G * G * 0.5 * 0.002 / 1000.0);
    EXPECT_EQ(dpt, dpf + dpa);

    // Outside 0 < X <= 1 the multiplier is 1 and no look-up is made.
    double xtt = -7;
    EXPECT_EQ(PHIXTT(300.0, 0.0, 270.0, pure(), pure(), 0.0788, 7.08, xtt), 1.0);
    EXPECT_EQ(xtt, -7);
}

}  // namespace
