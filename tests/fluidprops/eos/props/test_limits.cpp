// Zero-density limits, the density thresholds of the undefined outputs, rejected states, and
// the agreement between the routines that share a property.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/composition.h"
#include "core/libstate.h"

#include "eos/arfeq.h"
#include "eos/idealgas.h"

#include "fluidprops/eos/props/props_support.h"

namespace veltrix::testing {
namespace {

struct Props {
    double p = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, hjt = 0;
};
Props proptd(double t, double d, const double* x) {
    Props q;
    PROPTD(t, d, x, q.p, q.e, q.h, q.s, q.cv, q.cp, q.w, q.hjt);
    return q;
}

class IdealGasLimit : public LibTest, public ::testing::WithParamInterface<BundledFluid> {};

// At D = 0 every residual contribution vanishes: the ideal-gas relations hold exactly.
TEST_P(IdealGasLimit, ZeroDensityIsTheIdealGas) {
    ASSERT_LE(loadPureFluid(GetParam().file), 0);
    PureX c;
    const double t = 300;
    const Props q = proptd(t, 0, c.x);
    const double r = FLUIDK.r, rt = r * t;
    EXPECT_EQ(q.p, 0);
    EXPECT_EQ(q.s, kUndefined);
    EXPECT_NEAR(q.cp - q.cv, r, 1e-12 * r);
    EXPECT_NEAR(q.h - q.e, rt, 1e-12 * rt);
    EXPECT_NEAR(q.w * q.w, 1000 * (q.cp / q.cv) * rt / MIXMM(c.x), 1e-12 * q.w * q.w);
    EXPECT_GT(q.cv, 0);

    // The ideal-gas set agrees with the real fluid at zero density.
    double p0 = 1, e0 = 0, h0 = 0, s0 = 0, cv0 = 0, cp0 = 0, w0 = 0, a0 = 0, g0 = 0;
    IGPROPS(t, 0, c.x, p0, e0, h0, s0, cv0, cp0, w0, a0, g0);
    EXPECT_EQ(p0, 0);
    EXPECT_EQ(s0, kUndefined);
    EXPECT_EQ(a0, kUndefined);
    EXPECT_EQ(g0, kUndefined);
    EXPECT_NEAR(cv0, q.cv, 1e-12 * q.cv);
    EXPECT_NEAR(cp0, q.cp, 1e-12 * q.cp);
    EXPECT_NEAR(w0, q.w, 1e-12 * q.w);
    EXPECT_NEAR(e0, q.e, 1e-12 * std::fabs(q.e) + 1e-9);
    EXPECT_NEAR(h0, q.h, 1e-12 * std::fabs(q.h) + 1e-9);

    // A dilute state approaches the limit (the departures are of order B D).
    const Props dil = proptd(t, 1e-7, c.x);
    EXPECT_NEAR(dil.cp - dil.cv, r, 1e-5 * r);
    EXPECT_NEAR(dil.p, 1e-7 * rt, 1e-5 * 1e-7 * rt);
    EXPECT_GT(dil.s, 0);

    // The Joule-Thomson coefficient of the dilute gas comes from the second virial
    // coefficient; it joins the general formula just above 1e-8 mol/L.
    const Props justAbove = proptd(t, 2e-8, c.x);
    const Props below = proptd(t, 1e-9, c.x);
    EXPECT_NEAR(q.hjt, justAbove.hjt, 1e-6 * std::fabs(q.hjt));
    EXPECT_NEAR(below.hjt, q.hjt, 1e-6 * std::fabs(q.hjt));
    EXPECT_NE(below.s, kUndefined);
    EXPECT_GT(q.hjt, 0);  // every bundled fluid cools on throttling at 300 K
}

INSTANTIATE_TEST_SUITE_P(Bundled, IdealGasLimit, ::testing::ValuesIn(kBundled),
                         [](const auto& info) { return std::string(info.param.file); });

class PropsR134a : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        ASSERT_LE(loadPureFluid("R134A"), 0);
    }
    PureX c;
    const double* x = c.x;
};

