// Residual Helmholtz core: derivative consistency, guards and cache behaviour.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/feqcoef.h"
#include "core/libflags.h"
#include "core/libgen.h"

#include "eos/arfeq.h"

#include "fluidfile/feqblock.h"

#include "setup/flags.h"

#include "fluidprops/block_file.h"
#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

using testing::LibTest;
using testing::loadPureFluid;

// Fourth-order central difference of f at x with step h.
template <class F> double centralDiff(F f, double x, double h) {
    return (f(x - 2 * h) - 8 * f(x - h) + 8 * f(x + h) - f(x + 2 * h)) / (12 * h);
}

struct State {
    double tau, delta;
};

// alpha_ij against the difference of the next lower order: in tau,
// alpha_ij = tau d(alpha_{i-1,j})/dtau - (i-1) alpha_{i-1,j}; likewise in delta.
void checkDerivatives(int slot, const std::vector<State>& states, double htau, double hdel) {
    for (const State& st : states) {
        for (int i = 0; i <= 3; ++i) {
            for (int j = 0; j <= 3; ++j) {
                if (i + j == 0) continue;
                const double ana = ARFEQ(slot, i, j, st.tau, st.delta);
                ASSERT_TRUE(std::isfinite(ana));
                if (i > 0) {
                    const double low = ARFEQ(slot, i - 1, j, st.tau, st.delta);
                    auto f = [&](double t) { return ARFEQ(slot, i - 1, j, t, st.delta); };
                    const double num = st.tau * centralDiff(f, st.tau, htau * st.tau) - (i - 1) * low;
                    EXPECT_NEAR(ana, num, 1e-6 * std::max(std::fabs(ana), std::fabs(low)))
                        << "tau-difference i=" << i << " j=" << j << " tau=" << st.tau << " delta=" << st.delta;
                }
                if (j > 0) {
                    const double low = ARFEQ(slot, i, j - 1, st.tau, st.delta);
                    auto f = [&](double d) { return ARFEQ(slot, i, j - 1, st.tau, d); };
                    const double num = st.delta * centralDiff(f, st.delta, hdel * st.delta) - (j - 1) * low;
                    EXPECT_NEAR(ana, num, 1e-6 * std::max(std::fabs(ana), std::fabs(low)))
                        << "delta-difference i=" << i << " j=" << j << " tau=" << st.tau << " delta=" << st.delta;
                }
            }
        }
    }
}

std::vector<State> grid(std::vector<double> taus, std::vector<double> dels) {
    std::vector<State> out;
    for (double t : taus)
        for (double d : dels) out.push_back({t, d});
    return out;
}

class ArfeqTest : public LibTest {};

// CO2 carries the non-analytic terms (both a = 3 and a = 3.5 rows) and Gaussian terms.
TEST_F(ArfeqTest, Co2DerivativesNearAndAwayFromCriticalPoint) {
    ASSERT_EQ(loadPureFluid("CO2"), 0);
    ASSERT_EQ(FEQCOEF.nnonanf[1], 3);
    checkDerivatives(1, grid({0.95, 0.99, 1.01, 1.05}, {0.9, 0.97, 1.03, 1.1}), 1e-5, 1e-5);
    // Liquid, dense supercritical, vapour and dilute gas.
    checkDerivatives(1, {{1.35, 2.4}, {0.7, 1.8}, {1.2, 0.05}, {0.4, 0.002}}, 1e-4, 1e-4);
}

// Ammonia: Gaussian and reciprocal-Gaussian terms; R125: Gaussian terms with exponents other
// than 2 (the general path); Propane and Nitrogen: ordinary Gaussian terms; R134a: power only.
TEST_F(ArfeqTest, DerivativesOfGaussianAndPowerFluids) {
    for (const char* fluid : {"AMMONIA", "R125", "PROPANE", "NITROGEN", "R134A"}) {
        SCOPED_TRACE(fluid);
        ASSERT_EQ(loadPureFluid(fluid), 0);
        checkDerivatives(1, {{1.4, 2.5}, {1.02, 1.05}, {0.98, 0.9}, {1.3, 0.03}, {0.6, 1.5}}, 1e-4, 1e-4);
    }
    ASSERT_EQ(loadPureFluid("R125"), 0);
    EXPECT_TRUE(FEQCOEF.lgenfeq[1]);
    ASSERT_EQ(loadPureFluid("AMMONIA"), 0);
    EXPECT_EQ(FEQCOEF.nrgaussf[1], 2);
}

