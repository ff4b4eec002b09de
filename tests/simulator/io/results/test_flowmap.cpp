// Flow-pattern map and boiling coefficient for R134a near 5 C in a 9.5 mm tube.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "areas/hxareas.h"
#include "areas/ptable.h"
#include "areas/runctl.h"

#include "tube/flowmap.h"
#include "tube/twopht.h"

using namespace frimo;

namespace {

constexpr double kM = 102.03;  // g/mol

class FlowMap : public ::testing::Test {
protected:
    // Saturated R134a at about 350 kPa: molar densities from 1278 and 17.1 kg/m3.
    double DL = 1278.0 / kM, DV = 17.1 / kM;
    double ETAL = 250.0, ETAV = 11.0;         // micropascal s
    double TCXL = 0.0889, TCXV = 0.0120;      // W/(m K)
    double CPL = 1.36 * kM, CPV = 0.92 * kM;  // J/(mol K)
    double SIGMA = 0.0108;
    double HL = 20000.0, HV = 20000.0 + 194.8 * kM;
    double P = 350.0;

    void SetUp() override {
        RUNCTL = RunctlArea{};
        RUNCTL.IDIAG = 0;
        REFMIX = RefmixArea{};
        REFMIX.WMCOPY = kM;
        REFMIX.PCCOPY = 4059.0;
        DICOPY = 0.0095;
    }
    void TearDown() override {
        REFMIX = RefmixArea{};
        DICOPY = 0;
    }