// The density thresholds below which the quantities with a logarithm (or a division by D)
// are undefined, each on both sides.
TEST_F(PropsR134a, UndefinedOutputsAtVanishingDensity) {
    const double t = 300;
    double p = 0, e = 0, h = 0, s = 0, g = 0, a = 0, gh = 0;
    PEHSG(t, 1e-40, x, p, e, h, s, g);  // "below 1e-40": defined at 1e-40
    EXPECT_NE(s, kUndefined);
    EXPECT_NE(g, kUndefined);
    PEHSG(t, 0, x, p, e, h, s, g);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(s, kUndefined);
    EXPECT_EQ(g, kUndefined);
    double e0 = 0, h0 = 0, s0 = 0, p0 = 0, cv0 = 0, cp0 = 0, w0 = 0, a0 = 0, g0 = 0;
    IGPROPS(t, 0, x, p0, e0, h0, s0, cv0, cp0, w0, a0, g0);
    EXPECT_NEAR(e, e0, 1e-12 * std::fabs(e0) + 1e-9);
    EXPECT_NEAR(h, h0, 1e-12 * std::fabs(h0) + 1e-9);

    HELMGIB(t, 1e-40, x, a, gh);  // "not above 1e-40": undefined at 1e-40
    EXPECT_EQ(a, kUndefined);
    EXPECT_EQ(gh, kUndefined);
    HELMGIB(t, 2e-40, x, a, gh);
    EXPECT_NE(a, kUndefined);
    EXPECT_NE(gh, kUndefined);

    // DIFPDT: the temperature derivatives at constant P or D need D above 1e-10; the second
    // density derivatives fall back on the second virial coefficient.
    struct D15 {
        double v[15];
    };
    auto difpdt = [&](double d) {
        D15 o{};
        double* v = o.v;
        DIFPDT(t, d, x, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14]);
        return o;
    };
    double b = 0;
    B2VIR(t, x, b);
    const double rt = FLUIDK.r * t;
    for (double d : {0.0, 1e-10}) {
        const D15 o = difpdt(d);
        SCOPED_TRACE(d);
        for (int k = 10; k < 15; ++k) EXPECT_EQ(o.v[k], kUndefined) << k;
        EXPECT_NEAR(o.v[2], 2 * b * rt, 1e-12 * std::fabs(2 * b * rt));
        EXPECT_NEAR(o.v[7], -2 * b / (rt * rt), 1e-12 * std::fabs(2 * b / (rt * rt)));
        EXPECT_NEAR(o.v[0], rt, 1e-6 * rt);
        EXPECT_NEAR(o.v[5], 1 / rt, 1e-6 / rt);
    }
    const D15 zero = difpdt(0), above = difpdt(2e-10);
    for (int k = 10; k < 15; ++k) EXPECT_NE(above.v[k], kUndefined) << k;
    EXPECT_NEAR(above.v[2], zero.v[2], 1e-6 * std::fabs(zero.v[2]));
    EXPECT_NEAR(above.v[7], zero.v[7], 1e-6 * std::fabs(zero.v[7]));
    EXPECT_EQ(zero.v[1], 0);  // dP/dT_D
    EXPECT_EQ(zero.v[6], 0);  // dD/dT_P

    double pp = 0, dpdd = 0, dpdt = 0, dddp = 0, dddt = 0, dtdp = 0, dtdd = 0;
    DIFPDT1(t, 1e-20, x, pp, dpdd, dpdt, dddp, dddt, dtdp, dtdd);
    EXPECT_EQ(dtdp, kUndefined);
    EXPECT_EQ(dtdd, kUndefined);
    EXPECT_NEAR(dpdd, rt, 1e-12 * rt);
    DIFPDT1(t, 2e-20, x, pp, dpdd, dpdt, dddp, dddt, dtdp, dtdd);
    EXPECT_NEAR(dtdp, 1 / (2e-20 * FLUIDK.r), 1e-6 / (2e-20 * FLUIDK.r));

    // DHDERV: dH/dP_T needs D of at least 1e-10, the other pressure and density derivatives D
    // above 1e-15, where dH/dD_T switches to its virial form.
    double hd[6], hz[6], ha[6];
    DHDERV(t, 1e-12, x, hd[0], hd[1], hd[2], hd[3], hd[4], hd[5]);
    EXPECT_EQ(hd[4], kUndefined);
    EXPECT_NE(hd[5], kUndefined);
    EXPECT_NE(hd[3], kUndefined);
    DHDERV(t, 1e-10, x, ha[0], ha[1], ha[2], ha[3], ha[4], ha[5]);
    EXPECT_NE(ha[4], kUndefined);
    DHDERV(t, 1e-15, x, hz[0], hz[1], hz[2], hz[3], hz[4], hz[5]);
    for (int k = 3; k < 6; ++k) EXPECT_EQ(hz[k], kUndefined) << k;
    EXPECT_NEAR(hz[2], hd[2], 1e-6 * std::fabs(hd[2]));
    EXPECT_NEAR(hz[0], hd[0], 1e-6 * std::fabs(hd[0]));

    double sd[6];
    DSDERV(t, 1e-15, x, sd[0], sd[1], sd[2], sd[3], sd[4], sd[5]);
    for (int k = 2; k < 6; ++k) EXPECT_EQ(sd[k], kUndefined) << k;
    EXPECT_GT(sd[0], 0);
    DSDERV(t, 2e-15, x, sd[0], sd[1], sd[2], sd[3], sd[4], sd[5]);
    for (int k = 2; k < 6; ++k) EXPECT_NE(sd[k], kUndefined) << k;
    EXPECT_NEAR(sd[2], -FLUIDK.r / 2e-15, 1e-6 * FLUIDK.r / 2e-15);  // dS/dD_T = -R/D

    // Extended set at D = 0: Z untouched, compressibility not available, ideal-gas expansivity.
    PropTdx q{};
    q.z = 1234.5;
    PROPTDX(t, 0, x, q);
    EXPECT_EQ(q.z, 1234.5);
    EXPECT_EQ(q.a, kUndefined);
    EXPECT_EQ(q.g, kUndefined);
    EXPECT_EQ(q.xkappa, kNotComputed);
    EXPECT_EQ(q.beta, 1 / t);
    EXPECT_EQ(q.spare1, kNotComputed);
    EXPECT_EQ(q.spare2, kNotComputed);
    EXPECT_EQ(q.s, kUndefined);

    // KAPBET at D = 0: no pressure, no adiabatic compressibility; the isentropic exponent is
    // the ideal-gas cp/cv.
    double k[10];
    KAPBET(t, 0, x, k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8], k[9]);
    EXPECT_NEAR(k[2], q.cp / q.cv, 1e-12 * k[2]);
    EXPECT_EQ(k[3], 1);
    EXPECT_EQ(k[4], kUndefined);
    EXPECT_EQ(k[5], 0);
    EXPECT_EQ(k[8], 0);         // internal pressure: dP/dT_D vanishes with D
    EXPECT_EQ(k[9], q.cp * t);  // specific heat input
}