// A hand-made table exercising the kinds one by one against their closed forms.
class ArfeqTermTest : public LibTest {
protected:
    static constexpr int kSlot = 3;
    int n = 0;
    void power(double a, double t, double d, int l, double g) {
        FeqcoefArea& q = FEQCOEF;
        ++n;
        q.afeq[kSlot][n] = a;
        q.tifeq[kSlot][n] = t;
        q.difeq[kSlot][n] = d;
        q.dlifeq[kSlot][n] = l;
        q.ilfeq[kSlot][n] = l;
        q.gfeq[kSlot][n] = g;
        q.maxlfeq[kSlot] = std::max(q.maxlfeq[kSlot], l);
        ++q.npowf[kSlot];
        ++q.ntermf[kSlot];
    }
    void twelve(std::vector<double> c) {
        FeqcoefArea& q = FEQCOEF;
        ++n;
        q.afeq[kSlot][n] = c[0];
        q.tifeq[kSlot][n] = c[1];
        q.difeq[kSlot][n] = c[2];
        q.dlifeq[kSlot][n] = c[3];
        q.ilfeq[kSlot][n] = static_cast<int>(c[3]);
        q.tlifeq[kSlot][n] = c[4];
        q.alphafeq[kSlot][n] = c[5];
        q.betafeq[kSlot][n] = c[6];
        q.gammafeq[kSlot][n] = c[7];
        q.deltafeq[kSlot][n] = c[8];
        q.x1feq[kSlot][n] = c[9];
        q.x2feq[kSlot][n] = c[10];
        q.x3feq[kSlot][n] = c[11];
        q.maxlfeq[kSlot] = std::max(q.maxlfeq[kSlot], q.ilfeq[kSlot][n]);
        ++q.ntermf[kSlot];
        if (c[3] != 2 || c[4] != 2) q.lgenfeq[kSlot] = true;
    }
};

TEST_F(ArfeqTermTest, ValuesOfEachKind) {
    const double tau = 1.3, del = 0.8;
    power(0.7, 1.5, 2, 0, 5);  // l = 0: no exponential factor whatever g is
    power(-0.4, 0.5, 3, 2, 1.2);
    twelve({0.3, 1, 2, 3, 2.5, -0.9, -1.1, 0.6, 0.7, 0, 0, 0});  // general Gaussian
    ++FEQCOEF.ngaussf[kSlot];
    twelve({-0.2, 2, 1, 2, 2, -3, 0.5, 1.1, 0.9, 0.8, 0, 0});  // reciprocal-Gaussian
    ++FEQCOEF.nrgaussf[kSlot];
    const double expected = 0.7 * std::pow(tau, 1.5) * del * del -
                            0.4 * std::sqrt(tau) * std::pow(del, 3) * std::exp(-1.2 * del * del) +
                            0.3 * tau * del * del *
                                std::exp(-0.9 * std::pow(del - 0.7, 3) - 1.1 * std::pow(tau - 0.6, 2.5)) -
                            0.2 * tau * tau * del *
                                std::exp(-3 * (del - 0.9) * (del - 0.9) + 1 / (0.5 * (tau - 1.1) * (tau - 1.1) + 0.8));
    EXPECT_NEAR(ARFEQ(kSlot, 0, 0, tau, del), expected, 1e-14);
    checkDerivatives(kSlot, {{tau, del}, {0.9, 1.6}, {2.2, 0.2}}, 1e-4, 1e-4);
}

TEST_F(ArfeqTermTest, NonanalyticValueAndExactDerivatives) {
    // CO2's first non-analytic row, with t and d other than the usual 0 and 1, and a = 3.
    twelve({-0.66, 0.5, 2, 2, 2, 0.875, 0.3, 0.7, 10, 275, 0.3, 3});
    ++FEQCOEF.nnonanf[kSlot];
    const double tau = 1.02, del = 1.07;
    const double dp = del - 1, tp = 1 - tau;
    const double theta = tp + 0.7 * std::pow(std::fabs(dp), 1 / 0.3);
    const double dlt = theta * theta + 0.3 * std::pow(std::fabs(dp), 6);
    const double expected = -0.66 * std::sqrt(tau) * del * del * std::pow(dlt, 0.875) *
                            std::exp(-10 * dp * dp - 275 * tp * tp);
    EXPECT_NEAR(ARFEQ(kSlot, 0, 0, tau, del), expected, 1e-14 * std::fabs(expected) + 1e-300);
    checkDerivatives(kSlot, {{tau, del}, {0.97, 0.92}, {1.04, 1.12}}, 1e-6, 1e-6);
}

