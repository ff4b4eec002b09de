/*
 * Runs the whole mixture setup SETHMX on parameter files written into the scratch folder. A test
 * writes a file, names the components with mixture() and calls sethmx(), which loads the file
 * unless it is loaded already, matches its records to the pairs, estimates the pairs not listed
 * and derives the constants of the rules. The results are read from shared areas such as BNCPAIRS,
 * CUBICK and TRNPAIRS. Because a loaded file stays in memory, several tests run setups one after
 * another to check what is reused, replaced or cleared.
 */
#include <cmath>

#include "core/cubick.h"
#include "core/libflags.h"
#include "core/libstate.h"

#include "transport/surften.h"
#include "transport/trnprp.h"

#include "setup/flags.h"
#include "setup/setup.h"

#include "fluidprops/setup/mixbnc/bnc_fixture.h"

namespace veltrix {
namespace {

namespace fs = std::filesystem;
using testing::bncFile;
using testing::BncTest;
using testing::lines;

const char* const kA = "1A000001";
const char* const kB = "1A000002";
const char* const kC = "1A000003";
const char* const kD = "1A000004";

const char* const kEstimated =
    "[SETUP warning -117] Mixture data have not been fitted for one or more binary pairs in the "
    "specified mixture; the mixing parameters have been estimated.";
const char* const kAlternative =
    "[SETUP warning -117] Binary interaction parameters are not presently available for this "
    "mixture; alternative mixing rules from a similar substance have been used.";

// Model indices of the fixture's definitions.
constexpr int kXr0 = 1, kLj6 = 2, kKw0 = 3;

TEST_F(BncTest, TernaryFromFileAndEstimate) {
    write("T.BNC", bncFile(lines({
                       "?first pair",
                       "1A000001/1A000003 KW0 0.99 1.01 0.98 1.02 0.5 0",
                       "TC3 1 2 3 4 5 6",
                       "VC4 6 5 4 3 2 1",
                       "PR1 0.07",
                       "ST1 0.11 0.12 0 0 0 0",
                       "TRN 0.01 0.02 0.03 0.04 0.05 0.06 0.07 0.08 0.09",
                       "",
                       "1A000003/1A000002 XR0 0.97 1.03 0.96 1.04 0 0",
                       "",
                   })));
    mixture({{kA, "", "", 0, 50, 300, 4000, 5}, {kB, "", "", 0, 60, 350, 4500, 4}, {kC, "", "", 0, 70, 400, 5000, 3}});
    // One estimated pair is enough for the warning, although the other two are listed.
    ASSERT_EQ(sethmx(), -117) << msg();
    EXPECT_EQ(msg(), kEstimated);
    const BncpairsArea& b = BNCPAIRS;

    // (1, 2) is not in the file: estimated (linear cross term, rewritten as quadratic rule).
    EXPECT_EQ(b.imatch[1][2], 0);
    EXPECT_EQ(b.irule[1][2], 4000);
    EXPECT_EQ(rtrim(b.hmodel[1][2]), "XR0");
    EXPECT_EQ(b.idepmod[1][2], kXr0);
    EXPECT_EQ(b.itcmark[1][2], 1);
    EXPECT_EQ(b.ivcmark[1][2], 1);
    EXPECT_EQ(rtrim(b.hpairsrc[1]), "estimated by ESTBNC");
    EXPECT_EQ(rtrim(b.hpairref[1]),
              "Mixture data have not been fitted for this binary pair; the mixing parameters have been estimated.");

    // (1, 3) as listed, with every block of its record.
    EXPECT_EQ(b.imatch[1][3], 1);
    EXPECT_EQ(b.iorder[1][3], 0);
    EXPECT_EQ(b.irule[1][3], 3000);
    EXPECT_EQ(b.idepr[1][3], 3000);
    EXPECT_EQ(b.idepmod[1][3], kKw0);
    EXPECT_EQ(b.p[1][3], (Six{0, 0.99, 1.01, 0.98, 1.02, 0.5, 0}));
    EXPECT_EQ(b.r[1][3], (Six{0, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(b.n1[1][3], 2);
    EXPECT_EQ(b.term[1][3][2][4], 3);
    EXPECT_EQ(b.tcl[1][3][6], 6);
    EXPECT_EQ(b.vcl[1][3][1], 6);
    EXPECT_EQ(b.itcmark[1][3], 3);
    EXPECT_EQ(b.ivcmark[1][3], 4);
    EXPECT_EQ(CUBICK.fprkij[1][1][3], 0.07);
    EXPECT_EQ(CUBICK.fprkij[1][3][1], 0.07);
    EXPECT_EQ(CUBICK.kij[1][3][1], 0.07);
    EXPECT_EQ(b.stpar[3][1][2], 0.12);
    EXPECT_EQ(STNPAIRS.stnkij[1][3], 0.11);
    EXPECT_EQ(STNPAIRS.stnkij[3][1], 0.11);
    EXPECT_EQ(b.trnpar[3][1][9], 0.09);
    // The first index is the position of the number on the TRN line, so the nine values are spread
    // over nine tables, each filled for both orders of the pair.
    EXPECT_EQ(TRNPAIRS.kij[1][1][3], 0.01);
    EXPECT_EQ(TRNPAIRS.kij[9][3][1], 0.09);
    EXPECT_EQ(TRNPAIRS.mixversion, 9);
    // hpairref and hpairsrc are indexed by pair number: (1, 2) is 1, (1, 3) is 2 and (2, 3) is 3.
    EXPECT_EQ(rtrim(b.hpairref[2]), "first pair");
    EXPECT_EQ(rtrim(b.hpairsrc[2]), "T.BNC");

    // (2, 3) listed as 3/2: the file's beta values go to the other-order set.
    EXPECT_EQ(b.imatch[2][3], 2);
    EXPECT_EQ(b.iorder[2][3], 1);
    EXPECT_EQ(b.p[2][3], (Six{0, 1, 1.03, 1, 1.04, 0, 0}));
    EXPECT_EQ(b.r[2][3], (Six{0, 0.97, 1, 0.96, 1, 0, 0}));
    EXPECT_TRUE(isblank(b.hpairref[3]));

    // Derived constants; only the pair with a departure function has a slot.
    EXPECT_DOUBLE_EQ(b.st[1][3], std::sqrt(300.0 * 400.0));
    // sqrt(300 * 400) = 346.41, and times 2 * 0.99 * 1.01 this gives 692.75.
    EXPECT_DOUBLE_EQ(b.kt[1][3], 2 * 0.99 * 1.01 * std::sqrt(300.0 * 400.0));
    const double s = std::pow(5.0, -1.0 / 3) + std::pow(3.0, -1.0 / 3);
    EXPECT_DOUBLE_EQ(b.sv[1][3], 0.125 * s * s * s);
    EXPECT_DOUBLE_EQ(b.kv[1][3], 2 * 0.98 * 1.02 * b.sv[1][3]);
    // Taken from R, where the reversed pair has its 0.97; P holds 1 in that place.
    EXPECT_DOUBLE_EQ(b.r1sq[2][3], 0.97 * 0.97);
    EXPECT_DOUBLE_EQ(b.kt[2][3], 2 * 0.97 * 1.03 * std::sqrt(350.0 * 400.0));
    EXPECT_DOUBLE_EQ(b.st[2][2], 350);
    EXPECT_EQ(b.islot[1][3], 1);
    EXPECT_EQ(b.lmax[1][3], 3);
    EXPECT_EQ(b.islot[1][2], 0);
    EXPECT_EQ(b.islot[2][3], 0);
    EXPECT_EQ(b.nslot, 1);
}

// How a record fits a pair, through the fluids' own numbers or their alternatives.
struct MatchCase {
    const char* name;
    std::string hash1, alt1, hash2, alt2;
    // Kinds 1 and 2 match by the fluids' own numbers, 3 and 4 through the alternative of the
    // second fluid, 5 and 6 through that of the first, 7 and 8 through both. Even kinds are
    // reversed pairs and go with order 1.
    int kind, order;
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class PairMatch : public BncTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(PairMatch, KindOrderAndBlocks) {
    const MatchCase& c = GetParam();
    // The 4/4 record carries the same values as the first, so one set of checks also serves the
    // pair of equal fluids.
    write("T.BNC", bncFile(lines({"1A000001/1A000002 XR0 0.9 1.1 0.8 1.2 0 0", "TC2 1 2 3 4 5 6", "PR1 0.07",
                                  "TRN 1 1 1 1 1 1 1 1 1", "", "1A000004/1A000004 XR0 0.9 1.1 0.8 1.2 0 0",
                                  "TC2 1 2 3 4 5 6", "PR1 0.07", "TRN 1 1 1 1 1 1 1 1 1", ""})));
    mixture({{c.hash1, c.alt1}, {c.hash2, c.alt2}});
    const int code = sethmx();
    const BncpairsArea& b = BNCPAIRS;
    EXPECT_EQ(b.imatch[1][2], c.kind);
    EXPECT_EQ(b.iorder[1][2], c.order);
    EXPECT_EQ(b.irule[1][2], 4000);
    // A record found through an alternative lends only its mixing rule. Its TC, PR and TRN blocks
    // are not taken, and the setup warns with -117.
    const bool own = c.kind <= 2;
    EXPECT_EQ(code, own ? 0 : -117) << msg();
    if (!own) {
        EXPECT_EQ(msg(), kAlternative);
    }
    // The other-order set holds the beta values of a pair listed the other way round.
    EXPECT_EQ(c.order == 1 ? b.r[1][2][1] : b.p[1][2][1], 0.9);
    EXPECT_EQ(b.tcl[1][2][1], own ? 1 : 0);
    EXPECT_EQ(b.itcmark[1][2], own ? 2 : 0);
    EXPECT_EQ(CUBICK.fprkij[1][1][2], own ? 0.07 : 0);
    EXPECT_EQ(TRNPAIRS.kij[1][2][1], own ? 1 : 0);
}

// A pair of equal fluids fits its record both ways round, and the reversed match is the one that
// stands, hence kind 2 and order 1 for SameFluid.
INSTANTIATE_TEST_SUITE_P(
    Cases, PairMatch,
    ::testing::Values(MatchCase{"AsListed", kA, "", kB, "", 1, 0}, MatchCase{"Reversed", kB, "", kA, "", 2, 1},
                      MatchCase{"SameFluid", kD, "", kD, "", 2, 1},
                      MatchCase{"SecondByAlternative", kA, "", "1B000009", kB, 3, 0},
                      MatchCase{"SecondByAlternativeReversed", kB, "", "1B000009", kA, 4, 1},
                      MatchCase{"FirstByAlternative", "1B000008", kA, kB, "", 5, 0},
                      MatchCase{"FirstByAlternativeReversed", "1B000008", kB, kA, "", 6, 1},
                      MatchCase{"BothByAlternative", "1B000008", kA, "1B000009", kB, 7, 0},
                      MatchCase{"BothByAlternativeReversed", "1B000008", kB, "1B000009", kA, 8, 1}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST_F(BncTest, GergVariantUnderGerg2008) {
    write("T.BNC", bncFile(lines({"1A000001/1A000002", "GG1 1.1 1.2 1.3 1.4 0.5 0", "KW0 0.9 0.8 0.7 0.6 1 0", ""})));
    mixture({{kA}, {kB}});
    // The GG1 line comes first in the record, but without the GERG-2008 flag the KW0 line is used.
    ASSERT_EQ(sethmx(), 0) << msg();
    const BncpairsArea& b = BNCPAIRS;
    EXPECT_EQ(rtrim(b.hmodel[1][2]), "KW0");
    EXPECT_EQ(b.irule[1][2], 3000);
    EXPECT_EQ(b.p[1][2][1], 0.9);
    EXPECT_EQ(b.idepmod[1][2], kKw0);
    EXPECT_EQ(b.lmax[1][2], 3);

    // The record kept both sets of values, so the flag alone changes the rule at the next setup,
    // without reading the file again.
    SETUPAREA.igerg08 = 2;
    ASSERT_EQ(sethmx(), 0) << msg();
    EXPECT_EQ(rtrim(b.hmodel[1][2]), "GG1");
    EXPECT_EQ(b.irule[1][2], 3000);
    EXPECT_EQ(b.idepr[1][2], 3000);
    EXPECT_EQ(b.p[1][2], (Six{0, 1.1, 1.2, 1.3, 1.4, 0.5, 0}));
    // No definition of that code: no terms, but the slot of a departure rule.
    EXPECT_EQ(b.idepmod[1][2], 0);
    EXPECT_EQ(b.n1[1][2], 0);
    EXPECT_EQ(b.islot[1][2], 1);
    EXPECT_EQ(b.lmax[1][2], 2);
}

TEST_F(BncTest, LinearRuleWithoutExponentsBecomesQuadratic) {
    write("T.BNC", bncFile(lines({"1A000001/1A000002 LJ6 10 0.01 0 1 1 0.3", "",
                                  "1A000001/1A000003 LJ6 10 0.01 0 1.1 1 0", ""})));
    mixture({{kA, "", "", 0, 50, 300, 4000, 5}, {kB, "", "", 0, 60, 350, 4500, 4}, {kC}});
    ASSERT_EQ(sethmx(), -117) << msg();  // (2, 3) estimated
    const BncpairsArea& b = BNCPAIRS;
    // The linear rule gives 10 + 300 + 350 = 660 as the cross term, and gamma is the factor that
    // makes 2 * gamma * sqrt(300 * 350) the same: 660 / 648.07 = 1.0184. The volume works alike:
    // 0.46 / 0.44814 = 1.0265.
    const double gt = (10 + 300.0 + 350.0) / (2 * std::sqrt(300.0 * 350.0));
    const double s = std::pow(5.0, -1.0 / 3) + std::pow(4.0, -1.0 / 3);
    const double gv = (0.01 + 1 / 5.0 + 1 / 4.0) / (2 * 0.125 * s * s * s);
    EXPECT_EQ(rtrim(b.hmodel[1][2]), "XR0");
    EXPECT_EQ(b.irule[1][2], 4000);
    EXPECT_EQ(b.idepr[1][2], 4000);
    EXPECT_EQ(b.idepmod[1][2], kXr0);
    EXPECT_DOUBLE_EQ(b.p[1][2][2], gt);
    EXPECT_DOUBLE_EQ(b.p[1][2][4], gv);
    EXPECT_EQ(b.p[1][2][1], 1);
    EXPECT_EQ(b.p[1][2][3], 1);
    EXPECT_EQ(b.p[1][2][5], 0);
    EXPECT_EQ(b.p[1][2][6], 0.3);
    EXPECT_EQ(b.islot[1][2], 0);

    // With an exponent of 1.1 the pair is not rewritten; it keeps the linear rule and takes a
    // slot.
    EXPECT_EQ(rtrim(b.hmodel[1][3]), "LJ6");
    EXPECT_EQ(b.irule[1][3], 1000);
    EXPECT_EQ(b.idepmod[1][3], kLj6);
    EXPECT_EQ(b.islot[1][3], 1);
}

TEST_F(BncTest, WaterAmmoniaRule) {
    write("T.BNC", bncFile(lines({"1C000001/1C000002 TR1 1 1 1 1 0.5 0", ""})));
    mixture({{"1C000001", "", "", 1}, {"1C000002", "", "", 2}});
    ASSERT_EQ(sethmx(), 0) << msg();
    const BncpairsArea& b = BNCPAIRS;
    // ispecial is 2 with water first and 1 with ammonia first. The components are known by their
    // numbers 1 and 2, while the record is found by the hash codes.
    EXPECT_EQ(b.ispecial, 2);
    EXPECT_EQ(b.irule[1][2], 3);
    EXPECT_EQ(b.islot[1][2], 1);
    EXPECT_EQ(b.iwatercomp, 1);
    EXPECT_EQ(TRNPAIRS.iwater, 1);
    EXPECT_EQ(b.lairmix, 0);

    // Ammonia first: the other word; a third component makes the rule invalid.
    mixture({{"1C000002", "", "", 2}, {"1C000001", "", "", 1}});
    ASSERT_EQ(sethmx(), 0) << msg();
    EXPECT_EQ(b.ispecial, 1);
    mixture({{"1C000001", "", "", 1}, {"1C000002", "", "", 2}, {kC, "", "", 31}});
    EXPECT_EQ(sethmx(), 908);
    EXPECT_EQ(msg(), "[SETHMX error 908] Wrong components; model TR1 valid for ammonia + water only.");
    EXPECT_EQ(b.ico2comp, 3);
    EXPECT_EQ(b.islot[1][2], 1);  // the steps after the error still ran
}

// The two mixtures differ in the last number: 31 sets the mark and 22 clears it. The returned code
// is not checked, since the file lists no pair.
TEST_F(BncTest, AirLikeMixtureWord) {
    write("T.BNC", bncFile(""));
    mixture({{kA, "", "", 16}, {kB, "", "", 19}, {kC, "", "", 20}, {kD, "", "", 31}});
    sethmx();
    EXPECT_EQ(BNCPAIRS.lairmix, 1);
    mixture({{kA, "", "", 16}, {kB, "", "", 19}, {kC, "", "", 20}, {kD, "", "", 22}});
    sethmx();
    EXPECT_EQ(BNCPAIRS.lairmix, 0);
}

// The working Peng-Robinson table under each KIJ ZERO setting; a pair without a file value
// gets the family estimate.
TEST_F(BncTest, PengRobinsonPairParameters) {
    write("T.BNC", bncFile(lines({"1A000001/1A000002 XR0 1 1 1 1 0 0", "PR1 0.07", "",
                                  "1A000001/1A000003 XR0 1 1 1 1 0 0", ""})));
    mixture({{kA, "", "n-alkane", 0, 44}, {kB, "", "n-alkane", 0, 58}, {kC, "", "n-alkane", 0, 72}});
    // Set after mixture(), which would put it back to 0.2. The 0.1 in est is the difference 0.3 -
    // 0.2, and est comes to -0.01537. The constants are single-precision values written out in
    // full; 1.041 in place of the first would miss the 1e-15 tolerance.
    CUBICK.acnpr[3] = 0.3;
    const double est = 1 - 1.0410000085830688 - 0.1 * 0.10999999940395355 -
                       (-0.040300000458955765 + 0.03669999912381172 * 0.1);
    for (int kijzero : {0, 1, 2}) {
        LIBFLAGS.ikijzero = kijzero;
        ASSERT_EQ(sethmx(), -117) << msg();  // (2, 3) estimated
        const auto& f = CUBICK.fprkij;
        const auto& k = CUBICK.kij;
        EXPECT_EQ(f[1][1][2], 0.07);
        EXPECT_NEAR(f[1][1][3], est, 1e-15);
        EXPECT_EQ(f[1][3][1], f[1][1][3]);
        // Setting 0 works with the values in fprkij, 1 with the family estimate even where the
        // file has a value, here -0.0007 in place of 0.07, and 2 with zeros. fprkij itself is the
        // same under all three.
        if (kijzero == 0) {
            EXPECT_EQ(k, f);
        } else if (kijzero == 1) {
            EXPECT_NEAR(k[1][1][2], 1 - 1.0410000085830688 + 0.040300000458955765, 1e-15);
            EXPECT_EQ(k[1][3][1], f[1][1][3]);
            EXPECT_EQ(k[1][2][2], 0);
        } else {
            EXPECT_EQ(k, (decltype(CUBICK.kij){}));
        }
        // The next fluid system's setup starts from no pair parameters, after every setup.
        clearCubicPairs();
        EXPECT_EQ(f, (decltype(CUBICK.fprkij){})) << kijzero;
        EXPECT_EQ(k, (decltype(CUBICK.kij){})) << kijzero;
    }
}

// The file lists 2/4 before 1/3, but the slots follow the order of the pairs, so (1, 3) gets slot
// 1. The estimated pairs take none.
TEST_F(BncTest, DepartureSlotsInPairOrder) {
    write("T.BNC", bncFile(lines({"1A000002/1A000004 KW1 1 1 1 1 1 0", "", "1A000001/1A000003 KW0 1 1 1 1 1 0", ""})));
    mixture({{kA}, {kB}, {kC}, {kD}});
    ASSERT_EQ(sethmx(), -117) << msg();
    const BncpairsArea& b = BNCPAIRS;
    EXPECT_EQ(b.islot[1][3], 1);
    EXPECT_EQ(b.islot[2][4], 2);
    EXPECT_EQ(b.lmax[1][3], 3);
    EXPECT_EQ(b.lmax[2][4], 2);  // an exponential term only
    for (auto [i, j] : {std::pair{1, 2}, {1, 4}, {2, 3}, {3, 4}}) {
        EXPECT_EQ(b.irule[i][j], 4000);
        EXPECT_EQ(b.islot[i][j], 0);
    }
    EXPECT_EQ(b.nslot, 2);
}

// A later setup keeps no term of an earlier one: neither a smaller blend nor the pure fluid's
// clear of the pair rules.
TEST_F(BncTest, LaterSetupsLeaveNoDepartureTerms) {
    // Searches the whole table, also the pairs beyond the present number of components, where
    // leftovers of a larger mixture would sit.
    auto noTerms = [] {
        for (const auto& row : BNCPAIRS.term)
            for (const TermTable& t : row)
                for (const auto& r : t)
                    for (double v : r)
                        if (v != 0) return false;
        return true;
    };
    write("T.BNC", bncFile(lines({"1A000002/1A000004 KW1 1 1 1 1 1 0", "", "1A000001/1A000003 KW0 1 1 1 1 1 0", ""})));
    mixture({{kA}, {kB}, {kC}, {kD}});
    ASSERT_EQ(sethmx(), -117) << msg();
    // Without terms at this point the later checks would prove nothing.
    ASSERT_FALSE(noTerms());
    mixture({{kA}, {kB}});
    ASSERT_EQ(sethmx(), -117) << msg();
    EXPECT_TRUE(noTerms());

    mixture({{kA}, {kB}, {kC}, {kD}});
    ASSERT_EQ(sethmx(), -117) << msg();
    EXPECT_EQ(BNCPAIRS.term[1][3][2][4], 3);
    mixture(std::vector<Comp>{Comp{kA}});
    // No setup runs for the pure fluid here, so this clear has to reach the rows of the
    // four-component mixture by itself.
    clearPairRules();
    EXPECT_TRUE(noTerms());
    EXPECT_EQ(BNCPAIRS.n1[1][3], 0);
}

// Departure slots are numbered on through every pair of 20 components.
TEST_F(BncTest, SlotsBeyondFiftyFive) {
    // Pads the number to six digits, so i = 7 gives 1D000007, a full code of eight digits.
    auto hash = [](int i) {
        const std::string n = std::to_string(i);
        return "1D" + std::string(6 - n.size(), '0') + n;
    };
    std::string records;
    std::vector<Comp> comps;
    for (int i = 1; i <= kMaxComp; ++i) comps.push_back({hash(i)});
    for (int i = 1; i < kMaxComp; ++i)
        for (int j = i + 1; j <= kMaxComp; ++j) records += hash(i) + "/" + hash(j) + " KW0 1 1 1 1 1 0\n\n";
    write("T.BNC", bncFile(records));
    mixture(comps);
    ASSERT_EQ(sethmx(), 0) << msg();
    EXPECT_EQ(BNCPAIRS.nslot, kMaxPairs);
    EXPECT_EQ(BNCPAIRS.islot[19][20], kMaxPairs);
    // Each pair has a departure rule, so slot and pair number agree: 19 + 18 + 17 = 54 for (3,
    // 20).
    EXPECT_EQ(BNCPAIRS.islot[3][20], pairNumber(3, 20, kMaxComp));
}

// The file is read once: later setups reuse it until RESET HMX or another file is named.
TEST_F(BncTest, FileReadOnce) {
    write("T.BNC", bncFile(lines({"1A000001/1A000002 XR0 0.9 1 1 1 0 0", ""})));
    write("U.BNC", bncFile(lines({"1A000001/1A000002 XR0 0.8 1 1 1 0 0", ""})));
    mixture({{kA}, {kB}});
    ASSERT_EQ(sethmx(), 0) << msg();
    EXPECT_EQ(BNCPAIRS.p[1][2][1], 0.9);
    // With the file gone, the next setup can succeed only from the records in memory.
    fs::remove("T.BNC");
    ASSERT_EQ(sethmx(), 0) << msg();
    EXPECT_EQ(BNCPAIRS.p[1][2][1], 0.9);

    ASSERT_EQ(sethmx("U.BNC"), 0) << msg();
    EXPECT_EQ(BNCPAIRS.p[1][2][1], 0.8);
    // The new file replaces the records of the old one; added to them they would count 2.
    EXPECT_EQ(BNCPAIRS.nbncrec, 1);

    int k = 0, e = 0;
    std::string m;
    FLAGS("RESET HMX", 1, k, e, m);
    EXPECT_EQ(MIXSEL.ihmxbnc, 0);
    // New contents under the same name: 0.7 shows that the reset caused a fresh read, as memory
    // still held 0.8.
    write("U.BNC", bncFile(lines({"1A000001/1A000002 XR0 0.7 1 1 1 0 0", ""})));
    ASSERT_EQ(sethmx("U.BNC"), 0) << msg();
    EXPECT_EQ(BNCPAIRS.p[1][2][1], 0.7);
    EXPECT_EQ(sethmx("T.BNC"), 101);
    EXPECT_EQ(msg(), "[SETHMX error 101] Error in opening mixture file: T.BNC");
}

TEST_F(BncTest, DefaultFileName) {
    write("HMX.BNC", bncFile(lines({"1A000001/1A000002 XR0 0.9 1 1 1 0 0", ""})));
    mixture({{kA}, {kB}});
    ASSERT_EQ(sethmx(""), 0) << msg();
    EXPECT_EQ(BNCPAIRS.p[1][2][1], 0.9);
    // Entry 0 holds the file the setup read; the sources of the single pairs start at 1.
    EXPECT_EQ(rtrim(BNCPAIRS.hpairsrc[0]), "HMX.BNC");
}

int openFiles() {
    int n = 0;
    // The iterator's own descriptor is counted too, but equally in each call, so two counts can be
    // compared.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

struct FileFailure {
    const char* name;
    std::string text;
    int code;
    const char* message;
};
void PrintTo(const FileFailure& c, std::ostream* os) { *os << c.name; }

class FileFailures : public BncTest, public ::testing::WithParamInterface<FileFailure> {};

// Nothing is loaded and the file is closed again; the mended file then loads.
TEST_P(FileFailures, NothingLoadedFileClosed) {
    const FileFailure& c = GetParam();
    if (!fs::exists("/proc/self/fd")) GTEST_SKIP() << "needs /proc/self/fd to count open files";
    write("T.BNC", c.text);
    mixture({{kA}, {kB}});
    // Counted after write() has closed its file and just before the setup, so a higher count
    // afterwards means a file the setup left open.
    const int before = openFiles();
    EXPECT_EQ(sethmx(), c.code);
    EXPECT_EQ(msg(), c.message);
    EXPECT_EQ(openFiles(), before);
    // The check allows one of the two marks to be set, as the pair section can be complete when
    // the model section fails; only both together mean a loaded file.
    EXPECT_EQ(MIXSEL.ihmxbnc == 1 && BNCPAIRS.ihmxmxm == 1, false);
    // The same name is used again, so this passes only if the failed file was not taken for
    // loaded.
    write("T.BNC", bncFile(lines({"1A000001/1A000002 XR0 0.9 1 1 1 0 0", ""})));
    ASSERT_EQ(sethmx(), 0) << msg();
    EXPECT_EQ(BNCPAIRS.p[1][2][1], 0.9);
}

const std::string kPairs = lines({"1A000001/1A000002 XR0 0.9 1 1 1 0 0", ""});

INSTANTIATE_TEST_SUITE_P(
    Cases, FileFailures,
    ::testing::Values(
        FileFailure{"OtherModel", "PRX\n9.5\n", 112, "[SETHMX error 112] Mixture file does not match model."},
        FileFailure{"NoVersion", "HMX\n", 102,
                    "[SETUP error 102] Error in file or premature end of file; T.BNC, line 2: the file version "
                    "expected, found the end of the file"},
        FileFailure{"BadVersion", "HMX\nnine\n", 102,
                    "[SETUP error 102] Error in file or premature end of file; T.BNC, line 2: the file version "
                    "expected, found \"nine\""},
        FileFailure{"Empty", "", 102,
                    "[SETUP error 102] Error in file or premature end of file; T.BNC, line 1: the mixing-model "
                    "code expected, found the end of the file"},
        FileFailure{"PairSection", bncFile("1A000001/1A000002 XR0 1 1\n"), 118,
                    "[RDBNC error 118] Error in reading mixture file. T.BNC, line 8: a code and 6 numbers "
                    "expected, found \"1A000001/1A000002 XR0 1 1\""},
        FileFailure{"ModelSection", bncFile(kPairs, "#MXM\nXR0 x\n!\n"), 118,
                    "[RDMIX error 118] Error in reading mixture file. T.BNC, line 13: the model line, comment "
                    "lines and parameter names expected, found the end of the file"}),
    [](const ::testing::TestParamInfo<FileFailure>& info) { return std::string(info.param.name); });

TEST_F(BncTest, ReloadOnePair) {
    write("T.BNC",
          bncFile(lines({"1A000002/1A000001 XR0 0.9 1.1 0.8 1.2 0 0", "", "1A000001/1A000003 KW0 0.7 1 1 1 1 0", ""})));
    mixture({{kA}, {kB}});
    ASSERT_EQ(sethmx(), 0) << msg();
    const BncpairsArea& b = BNCPAIRS;
    ASSERT_EQ(b.iorder[1][2], 1);
    // Copied, because b refers to the live table that the reload changes. Both components have the
    // critical temperature 300, so kt is 2 * 0.9 * 1.1 * 300 = 594 now and 2 * 0.7 * 300 = 420
    // with record 2.
    const double kt1 = b.kt[1][2], kv1 = b.kv[1][2];
    const unsigned long long gen = libraryGeneration();
    // Record 2 into the pair: its rule, its terms, the pair's own order flag.
    RELOADPAIR(1, 2, 2, code_, msg_);
    EXPECT_EQ(code_, 0);
    // Its derived constants with it, and no answer of the old pair kept.
    EXPECT_NE(b.kt[1][2], kt1);
    EXPECT_GT(libraryGeneration(), gen);
    EXPECT_EQ(b.irule[1][2], 3000);
    EXPECT_EQ(b.idepmod[1][2], kKw0);
    EXPECT_EQ(b.n1[1][2], 2);
    // Record 2 is written for 1/3, but the pair keeps its own order flag 1, so the 0.7 goes to R.
    EXPECT_EQ(b.r[1][2][1], 0.7);
    EXPECT_EQ(b.p[1][2][1], 1);
    EXPECT_EQ(b.imatch[1][2], 2);
    // Back to record 1; the terms of record 2's model do not stay.
    RELOADPAIR(1, 2, 1, code_, msg_);
    EXPECT_EQ(b.irule[1][2], 4000);
    EXPECT_EQ(b.n1[1][2], 0);
    EXPECT_EQ(b.term[1][2][1][1], 0);
    EXPECT_EQ(b.r[1][2][1], 0.9);
    // Exact equality is expected, since the same numbers go through the same steps again.
    EXPECT_EQ(b.kt[1][2], kt1);
    EXPECT_EQ(b.kv[1][2], kv1);
}

}  // namespace
}  // namespace veltrix
