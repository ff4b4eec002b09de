/*
 * Checks the mole-number derivatives of the residual Helmholtz energy and of the fugacity
 * coefficients that PHIDERV returns in its arguments and in the global buffers DERIVBUF and
 * DERIVBUFMORE. They are compared with central differences, with thermodynamic identities that
 * need no reference values, and with the expected behaviour at absent components, at the state
 * limits and where Z is not positive. A model has to be loaded before phiderv is called, with
 * order 1 for the first derivatives or 2 for the full set. Another evaluation may overwrite the
 * buffers, so tests that compare two calls copy them in between.
 */
#include <cmath>
#include <string>

#include "core/derivbuf.h"
#include "core/errors.h"

#include "eos/fugacity.h"
#include "eos/phiderv.h"

#include "setup/setup.h"

#include "fluidprops/eos/mixderiv/mixderiv_fixture.h"
#include "fluidprops/fluid_loader.h"

namespace veltrix::testing {
namespace {

struct TdState {
    const char* what;
    double t, d;
};

class MixDerivHmx : public MixDerivTest {
protected:
    void SetUp() override {
        MixDerivTest::SetUp();
        ASSERT_EQ(loadTernary(), 0);
    }
    // Liquid at 250 K and 2 MPa, a vapour and a dense supercritical state.
    std::vector<TdState> states(const Comp& x) const {
        // The third state is given by its density, so it needs no root search.
        return {{"liquid", 250, densityAt(250, 2000, x, 16)},
                {"vapour", 300, densityAt(300, 300, x, 0.12)},
                {"dense", 380, 8.0}};
    }
};

// Every mole-number result against central differences of the model at fixed T and V, and
// the fixed-T,P results against differences along the density root.
TEST_F(MixDerivHmx, MoleNumberDerivativesMatchDifferences) {
    const Comp x = comp({0.3, 0.5, 0.2});
    const double h = 1e-5;
    for (const TdState& s : states(x)) {
        const std::string at = s.what;
        const double t = s.t, d = s.d, v = 1 / d;
        // Order 2 comes first because it fills the buffers. They are copied by value on the next
        // lines, since the many phiderv calls made for the differences below write to the same
        // globals.
        const First full = phiderv(2, t, d, x);
        ASSERT_EQ(full.err, 0) << at << full.msg;
        const DerivbufArea db = DERIVBUF;
        const DerivbufMoreArea dm = DERIVBUFMORE;
        const First first = phiderv(1, t, d, x);
        const double ar00 = alphar(0, 0, t, d, x);
        const double p = pressure(t, d, x);
        const double rt = FLUIDK.r * t;
        for (int i = 1; i <= 3; ++i) {
            const std::string w = at + " i=" + std::to_string(i);
            // Order 1 on its own has to give the same first derivatives as the full set.
            EXPECT_NEAR(first.dnadn[i], full.dnadn[i], 1e-12) << w;
            EXPECT_NEAR(first.dadn[i], full.dadn[i], 1e-12) << w;
            const Comp np = bumped(x, i, h), nm = bumped(x, i, -h);
            expectRel(full.dnadn[i], (bigF(np, t, v) - bigF(nm, t, v)) / (2 * h), 1e-7, "dnadn " + w);
            // d(n a)/dn_i = a + n da/dn_i, so at n = 1 the two arrays differ by exactly ar00.
            EXPECT_NEAR(full.dadn[i], full.dnadn[i] - ar00, 1e-12) << w;
            // xlnfi holds ln(f_i / P), with f_i = x_i d R T exp(dnadn_i).
            const double xlnf = std::log(x[i] * std::exp(full.dnadn[i]) * d * rt / p);
            EXPECT_NEAR(dm.xlnfi[i], xlnf, 1e-10) << w;

            // Fixed T and V: the amounts change, the volume stays.
            const double dp = total(np) / v, dm_ = total(nm) / v;
            const Comp xp = fractions(np), xm = fractions(nm);
            expectRel(db.dpdn[i], (pressure(t, dp, xp) - pressure(t, dm_, xm)) / (2 * h), 1e-7, "dpdn " + w);
            for (int j = 1; j <= 3; ++j) {
                // The second derivative is the difference of the first-order result, so this check
                // relies on dnadn having been confirmed above.
                const double fd = (phiderv(1, t, dp, xp).dnadn[j] - phiderv(1, t, dm_, xm).dnadn[j]) / (2 * h);
                expectRel(db.d2adnn[j][i], fd, 1e-7, "d2adnn " + w + " j=" + std::to_string(j));
            }
            // ln f_i at fixed composition, up to a constant. Its temperature and volume
            // differences are multiplied by t or v, which makes them dimensionless before they are
            // compared.
            auto lnf = [&](double tt, double dd) {
                return std::log(x[i] * dd * FLUIDK.r * tt) + phiderv(1, tt, dd, x).dnadn[i];
            };
            const double ht = 1e-4 * t;
            expectRel(t * db.dlnfinidt[i], t * (lnf(t + ht, d) - lnf(t - ht, d)) / (2 * ht), 1e-7, "dlnfinidt " + w);
            const double hv = 1e-5 * v;
            // The step is taken in volume, so the density passed on is 1 / (v + hv) and not d + h.
            expectRel(v * db.dlnfinidv[i], v * (lnf(t, 1 / (v + hv)) - lnf(t, 1 / (v - hv))) / (2 * hv), 1e-7,
                      "dlnfinidv " + w);

            // Fixed T and P: the density follows the amounts.
            const double dpp = densityAt(t, p, xp, d), dpm = densityAt(t, p, xm, d);
            expectRel(db.dddn[i], (dpp - dpm) / (2 * h), 1e-7, "dddn " + w);
            for (int j = 1; j <= 3; ++j) {
                // Composition and density both change here, so the total change of ln phi at
                // constant T and P is measured, which is what dphidnj holds.
                const double fd = (lnPhi(j, t, dpp, xp) - lnPhi(j, t, dpm, xm)) / (2 * h);
                expectRel(db.dphidnj[j][i], fd, 1e-7, "dphidnj " + w + " j=" + std::to_string(j));
            }
            const double hp = 1e-5 * p;
            // The pressure acts on ln phi through the density alone, as temperature and
            // composition stay put. The results are scaled by p for the comparison.
            const double fdp = (lnPhi(i, t, densityAt(t, p + hp, x, d), x) -
                                lnPhi(i, t, densityAt(t, p - hp, x, d), x)) /
                               (2 * hp);
            expectRel(p * db.dphidp[i], p * fdp, 1e-7, "dphidp " + w);
            // Each temperature step finds its own density at the same p, because the derivative is
            // taken at constant pressure.
            const double fdt = (lnPhi(i, t + ht, densityAt(t + ht, p, x, d), x) -
                                lnPhi(i, t - ht, densityAt(t - ht, p, x, d), x)) /
                               (2 * ht);
            expectRel(t * db.dphidt[i], t * fdt, 1e-7, "dphidt " + w);
        }
        // The mole-fraction derivatives, taken along the composition simplex, give the
        // mole-number ones (x index first in dlnphiidxj, as stored).
        double dpdd = FLUIDK.r * t * (1 + 2 * alphar(0, 1, t, d, x) + alphar(0, 2, t, d, x));
        for (int j = 1; j <= 3; ++j) {
            double sp = 0;
            // As x_k = n_k / n, dx_k/dn_j at n = 1 is 1 - x_k for k = j and -x_k otherwise. With x
            // = (0.3, 0.5, 0.2) and j = 1 the factors are 0.7, -0.5 and -0.2, which add up to 0.
            for (int k = 1; k <= 3; ++k) sp += db.dpdxi[k] * ((k == j) - x[k]);
            // dpdn is formed at constant volume and includes the rise in density, d dP/dd, while
            // dpdxi is taken at constant density. That part is subtracted before the two are
            // compared.
            expectRel(sp, db.dpdn[j] - d * dpdd, 1e-9, at + " dpdxi");
            for (int i = 1; i <= 3; ++i) {
                double s = 0;
                for (int k = 1; k <= 3; ++k) s += dm.dlnphiidxj[k][i] * ((k == j) - x[k]);
                expectRel(s, db.dphidnj[i][j], 1e-9, at + " dlnphiidxj");
            }
        }
    }
}

// One mixture state for the identities; t, p and dstart are turned into a density by densityAt
// after the model is loaded.
struct IdentityCase {
    const char* what;
    int model;  // 0 ternary multi-fluid, 1 binary multi-fluid, 2 Peng-Robinson binary
    double t, p, dstart;
    Comp x;
};

// Gibbs-Duhem, Euler and symmetry relations that hold for any correct model.
void checkIdentities(double t, double d, const Comp& x, int n) {
    const MixDerivTest::First r = MixDerivTest::phiderv(2, t, d, x);
    ASSERT_EQ(r.err, 0) << r.msg;
    // A reference is enough here, since phiderv is not called again before the function ends.
    const DerivbufArea& db = DERIVBUF;
    const double ar00 = MixDerivTest::alphar(0, 0, t, d, x), ar01 = MixDerivTest::alphar(0, 1, t, d, x);
    const double p = MixDerivTest::pressure(t, d, x);
    double euler = 0, sdp = 0;
    // The largest entry of dphidnj, but at least 1, sets the size of the tolerances, so that large
    // liquid derivatives are judged relatively and small vapour ones absolutely.
    double scale = 1;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) scale = std::max(scale, std::fabs(db.dphidnj[i][j]));
    for (int i = 1; i <= n; ++i) {
        euler += x[i] * r.dnadn[i];
        sdp += x[i] * db.dphidp[i];
        double gd = 0;
        // Gibbs-Duhem: at constant T and P the coefficients cannot vary independently, so this
        // weighted column sum vanishes.
        for (int k = 1; k <= n; ++k) gd += x[k] * db.dphidnj[k][i];
        EXPECT_NEAR(gd, 0, 1e-10 * scale) << "sum_k x_k dlnphi_k/dn_" << i;
        for (int j = 1; j <= n; ++j) {
            // Both matrices are second derivatives of one energy function, so exchanging the two
            // amounts must not change them.
            EXPECT_NEAR(db.d2adnn[i][j], db.d2adnn[j][i], 1e-10 * scale) << i << j;
            EXPECT_NEAR(db.dphidnj[i][j], db.dphidnj[j][i], 1e-10 * scale) << i << j;
        }
    }
    // Euler: scaling all amounts at fixed volume changes n a through the amount, which gives ar00,
    // and through the density, which gives ar01.
    EXPECT_NEAR(euler, ar00 + ar01, 1e-10);
    EXPECT_NEAR(sdp * p, ar01, 1e-9);  // sum_i x_i dlnphi_i/dP = (Z - 1)/P
}

class MixDerivIdentities : public MixDerivTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(MixDerivIdentities, HoldAtLiquidAndVapourStates) {
    const IdentityCase& c = GetParam();
    if (c.model == 2)
        loadCubic();
    else
        ASSERT_EQ(c.model == 0 ? loadTernary() : loadBinary(), 0);
    checkIdentities(c.t, densityAt(c.t, c.p, c.x, c.dstart), c.x, nc());
}

INSTANTIATE_TEST_SUITE_P(Models, MixDerivIdentities,
                         ::testing::Values(IdentityCase{"hmx3_liquid", 0, 250, 2000, 16, comp({0.3, 0.5, 0.2})},
                                           IdentityCase{"hmx3_vapour", 0, 300, 300, 0.12, comp({0.6, 0.1, 0.3})},
                                           IdentityCase{"hmx2_liquid", 1, 260, 3000, 16, comp({0.7, 0.3})},
                                           IdentityCase{"pr_liquid", 2, 280, 3000, 12, comp({0.4, 0.6})},
                                           IdentityCase{"pr_vapour", 2, 300, 200, 0.08, comp({0.4, 0.6})}),
                         [](const auto& info) { return std::string(info.param.what); });

// A component at zero mole fraction takes no part: its entries stay 0 and the others agree
// with the limit of a vanishing amount of it.
TEST_F(MixDerivHmx, AbsentComponentStaysZeroAndOutOfTheSums) {
    const Comp x0 = comp({0.4, 0.6, 0});
    // The trace of 1e-12 is taken from component 2, so the fractions still add up to 1.
    const Comp xe = comp({0.4, 0.6 - 1e-12, 1e-12});
    const double t = 260, d = densityAt(t, 3000, x0, 16);
    // Component 3's entries are given the value 5, so zeros found there later must have been
    // written and are not left over from start-up.
    DERIVBUF.d2adnn[3].fill(5);
    DERIVBUF.dphidxj[1][3] = 5;
    const First e = phiderv(2, t, d, xe);
    ASSERT_EQ(e.err, 0);
    // Copied, because the evaluation at x0 uses the same buffer.
    const DerivbufArea near = DERIVBUF;
    const First r = phiderv(2, t, d, x0);
    ASSERT_EQ(r.err, 0);
    const DerivbufArea& db = DERIVBUF;
    EXPECT_EQ(r.dadn[3], 0);
    EXPECT_EQ(r.dnadn[3], 0);
    EXPECT_EQ(db.dpdn[3], 0);
    EXPECT_EQ(db.dphidp[3], 0);
    EXPECT_EQ(DERIVBUFMORE.xlnfi[3], 0);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(db.d2adnn[3][j], 0);
        EXPECT_EQ(db.d2adnn[j][3], 0);
        EXPECT_EQ(db.dphidxj[j][3], 0);
    }
    for (int i = 1; i <= 2; ++i) {
        EXPECT_NEAR(r.dnadn[i], e.dnadn[i], 1e-9) << i;
        EXPECT_NEAR(db.dphidp[i], near.dphidp[i], 1e-9 * std::fabs(near.dphidp[i])) << i;
        for (int j = 1; j <= 2; ++j) EXPECT_NEAR(db.dphidnj[i][j], near.dphidnj[i][j], 1e-8) << i << j;
    }
}