// The non-analytic jets are built to the orders asked for and extended later; the order of
// the requests must not change any result.
TEST_F(ArfeqTest, ResultsDoNotDependOnRequestOrder) {
    ASSERT_EQ(loadPureFluid("CO2"), 0);
    const double tau = 1.01, del = 1.04;
    double forward[16], backward[16];
    for (int k = 0; k < 16; ++k) forward[k] = ARFEQ(1, k % 4, k / 4, tau, del);
    clearFeqCache();
    for (int k = 15; k >= 0; --k) backward[k] = ARFEQ(1, k % 4, k / 4, tau, del);
    clearFeqCache();
    const int mixed[] = {5, 1, 12, 10, 0, 3, 15, 6, 9, 2, 4, 8, 14, 7, 11, 13};
    for (int k : mixed) {
        const double v = ARFEQ(1, k % 4, k / 4, tau, del);
        EXPECT_NEAR(v, forward[k], 1e-13 * std::fabs(forward[k])) << k;
        EXPECT_NEAR(backward[k], forward[k], 1e-13 * std::fabs(forward[k])) << k;
    }
}

TEST_F(ArfeqTest, GuardsReturnZeroAndLeaveTheCache) {
    ASSERT_EQ(loadPureFluid("CO2"), 0);
    const double a01 = ARFEQ(1, 0, 1, 1.1, 1.3);
    const FeqcacheSlot before = FEQCACHE.slot[1];
    struct Case {
        double tau, delta;
    };
    for (const Case c :
         {Case{1.1, 1e-20}, Case{1.1, 0}, Case{1.1, -1}, Case{1.1, 2e10}, Case{5e-11, 1.3}, Case{0, 1.3}}) {
        for (int k = 0; k < 16; ++k) EXPECT_EQ(ARFEQ(1, k % 4, k / 4, c.tau, c.delta), 0.0) << c.tau << " " << c.delta;
    }
    EXPECT_EQ(FEQCACHE.slot[1].taulast, before.taulast);
    EXPECT_EQ(FEQCACHE.slot[1].dellast, before.dellast);
    EXPECT_EQ(FEQCACHE.slot[1].valid, before.valid);
    EXPECT_EQ(ARFEQ(1, 0, 1, 1.1, 1.3), a01);
    // Just inside the guards the equation is evaluated, also from an empty cache (where the
    // absolute delta test alone would match the reset value 0): alpha_01 is linear in delta.
    const double slope = ARFEQ(1, 0, 1, 1.1, 1e-8) / 1e-8;
    clearFeqCache();
    EXPECT_NEAR(ARFEQ(1, 0, 1, 1.1, 2e-20), 2e-20 * slope, 1e-6 * std::fabs(2e-20 * slope));
    EXPECT_NE(ARFEQ(1, 0, 0, 1e-10, 1.3), 0.0);
}

TEST_F(ArfeqTest, CriticalPointIsFiniteForEveryOrder) {
    ASSERT_EQ(loadPureFluid("CO2"), 0);
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(std::isfinite(ARFEQ(1, k % 4, k / 4, 1.0, 1.0))) << k;
}

TEST_F(ArfeqTermTest, PowerTermWithoutExponentialAndClampedMagnitude) {
    power(0.5, 2, 1, 0, 5);
    EXPECT_DOUBLE_EQ(ARFEQ(kSlot, 0, 0, 1.5, 0.8), 0.5 * 2.25 * 0.8);
    EXPECT_DOUBLE_EQ(ARFEQ(kSlot, 0, 2, 1.5, 0.8), 0.0);  // d (d - 1) = 0, no exponential
    // 2^150 exceeds the bound: the term contributes n 2^100.
    FEQCOEF.difeq[kSlot][1] = 150;
    clearFeqCache();
    EXPECT_DOUBLE_EQ(ARFEQ(kSlot, 0, 0, 1.0, 2.0), 0.5 * std::ldexp(1.0, 100));
}