    FlomapOut map(double x, double G, double q, std::string& pattern) const {
        FlomapOut o;
        FLOMAP(x, G, q, HL, HV, DL, DV, ETAL, ETAV, SIGMA, o, pattern);
        return o;
    }
    std::string pattern(double x, double G, double q) const {
        std::string p = "--";
        map(x, G, q, p);
        return p;
    }
    // The state of the fixture's phases at quality x, mass flux G and heat flux q.
    FbhtcIn state(double x, double G, double q) const {
        return {.X = x,
                .P = P,
                .G = G,
                .Q = q,
                .HL = HL,
                .HV = HV,
                .DL = DL,
                .DV = DV,
                .ETAL = ETAL,
                .ETAV = ETAV,
                .TCXL = TCXL,
                .TCXV = TCXV,
                .CPL = CPL,
                .CPV = CPV,
                .SIGMA = SIGMA};
    }
    double coefficient(double x, double G, double q, std::string* pattern = nullptr) const {
        FbhtcResult r;
        FBHTC(state(x, G, q), r);
        if (pattern) *pattern = r.PATTERN;
        return r.H;
    }
    // The boundaries move a little with G (through the void fraction); the mass flux that lies
    // exactly on a boundary is its fixed point.
    double onBoundary(double x, double q, double FlomapOut::*field, double G) const {
        std::string p;
        for (int i = 0; i < 100; ++i) {
            const double next = map(x, G, q, p).*field;
            if (next == G) return G;
            G = next;
        }
        ADD_FAILURE() << "no fixed point";
        return G;
    }
};

TEST_F(FlowMap, VoidFractionLimitsAndDriftTermOverTheMassFlux) {
    EXPECT_EQ(VOIDDF(0.0, 200.0, DL, DV, SIGMA), 0.0);
    EXPECT_EQ(VOIDDF(-0.1, 200.0, DL, DV, SIGMA), 0.0);
    EXPECT_EQ(VOIDDF(1.0, 200.0, DL, DV, SIGMA), 1.0);
    // The drift term is what the denominator holds beyond the distribution term; it is a specific
    // volume only when divided by G: 1.18 (g sigma drho)^0.25 / (G rho_l^0.5) = 0.112217 / G m3/kg.
    const double x = 0.4, rl = 1278.0, rv = 17.1;
    auto drift = [&](double G) {
        return (x / rv) / VOIDDF(x, G, DL, DV, SIGMA) - (1.0 + 0.12 * (1.0 - x)) * (x / rv + (1.0 - x) / rl);
    };
    EXPECT_NEAR(drift(100.0) / drift(200.0), 2.0, 1e-9);
    EXPECT_NEAR(drift(200.0), (1.0 - x) * 0.112217 / 200.0, 1e-8);
}

TEST_F(FlowMap, PatternTableEdges) {
    std::string p;
    const FlomapOut at5 = map(0.5, 200.0, 10.0, p);
    ASSERT_GT(at5.XIA, 0.2);
    ASSERT_LT(at5.XIA, 0.5);
    ASSERT_LT(0.5, at5.XMAX);
    const double xia = at5.XIA;
    const double xmax20 = map(0.5, 200.0, 20.0, p).XMAX;  // a larger heat flux dries out earlier
    ASSERT_LT(xmax20, 0.95);

    struct Case {
        const char* what;
        double x, q;
        std::function<double()> G;
        const char* expected;
    } cases[] = {
        {"below x_IA, just below G_strat", 0.2, 10.0,
         [&] { return onBoundary(0.2, 10.0, &FlomapOut::GSTRAT, 50.0) * (1 - 1e-9); }, "ST"},
        {"below x_IA, at G_strat", 0.2, 10.0, [&] { return onBoundary(0.2, 10.0, &FlomapOut::GSTRAT, 50.0); }, "SW"},
        {"below x_IA, at G_wavy", 0.2, 10.0, [&] { return onBoundary(0.2, 10.0, &FlomapOut::GWAVY, 200.0); }, "IT"},
        {"below x_IA, just below G_bubbly", 0.2, 10.0,
         [&] { return onBoundary(0.2, 10.0, &FlomapOut::GBUB, 2000.0) * (1 - 1e-9); }, "IT"},
        {"below x_IA, at G_bubbly", 0.2, 10.0, [&] { return onBoundary(0.2, 10.0, &FlomapOut::GBUB, 2000.0); }, "BB"},
        {"at x_IA, at G_wavy", xia, 10.0, [&] { return onBoundary(xia, 10.0, &FlomapOut::GWAVY, 200.0); }, "AN"},
        {"annular range, at G_strat", 0.5, 10.0, [&] { return onBoundary(0.5, 10.0, &FlomapOut::GSTRAT, 40.0); }, "SW"},
        {"annular range, at G_wavy", 0.5, 10.0, [&] { return onBoundary(0.5, 10.0, &FlomapOut::GWAVY, 130.0); }, "AN"},
        {"annular range, just below G_mist", 0.5, 10.0,
         [&] { return onBoundary(0.5, 10.0, &FlomapOut::GMIST, 700.0) * (1 - 1e-9); }, "AN"},
        {"annular range, at G_mist", 0.5, 10.0, [&] { return onBoundary(0.5, 10.0, &FlomapOut::GMIST, 700.0); }, "MI"},
        {"dry-out range, low G", 0.95, 20.0, [] { return 20.0; }, "ST"},
        {"dry-out range, above G_wavy", 0.95, 20.0, [] { return 450.0; }, "SW"},
        {"dry-out range, at G_mist", 0.95, 20.0, [&] { return onBoundary(0.95, 20.0, &FlomapOut::GMIST, 590.0); },
         "MI"},
    };
    for (const Case& c : cases) {
        const double G = c.G();
        EXPECT_EQ(pattern(c.x, G, c.q), c.expected) << c.what << ", G = " << G;
    }
    // Outside 0 < x < 1 the pattern is left alone.
    EXPECT_EQ(pattern(0.0, 200.0, 10.0), "--");
    EXPECT_EQ(pattern(1.0, 200.0, 10.0), "--");
}

TEST_F(FlowMap, MistUsesOnlyTheVapourCoefficientAndAnnularOnlyTheWetOne) {
    std::string p;
    const double hmist = coefficient(0.5, 900.0, 10.0, &p);
    ASSERT_EQ(p, "MI");
    // Dittus-Boelter on the vapour: Re_v = G x Di / (e mu_v), e the drift-flux void fraction.
    const double e = VOIDDF(0.5, 900.0, DL, DV, SIGMA);
    const double rev = 900.0 * 0.5 * 0.0095 / (e * 11e-6), prv = 920.0 * 11e-6 / 0.012;
    EXPECT_NEAR(hmist, 0.023 * std::pow(rev, 0.8) * std::pow(prv, 0.4) * 0.012 / 0.0095 / 1000.0, 1e-9);
    TCXL *= 2.0;
    CPL *= 2.0;
    EXPECT_DOUBLE_EQ(coefficient(0.5, 900.0, 10.0), hmist);
    TCXL /= 2.0;
    CPL /= 2.0;

    for (double x : {0.25, 0.5}) {
        const double h = coefficient(x, 200.0, 10.0, &p);
        ASSERT_TRUE(p == "AN" || p == "IT") << p;
        TCXV *= 2.0;
        CPV *= 2.0;
        EXPECT_DOUBLE_EQ(coefficient(x, 200.0, 10.0), h) << p;
        TCXV /= 2.0;
        CPV /= 2.0;
        EXPECT_GT(h, 1.0);  // a few kW/(m2 K), as boiling R134a has
        EXPECT_LT(h, 10.0);
    }
}

TEST_F(FlowMap, CoefficientIsContinuousAcrossWavyBoundariesAndJumpsAtMist) {
    std::string p1, p2;
    auto across = [&](double x, double q, double G, std::string& below, std::string& above) {
        const double hb = coefficient(x, G * (1 - 1e-8), q, &below);
        const double ha = coefficient(x, G * (1 + 1e-8), q, &above);
        return std::fabs(ha - hb) / hb;
    };
    const double gs = onBoundary(0.5, 10.0, &FlomapOut::GSTRAT, 40.0);
    EXPECT_LT(across(0.5, 10.0, gs, p1, p2), 1e-5);
    EXPECT_EQ(p1 + p2, "STSW");
    const double gw = onBoundary(0.5, 10.0, &FlomapOut::GWAVY, 130.0);
    EXPECT_LT(across(0.5, 10.0, gw, p1, p2), 1e-5);
    EXPECT_EQ(p1 + p2, "SWAN");
    const double gm = onBoundary(0.5, 10.0, &FlomapOut::GMIST, 700.0);
    EXPECT_GT(across(0.5, 10.0, gm, p1, p2), 0.5);  // the whole perimeter dries at once
    EXPECT_EQ(p1 + p2, "ANMI");

    // Stratified-wavy flow through the dry-out onset: the dry angle goes on from its value there.
    std::string p;
    const double xmax = map(0.9, 100.0, 20.0, p).XMAX;
    const double hb = coefficient(xmax - 1e-7, 100.0, 20.0, &p1);
    const double ha = coefficient(xmax + 1e-7, 100.0, 20.0, &p2);
    EXPECT_EQ(p1 + p2, "SWSW");
    EXPECT_LT(std::fabs(ha - hb) / hb, 1e-4);
    // ... and reaches the vapour coefficient alone at quality 1.
    EXPECT_LT(coefficient(0.999, 100.0, 20.0), hb);
}

TEST_F(FlowMap, NegativeHeatFluxEstimateGivesAFiniteCoefficient) {
    std::string p;
    const double h = coefficient(0.5, 200.0, 10.0, &p);
    ASSERT_EQ(p, "AN");
    EXPECT_DOUBLE_EQ(coefficient(0.5, 200.0, -10.0), h);
}

TEST_F(FlowMap, MistMinimumSearch) {
    double xmin = 0, gmin = 0;
    GMSTMIN(0.3131, 200.0, DL, DV, ETAL, ETAV, SIGMA, xmin, gmin);
    double xi = 0, wefr = 0, below = 0, above = 0;
    GMIST(xmin - 0.01, 200.0, DL, DV, SIGMA, 2.0, 0.0, xi, wefr, below);
    GMIST(xmin + 0.01, 200.0, DL, DV, SIGMA, 2.0, 0.0, xi, wefr, above);
    EXPECT_GT(xmin, 0.5);
    EXPECT_LT(xmin, 0.99);
    EXPECT_GT(below, gmin);
    EXPECT_GT(above, gmin);
    // A start quality whose slope has the sign of the upper end's moves the bracket to 0.001.
    double x2 = 0, g2 = 0;
    GMSTMIN(0.95, 200.0, DL, DV, ETAL, ETAV, SIGMA, x2, g2);
    EXPECT_NEAR(x2, xmin, 1e-3);
    EXPECT_NEAR(g2, gmin, 1e-3 * gmin);
}

TEST_F(FlowMap, MistMinimumSearchEndsWithAMessage) {
    struct Case {
        const char* what;
        double dv, sigma;
        const char* message;
    } cases[] = {
        // Phases of nearly equal density: the boundary rises all the way, no turning point.
        {"one-signed slope", 0.9 * 1278.0 / kM, 0.0108, "GMSTMIN: slope of the mist boundary has one sign"},
        // A surface tension the library refused to compute (its preset value) gives no number at all.
        {"refused surface tension", 17.1 / kM, -9999990.0, "GMSTMIN: mist boundary minimum not found within"},
    };
    for (const Case& c : cases) {
        double xmin = -1, gmin = -1;
        testing::internal::CaptureStdout();
        GMSTMIN(0.3, 200.0, DL, c.dv, ETAL, ETAV, c.sigma, xmin, gmin);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
        if (c.sigma > 0) {
            EXPECT_EQ(xmin, 0.001) << c.what;
            double xi = 0, wefr = 0, g = 0;
            GMIST(0.001, 200.0, DL, c.dv, c.sigma, 2.0, 0.0, xi, wefr, g);
            EXPECT_EQ(gmin, g) << c.what;
        }
    }
    // The quiet build keeps the console clean; the diagnostics file still gets it (not opened here).
    RUNCTL.IQUIET = 1;
    double xmin = 0, gmin = 0;
    testing::internal::CaptureStdout();
    GMSTMIN(0.3, 200.0, DL, 0.9 * DL, ETAL, ETAV, SIGMA, xmin, gmin);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(FlowMap, DryoutSearchOvershootingOneContinuesBelowIt) {
    // A flat mist boundary far above the wavy one at 0.96: the first half secant step leaves
    // the unit interval; the search must come back from 0.9999 and meet the boundary.
    for (double gmin : {1000.0, 50000.0}) {
        const double x = XQMAX(200.0, 10.0, HL, HV, DL, DV, SIGMA, 0.0, gmin);
        EXPECT_GT(x, 0.96);
        EXPECT_LT(x, 1.0);
        double wefr = 0, qcrit = 0, f1 = 0, f2 = 0, gw = 0;
        GWAVY(x, 200.0, 10.0, HL, HV, DL, DV, SIGMA, wefr, qcrit, f1, f2, gw);
        EXPECT_NEAR(gw, gmin, 1e-6 * gmin) << gmin;
    }
}

TEST_F(FlowMap, WavyBoundaryCriticalHeatFluxAndExponents) {
    double wefr = 0, qcrit = 0, f1 = 0, f2 = 0, gw = 0;
    GWAVY(0.5, 200.0, 20.0, HL, HV, DL, DV, SIGMA, wefr, qcrit, f1, f2, gw);
    // 9.81 * 0.0095^2 * 1278 / 0.0108 and 0.131 * 17.1^0.5 * 194.8 * (9.81 * 1260.9 * 0.0108)^0.25.
    EXPECT_NEAR(wefr, 104.76671, 1e-4);
    EXPECT_NEAR(qcrit, 0.131 * std::sqrt(17.1) * 194.8 * std::pow(9.81 * 1260.9 * 0.0108, 0.25), 1e-9);
    const double r = 10.0 / qcrit;
    EXPECT_NEAR(f1, 646 * r * r + 64.8 * r, 1e-12);
    EXPECT_NEAR(f2, 18.8 * r + 1.023, 1e-12);
    EXPECT_GT(gw, 50.0);
}

TEST_F(FlowMap, SeriesAndSecondVoidFraction) {
    EXPECT_EQ(HYPSER(0.5, -1), 1.0);
    const double t0 = 0.5 * 2.323 * -0.477 / 3.323;
    EXPECT_DOUBLE_EQ(HYPSER(0.5, 0), 1.0 + t0);
    EXPECT_DOUBLE_EQ(HYPSER(0.5, 1), 1.0 + t0 + t0 * 0.5 * 3.323 * 0.523 / (2.0 * 4.323));
    EXPECT_EQ(VOIDBR(0.0, DL, DV, ETAL, ETAV), 0.0);
    EXPECT_EQ(VOIDBR(1.0, DL, DV, ETAL, ETAV), 1.0);
    EXPECT_DOUBLE_EQ(VOIDBR(0.5, DL, DL, ETAL, ETAL), 0.5);
}

TEST_F(FlowMap, TwoPhaseModelReachesThisCoefficientByDefault) {
    const TwophtLinkArea fresh{};
    ASSERT_TRUE(fresh.FBHTC);
    FbhtcResult r;
    fresh.FBHTC(state(0.5, 200.0, 10.0), r);
    const std::string& p = r.PATTERN;
    const double h = r.H;
    EXPECT_EQ(p, "AN");
    EXPECT_EQ(h, coefficient(0.5, 200.0, 10.0));
}

}  // namespace