// The spare outputs are never computed, whatever the state.
TEST_F(PropsR134a, ExtendedSetSparesAreAlwaysUnset) {
    PropTdx q{};
    PROPTDX(250, 13, x, q);
    EXPECT_EQ(q.spare1, kNotComputed);
    EXPECT_EQ(q.spare2, kNotComputed);
    EXPECT_NEAR(q.z, q.p / (13 * FLUIDK.r * 250), 1e-14);
    EXPECT_GT(q.xkappa, 0);
}

// A rejected state (T not above 0, D below 0, for the full set also T above 1e15) leaves every
// output of the internal routines as the caller passed it; HELMGIB alone presets its outputs.
// The public routines zero theirs at T not above 0 or D below 0, so that no stale value reads
// as a result.
TEST_F(PropsR134a, RejectedStatesLeaveOutputsUntouched) {
    constexpr double m = 4242.5;
    struct Case {
        double t, d;
    };
    const std::vector<Case> cases = {{0, 1}, {-10, 1}, {300, -1e-30}};
    using Call = std::function<void(double, double, double*)>;
    struct Routine {
        const char* name;
        int n;
        Call call;
    };
    const std::vector<Routine> routines = {
        {"PROPTD", 8,
         [&](double t, double d, double* o) { PROPTD(t, d, x, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]); }},
        {"PEHSG", 5, [&](double t, double d, double* o) { PEHSG(t, d, x, o[0], o[1], o[2], o[3], o[4]); }},
        {"HOFTD", 1, [&](double t, double d, double* o) { HOFTD(t, d, x, o[0]); }},
        {"SOFTD", 1, [&](double t, double d, double* o) { SOFTD(t, d, x, o[0]); }},
        {"EOFTD", 1, [&](double t, double d, double* o) { EOFTD(t, d, x, o[0]); }},
        {"HCAPTD", 2, [&](double t, double d, double* o) { HCAPTD(t, d, x, o[0], o[1]); }},
        {"HCPTD", 2, [&](double t, double d, double* o) { HCPTD(t, d, x, o[0], o[1]); }},
        {"IGPROPS", 9,
         [&](double t, double d, double* o) {
             IGPROPS(t, d, x, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8]);
         }},
        {"RESPROP", 8,
         [&](double t, double d, double* o) { RESPROP(t, d, x, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]); }},
        {"RESAMU", 2, [&](double t, double d, double* o) { RESAMU(t, d, x, o[0], o[1]); }},
        {"DIFPDT", 15,
         [&](double t, double d, double* o) {
             DIFPDT(t, d, x, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13],
                    o[14]);
         }},
        {"DIFPDT1", 7,
         [&](double t, double d, double* o) { DIFPDT1(t, d, x, o[0], o[1], o[2], o[3], o[4], o[5], o[6]); }},
        {"PROPTDX", 22,
         [&](double t, double d, double* o) {
             PropTdx q;
             double* f = &q.p;
             for (int i = 0; i < 22; ++i) f[i] = o[i];
             PROPTDX(t, d, x, q);
             for (int i = 0; i < 22; ++i) o[i] = f[i];
         }},
        {"KAPBET", 10,
         [&](double t, double d, double* o) {
             KAPBET(t, d, x, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9]);
         }},
        {"DHDERV", 6, [&](double t, double d, double* o) { DHDERV(t, d, x, o[0], o[1], o[2], o[3], o[4], o[5]); }},
        {"DSDERV", 6, [&](double t, double d, double* o) { DSDERV(t, d, x, o[0], o[1], o[2], o[3], o[4], o[5]); }},
    };
    static_assert(sizeof(PropTdx) == 22 * sizeof(double));
    for (const Routine& rt : routines) {
        for (const Case& cs : cases) {
            double o[22];
            for (double& v : o) v = m;
            rt.call(cs.t, cs.d, o);
            const std::string name = rt.name;
            const bool zeroes = name == "PROPTD" || name == "HOFTD" || name == "SOFTD" || name == "EOFTD" ||
                                name == "HCAPTD";
            for (int i = 0; i < rt.n; ++i)
                EXPECT_EQ(o[i], zeroes ? 0 : m) << rt.name << " T=" << cs.t << " D=" << cs.d << " out " << i;
        }
    }
    // The full set also refuses temperatures above 1e15 K, and HCAPTD with it.
    double o[8];
    for (double& v : o) v = m;
    PROPTD(1e16, 1, x, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
    HCAPTD(1e16, 1, x, o[4], o[5]);
    HCPTD(1e16, 1, x, o[2], o[5]);
    for (double v : o) EXPECT_EQ(v, m);

    double a = m, g = m;
    HELMGIB(0, 1, x, a, g);
    EXPECT_EQ(a, kUndefined);
    EXPECT_EQ(g, kUndefined);
}