// A term added to the table after an evaluation (no clear, no new generation) counts in the
// next order asked at the held state, one order alone or a set: the slot's kept term ranges
// follow the table's counts.
TEST_F(ArfeqTermTest, TermAddedAtTheHeldStateIsSeen) {
    const double tau = 1.3, del = 0.8;
    struct Case {
        double a, t, d;
        int l;
        double g;
        bool set;  // asked through ARFEQSET
    };
    const Case cases[] = {{-0.4, 0.5, 3, 2, 1.2, false}, {0.25, 2, 1, 1, 0.8, true}};
    power(0.7, 1.5, 2, 0, 0);
    for (const Case& c : cases) {
        clearFeqCache();
        ARFEQ(kSlot, 0, 0, tau, del);  // held: alpha_00 alone
        power(c.a, c.t, c.d, c.l, c.g);
        double got = 0;
        if (c.set) {
            double out[16] = {};
            ARFEQSET(kSlot, (1u << 1) | (1u << 4), tau, del, out);
            got = out[1] + out[4];
        } else {
            got = ARFEQ(kSlot, 1, 0, tau, del) + ARFEQ(kSlot, 0, 1, tau, del);
        }
        clearFeqCache();
        const double expected = ARFEQ(kSlot, 1, 0, tau, del) + ARFEQ(kSlot, 0, 1, tau, del);
        EXPECT_NEAR(got, expected, 1e-13 * std::fabs(expected)) << "set " << c.set;
    }
}

TEST_F(ArfeqTest, NearbyStateIsServedFromTheCacheOnlyWhenCaching) {
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    const double tau = 1.2, del = 2.1, tau2 = tau + 5e-13;
    clearFeqCache();
    const double fresh2 = ARFEQ(1, 0, 0, tau2, del);
    const double fresh2d = ARFEQ(1, 1, 2, tau2, del);
    clearFeqCache();
    const double a = ARFEQ(1, 0, 0, tau, del);
    const double ad = ARFEQ(1, 1, 2, tau, del);
    ASSERT_NE(a, fresh2);
    EXPECT_EQ(ARFEQ(1, 0, 0, tau2, del), a);
    EXPECT_EQ(ARFEQ(1, 1, 2, tau2, del), ad);

    LIBFLAGS.lcache1 = 0;
    clearFeqCache();
    ARFEQ(1, 0, 0, tau, del);
    EXPECT_EQ(ARFEQ(1, 0, 0, tau2, del), fresh2);
    EXPECT_EQ(ARFEQ(1, 1, 2, tau2, del), fresh2d);
}

// Coefficients changed behind the cache's back (no clear) are seen once the generation moves
// on, as after any SETUP or CLRSTATE.
TEST_F(ArfeqTest, HeldStateOfAnEarlierGenerationIsNotServed) {
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    const double tau = 1.2, del = 2.1;
    const double a = ARFEQ(1, 0, 0, tau, del);
    FEQCOEF.afeq[1][1] *= 2;
    EXPECT_EQ(ARFEQ(1, 0, 0, tau, del), a);
    newGeneration();
    EXPECT_NE(ARFEQ(1, 0, 0, tau, del), a);
}

// Changes of tau alone, delta alone and both keep the held parts correctly: every call equals
// a fresh evaluation bit for bit, with the cache switch on and off. CO2 carries the
// non-analytic jets, R125 the general terms whose third tau factor waits for a third order.
TEST_F(ArfeqTest, EveryCallAnswersItsOwnState) {
    const State seq[] = {{1.1, 0.9}, {1.1, 1.2}, {1.3, 1.2}, {1.3, 1.2},  {0.9, 2.0},
                         {0.9, 2.0}, {1.1, 0.9}, {1.1, 2.0}, {1.05, 2.0}, {1.05, 0.98}};
    for (const char* fluid : {"CO2", "R125"}) {
        ASSERT_EQ(loadPureFluid(fluid), 0) << fluid;
        for (int cache : {-1, 0}) {
            LIBFLAGS.lcache1 = cache;
            std::vector<double> got, want;
            int order = 0;
            for (const State& s : seq) {
                for (int rep = 0; rep < 3; ++rep) {
                    const int k = (order++ * 7) % 16;
                    got.push_back(ARFEQ(1, k % 4, k / 4, s.tau, s.delta));
                }
            }
            order = 0;
            for (const State& s : seq) {
                for (int rep = 0; rep < 3; ++rep) {
                    const int k = (order++ * 7) % 16;
                    clearFeqCache();
                    want.push_back(ARFEQ(1, k % 4, k / 4, s.tau, s.delta));
                }
            }
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i], want[i]) << fluid << " cache " << cache << " call " << i;
        }
    }
}

