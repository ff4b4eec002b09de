// Dielectric constant of a component by its model form, and of a mixture by volume fractions.
#include <cmath>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "fluidfile/ancblock.h"

#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

class Dielectric : public TrnTest {
protected:
    void SetUp() override {
        TrnTest::SetUp();
        ASSERT_LE(loadPureFluid("R134A"), 0);
    }
    // One group-1 term c tau^a delta^b of form code (DE3/DE4), reduced by 300 K and 10 mol/L.
    static void simple(int k, const char* code, double c, double a = 0, double b = 1) {
        MODCODES.de[k] = code;
        DielectricFit& f = ANCCOEF.de[k];
        f = DielectricFit{};
        f.red = {300, 10, 1};
        f.n = {1, 0, 0, 0};
        f.coef[1] = c, f.et[1] = a, f.ed[1] = b;
    }
    static double dek(int k, double t, double d, int* code = nullptr) {
        double eps = 0;
        int ec = 0;
        std::string em;
        DEK(k, t, d, eps, ec, em);
        if (code) *code = ec;
        return eps;
    }
};

TEST_F(Dielectric, ComponentForms) {
    simple(1, "DE3", 0.2);
    EXPECT_EQ(dek(1, 300, 0), 1);  // no density: the vacuum value, any model
    EXPECT_EQ(dek(1, 0, 5), 1);
    const double f = 0.2 * 0.5;  // delta = 0.5
    EXPECT_NEAR(dek(1, 300, 5), (1 + 2 * f) / (1 - f), 1e-15);
    simple(1, "DE4", 0.2);
    const double e4 = dek(1, 300, 5);
    EXPECT_NEAR((e4 - 1) * (2 * e4 + 1) / (9 * e4), f, 1e-15);
    for (const char* code : {"DE3", "DE4"}) {
        simple(1, code, 0);
        EXPECT_EQ(dek(1, 300, 5), 1) << code;
    }
    // Groups 2 and 3 in (tau - 1) and (1/tau - 1): exponents 0 and 1 give 1 and the base, so
    // tau = 1 is defined.
    simple(1, "DE3", 0);
    DielectricFit& g = ANCCOEF.de[1];
    g.n = {0, 2, 1, 0};
    g.coef[1] = 0.1, g.et[1] = 0, g.ed[1] = 1;
    g.coef[2] = 0.3, g.et[2] = 1, g.ed[2] = 1;
    g.coef[3] = 0.05, g.et[3] = 0, g.ed[3] = 2;
    const double x = 0.1 * 0.5 + 0.05 * 0.25;
    EXPECT_NEAR(dek(1, 300, 5), (1 + 2 * x) / (1 - x), 1e-15);

    // DE2 with a group-2 temperature at or above T has no value.
    MODCODES.de[1] = "DE2";
    g = DielectricFit{};
    g.red = {300, 10, 1};
    g.n = {0, 1, 0, 0};
    g.coef[1] = 1, g.et[1] = 300, g.ed[1] = 1, g.ep[1] = 1;
    EXPECT_EQ(dek(1, 300, 5), -9999990);
    EXPECT_GT(dek(1, 400, 5), 1);

    int code = 0;
    MODCODES.de[1] = "ZRF";
    EXPECT_EQ(dek(1, 300, 5, &code), -9999990);
    EXPECT_EQ(code, 501);
}

TEST_F(Dielectric, Mixture) {
    MIXSEL.numcomp = 2;
    FLUIDK.rhoz[2] = FLUIDK.rhoz[1];
    simple(1, "DE4", 0.2);
    simple(2, "DE4", 0.2);
    MIXSEL.hmxde = "DEM";
    double mix[kMaxComp + 1] = {0, 0.3, 0.7};
    double eps = 0;
    DEKMIX(300, 5, mix, eps);
    EXPECT_NEAR(eps, dek(1, 300, 5), 1e-14);  // identical components

    simple(2, "DE3", 0.5, 0, 2);
    FLUIDK.rhoz[2] = 2 * FLUIDK.rhoz[1];
    DEKMIX(300, 5, mix, eps);
    const double v = 0.3 / FLUIDK.rhoz[1] + 0.7 / FLUIDK.rhoz[2];
    double t = 0;
    for (int i = 1; i <= 2; ++i) {
        const double ei = dek(i, 300, FLUIDK.rhoz[i] * v * 5);
        t += mix[i] / FLUIDK.rhoz[i] / v * (ei - 1) * (2 * ei + 1) / (9 * ei);
    }
    EXPECT_NEAR((eps - 1) * (2 * eps + 1) / (9 * eps), t, 1e-14);

    // Components all at the vacuum value, another mixture code, a component without a model.
    simple(1, "DE3", 0), simple(2, "DE3", 0);
    DEKMIX(300, 5, mix, eps);
    EXPECT_EQ(eps, 1);
    MIXSEL.hmxde = "NUL";
    DEKMIX(300, 5, mix, eps);
    EXPECT_EQ(eps, -9999990);
    MIXSEL.hmxde = "DEX";
    MODCODES.de[2] = "ZRF";
    DEKMIX(300, 5, mix, eps);
    EXPECT_EQ(eps, -9999990);
    // A pure composition takes the component's own value.
    double pure[kMaxComp + 1] = {0, 1, 0};
    simple(1, "DE3", 0.2);
    DEKMIX(300, 5, pure, eps);
    EXPECT_EQ(eps, dek(1, 300, 5));
}

}  // namespace
}  // namespace veltrix::testing