// HCAPTD forms only Cv and Cp, HCPTD only H and Cp, leaving out what they do not need: they
// equal PROPTD's bit for bit, from a cleared cache and right after the other routine, down to
// the dilute gas and below the density floor.
TEST_F(PropsR134a, HeatCapacitiesAreThoseOfTheFullSet) {
    auto clearCaches = [] {
        clearFeqCache();
        clearCp0Cache();
    };
    for (const auto& [t, d] :
         std::vector<std::pair<double, double>>{{300, 0.1}, {250, 13}, {300, 1e-9}, {300, 1e-45}, {400, 0}}) {
        for (bool first : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "T " << t << " D " << d << " first " << first);
            clearCaches();
            double cv = 0, cp = 0, h = 0, cph = 0;
            if (first) HCAPTD(t, d, x, cv, cp);
            if (first) HCPTD(t, d, x, h, cph);
            const Props q = proptd(t, d, x);
            if (!first) HCAPTD(t, d, x, cv, cp);
            if (!first) HCPTD(t, d, x, h, cph);
            EXPECT_EQ(cv, q.cv);
            EXPECT_EQ(cp, q.cp);
            EXPECT_EQ(h, q.h);
            EXPECT_EQ(cph, q.cp);
            clearCaches();
            EXPECT_EQ(proptd(t, d, x).s, q.s);
        }
    }
}