TEST_F(ArfeqTest, ReadingABlockEmptiesEveryCache) {
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    const double a = ARFEQ(1, 0, 1, 1.2, 2.1);
    ASSERT_NE(FEQCACHE.slot[1].taulast, 0.0);
    testing::BlockFile block(
        "200\n500\n10000\n20\nPH0\n50\n200\n1\n20\n250\n0.1\n300 5000 5\n300 5\n8.3144598\n"
        "1 4 0 12 0\n0.5 1 1 0\n");
    int code = -1;
    std::string msg;
    SETFEQ(block.unit, 2, code, msg);
    ASSERT_EQ(code, 0) << msg;
    EXPECT_EQ(FEQCACHE.slot[1].taulast, 0.0);
    EXPECT_EQ(FEQCACHE.slot[1].dellast, 0.0);
    EXPECT_EQ(ARFEQ(1, 0, 1, 1.2, 2.1), a);
    EXPECT_DOUBLE_EQ(ARFEQ(2, 0, 1, 1.2, 2.1), 0.5 * 1.2 * 2.1);
}

// Every clear empties both held states of a slot used since the one before, not only the first
// time.
TEST_F(ArfeqTest, EachClearEmptiesTheStatesUsedSince) {
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    for (int round = 0; round < 2; ++round) {
        const double dense = ARFEQ(1, 0, 1, 1.2, 2.1), light = ARFEQ(1, 0, 1, 1.2, 0.3);
        ASSERT_NE(FEQCACHE.slot[1].taulast, 0.0);
        ASSERT_NE(FEQCACHE.light[1].taulast, 0.0);
        clearFeqCache();
        for (const FeqcacheSlot* c : {&FEQCACHE.slot[1], &FEQCACHE.light[1]}) {
            EXPECT_EQ(c->taulast, 0.0) << round;
            EXPECT_EQ(c->dellast, 0.0) << round;
            EXPECT_FALSE(c->prep.ready) << round;
        }
        EXPECT_EQ(ARFEQ(1, 0, 1, 1.2, 2.1), dense);
        EXPECT_EQ(ARFEQ(1, 0, 1, 1.2, 0.3), light);
        clearFeqCache(1);
    }
}

// The delta and tau factors of the power terms without an exponential (l = 0, an odd block so
// that a pair of terms straddles its end) are formed once per table: along moves in tau alone
// and delta alone every order equals a fresh evaluation bit for bit, and a changed l = 0 row
// counts from the next generation on.
TEST_F(ArfeqTermTest, FixedFactorsOfTermsWithoutExponentialFollowTheTable) {
    power(0.7, 1.5, 2, 0, 5);
    power(-0.3, 0.25, 1, 0, 0);
    power(0.2, 2, 3, 0, 0);
    power(-0.4, 0.5, 3, 2, 1.2);
    power(0.1, 3, 2, 1, 1);
    // Moves in delta alone, tau alone and both, on both held states (delta below and above 1).
    const double states[][2] = {{1.3, 1.7}, {1.3, 2.4}, {0.9, 2.4}, {0.9, 0.4}, {0.9, 0.7}, {1.6, 0.7}, {1.6, 2.5}};
    constexpr int n = sizeof states / sizeof states[0];
    // Table 1 differs from table 0 in an l = 0 row's delta exponent.
    const double d2[2] = {1, 4};
    double fresh[2][n][16], held[16];
    for (int table = 0; table < 2; ++table) {
        FEQCOEF.difeq[kSlot][2] = d2[table];
        for (int i = 0; i < n; ++i) {
            clearFeqCache();
            ARFEQSET(kSlot, 0xffffu, states[i][0], states[i][1], fresh[table][i]);
        }
    }
    FEQCOEF.difeq[kSlot][2] = d2[0];
    clearFeqCache();
    for (int table = 0; table < 2; ++table) {
        if (table == 1) {
            // The slots still hold table 0's last states: the new generation alone tells.
            FEQCOEF.difeq[kSlot][2] = d2[1];
            newGeneration();
        }
        for (int i = 0; i < n; ++i) {
            ARFEQSET(kSlot, 0xffffu, states[i][0], states[i][1], held);
            for (int id = 0; id < 16; ++id)
                EXPECT_EQ(held[id], fresh[table][i][id]) << "table " << table << " state " << i << " order " << id;
        }
    }
}

}  // namespace
}  // namespace veltrix