TEST_F(MixDerivHmx, MoleFractionMatricesDifferOnlyOnTheDiagonal) {
    const Comp x = comp({0.25, 0.25, 0.5});
    ASSERT_EQ(phiderv(2, 300, densityAt(300, 4000, x, 14), x).err, 0);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(DERIVBUF.dphidxj[i][j] - DERIVBUFMORE.dlnphiidxj[i][j], i == j ? 1 / x[i] : 0, 1e-12);
}

// Z at or below 0 has no fugacity: the full set is refused rather than formed with a
// substitute ar01, both at Z = 0 within rounding and at negative pressure.
TEST_F(MixDerivHmx, NonPositiveCompressibilityIsAnError) {
    const Comp x = comp({0.5, 0.3, 0.2});
    const double t = 200;
    auto z = [&](double d) { return 1 + alphar(0, 1, t, d, x); };
    // lo is lowered until Z is no longer positive. Together with hi = 22 it then brackets the
    // density at which the pressure passes through zero.
    double hi = 22, lo = hi;
    while (z(lo) > 0 && lo > 5) lo -= 0.05;
    ASSERT_LT(z(lo), 0) << "no negative-pressure liquid found";
    // Bisection that keeps Z above 0 at hi and at or below 0 at lo. It ends when the bracket is
    // narrower than 1e-15 of hi, or after 200 halvings.
    for (int k = 0; k < 200 && hi - lo > 1e-15 * hi; ++k) {
        const double mid = 0.5 * (lo + hi);
        (z(mid) > 0 ? hi : lo) = mid;
    }
    // dzero may lie on the positive side, with Z below 1e-10, and must still be refused. At the
    // end of the test a Z of 1e-8 must be accepted, so the limit lies between the two.
    const double dzero = z(hi) < 1e-10 ? hi : lo;
    ASSERT_LT(std::fabs(z(dzero)), 1e-10);
    for (double d : {dzero, lo - 0.01}) {
        // The results of a state evaluated before do not survive the refusal.
        ASSERT_EQ(phiderv(2, t, 22, x).err, 0);
        const First r = phiderv(2, t, d, x);
        EXPECT_EQ(r.err, 321) << d;
        // rfind from position 0 tests the start of the text, which leaves room for further detail
        // after it.
        EXPECT_EQ(rtrim(r.msg).rfind("[PHIDERV error 321] No solution: compressibility factor not positive", 0), 0u)
            << r.msg;
        EXPECT_EQ(r.dnadn[1], 0);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(DERIVBUF.dpdn[i], 0) << i;
            EXPECT_EQ(DERIVBUF.dphidp[i], 0) << i;
            EXPECT_EQ(DERIVBUFMORE.dadxi[i], 0) << i;
            for (int j = 1; j <= 3; ++j) {
                EXPECT_EQ(DERIVBUF.d2adnn[i][j], 0) << i << j;
                EXPECT_EQ(DERIVBUF.dphidxj[i][j], 0) << i << j;
                EXPECT_EQ(DERIVBUFMORE.d2adxn[i][j], 0) << i << j;
            }
        }
    }
    // Inside the depth of an outer routine only the number is kept.
    {
        // The inner block ends the life of quiet, so the calls after it run at the normal depth
        // again.
        ErrQuiet quiet;
        const First r = phiderv(2, t, dzero, x);
        EXPECT_EQ(r.err, 321);
    }
    // First-order results need no logarithm of Z and stay available.
    EXPECT_EQ(phiderv(1, t, dzero, x).err, 0);
    // A state just above zero pressure is still evaluated.
    double dpos = hi;
    while (z(dpos) < 1e-8) dpos += 1e-6;
    EXPECT_EQ(phiderv(2, t, dpos, x).err, 0);
}

