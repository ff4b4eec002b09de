/*
 * Changes, reads back and restores the binary parameters of one pair through SETKTV, GETKTV and
 * PAIRORDER, and looks up model definitions with GETFIJ. R32 is component 1 and R143a component 2,
 * the reverse of the file's listing, so new values must be given as (2,1) while reading works both
 * ways. The library keeps the pair at BNCPAIRS [1][2] in either case, and PRESTD shows whether a
 * change reaches the equation of state. Every test starts from the setup made in SetUp.
 */
#include <array>
#include <vector>

#include "core/bncpairs.h"
#include "core/errors.h"

#include "fluidprops/setup/fluidstr/fluidstr_fixture.h"

namespace veltrix {
namespace {

// R-32 with R-143a: the binary-parameter file lists the pair as R-143a/R-32 (XR0, beta_T
// 0.99734, gamma_T 0.97488).
class PairParamsTest : public testing::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        setup({"R32", "R143A"});
    }
    int setup(const std::vector<std::string>& fluids) {
        testing::setupNamed(fluids, code_, msg_);
        EXPECT_LE(code_, 0) << msg();
        return code_;
    }
    // Takes the array by value so that callers can pass a braced list; an empty list becomes six
    // zeros.
    int setktv(int i, int j, const char* code, std::array<double, 6> p) {
        SETKTV(i, j, code, p.data(), "", code_, msg_);
        return code_;
    }
    struct Got {
        std::string code, bnc, ref, model;
        // Counts from 0 (betaT, gammaT, then gammav at 3 and the departure factor at 4), whereas
        // the rows in BNCPAIRS count from 1, so p[0] here corresponds to [1] there.
        std::array<double, 6> p{};
        std::array<std::string, 6> names;
    };
    Got getktv(int i, int j) {
        Got g;
        GETKTV(i, j, g.code, g.p.data(), g.bnc, g.names, g.ref, g.model);
        return g;
    }
};

TEST_F(PairParamsTest, OrderOfTheFileDecides) {
    std::string h1, h2;
    int order = -1;
    PAIRORDER(1, 2, h1, h2, order, code_, msg_);
    EXPECT_EQ(order, 0);
    EXPECT_EQ(rtrim(h1), rtrim(FLDINFO.hhash[1]));
    PAIRORDER(2, 1, h1, h2, order, code_, msg_);
    EXPECT_EQ(order, 1);
    PAIRORDER(2, 2, h1, h2, order, code_, msg_);
    EXPECT_EQ(order, 1);
    // Both orders give the file's numbers: betaT stays 0.99734 and is not turned into 1 / 0.99734
    // = 1.00267 for (1,2).
    for (auto [i, j] : {std::pair{1, 2}, std::pair{2, 1}}) {
        const Got g = getktv(i, j);
        EXPECT_EQ(g.code, "XR0");
        EXPECT_EQ(g.p[0], 0.99734);
        EXPECT_EQ(g.p[1], 0.97488);
        EXPECT_EQ(rtrim(g.names[0]), "betaT");
        EXPECT_EQ(rtrim(g.model).substr(0, 3), "XR0");
    }
}

TEST_F(PairParamsTest, RefusalsChangeNothing) {
    const Six before = BNCPAIRS.p[1][2];
    struct Case {
        // 904 is a valid pair given against the file's order; 903 covers equal indices and any
        // index outside 1 to 2.
        int i, j, code;
    } cases[] = {{1, 2, 904}, {1, 1, 903}, {0, 2, 903}, {-5, 2, 903}, {2, 3, 903}, {1, 99, 903}};
    for (const Case& c : cases) {
        EXPECT_EQ(setktv(c.i, c.j, "XR0", {1.1, 0.9, 1, 1, 0, 0}), c.code) << c.i << "," << c.j;
        EXPECT_EQ(BNCPAIRS.p[1][2], before);
    }
    EXPECT_EQ(std::string(rtrim(msg_)).substr(0, 22), "[SETKTV error 903] Bin");
    // With a single fluid loaded there is no pair at all, which is reported as 902 rather than as
    // a bad index.
    setup({"R32"});
    EXPECT_EQ(setktv(1, 2, "XR0", {1, 1, 1, 1, 0, 0}), 902);
}

TEST_F(PairParamsTest, ByHandReadBackAndRestored) {
    ASSERT_EQ(setktv(2, 1, "XR0", {1.1, 0.9, 1.0, 1.0, 0.5, 0}), 0) << msg();
    Got g = getktv(1, 2);
    EXPECT_EQ(g.p[0], 1.1);
    EXPECT_EQ(g.p[1], 0.9);
    EXPECT_EQ(g.p[4], 0.5);
    // Under XR0 the given betaT goes into r, and the one in p stays at 1.
    EXPECT_EQ(BNCPAIRS.r[1][2][1], 1.1);
    EXPECT_EQ(BNCPAIRS.p[1][2][1], 1);
    EXPECT_EQ(rtrim(g.ref), "The binary parameter(s) for (R32+R143a) have been modified from their original values.");

    // A model code the pair did not have: its parameters stay, the model comes with the code.
    ASSERT_EQ(setktv(2, 1, "KW1", {1.0, 1.05, 1.0, 1.01, 1.0, 0}), 0) << msg();
    g = getktv(2, 1);
    EXPECT_EQ(g.code, "KW1");
    EXPECT_EQ(g.p[1], 1.05);
    EXPECT_EQ(g.p[3], 1.01);
    EXPECT_EQ(rtrim(g.model).substr(0, 3), "KW1");
    EXPECT_GT(BNCPAIRS.n1[1][2], 0);
    EXPECT_GT(BNCPAIRS.islot[1][2], 0);
    EXPECT_EQ(BNCPAIRS.irule[1][2], 3000);
    // The pressure now includes the departure term.
    const double x[21] = {0, 0.5, 0.5};
    double pKw = 0;
    PRESTD(300, 10, x, pKw);

    // The six zeros passed along are not taken as parameters: the file's values come back. RST is
    // accepted as (1,2), the order in which new XR0 values get 904.
    ASSERT_EQ(setktv(1, 2, "RST", {}), 0) << msg();
    g = getktv(1, 2);
    EXPECT_EQ(g.code, "XR0");
    EXPECT_EQ(g.p[0], 0.99734);
    // The restored XR0 model has no departure term, so its slot is given up and the pressure moves
    // away from pKw.
    EXPECT_EQ(BNCPAIRS.islot[1][2], 0);
    double pFile = 0;
    PRESTD(300, 10, x, pFile);
    EXPECT_NE(pFile, pKw);

    ASSERT_EQ(setktv(2, 1, "KW1", {1.0, 1.05, 1.0, 1.01, 1.0, 0}), 0);
    // Another system goes in between so that the next setup loads R143a anew instead of repeating
    // what is already loaded; the change made by hand must not survive that.
    setup({"R32", "R125"});
    setup({"R32", "R143A"});
    EXPECT_EQ(getktv(1, 2).code, "XR0");
}

TEST_F(PairParamsTest, TrivialPairAndModelDefinitions) {
    // GETKTV returns no code, so the error number is zeroed first; a 301 found afterwards then
    // comes from this call.
    ERRSTATE.ierrnum = 0;
    const Got g = getktv(2, 2);
    EXPECT_EQ(rtrim(g.ref), "trivial case-identical components");
    EXPECT_EQ(g.code, "i=j");
    // Neutral values: factors of 1 leave the reducing rules unchanged, and 0 switches the
    // departure term off.
    EXPECT_EQ(g.p, (std::array<double, 6>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(ERRSTATE.ierrnum, 301);
    // An index outside the loaded system answers at once, reading no pair table.
    for (auto [i, j] : {std::pair{0, 2}, std::pair{1, 3}, std::pair{-4, 99}}) {
        ERRSTATE.ierrnum = 0;
        const Got out = getktv(i, j);
        EXPECT_EQ(out.p, (std::array<double, 6>{1, 1, 1, 1, 0, 0}));
        EXPECT_EQ(ERRSTATE.ierrnum, 301);
    }

    std::array<double, 6> p{};
    std::array<std::string, 6> names;
    std::string text;
    GETFIJ("XR0", p.data(), names, text);
    EXPECT_EQ(rtrim(text).substr(0, 3), "XR0");
    EXPECT_EQ(p, (std::array<double, 6>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(rtrim(names[3]), "gammav");
    // Markers: an unknown model code must leave the outputs untouched and report only through
    // ierrnum.
    text = "kept";
    p[0] = 7;
    ERRSTATE.ierrnum = 0;
    GETFIJ("ZZZ", p.data(), names, text);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(ERRSTATE.ierrnum, 301);
}

}  // namespace
}  // namespace veltrix