// Routines that report the same property must agree; the residual set is the real fluid less
// the ideal gas at the same T and D.
TEST_F(PropsR134a, SharedPropertiesAgree) {
    for (const auto& [t, d] : std::vector<std::pair<double, double>>{{300, 0.1}, {250, 13}}) {
        SCOPED_TRACE(d);
        const Props q = proptd(t, d, x);
        double p = 0, e = 0, h = 0, s = 0, g = 0;
        PEHSG(t, d, x, p, e, h, s, g);
        double hh = 0, ss = 0, ee = 0, cv = 0, cp = 0;
        HOFTD(t, d, x, hh);
        SOFTD(t, d, x, ss);
        EOFTD(t, d, x, ee);
        HCAPTD(t, d, x, cv, cp);
        EXPECT_EQ(hh, h);
        EXPECT_EQ(ss, s);
        EXPECT_EQ(ee, e);
        EXPECT_EQ(cv, q.cv);
        EXPECT_EQ(cp, q.cp);
        EXPECT_NEAR(p, q.p, 1e-13 * std::fabs(q.p));
        EXPECT_NEAR(e, q.e, 1e-12 * std::fabs(q.e));
        EXPECT_NEAR(h, q.h, 1e-12 * std::fabs(q.h));
        EXPECT_NEAR(s, q.s, 1e-12 * std::fabs(q.s));

        double a = 0, gh = 0;
        HELMGIB(t, d, x, a, gh);
        EXPECT_NEAR(a, e - t * s, 1e-9 * std::fabs(e) + 1e-9);
        EXPECT_NEAR(gh, g, 1e-9 * std::fabs(h) + 1e-9);

        double p0 = 0, e0 = 0, h0 = 0, s0 = 0, cv0 = 0, cp0 = 0, w0 = 0, a0 = 0, g0 = 0;
        IGPROPS(t, d, x, p0, e0, h0, s0, cv0, cp0, w0, a0, g0);
        double pr = 0, er = 0, hr = 0, sr = 0, cvr = 0, cpr = 0, ar = 0, gr = 0;
        RESPROP(t, d, x, pr, er, hr, sr, cvr, cpr, ar, gr);
        const double tol = 1e-9 * std::fabs(q.h) + 1e-9;
        EXPECT_NEAR(pr, q.p - p0, 1e-12 * std::fabs(p0));
        EXPECT_NEAR(er, q.e - e0, tol);
        EXPECT_NEAR(hr, q.h - h0, tol);
        EXPECT_NEAR(sr, q.s - s0, 1e-12 * std::fabs(q.s) + 1e-12);
        EXPECT_NEAR(cvr, q.cv - cv0, 1e-12 * q.cv);
        EXPECT_NEAR(cpr, q.cp - cp0, 1e-12 * q.cp);
        EXPECT_NEAR(ar, a - a0, tol);
        EXPECT_NEAR(gr, gh - g0, tol);

        double ar2 = 0, mur = 0;
        RESAMU(t, d, x, ar2, mur);
        EXPECT_EQ(ar2, ar);
        // MUr is the residual Gibbs energy plus R T ln D.
        EXPECT_NEAR(mur, gr + FLUIDK.r * t * std::log(d), 1e-12 * std::fabs(mur) + 1e-9);
    }
}

}  // namespace
}  // namespace veltrix::testing