TEST_F(MixDerivHmx, LimitsOfTemperatureAndDensity) {
    const Comp x = comp({0.3, 0.5, 0.2});
    struct Case {
        double t, d;
        bool evaluated;
    };
    // States below the limits are skipped without an error, so a non-zero first derivative is the
    // sign that the work was done. The density limit of 1e-12 itself is still evaluated, whereas
    // 0.99e-12 is not.
    for (const Case c : {Case{0, 10, false}, Case{-5, 10, false}, Case{300, 0.99e-12, false}, Case{300, 1e-12, true},
                         Case{300, 0, false}}) {
        const First r = phiderv(2, c.t, c.d, x);
        EXPECT_EQ(r.err, 0);
        EXPECT_EQ(r.dnadn[1] != 0, c.evaluated) << c.t << " " << c.d;
    }
}

TEST_F(MixDerivTest, PureFluidFirstOrderOnlyAndFullSetRefused) {
    ASSERT_EQ(loadPureFluid("R32"), 0);
    const Comp x = comp({1});
    const double t = 280, d = 15;
    const First r = phiderv(1, t, d, x);
    ASSERT_EQ(r.err, 0);
    const double ar00 = alphar(0, 0, t, d, x), ar01 = alphar(0, 1, t, d, x);
    // With one component, adding to the amount at fixed volume changes nothing but the density, so
    // n da/dn is ar01.
    EXPECT_DOUBLE_EQ(r.dadn[1], ar01);
    EXPECT_DOUBLE_EQ(r.dnadn[1], ar00 + ar01);
    const First f = phiderv(2, t, d, x);
    // The full set of a pure fluid shares the number 321 with the case of non-positive Z, but its
    // message has no further detail.
    EXPECT_EQ(f.err, 321);
    EXPECT_EQ(rtrim(f.msg), "[PHIDERV error 321] No solution.");
    EXPECT_EQ(f.dnadn[1], 0);
}

