/*
 * Has RDCP0 read ideal-gas blocks in three forms (kCp0BlockCpp, kCp0BlockPh0, kCp0BlockPx0) and
 * checks the terms, counts and derived constants it leaves in CP0COEF. The result also depends on
 * global state that must be set before the read: the critical temperature of the slot, lrfile and
 * lrall for the gas constant, and lgerg08 for the rescaling. Two local functions evaluate cp0 from
 * the stored terms, so that one fit written in two forms can be compared by value. The fixture
 * restores the slot's name and critical temperature for each test.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/cp0coef.h"
#include "core/feqcoef.h"
#include "core/fldinfo.h"
#include "core/libflags.h"
#include "core/libstate.h"

#include "fluidfile/cp0block.h"

#include "setup/setup.h"

#include "fluidprops/block_file.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

using testing::BlockFile;

// The expected error text quotes the slot and its name ("component 2: propane").
constexpr int kSlot = 2;
// The factor on the coefficients when lgerg08 is 1. The tests compare the products exactly, so
// every digit matters.
constexpr double kGerg = 1.0000045703443345;

// Seventeen significant digits bring a double back unchanged from text, which the exact
// comparisons and the 1e-12 tolerance below rely on. The longest result has 24 characters, so the
// buffer suffices.
std::string num(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

// The four limit lines that open the heat-capacity and Helmholtz blocks.
const std::string kLimits =
    "20.0              !lower temperature limit [K]\n"
    "10000.0           !upper temperature limit [K]\n"
    "0.0               !upper pressure limit [kPa]\n"
    "0.0               !maximum density [mol/L]\n";

class Cp0BlockTest : public testing::LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        nameSlot();
    }
    // Kept apart from SetUp because the loop over malformed blocks resets the library between
    // cases and has to call it again. The critical temperature is needed by the PX0 conversion,
    // which divides by it.
    void nameSlot() {
        FLDINFO.hname[kSlot] = "propane";
        FLUIDK.tcrit[kSlot] = 369.89;
    }
    void TearDown() override {
        FLDINFO.hname[kSlot].clear();
        // Undoes the flag that the gas-constant test sets, so that it does not carry over into
        // other tests.
        FEQCOEF.lrfile = 0;
        LibTest::TearDown();
    }

    void read(BlockFile& f, int kind) { RDCP0(f.unit, kSlot, kind, errcode, errmsg); }

    int errcode = -1;
    std::string errmsg;
};

// All term kinds share one numbering in file order: with counts 2 1 1 1, terms 1 and 2 are
// polynomial, 3 is exponential, 4 cosh and 5 sinh. The hyperbolic lines carry five numbers, stored
// in the order acp0, ticp0, ccp0, qcp0, mcp0.
TEST_F(Cp0BlockTest, HeatCapacityBlockFillsEveryTermKind) {
    // Cache entries of slots other than the one read, filled so that the checks at the end can see
    // them emptied.
    CP0CACHE.cp0tlast[7] = 300;
    CP0CACHE.ph0dlast[1] = 2;
    BlockFile f(kLimits +
                "1.0     8.314472       !Tred, R\n"
                "2 1, 1 1               !poly, exp, cosh, sinh\n"
                " 4.0      0.0\n"
                " 1.5d-3,  1.0          !comma-separated, Fortran exponent\n"
                " 2.5    800.0\n"
                " 3.1   -2.0   1000.0  -1.0  -2.0\n"
                " 0.7   -2.0    400.0  -1.0  -2.0   ! sinh\n"
                "NEXT\n");
    read(f, kCp0BlockCpp);
    EXPECT_EQ(errcode, 0);
    EXPECT_TRUE(isblank(errmsg));
    EXPECT_EQ(f.nextLine(), "NEXT");

    const Cp0coefArea& c = CP0COEF;
    EXPECT_EQ(c.tredcp0[kSlot], 1.0);
    EXPECT_EQ(c.rcp0[kSlot], 8.314472);
    EXPECT_EQ(c.ncp0poly[kSlot], 2);
    EXPECT_EQ(c.ncp0exp[kSlot], 1);
    EXPECT_EQ(c.ncp0cosh[kSlot], 1);
    EXPECT_EQ(c.ncp0sinh[kSlot], 1);
    const std::vector<double> a{4.0, 1.5e-3, 2.5, 3.1, 0.7}, t{0.0, 1.0, 800.0, -2.0, -2.0};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(c.acp0[kSlot][k], a[k - 1]) << k;
        EXPECT_EQ(c.ticp0[kSlot][k], t[k - 1]) << k;
    }
    EXPECT_EQ(c.ccp0[kSlot][4], 1000.0);
    EXPECT_EQ(c.qcp0[kSlot][4], -1.0);
    EXPECT_EQ(c.mcp0[kSlot][4], -2.0);
    EXPECT_EQ(c.ccp0[kSlot][5], 400.0);
    // Every read empties the whole ideal-gas cache, not just this slot's.
    EXPECT_EQ(CP0CACHE.cp0tlast[7], 0);
    EXPECT_EQ(CP0CACHE.ph0dlast[1], 0);
}

TEST_F(Cp0BlockTest, ShortCountLineLeavesHyperbolicCountsZero) {
    // A count from an earlier block: if the short line left it alone, the slot would claim four
    // cosh terms that this block never supplied.
    CP0COEF.ncp0cosh[kSlot] = 4;
    BlockFile f(kLimits + "1.0 8.3144598\n1 1   !poly, exp\n4.0 0.0\n2.5 800.0\nNEXT\n");
    read(f, kCp0BlockCpp);
    EXPECT_EQ(errcode, 0);
    EXPECT_EQ(CP0COEF.heatCapacityTerms(kSlot), 2);
    EXPECT_EQ(CP0COEF.ncp0cosh[kSlot], 0);
    EXPECT_EQ(f.nextLine(), "NEXT");
}

// 18 + 2 and 0 + 20 + 0 both give 20 terms, the most a form can hold; 21 are rejected further
// down. Coefficients run 1 to 20 in one form and -1 to -20 in the other, so a shifted index or a
// mix-up of the forms would show.
TEST_F(Cp0BlockTest, FormsFilledToCapacityAreAccepted) {
    std::string cpp = kLimits + "1.0 8.314472\n18 2\n", ph0 = kLimits + "0 20 0\n";
    for (int k = 1; k <= 20; ++k) {
        cpp += num(k) + " 1.0\n";
        ph0 += num(-k) + " 2.0\n";
    }
    BlockFile fc(cpp + "NEXT\n"), fh(ph0 + "NEXT\n");
    read(fc, kCp0BlockCpp);
    EXPECT_EQ(errcode, 0);
    EXPECT_EQ(fc.nextLine(), "NEXT");
    read(fh, kCp0BlockPh0);
    EXPECT_EQ(errcode, 0);
    EXPECT_EQ(fh.nextLine(), "NEXT");
    EXPECT_EQ(CP0COEF.heatCapacityTerms(kSlot), 20);
    EXPECT_EQ(CP0COEF.acp0[kSlot][20], 20.0);
    EXPECT_EQ(CP0COEF.helmholtzTerms(kSlot), 20);
    EXPECT_EQ(CP0COEF.aph0[kSlot][20], -20.0);
}

TEST_F(Cp0BlockTest, ReducingHeatCapacityFollowsTheGasConstantOfTheBlock) {
    // std is the value expected in credCp0std, inUse the one expected in both credCp0 and
    // credCp0file. They differ only when r is near the standard, lrfile is 1 and lrall is 0.
    struct Case {
        double r;
        int lrfile, lrall;
        double std, inUse;
    };
    const Case cases[] = {
        {8.314472, 0, -1, kRDefault, kRDefault},
        {8.314472, 1, 0, kRDefault, 8.314472},  // a loaded equation keeps its own constant
        {8.314472, 1, -1, kRDefault, kRDefault},
        {8.3194, 1, 0, kRDefault, 8.3194},  // just within 0.005 of the standard
        {8.3195, 0, -1, 8.3195, 8.3195},    // just outside: the block's own value
        {1.0, 0, -1, 1.0, 1.0},             // coefficients are absolute heat capacities
    };
    for (const Case& k : cases) {
        // Both flags have to be set before the read, which is when the reducing heat capacity is
        // chosen.
        FEQCOEF.lrfile = k.lrfile;
        LIBFLAGS.lrall = k.lrall;
        BlockFile f(kLimits + "1.0 " + num(k.r) + "\n1 0\n4.0 0.0\n");
        read(f, kCp0BlockCpp);
        ASSERT_EQ(errcode, 0) << k.r;
        EXPECT_EQ(CP0COEF.credCp0std[kSlot], k.std) << k.r << " " << k.lrfile;
        EXPECT_EQ(CP0COEF.credCp0[kSlot], k.inUse) << k.r << " " << k.lrfile;
        EXPECT_EQ(CP0COEF.credCp0file[kSlot], k.inUse) << k.r << " " << k.lrfile;
    }
}

// Counts 1 2 1 1 1 make term 1 logarithmic, 2 and 3 power terms, 4 Planck-Einstein, 5 cosh and 6
// sinh. The Planck-Einstein factor has to be negative, while the hyperbolic ones may be positive.
TEST_F(Cp0BlockTest, HelmholtzBlockStoresTermsInCountOrder) {
    BlockFile f(kLimits +
                "1 2 1 1 1   !log, power, PE, cosh, sinh\n"
                " 3.0  1.0\n"
                " -4.5  0.0\n"
                "  2.1  1.0\n"
                "  1.2 -2.3\n"
                "  0.4  1.7\n"
                "  0.3  0.9   !last\n"
                "NEXT\n");
    read(f, kCp0BlockPh0);
    EXPECT_EQ(errcode, 0);
    EXPECT_EQ(f.nextLine(), "NEXT");
    const Cp0coefArea& c = CP0COEF;
    EXPECT_EQ(c.helmholtzTerms(kSlot), 6);
    EXPECT_EQ(c.nph0pow[kSlot], 2);
    EXPECT_EQ(c.nph0sinh[kSlot], 1);
    const std::vector<double> a{3.0, -4.5, 2.1, 1.2, 0.4, 0.3}, b{1.0, 0.0, 1.0, -2.3, 1.7, 0.9};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(c.aph0[kSlot][k], a[k - 1]) << k;
        EXPECT_EQ(c.tph0[kSlot][k], b[k - 1]) << k;
    }
}

TEST_F(Cp0BlockTest, Px0ConversionOfPowerAndPlanckEinsteinTerms) {
    // A round critical temperature makes the conversion easy to follow. A power term c with
    // exponent k is divided by -(Tc^k k (k - 1)): 0.9 with exponent 2 becomes 0.9 / -180000 =
    // -5e-6. For exponents 0 and 1 that divisor is zero, so these terms are kept as they stand. A
    // Planck-Einstein theta becomes -theta / Tc: 600 gives -2.
    FLUIDK.tcrit[kSlot] = 300;
    {
        // Integration constants only: nothing to convert.
        BlockFile f("1 2 0\n 3.0 1.0\n -4.5 0.0\n 2.1 1.0\nNEXT\n");
        read(f, kCp0BlockPx0);
        EXPECT_EQ(errcode, 0);
        EXPECT_EQ(f.nextLine(), "NEXT");
        EXPECT_EQ(CP0COEF.aph0[kSlot][2], -4.5);
        EXPECT_EQ(CP0COEF.aph0[kSlot][3], 2.1);
    }
    {
        BlockFile f("0 3 1\n -4.5 0.0\n 2.1 1.0\n 0.9 2.0\n 1.5 600.0\n");
        read(f, kCp0BlockPx0);
        EXPECT_EQ(errcode, 0);
        EXPECT_EQ(CP0COEF.aph0[kSlot][1], -4.5);
        EXPECT_EQ(CP0COEF.aph0[kSlot][2], 2.1);
        EXPECT_DOUBLE_EQ(CP0COEF.aph0[kSlot][3], 0.9 / -(300.0 * 300.0 * 2.0));
        EXPECT_EQ(CP0COEF.tph0[kSlot][3], 2.0);
        EXPECT_EQ(CP0COEF.aph0[kSlot][4], 1.5);
        EXPECT_DOUBLE_EQ(CP0COEF.tph0[kSlot][4], -2.0);
    }
}

// cp0 of the heat-capacity form (polynomial and Planck-Einstein terms).
double cp0FromHeatCapacityForm(int i, double T) {
    const Cp0coefArea& c = CP0COEF;
    double sum = 0;
    for (int k = 1; k <= c.ncp0poly[i]; ++k) sum += c.acp0[i][k] * std::pow(T / c.tredcp0[i], c.ticp0[i][k]);
    for (int k = c.ncp0poly[i] + 1; k <= c.ncp0poly[i] + c.ncp0exp[i]; ++k) {
        // u is theta / T; the term adds a u^2 e^u / (1 - e^u)^2. A theta of 0 would divide by
        // zero.
        const double u = c.ticp0[i][k] / T, e = std::exp(u);
        sum += c.acp0[i][k] * u * u * e / ((1 - e) * (1 - e));
    }
    // credCp0 carries the gas constant of the sum, so the result is in absolute units, like that
    // of the Helmholtz form below.
    return c.credCp0[i] * sum;
}

// cp0 = R (1 - tau^2 d2alpha0/dtau2) of the Helmholtz form (log, power, Planck-Einstein terms).
double cp0FromHelmholtzForm(int i, double T, double R) {
    const Cp0coefArea& c = CP0COEF;
    const double tau = FLUIDK.tcrit[i] / T;
    double s2 = 0;
    // k runs on through the three loops, which works because the terms are stored in count order:
    // log, power, Planck-Einstein.
    int k = 1;
    // A log term a t ln(tau) has the second derivative -a t / tau^2. With a = 3 and t = 1 it adds
    // 3 to cp0/R, which together with the leading 1 makes 4.
    for (; k <= c.nph0log[i]; ++k) s2 -= c.aph0[i][k] * c.tph0[i][k] / (tau * tau);
    for (; k <= c.nph0log[i] + c.nph0pow[i]; ++k) {
        const double t = c.tph0[i][k];
        // The factor t (t - 1) vanishes for exponents 0 and 1, so the integration constants drop
        // out here.
        s2 += c.aph0[i][k] * t * (t - 1) * std::pow(tau, t - 2);
    }
    for (; k <= c.nph0log[i] + c.nph0pow[i] + c.nph0pe[i]; ++k) {
        // Second derivative of a ln(1 - exp(b tau)); b is negative, so e stays below 1 and the
        // denominator is not zero.
        const double b = c.tph0[i][k], e = std::exp(b * tau);
        s2 -= c.aph0[i][k] * b * b * e / ((1 - e) * (1 - e));
    }
    return R * (1 - tau * tau * s2);
}

// The critical temperature enters through the conversion and again through tau in the evaluation,
// and has to cancel: a wrong power of it in either place would show as a difference in cp0.
TEST_F(Cp0BlockTest, Px0BlockOfTheSameFitGivesTheSameHeatCapacity) {
    // cp0/R = c0 + sum c_k (T/Tr)^k + Planck-Einstein terms (a, theta).
    const double tr = 100, c0 = 4.0;
    const std::vector<std::pair<double, double>> poly{{2.0e-1, 1.0}, {-1.5e-3, 2.0}, {3.0, -2.0}};
    const std::vector<std::pair<double, double>> pe{{2.5, 800.0}, {1.2, 2000.0}};

    // Four polynomial terms, the constant with exponent 0 and the three of poly, then two
    // Planck-Einstein terms. The constant 8.3144598 is within 0.005 of the standard, so the sum is
    // scaled by kRDefault, the same constant that is passed to the Helmholtz form.
    std::string cpp = kLimits + num(tr) + " 8.3144598\n4 2\n" + num(c0) + " 0.0\n";
    for (auto [c, k] : poly) cpp += num(c) + " " + num(k) + "\n";
    for (auto [a, th] : pe) cpp += num(a) + " " + num(th) + "\n";

    // The same fit in cp0-style Helmholtz terms: the constant becomes a ln(tau) term with c0 - 1,
    // c (T/Tr)^k a power term c / Tr^k with exponent -k; the Planck-Einstein terms stay as given.
    // Exponents 0 and 1 are integration constants and do not change cp0.
    std::string px0 = "1 5 2\n" + num(c0 - 1) + " 1.0\n-7.25 0.0\n2.5 1.0\n";
    // With Tr = 100, 0.2 (T/Tr)^1 becomes 0.002 with exponent -1, and 3 (T/Tr)^-2 becomes 30000
    // with exponent 2. These three and the two integration constants make up the 5 in the count
    // line.
    for (auto [c, k] : poly) px0 += num(c / std::pow(tr, k)) + " " + num(-k) + "\n";
    for (auto [a, th] : pe) px0 += num(a) + " " + num(th) + "\n";

    BlockFile fc(cpp), fx(px0);
    read(fc, kCp0BlockCpp);
    ASSERT_EQ(errcode, 0);
    read(fx, kCp0BlockPx0);
    ASSERT_EQ(errcode, 0);
    for (double T : {150.0, 300.0, 600.0, 1500.0}) {
        const double cp = cp0FromHeatCapacityForm(kSlot, T);
        EXPECT_NEAR(cp0FromHelmholtzForm(kSlot, T, kRDefault), cp, 1e-12 * cp) << T;
    }
}

TEST_F(Cp0BlockTest, GergRescalesTheCoefficientsOfTheFormRead) {
    // Has to be set before the reads, since the reader rescales the coefficients as part of
    // reading. Exponents and the other parameters of a term stay as they are in the block.
    SETUPAREA.lgerg08 = 1;
    BlockFile fc(kLimits + "1.0 8.314472\n1 1 1 0\n4.0 0.0\n2.5 800.0\n3.1 -2.0 1000.0 -1.0 -2.0\n");
    read(fc, kCp0BlockCpp);
    ASSERT_EQ(errcode, 0);
    BlockFile fh(kLimits + "1 1 1\n3.0 1.0\n-4.5 0.0\n2.1 -1.3\n");
    read(fh, kCp0BlockPh0);
    ASSERT_EQ(errcode, 0);
    const Cp0coefArea& c = CP0COEF;
    // The heat-capacity form stays scaled once although a second form followed.
    EXPECT_EQ(c.acp0[kSlot][1], 4.0 * kGerg);
    EXPECT_EQ(c.acp0[kSlot][2], 2.5 * kGerg);
    EXPECT_EQ(c.acp0[kSlot][3], 3.1 * kGerg);
    EXPECT_EQ(c.ticp0[kSlot][2], 800.0);
    EXPECT_EQ(c.ccp0[kSlot][3], 1000.0);
    EXPECT_EQ(c.aph0[kSlot][1], 3.0 * kGerg);
    EXPECT_EQ(c.aph0[kSlot][3], 2.1 * kGerg);
    EXPECT_EQ(c.tph0[kSlot][3], -1.3);
}

// The planted 9.0 shows that reading stops at the bad second line although the third is well
// formed. The first coefficient is still exactly 4.0, so the factor is applied only after the
// terms have been read without error.
TEST_F(Cp0BlockTest, MalformedTermLineKeepsEarlierTermsAndSkipsRescaling) {
    SETUPAREA.lgerg08 = 1;
    CP0COEF.acp0[kSlot][3] = 9.0;
    BlockFile f(kLimits + "1.0 8.314472\n3 0\n4.0 0.0\n1.0 abc\n2.0 2.0\n");
    read(f, kCp0BlockCpp);
    EXPECT_EQ(errcode, 102);
    EXPECT_EQ(CP0COEF.acp0[kSlot][1], 4.0);
    EXPECT_EQ(CP0COEF.acp0[kSlot][3], 9.0);
}

TEST_F(Cp0BlockTest, UnreadableOrOversizedBlocksGiveError102) {
    struct Case {
        const char* what;
        int kind;
        std::string text;
    };
    const std::string head = kLimits + "1.0 8.314472\n";
    // 15 + 6 and 0 + 21 + 0 exceed the capacity by one. The 21 term lines are there in full, so
    // the count and not the end of the file causes the error.
    std::string cpp21 = head + "15 6\n", ph021 = kLimits + "0 21 0\n";
    for (int k = 0; k < 21; ++k) cpp21 += "1.0 1.0\n", ph021 += "1.0 2.0\n";
    const Case cases[] = {
        {"end of file in the limit lines", kCp0BlockCpp, "20.0\n10000.0\n"},
        {"empty block", kCp0BlockPx0, ""},
        {"malformed reducing line", kCp0BlockCpp, kLimits + "1.0 R=8.3\n1 0\n4.0 0.0\n"},
        {"reducing line short", kCp0BlockCpp, kLimits + "1.0\n1 0\n4.0 0.0\n"},
        {"end of file before the counts", kCp0BlockCpp, head},
        {"unreadable count line", kCp0BlockCpp, head + "two one\n4.0 0.0\n"},
        {"one count only", kCp0BlockCpp, head + "1   !poly\n4.0 0.0\n"},
        {"negative count", kCp0BlockCpp, head + "2 -1\n4.0 0.0\n1.0 1.0\n"},
        {"21 heat-capacity terms", kCp0BlockCpp, cpp21},
        {"end of file in the terms", kCp0BlockCpp, head + "2 1\n4.0 0.0\n1.0 1.0\n"},
        {"hyperbolic line short", kCp0BlockCpp, head + "0 0 1\n3.1 -2.0 1000.0\n"},
        {"Helmholtz count line short", kCp0BlockPh0, kLimits + "1 2\n3.0 1.0\n"},
        {"21 Helmholtz terms", kCp0BlockPh0, ph021},
        {"cosh and sinh beyond capacity", kCp0BlockPh0, kLimits + "1 1 1 10 8\n"},
        {"Planck-Einstein b = 0", kCp0BlockPh0, kLimits + "0 0 1\n1.0 0.0\n"},
        {"Planck-Einstein b > 0", kCp0BlockPh0, kLimits + "0 1 2\n1.0 2.0\n1.0 -1.5\n1.0 1.5\n"},
        {"PX0 theta < 0", kCp0BlockPx0, "0 0 1\n1.0 -300.0\n"},
        {"PX0 theta = 0", kCp0BlockPx0, "0 0 1\n1.0 0.0\n"},
    };
    // The cases on Planck-Einstein terms guard the logarithm: b = 0 makes 1 - exp(b tau) zero and
    // b > 0 makes it negative. A PX0 theta is turned into b = -theta / Tc, so a theta of zero or
    // below breaks the same rule.
    for (const Case& k : cases) {
        // Clears the counts of the case before; it would otherwise be unclear which block the
        // limits checked below belong to.
        testing::resetLibraryState();
        nameSlot();
        BlockFile f(k.text);
        read(f, k.kind);
        EXPECT_EQ(errcode, 102) << k.what;
        EXPECT_TRUE(rtrim(errmsg).starts_with(
            "[SETUP error 102] Error in file or premature end of file for component 2: propane; "))
            << k.what << ": " << errmsg;
        EXPECT_NE(errmsg.find("block.fld, line "), std::string::npos) << errmsg;
        // Even after an error the counts must stay within the arrays, because loops over the terms
        // take their bounds from them.
        EXPECT_LE(CP0COEF.heatCapacityTerms(kSlot), kMaxCp0Terms) << k.what;
        EXPECT_LE(CP0COEF.helmholtzTerms(kSlot), kMaxCp0Terms) << k.what;
        EXPECT_GE(CP0COEF.ncp0exp[kSlot], 0) << k.what;
    }
}

// The count line asks for 30 terms. The old count of 3 has to go as well, or the slot would pair
// terms of an earlier block with the reducing values just read.
TEST_F(Cp0BlockTest, RejectedCountLineLeavesNoStaleTerms) {
    CP0COEF.ncp0poly[kSlot] = 3;
    CP0COEF.nph0pe[kSlot] = 2;
    BlockFile f(kLimits + "1.0 8.314472\n30 0\n");
    read(f, kCp0BlockCpp);
    EXPECT_EQ(errcode, 102);
    EXPECT_EQ(CP0COEF.heatCapacityTerms(kSlot), 0);
    EXPECT_EQ(CP0COEF.nph0pe[kSlot], 2);  // the other form is not touched
}

}  // namespace
}  // namespace veltrix
