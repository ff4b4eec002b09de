// Critical point of a mixture from the pairs' critical-line fits.
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/errors.h"

#include "eos/pressure.h"

#include "critical/critp.h"
#include "critical/crthmx.h"

#include "fluidprops/eos/mixmodel/mixmodel_fixture.h"

namespace veltrix::testing {
namespace {

// Element 0 multiplies g*h; elements 1 to 5 are the coefficients of a polynomial in g that
// multiplies g*g*h (see lineEstimate). kVc has the same layout but corrects the critical volume,
// not the density.
constexpr std::array<double, 6> kTc = {-6.5, 3.0, -1.2, 0.5, 0.2, -0.1};
constexpr std::array<double, 6> kVc = {-0.004, 0.002, 0.001, -0.0005, 0, 0.0001};

class CrthmxTest : public MixModelTest {
protected:
    void SetUp() override {
        MixModelTest::SetUp();
        loadFluids({"R32", "R125"});
        setCriticalLine(2, kTc, kVc, 0);
    }
    // Writes only the [1][2] entry of the pair tables, with one mark for both temperature and
    // volume. The coefficient index in BNCPAIRS starts at 1, so c[0] lands in slot 1. With order 1
    // the coefficients count component 2 as the first one.
    static void setCriticalLine(int mark, std::array<double, 6> c, std::array<double, 6> d, int order) {
        BncpairsArea& b = BNCPAIRS;
        b.itcmark[1][2] = b.ivcmark[1][2] = mark;
        b.iorder[1][2] = order;
        for (int k = 0; k < 6; ++k) {
            b.tcl[1][2][static_cast<std::size_t>(k + 1)] = c[static_cast<std::size_t>(k)];
            b.vcl[1][2][static_cast<std::size_t>(k + 1)] = d[static_cast<std::size_t>(k)];
        }
    }
    // The binary estimate with a the component the coefficients belong to first.
    static void lineEstimate(const Comp& x, int a, int b, double& tc, double& dc) {
        const FluidkArea& f = FLUIDK;
        // g + h is 1 even when the fractions do not sum to 1: x = (0.3, 0.701) gives g = 0.2995
        // and h = 0.7005. For a normalised binary, g is simply x[a].
        const double g = (1 + x[a] - x[b]) / 2, h = (1 - x[a] + x[b]) / 2;
        double pt = 0, pv = 0;
        // Horner's scheme from the highest coefficient down; it stops at k = 1 because element 0
        // enters separately through the g*h term.
        for (int k = 5; k >= 1; --k) {
            pt = pt * g + kTc[static_cast<std::size_t>(k)];
            pv = pv * g + kVc[static_cast<std::size_t>(k)];
        }
        tc = f.tcrit[a] * g + f.tcrit[b] * h + kTc[0] * g * h + pt * g * g * h;
        // The mixing is done on volumes, the reciprocals of dcrit, and inverted only at the end.
        const double vc = g / f.dcrit[a] + h / f.dcrit[b] + kVc[0] * g * h + pv * g * g * h;
        dc = 1 / vc;
    }
    // The code goes in as well as out: entry carries an option such as kCrtSkipSplines into
    // CRTHMX. tc_ and dc_ are not reset here, so a test can preset them.
    void crt(const Comp& x, int entry = 0) {
        code_ = entry;
        CRTHMX(x.data(), tc_, pc_, dc_, code_, msg_);
    }
    // Without a ']' find returns npos, npos + 1 wraps to 0, and the result is an empty string.
    std::string head() const { return msg_.substr(0, msg_.find(']') + 1); }

