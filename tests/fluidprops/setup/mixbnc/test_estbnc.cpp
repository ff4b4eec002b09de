/*
 * Checks the estimates used for a pair without fitted values: ESTBNC for the mixing rule and
 * FAMKIJ for the Peng-Robinson parameter. Components come from mixture(), and no file is read.
 * ESTBNC uses the quadratic rule for two hydrocarbons or a hydrocarbon with a simple fluid and the
 * linear cross term for the other pairs tried here, and it leaves its result in BNCPAIRS, where
 * the tests look. FAMKIJ returns its value through its arguments.
 */
#include <cmath>

#include "core/cubick.h"
#include "core/errors.h"

#include "eos/estbnc.h"
#include "eos/famkij.h"

#include "fluidprops/setup/mixbnc/bnc_fixture.h"

namespace veltrix {
namespace {

using testing::BncTest;

class EstimateTest : public BncTest {
protected:
    // With no file read, the positions of the two models must be set by hand; 7 and 8 then show up
    // in idepmod and tell which one was taken.
    void SetUp() override {
        BncTest::SetUp();
        BNCPAIRS.ixr0 = 7;
        BNCPAIRS.ilj6 = 8;
    }
    void estimate(const Comp& a, const Comp& b) {
        mixture({a, b});
        ESTBNC(1, 2, 1, code_, msg_);
    }
    const Six& P() const { return BNCPAIRS.p[1][2]; }
    const Six& R() const { return BNCPAIRS.r[1][2]; }
};

const char* const kFitted =
    "[SETUP warning -117] Mixture data have not been fitted for one or more binary pairs in the "
    "specified mixture; the mixing parameters have been estimated.";

TEST_F(EstimateTest, HydrocarbonPair) {
    const Comp propane("1A000001", "", "n-alkane", 0, 44.1), decane("1A000002", "", "n-alkane", 0, 142.3);
    estimate(propane, decane);
    EXPECT_EQ(code_, -117);
    EXPECT_EQ(msg(), kFitted);
    EXPECT_EQ(rtrim(BNCPAIRS.hmodel[1][2]), "XR0");
    EXPECT_EQ(BNCPAIRS.idepmod[1][2], 7);
    EXPECT_EQ(BNCPAIRS.irule[1][2], 4000);
    EXPECT_EQ(BNCPAIRS.idepr[1][2], 4000);
    // The ratio of the heavier to the lighter molar mass is r = 142.3 / 44.1 = 3.22676, and
    // 0.0788935 * r + 0.900948 = 1.155518.
    EXPECT_NEAR(P()[2], 1.155518, 1e-6);
    EXPECT_NEAR(P()[1], 0.982462, 1e-6);
    EXPECT_EQ(R()[1], 1);
    EXPECT_EQ(BNCPAIRS.iorder[1][2], 0);
    EXPECT_EQ(rtrim(BNCPAIRS.hpairref[1]),
              "Mixture data have not been fitted for this binary pair; the mixing parameters have been estimated.");

    // With the components swapped P[2] is the same, since r does not depend on the order, while
    // the beta value moves from P to R and leaves 1 behind; iorder 1 says so.
    estimate(decane, propane);
    EXPECT_NEAR(R()[1], 0.982462, 1e-6);
    EXPECT_EQ(P()[1], 1);
    EXPECT_NEAR(P()[2], 1.155518, 1e-6);
    EXPECT_EQ(BNCPAIRS.iorder[1][2], 1);

    // The family decides: a simple fluid's number does not make a hydrocarbon a simple fluid.
    estimate(Comp("1A000001", "", "n-alkane", 101, 16.04), Comp("1A000002", "", "aromatic", 0, 78.11));
    EXPECT_NEAR(P()[2], 0.0788935 * (78.11 / 16.04) + 0.900948, 1e-12);
}

TEST_F(EstimateTest, HydrocarbonWithSimpleFluid) {
    const Comp nitrogen("1A000001", "", "", 16, 28.01), propane("1A000002", "", "n-alkane", 0, 44.1);
    estimate(nitrogen, propane);
    EXPECT_EQ(rtrim(BNCPAIRS.hmodel[1][2]), "XR0");
    EXPECT_NEAR(P()[2], 1.2482955, 1e-6);  // r = 1.57444
    EXPECT_NEAR(P()[1], 0.9839842, 1e-6);
    EXPECT_EQ(BNCPAIRS.iorder[1][2], 0);
    estimate(propane, nitrogen);
    EXPECT_NEAR(R()[1], 0.9839842, 1e-6);
    EXPECT_EQ(P()[1], 1);
    EXPECT_EQ(BNCPAIRS.iorder[1][2], 1);
}

// Neither hydrocarbons nor a hydrocarbon with a simple fluid: the linear cross term.
struct LinearCase {
    const char* name;
    double tc1, pc1, accen1, dipole1, tc2, pc2, accen2, dipole2;
    double k;  // expected P1
    int code, insert;
};
void PrintTo(const LinearCase& c, std::ostream* os) { *os << c.name; }

class LinearEstimate : public EstimateTest, public ::testing::WithParamInterface<LinearCase> {};

TEST_P(LinearEstimate, CrossTerm) {
    const LinearCase& c = GetParam();
    // Blank families and the numbers of two simple fluids lead to the linear cross term.
    Comp a("1A000001", "", "", 16), b("1A000002", "", "", 19);
    a.tc = c.tc1, a.pc = c.pc1, a.accen = c.accen1, a.dipole = c.dipole1;
    b.tc = c.tc2, b.pc = c.pc2, b.accen = c.accen2, b.dipole = c.dipole2;
    estimate(a, b);
    EXPECT_EQ(code_, c.code);
    EXPECT_EQ(ERRSTATE.ierrint, c.insert);
    EXPECT_EQ(rtrim(BNCPAIRS.hmodel[1][2]), "LJ6");
    EXPECT_EQ(BNCPAIRS.idepmod[1][2], 8);
    EXPECT_EQ(BNCPAIRS.irule[1][2], 1000);
    EXPECT_NEAR(P()[1], c.k, 1e-3);
    // P[1] is left out because it was compared with a tolerance above. The two exponents, P[4] and
    // P[5], must be 1.
    EXPECT_EQ((Six{0, 0, 0, 0, 1, 1, 0}), (Six{0, 0, P()[2], P()[3], P()[4], P()[5], P()[6]}));
    for (double v : P()) EXPECT_TRUE(std::isfinite(v));
}

// A moderate K gives the warning -117, while -300.313 and the limit -500 are stored but reported
// as error 117. Without acentric factors or without both critical pressures K is 15.37; with one
// pressure missing it runs into the limit. The two polar cases differ only in which component has
// the dipole, and that alone changes K.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearEstimate,
    ::testing::Values(LinearCase{"Alike", 300, 4000, 0.2, 0, 300, 4000, 0.2, 0, -27.6386, -117, 10},
                      LinearCase{"BeyondTwoHundred", 300, 4000 * 0.383, 0.2, 0, 300, 4000, 0.2, 0, -300.313, 117, 2},
                      LinearCase{"LimitedTo500", 300, 4000 * 0.30146, 0.2, 0, 300, 4000, 0.2, 0, -500, 117, 2},
                      LinearCase{"SecondMorePolar", 300, 4000, 0.2, 0, 400, 4000, 0.2, 1, -16.7847, -117, 10},
                      LinearCase{"FirstMorePolar", 300, 4000, 0.2, 1, 400, 4000, 0.2, 0, -40.9166, -117, 10},
                      LinearCase{"NoAcentricFactor", 300, 4000, 0, 0, 300, 5000, 0, 0, 15.37, -117, 10},
                      LinearCase{"NoCriticalPressures", 300, 0, 0.2, 0, 300, 0, 0.2, 1, 15.37, -117, 10},
                      LinearCase{"OneCriticalPressure", 300, 4000, 0.2, 0, 300, 0, 0.2, 0, -500, 117, 2}),
    [](const ::testing::TestParamInfo<LinearCase>& info) { return std::string(info.param.name); });

// With water in the pair the code is an error, yet the linear rule is still stored, so the pair is
// not left without a rule number.
TEST_F(EstimateTest, NotEstimableStillGetsARule) {
    estimate(Comp("1A000001", "", "", 1), Comp("1A000002", "", "n-alkane", 0, 44.1));
    EXPECT_EQ(code_, 117);
    EXPECT_EQ(msg(),
              "[SETUP error 117] Estimation of mixing parameters is not possible for most mixtures containing "
              "water, helium, hydrogen, neon, carbon monoxide, fluorine, methanol, or ethanol.");
    EXPECT_EQ(ERRSTATE.ierrsaved, 117);
    EXPECT_EQ(rtrim(BNCPAIRS.hpairref[1]), "Estimation of mixing parameters is not possible for this mixture.");
    EXPECT_EQ(rtrim(BNCPAIRS.hmodel[1][2]), "LJ6");
    EXPECT_EQ(BNCPAIRS.irule[1][2], 1000);
}

// Peng-Robinson estimate by family pair.
struct FamCase {
    const char* name;
    std::string fam1;
    double wmas1;
    int id1;
    std::string fam2;
    double wmas2;
    int id2;
    double kij;
    int code;
};
void PrintTo(const FamCase& c, std::ostream* os) { *os << c.name; }

class FamilyKij : public BncTest, public ::testing::WithParamInterface<FamCase> {};

TEST_P(FamilyKij, Estimate) {
    const FamCase& c = GetParam();
    mixture({Comp("1A000001", "", c.fam1, c.id1, c.wmas1), Comp("1A000002", "", c.fam2, c.id2, c.wmas2)});
    // Set after mixture(), which writes these fields too. Equal values for both components leave
    // family, molar mass and number as the inputs that can differ.
    CUBICK.acnpr[1] = CUBICK.acnpr[2] = 0.1;
    FLUIDK.tnbp[1] = FLUIDK.tnbp[2] = 200;
    FLUIDK.tcrit[1] = FLUIDK.tcrit[2] = 400;
    // Both start with wrong values, so the checks show that FAMKIJ sets them itself, also to 0 and
    // to blank.
    double kij = 9;
    std::string msg = "x";
    for (auto [i, j] : {std::pair{1, 2}, {2, 1}}) {
        FAMKIJ(i, j, 0, kij, code_, msg);
        EXPECT_NEAR(kij, c.kij, 1e-15);
        EXPECT_EQ(code_, c.code);
        EXPECT_TRUE(isblank(msg));
    }
    // A pair without an estimate returns -117 but does not raise the library's error state.
    EXPECT_EQ(ERRSTATE.ierrnum, 0);
    FAMKIJ(2, 2, 0, kij, code_, msg);
    EXPECT_EQ(kij, 0);
    EXPECT_EQ(code_, 0);
}

// The long digits are needed, as the check allows only 1e-15. The family word is compared as
// spelled: "napthene" gets an estimate, "naphthene" gets 0 with -117. The number can decide as
// well: "other" is estimated with number 31 but not with number 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FamilyKij,
    ::testing::Values(FamCase{"LightAndHeavyAlkanes", "n-alkane", 226, 0, "n-alkane", 228, 0, 0.11479998705908656, 0},
                      FamCase{"CarbonDioxideAlkane", "other", 44, 31, "br-alkane", 58, 0, 0.11469998373650014, 0},
                      FamCase{"NapthenePlain", "napthene", 84, 0, "n-alkane", 44, 0, -0.0007000081241130829, 0},
                      FamCase{"NaphtheneUnknown", "naphthene", 84, 0, "n-alkane", 44, 0, 0, -117},
                      FamCase{"OtherFamily", "other", 84, 0, "n-alkane", 44, 0, 0, -117},
                      FamCase{"Hydrogen", "", 2, 12, "other", 84, 0, 0.079142, 0},
                      FamCase{"WaterOctane", "", 18, 1, "n-alkane", 114.23, 0, 0.5 - 0.00834 * 6, 0}),
    [](const ::testing::TestParamInfo<FamCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltrix
