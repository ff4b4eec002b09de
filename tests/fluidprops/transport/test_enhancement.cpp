// Critical enhancement of the thermal conductivity: shape around the critical point, the
// exact critical point, and the re-entry into corresponding states for its viscosity.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "eos/tdprops.h"

#include "transport/etapure.h"
#include "transport/tcxcrit.h"

#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

class Enhancement : public TrnTest {
protected:
    void SetUp() override {
        TrnTest::SetUp();
        loadSelfReferenced(true);
        setCrossover(1);
        tc = FLUIDK.tcrit[1];
        dc = FLUIDK.dcrit[1];
    }
    double tk3(double t, double d) {
        double v = 0;
        int ec = 0;
        std::string em;
        TCXKC(1, t, d, v, ec, em);
        EXPECT_EQ(ec, 0) << em;
        return v;
    }
    double tc = 0, dc = 0;
};

TEST_F(Enhancement, PositivePeaksAtTheCriticalPointAndDecays) {
    // Along the critical isochore, falling with the distance from Tc.
    double last = 1e30;
    for (double tr : {1.001, 1.01, 1.05, 1.15, 1.3, 1.45}) {
        const double v = tk3(tr * tc, dc);
        EXPECT_GT(v, 0) << tr;
        EXPECT_LT(v, last) << tr;
        last = v;
    }
    // Just above Tc, largest near the critical density.
    std::vector<double> dr = {0.3, 0.5, 0.7, 0.85, 1.0, 1.15, 1.3, 1.5, 1.8};
    std::vector<double> v;
    for (double r : dr) v.push_back(tk3(1.005 * tc, r * dc));
    const auto peak = std::max_element(v.begin(), v.end()) - v.begin();
    EXPECT_GE(dr[peak], 0.85);
    EXPECT_LE(dr[peak], 1.15);
    EXPECT_GT(v[peak], 10 * v.front());
    EXPECT_GT(v[peak], 10 * v.back());
    // Nothing above the cut-off temperature; small against the whole in the compressed liquid.
    EXPECT_EQ(tk3(1.51 * tc, dc), 0);
    double total = 0;
    int ec = 0;
    std::string em;
    TCXKSUM(1, 250, 13, total, ec, em);
    EXPECT_LT(tk3(250, 13), 0.01 * total);
}

TEST_F(Enhancement, MixedFormOfAPureFluidIsTheCrossoverForm) {
    PureX z;
    for (double tr : {1.002, 1.1}) {
        const double t = tr * tc;
        int ec = 0;
        std::string em;
        ETAKSUM(1, t, dc, ecsViscosity(), ec, em);
        const double mixed = TCXM1C(t, dc, z.x, ec, em);
        EXPECT_EQ(ec, 0) << em;
        EXPECT_NEAR(mixed / tk3(t, dc), 1, 1e-12);
    }
}

TEST_F(Enhancement, ExactlyAtTheCriticalPointWarnsWithAFiniteValue) {
    PureX z;
    ecsViscosity() = 25;
    int ec = 0;
    std::string em;
    const double v = TCXM1C(tc, dc, z.x, ec, em);
    EXPECT_EQ(ec, -560);
    EXPECT_EQ(trimmed(em),
              "[TCXM1C warning -560] Pure fluid is exactly at the critical point; "
              "thermal conductivity is infinite.");
    // The stored critical point lies just inside the equation's unstable region (dP/dD < 0
    // there), so the value is the guarded 0 rather than a division by a vanishing slope.
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(v, 0);

    // Through corresponding states the conductivity at that point is not available.
    setEcsComponent(1);
    double eta = 0, tcx = 0;
    TRNECS(tc, dc, z.x, eta, tcx, ec, em);
    EXPECT_EQ(ec, -560) << em;
    EXPECT_EQ(tcx, kNotComputed);
    EXPECT_GT(eta, 0);
}

TEST_F(Enhancement, UnknownOrUnavailableEnhancementModels) {
    struct Row {
        const char* code;
        int ec;
        const char* text;
    };
    for (const Row& r :
         {Row{"   ", 502, "[TCXKC error 502] Unknown model specified:"},
          Row{"TKX", 502, "[TCXKC error 502] Unknown model specified: TKX"}, Row{"TK7", 0, ""},  // no program: nothing
          Row{"NUL", 0, ""}}) {
        MODCODES.tcxtk[1] = r.code;
        double v = 1;
        int ec = 0;
        std::string em;
        TCXKC(1, 1.01 * tc, dc, v, ec, em);
        EXPECT_EQ(ec, r.ec) << r.code;
        EXPECT_EQ(trimmed(em), r.text) << r.code;
        EXPECT_EQ(v, 0) << r.code;
    }
}

// A component by corresponding states whose reference has no viscosity model and whose own
// Lennard-Jones parameters are zero: its viscosity is 0, so the enhancement asks its own
// viscosity model, which fails, and then corresponding states again, and again.
TEST_F(Enhancement, ReentryThroughTheEnhancementEnds) {
    setEcsComponent(1);
    ECSTRN.s[1].ljmode = 1;
    ECSTRN.s[1].sigma = ECSTRN.s[1].epsk = 0;
    MODCODES.eta[kMaxSlot] = "NUL";
    PureX z;
    double eta = 0, tcx = 0;
    int ec = 0;
    std::string em;
    TRNPRP(1.02 * tc, dc, z.x, eta, tcx, ec, em);
    EXPECT_GT(ec, 0) << em;
    EXPECT_EQ(eta, kNotComputed);
    EXPECT_EQ(ecsDepth(), 0);

    // A call beyond the nesting limit is refused with its own error.
    setEcsDepth(kMaxEcsDepth);
    TRNECS(300, 1, z.x, eta, tcx, ec, em);
    EXPECT_EQ(ec, 557);
    EXPECT_EQ(trimmed(em),
              "[TRNECS error 557] Corresponding-states transport calls nested too "
              "deeply; no value was computed.");
    EXPECT_EQ(eta, kNotComputed);
    EXPECT_EQ(tcx, kNotComputed);
}

}  // namespace
}  // namespace veltrix::testing