    double tc_ = 0, pc_ = 0, dc_ = 0;
    int code_ = 0;
    std::string msg_;
};

TEST_F(CrthmxTest, CriticalLineEstimateInBothOrders) {
    for (int order : {0, 1}) {
        setCriticalLine(2, kTc, kVc, order);
        for (const Comp& x : {comp({0.3, 0.7}), comp({0.75, 0.25})}) {
            crt(x, kCrtSkipSplines);
            double tc = 0, dc = 0, pc = 0;
            // Swapping the roles matters: for x = (0.3, 0.7), g becomes 0.7 instead of 0.3.
            if (order == 1)
                lineEstimate(x, 2, 1, tc, dc);
            else
                lineEstimate(x, 1, 2, tc, dc);
            EXPECT_NEAR(tc_, tc, 1e-10 * tc) << order;
            EXPECT_NEAR(dc_, dc, 1e-10 * dc) << order;
            PRESTD(tc, dc, x.data(), pc);
            EXPECT_NEAR(pc_, pc, 1e-8 * pc);
            EXPECT_GT(pc_, 3000);
            EXPECT_LT(pc_, 7000);
            EXPECT_EQ(code_, -316);
            EXPECT_EQ(head(), "[CRTHMX warning -316]");
        }
    }
    // The critical-point routine passes the estimate on as it is.
    double tc = 0, pc = 0, dc = 0;
    int code = 0;
    std::string msg;
    const Comp x = comp({0.3, 0.7});
    crt(x);
    CRITP(x.data(), tc, pc, dc, code, msg);
    EXPECT_EQ(code, -316);
    EXPECT_NEAR(tc, tc_, 1e-12 * tc);
}

TEST_F(CrthmxTest, PairsWithoutAFitFallBackToLinearMixing) {
    struct Case {
        int mark;
        double c0;
        int code;
    } cases[] = {{7, 0.0, 318}, {0, kTc[0], 313}, {1, 0.0, 313}};
    const Comp x = comp({0.4, 0.6});
    double tl = 0, pl = 0, dl = 0;
    int e = 0;
    std::string m;
    CRTAVG(3, x.data(), tl, pl, dl, e, m);
    for (const Case& c : cases) {
        // Only the leading temperature coefficient changes; the higher ones stay nonzero. Where c0
        // is 0, the volume coefficients are all cleared too.
        auto tcoef = kTc;
        tcoef[0] = c.c0;
        setCriticalLine(c.mark, tcoef, c.c0 == 0 ? std::array<double, 6>{} : kVc, 0);
        crt(x);
        EXPECT_EQ(code_, c.code) << c.mark;
        EXPECT_EQ(head(), "[CRTHMX error " + std::to_string(c.code) + "]");
        EXPECT_DOUBLE_EQ(tc_, tl);
        EXPECT_DOUBLE_EQ(dc_, dl);
        double p = 0;
        PRESTD(tl, dl, x.data(), p);
        EXPECT_DOUBLE_EQ(pc_, p);
        // CRITP reports the fallback as a warning.
        double tc = 0, pc = 0, dc = 0;
        int code = 0;
        std::string msg;
        CRITP(x.data(), tc, pc, dc, code, msg);
        EXPECT_EQ(code, -c.code);
        EXPECT_DOUBLE_EQ(tc, tl);
    }
}

TEST_F(CrthmxTest, CompositionEdgeCases) {
    // One component present: its own constants, no message.
    crt(comp({0, 1}));
    EXPECT_EQ(code_, 0);
    EXPECT_TRUE(isblank(msg_));
    // Exact comparison, since the stored constants must come back without arithmetic on them.
    EXPECT_EQ(tc_, FLUIDK.tcrit[2]);
    EXPECT_EQ(pc_, FLUIDK.pcrit[2]);
    EXPECT_EQ(dc_, FLUIDK.dcrit[2]);
    // Fractions summing to 1.001: the estimate, with 805.
    const Comp x = comp({0.3, 0.701});
    crt(x);
    EXPECT_EQ(code_, 805);
    double tc = 0, dc = 0;
    lineEstimate(x, 1, 2, tc, dc);
    EXPECT_NEAR(tc_, tc, 1e-10 * tc);
    // No fractions at all: 312, temperature and density as passed in.
    tc_ = 250;
    dc_ = 7;
    crt(comp({0, 0}));
    EXPECT_EQ(code_, 312);
    EXPECT_EQ(head(), "[CRTHMX error 312]");
    EXPECT_EQ(tc_, 250);
    EXPECT_EQ(dc_, 7);
    EXPECT_GE(pc_, 0);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

}  // namespace
}  // namespace veltrix::testing
