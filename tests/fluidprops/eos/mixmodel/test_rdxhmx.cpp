// Reducing functions of the multi-fluid mixture and their composition derivatives.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/arhmx.h"

#include "setup/hmxsetup.h"

#include "fluidprops/eos/mixmodel/mixmodel_fixture.h"

namespace veltrix::testing {
namespace {

// A pair's reducing parameters in the orientation the parameter file gives them: (a, b).
struct PairPar {
    int a, b;
    double bt, gt, bv, gv;
};

class RdxhmxTest : public MixModelTest {
protected:
    // R32 + R125 + R134A: a GERG-type pair, a pair the file lists in the other order, and a
    // pair of the "B" form.
    void loadTernary() {
        loadFluids({"R32", "R125", "R134A"});
        pars_ = {{1, 2, 0.98, 1.02, 1.01, 0.99}, {3, 1, 1.05, 1.03, 0.97, 1.01}, {2, 3, 1.0, 0.995, 1.02, 1.0}};
        setRule(1, 2, 3000, {0.98, 1.02, 1.01, 0.99, 0.7, 0});
        setRule(1, 3, 4000, {1, 1.03, 1, 1.01, 0, 0}, {1.05, 1, 0.97, 1, 0, 0});
        setRule(2, 3, 5000, {1.0, 0.995, 1.02, 1.0, 0.5, 0});
        pairConst();
    }

    double tz(int i) const { return FLUIDK.tz[i]; }
    double vz(int i) const { return 1 / FLUIDK.rhoz[i]; }

    // The quadratic reducing functions, the mole fractions taken as independent.
    void quadratic(const Comp& x, double& tr, double& vr) const {
        tr = vr = 0;
        for (int i = 1; i <= MIXSEL.numcomp; ++i) {
            tr += x[i] * x[i] * tz(i);
            vr += x[i] * x[i] * vz(i);
        }
        for (const PairPar& p : pars_) {
            const double xa = x[p.a], xb = x[p.b];
            const double sv = std::pow(std::cbrt(vz(p.a)) + std::cbrt(vz(p.b)), 3) / 8;
            tr += 2 * xa * xb * p.bt * p.gt * (xa + xb) / (p.bt * p.bt * xa + xb) * std::sqrt(tz(p.a) * tz(p.b));
            vr += 2 * xa * xb * p.bv * p.gv * (xa + xb) / (p.bv * p.bv * xa + xb) * sv;
        }
    }

    void rdx(int mode, int k, int l, const Comp& x, double& o1, double& o2) {
        RDXHMX(mode, k, l, x.data(), o1, o2, code_, msg_);
    }