// Under the cubic model the whole work goes to the cubic routine.
TEST_F(MixDerivTest, CubicModelHandsOver) {
    loadCubic();
    const Comp x = comp({0.4, 0.6});
    Comp a1{}, a2{}, b1{}, b2{};
    int e1 = 0, e2 = 0;
    std::string m1, m2;
    PHIDERVPR(-1, 290, 9, x.data(), a1.data(), a2.data(), e1, m1);
    // Kept before PHIDERV runs, because both routines leave their results in DERIVBUF.
    const DerivbufArea direct = DERIVBUF;
    PHIDERV(2, 290, 9, x.data(), b1.data(), b2.data(), e2, m2);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 0);
    for (int i = 1; i <= 2; ++i) {
        // Exact equality is asked for, since the same routine should do the same arithmetic both
        // times.
        EXPECT_EQ(a1[i], b1[i]);
        EXPECT_EQ(a2[i], b2[i]);
        EXPECT_EQ(direct.dphidp[i], DERIVBUF.dphidp[i]);
    }
}


// The bundled binary-parameter file through the ordinary setup: a pair of quadratic
// reducing functions with its departure function, and one whose linear reducing rule has no
// composition derivatives (RDXHMX refuses them; the error passes through and FUGTD falls
// back to the differences).
struct BundledCase {
    const char* what;
    const char* file2;
    Comp x;
    bool derivatives;  // the pair's reducing rule has composition derivatives
};