    std::vector<PairPar> pars_;
    int code_ = -1;
    std::string msg_;
};

const Comp kMixes[] = {comp({0.2, 0.5, 0.3}), comp({0.7, 0.1, 0.2}), comp({0.05, 0.05, 0.9})};

TEST_F(RdxhmxTest, ValueModeIsTheQuadraticFormOnUnitCompositions) {
    loadTernary();
    for (const Comp& x : kMixes) {
        double tr = 0, dr = 0, tq = 0, vq = 0;
        rdx(0, 0, 0, x, tr, dr);
        EXPECT_EQ(code_, 0);
        quadratic(x, tq, vq);
        EXPECT_NEAR(tr, tq, 1e-11 * tq);
        EXPECT_NEAR(dr, 1 / vq, 1e-11 / vq);
    }
}

TEST_F(RdxhmxTest, DerivativeModesMatchFiniteDifferencesOfTheQuadraticForm) {
    loadTernary();
    const double h = 1e-4;
    auto q = [&](Comp x, int k, double dk, int l, double dl, bool vol) {
        x[static_cast<std::size_t>(k)] += dk;
        x[static_cast<std::size_t>(l)] += dl;
        double t = 0, v = 0;
        quadratic(x, t, v);
        return vol ? v : t;
    };
    for (const Comp& x : kMixes) {
        for (int k = 1; k <= 3; ++k) {
            double t1 = 0, v1 = 0, t2 = 0, v2 = 0;
            rdx(1, k, 0, x, t1, v1);
            rdx(2, k, 0, x, t2, v2);
            EXPECT_EQ(code_, 0);
            for (int vol = 0; vol <= 1; ++vol) {
                const double d1 = (q(x, k, h, k, 0, vol) - q(x, k, -h, k, 0, vol)) / (2 * h);
                const double d2 = (q(x, k, h, k, 0, vol) - 2 * q(x, k, 0, k, 0, vol) + q(x, k, -h, k, 0, vol)) /
                                  (h * h);
                const double scale = vol ? vz(1) : tz(1);
                EXPECT_NEAR(vol ? v1 : t1, d1, 1e-7 * scale) << "mode 1, k " << k << (vol ? " v" : " T");
                EXPECT_NEAR(vol ? v2 : t2, d2, 1e-5 * scale) << "mode 2, k " << k << (vol ? " v" : " T");
            }
            for (int l = 1; l <= 3; ++l) {
                if (l == k) continue;
                double t11 = 0, v11 = 0;
                rdx(11, k, l, x, t11, v11);
                for (int vol = 0; vol <= 1; ++vol) {
                    const double d11 = (q(x, k, h, l, h, vol) - q(x, k, h, l, -h, vol) - q(x, k, -h, l, h, vol) +
                                        q(x, k, -h, l, -h, vol)) /
                                       (4 * h * h);
                    const double scale = vol ? vz(1) : tz(1);
                    EXPECT_NEAR(vol ? v11 : t11, d11, 1e-5 * scale) << "mode 11, k " << k << " l " << l;
                }
            }
        }
    }
}

// A pair the file lists as (j, i) reduces like the same pair loaded in that order.
TEST_F(RdxhmxTest, OtherOrderParametersMatchTheSwappedSystem) {
    const double bt = 1.07, gt = 0.96, bv = 0.93, gv = 1.04;
    loadFluids({"R125", "R32"});
    setRule(1, 2, 3000, {bt, gt, bv, gv, 0, 0});
    pairConst();
    struct Out {
        double tr, dr, dt1, dv1;
    };
    std::vector<Out> swapped;
    for (double x1 : {0.1, 0.5, 0.8}) {
        Out o{};
        rdx(0, 0, 0, comp({x1, 1 - x1}), o.tr, o.dr);
        rdx(1, 2, 0, comp({x1, 1 - x1}), o.dt1, o.dv1);
        swapped.push_back(o);
    }
    loadFluids({"R32", "R125"});
    setRule(1, 2, 3000, {1, gt, 1, gv, 0, 0}, {bt, 1, bv, 1, 0, 0});
    pairConst();
    int n = 0;
    for (double x1 : {0.1, 0.5, 0.8}) {
        Out o{};
        rdx(0, 0, 0, comp({1 - x1, x1}), o.tr, o.dr);
        rdx(1, 1, 0, comp({1 - x1, x1}), o.dt1, o.dv1);
        const Out& s = swapped[static_cast<std::size_t>(n++)];
        EXPECT_NEAR(o.tr, s.tr, 1e-10 * s.tr);
        EXPECT_NEAR(o.dr, s.dr, 1e-10 * s.dr);
        EXPECT_NEAR(o.dt1, s.dt1, 1e-10 * std::fabs(s.dt1));
        EXPECT_NEAR(o.dv1, s.dv1, 1e-10 * std::fabs(s.dv1));
    }
}

TEST_F(RdxhmxTest, LinearAndWaterAmmoniaForms) {
    loadFluids({"R32", "R125"});
    const Comp x = comp({0.35, 0.65});
    const double t1 = tz(1), t2 = tz(2), v1 = vz(1), v2 = vz(2);
    double tr = 0, dr = 0;
    // "LJ": cross coefficients with exponents on the mole fractions.
    setRule(1, 2, 1000, {-12.5, 0.004, 0.8, 1.3, 0.7, 0});
    pairConst();
    rdx(0, 0, 0, x, tr, dr);
    EXPECT_NEAR(tr, 0.35 * t1 + 0.65 * t2 - 12.5 * std::pow(0.35, 1.3) * std::pow(0.65, 0.7), 1e-10);
    EXPECT_NEAR(1 / dr, 0.35 * v1 + 0.65 * v2 + 0.004 * 0.35 * 0.65, 1e-13);
    // Water-ammonia rule: L is the ammonia fraction (component 2 when ispecial is 2).
    setRule(1, 2, 3, {0.9, 1.1, 1.5, 0.8, 0.5, 0});
    pairConst();
    for (int special : {1, 2}) {
        BNCPAIRS.ispecial = special;
        const double lx = special == 2 ? 0.65 : 0.35, xx = 0.35 * 0.65;
        rdx(0, 0, 0, x, tr, dr);
        EXPECT_NEAR(tr, 0.35 * t1 + 0.65 * t2 + ((1 - std::pow(lx, 1.5)) * 0.9 * lx - xx) * (t1 + t2), 1e-10);
        EXPECT_NEAR(1 / dr, 0.35 * v1 + 0.65 * v2 + ((1 - std::pow(lx, 0.8)) * 1.1 * lx - xx) * (v1 + v2), 1e-13);
    }
}

TEST_F(RdxhmxTest, LimitsAndRefusals) {
    loadTernary();
    double o1 = 0, o2 = 0;
    rdx(0, 0, 0, comp({0, 1, 0}), o1, o2);
    EXPECT_DOUBLE_EQ(o1, tz(2));
    EXPECT_DOUBLE_EQ(o2, FLUIDK.rhoz[2]);
    rdx(0, 0, 0, comp({0, 0, 0}), o1, o2);
    EXPECT_EQ(o1, 300);
    EXPECT_EQ(o2, 1e20);
    o1 = o2 = 5;
    rdx(1, 3, 0, comp({0.5, 0.5, 0}), o1, o2);
    EXPECT_EQ(o1, 0);
    EXPECT_EQ(o2, 0);
    // A rule without composition derivatives, or a cubic mixing model: 191, outputs untouched.
    setRule(2, 3, 1000, {-12.5, 0.004, 0.8, 1, 1, 0});
    o1 = o2 = 5;
    rdx(1, 2, 0, comp({0.2, 0.5, 0.3}), o1, o2);
    EXPECT_EQ(code_, 191);
    EXPECT_EQ(std::string(rtrim(msg_)), "[RDXHMX error 191] Derivative not available.");
    EXPECT_EQ(o1, 5);
    rdx(1, 1, 0, comp({0.2, 0.5, 0.3}), o1, o2);  // the pair (2, 3) does not involve x_1
    EXPECT_EQ(code_, 0);
    loadTernary();
    MIXSEL.kfammix = kFamPR;
    o1 = o2 = 5;
    rdx(2, 1, 0, comp({0.2, 0.5, 0.3}), o1, o2);
    EXPECT_EQ(code_, 191);
    EXPECT_EQ(o2, 5);
    // A pair with no known rule is skipped with 301; the others still count.
    MIXSEL.kfammix = kFamHMX;
    BNCPAIRS.irule[1][2] = 7;
    pars_.erase(pars_.begin());
    const Comp x = comp({0.2, 0.5, 0.3});
    double tq = 0, vq = 0;
    quadratic(x, tq, vq);
    rdx(0, 0, 0, x, o1, o2);
    EXPECT_EQ(code_, 301);
    EXPECT_EQ(std::string(rtrim(msg_)), "[RDXHMX error 301] Mixing rule not found for i,j.");
    const double linearT = 0.2 * 0.5 * (tz(1) + tz(2));  // the cross term's linear part stays out
    EXPECT_NEAR(o1, tq + linearT, 1e-10 * tq);
}

// The derivative modes of every component at once: each bit for bit RDXHMX's, a vanishing
// partner and an absent component included; nothing where one of them would be refused.
TEST_F(RdxhmxTest, AllDerivativeModesAtOnceAreRdxhmxs) {
    loadTernary();
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    const Comp mixes[] = {
        kMixes[0],          kMixes[1], kMixes[2], comp({0.6, 0.4 - 1e-25, 1e-25}), comp({1 - 2e-25, 1e-25, 1e-25}),
        comp({0.3, 0, 0.7})};
    for (const Comp& x : mixes) {
        PerComp<double> t1{}, v1{}, f1{}, w1{};
        PerComp<PerComp<double>> t2{}, v2{};
        ASSERT_TRUE(RDXHMXSET(x.data(), true, t1, v1, t2, v2));
        // The first modes alone leave the second ones as they were.
        PerComp<PerComp<double>> u2{}, z2{};
        u2[1][2] = z2[2][3] = 7;
        ASSERT_TRUE(RDXHMXSET(x.data(), false, f1, w1, u2, z2));
        EXPECT_EQ(u2[1][2], 7);
        EXPECT_EQ(z2[2][3], 7);
        for (int k = 1; k <= 3; ++k) {
            if (!(x[k] > 0)) continue;
            double a = 0, b = 0;
            rdx(1, k, 0, x, a, b);
            EXPECT_TRUE(bits(t1[k]) == bits(a) && bits(v1[k]) == bits(b)) << "mode 1, k " << k;
            EXPECT_TRUE(bits(f1[k]) == bits(a) && bits(w1[k]) == bits(b)) << "first only, k " << k;
            for (int l = k; l <= 3; ++l) {
                if (!(x[l] > 0)) continue;
                rdx(l == k ? 2 : 11, k, l, x, a, b);
                EXPECT_TRUE(bits(t2[k][l]) == bits(a) && bits(v2[k][l]) == bits(b))
                    << "k " << k << " l " << l << ": " << t2[k][l] << " vs " << a;
            }
        }
    }
    PerComp<double> t1{}, v1{};
    PerComp<PerComp<double>> t2{}, v2{};
    setRule(2, 3, 1000, {-12.5, 0.004, 0.8, 1, 1, 0});
    EXPECT_FALSE(RDXHMXSET(kMixes[0].data(), true, t1, v1, t2, v2));
    // The pair of that rule with an absent member refuses nothing.
    EXPECT_TRUE(RDXHMXSET(comp({0.5, 0.5, 0}).data(), true, t1, v1, t2, v2));
    loadTernary();
    MIXSEL.kfammix = kFamPR;
    EXPECT_FALSE(RDXHMXSET(kMixes[0].data(), true, t1, v1, t2, v2));
}

// REDPAR keeps the last mixture's reducing values: every answer is RDXHMX's own, through a new
// composition, a return to the first, new pair constants and a model switch and back.
TEST_F(RdxhmxTest, ReducingValuesFollowCompositionParametersAndModel) {
    loadTernary();
    auto check = [&](const Comp& x, const char* what) {
        double t = 0, d = 0, tf = 0, df = 0;
        REDPAR(x.data(), t, d);
        rdx(0, 0, 0, x, tf, df);
        EXPECT_EQ(t, tf) << what;
        EXPECT_EQ(d, df) << what;
        return t;
    };
    const Comp& a = kMixes[0];
    const double t1 = check(a, "first");
    EXPECT_NE(check(kMixes[1], "second composition"), t1);
    EXPECT_EQ(check(a, "first again"), t1);
    // More compositions in turn than are kept, a pure component among them.
    const Comp pure = comp({0, 1, 0});
    for (int round = 0; round < 3; ++round) {
        for (const Comp& x : kMixes) check(x, "in turn");
        for (double f : {0.31, 0.32, 0.33}) check(comp({f, 0.5, 0.5 - f}), "in turn, new");
        double t = 0, d = 0;
        REDPAR(pure.data(), t, d);
        EXPECT_EQ(t, FLUIDK.tz[2]);
        EXPECT_EQ(d, FLUIDK.rhoz[2]);
    }
    setRule(1, 2, 3000, {0.9, 1.1, 1.01, 0.99, 0.7, 0});
    PAIRCONST();
    EXPECT_NE(check(a, "new pair constants"), t1);
    const double t2 = check(a, "new pair constants again");
    MODFAM("PR");
    MODFAM("HMX");
    EXPECT_EQ(check(a, "after a model switch"), t2);
}

}  // namespace
}  // namespace veltrix::testing