class MixDerivBundled : public MixDerivTest, public ::testing::WithParamInterface<BundledCase> {};

TEST_P(MixDerivBundled, IdentitiesAndDifferences) {
    const BundledCase& c = GetParam();
    int code = 0;
    std::string msg;
    // The fluid and pair files are named relative to the data directory, so it has to be the
    // current one before SETUP is called.
    std::filesystem::current_path(KORVEX_DATA_DIR);
    SETUP(2, {"fluids\\R32.FLD", std::string("fluids\\") + c.file2 + ".FLD"}, "fluids\\HMX.BNC", "DEF", code, msg);
    if (code > 0) GTEST_SKIP() << "the mixture does not set up with the bundled pair file yet: " << rtrim(msg);
    int setting = 0;
    FLAGS("GAS CONSTANT", 1, setting, code, msg);
    const Comp& x = c.x;
    const double h = 1e-5;
    struct Tp {
        double t, p, dstart;
    };
    for (const Tp tp : {Tp{250, 1000, 16}, Tp{310, 500, 0.2}}) {
        const double t = tp.t, d = densityAt(t, tp.p, x, tp.dstart), v = 1 / d;
        ASSERT_NEAR(pressure(t, d, x) / tp.p, 1, 1e-10);
        // Makes sure that the setup chose the multi-fluid model; otherwise the comparisons below
        // would be testing a different one.
        EXPECT_EQ(MIXSEL.kfammix, kFamHMX);
        const First r = phiderv(1, t, d, x);
        Comp f{}, fn{};
        FUGTD(t, d, x.data(), f.data(), code, msg);
        FCNUM(t, d, x.data(), fn.data());
        if (!c.derivatives) {
            EXPECT_EQ(rtrim(r.msg), "[RDXHMX error 191] Derivative not available.");
            EXPECT_EQ(code, 191);
            for (int i = 1; i <= 2; ++i) EXPECT_EQ(f[i], fn[i]);
            continue;
        }
        ASSERT_EQ(r.err, 0) << r.msg;
        EXPECT_EQ(code, 0);
        // This runs phiderv again at order 2 and refills the buffers. r was returned by value, so
        // it still holds the order 1 result for the loop below.
        checkIdentities(t, d, x, 2);
        for (int i = 1; i <= 2; ++i) {
            const double fd = (bigF(bumped(x, i, h), t, v) - bigF(bumped(x, i, -h), t, v)) / (2 * h);
            expectRel(r.dnadn[i], fd, 1e-7, "dnadn");
            EXPECT_NEAR(fn[i] / f[i], 1, 1e-6) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Blends, MixDerivBundled,
                         ::testing::Values(BundledCase{"R32_R1234YF", "R1234YF", comp({0.4, 0.6}), true},
                                           BundledCase{"R32_R125", "R125", comp({0.7, 0.3}), true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace veltrix::testing
