// Residual part of the multi-fluid mixture and the pair departure functions.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/libflags.h"

#include "eos/ardispatch.h"
#include "eos/arhmx.h"
#include "eos/pressure.h"

#include "setup/flags.h"

#include "fluidprops/eos/mixmodel/mixmodel_fixture.h"

namespace veltrix::testing {
namespace {

using Alpha = std::function<double(int, int, double, double)>;
using Orders = std::vector<std::pair<int, int>>;

// The orders the dispatch and the property routines ask for.
const Orders kDispatchOrders = {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}};

// Gives the 15 orders of the 4 by 4 grid without (0, 0), which has no lower order to be
// differenced from.
Orders allOrders() {
    Orders o;
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 3; ++j)
            if (i + j > 0) o.emplace_back(i, j);
    return o;
}

// Each reduced derivative against a central difference of the next lower order.
void expectDerivatives(const Alpha& f, const Orders& orders, double tau, double delta, const std::string& what) {
    // The functions return derivatives multiplied by tau^i delta^j. That factor is divided out
    // here, because a difference quotient has to act on the plain derivative, and is put back in
    // expected.
    auto raw = [&](int i, int j, double t, double d) { return f(i, j, t, d) / (std::pow(t, i) * std::pow(d, j)); };
    for (auto [i, j] : orders) {
        double fd;
        // The step is in delta wherever j allows it, and in tau otherwise. Order (2, 1) is thus
        // checked against (2, 0), and (3, 0) against (2, 0). The chain ends at (0, 0), whose value
        // has to be confirmed by a separate test.
        if (j > 0) {
            const double h = 1e-5 * delta;
            fd = (raw(i, j - 1, tau, delta + h) - raw(i, j - 1, tau, delta - h)) / (2 * h);
        } else {
            const double h = 1e-5 * tau;
            fd = (raw(i - 1, j, tau + h, delta) - raw(i - 1, j, tau - h, delta)) / (2 * h);
        }
        const double expected = fd * std::pow(tau, i) * std::pow(delta, j);
        // The allowance is relative for large values and absolute below 1, where rounding in the
        // quotient would dominate.
        EXPECT_NEAR(f(i, j, tau, delta), expected, 2e-7 * std::max(1.0, std::fabs(expected)))
            << what << " order (" << i << ", " << j << ") at tau " << tau << " delta " << delta;
    }
}

// The columns are n, t, d and l. The first row has l = 0 and so no exponential factor, while the
// others cover l = 1 to 3.
const std::vector<Term> kPower = {{0.1, 0.5, 1, 0}, {-0.2, 1.25, 2, 1}, {0.05, 2.0, 3, 2}, {0.02, 3.0, 1, 3}};
// Stands for 0.03 tau^1.5 delta^2 exp(-0.8 (delta - 0.5)^2 - 0.6 (delta - 0.4)).
const std::vector<Term> kExpo = {{0.03, 1.5, 2, 0.8, 0.5, 0.6, 0.4}};
// Stands for -0.04 tau^0.7 delta exp(-1.2 (delta - 0.8)^2 - 0.9 (tau - 1.1)^2). The minus signs in
// the exponent belong to the coefficients here, unlike in the exponential row.
const std::vector<Term> kGauss = {{-0.04, 0.7, 1, 0, 0, -1.2, -0.9, 1.1, 0.8}};

// The departure function written out term by term.
double direct(const std::vector<Term>& pw, const std::vector<Term>& ex, const std::vector<Term>& ga, double tau,
              double delta) {
    // Plain std::pow and std::exp, without tables or a cache, so that it shares no shortcut with
    // the routine under test.
    double s = 0;
    for (const Term& t : pw) {
        const double l = t.c4;
        // l = 0 means no exponential at all. Without the test, delta^0 = 1 would bring in a false
        // factor exp(-1), about 0.37.
        s += t.n * std::pow(tau, t.t) * std::pow(delta, t.d) * (l > 0 ? std::exp(-std::pow(delta, l)) : 1.0);
    }
    for (const Term& t : ex)
        s += t.n * std::pow(tau, t.t) * std::pow(delta, t.d) *
             std::exp(-t.c4 * (delta - t.c5) * (delta - t.c5) - t.c6 * (delta - t.c7));
    for (const Term& t : ga)
        s += t.n * std::pow(tau, t.t) * std::pow(delta, t.d) *
             std::exp(t.c6 * (delta - t.c9) * (delta - t.c9) + t.c7 * (tau - t.c8) * (tau - t.c8));
    return s;
}

class ArhmxTest : public MixModelTest {
protected:
    // R32 + R125 on a GERG-type pair with a departure function of every row kind.
    void loadBinary(int rule = 3000) {
        // Has to come first: it resets the library state, clears the cache and gives every pair
        // the neutral rule 4000, which would undo anything set earlier.
        loadFluids({"R32", "R125"});
        // The factor on the departure function is the third parameter, 0.8, under rule 1000 and
        // the fifth, 0.85, under the other rules. The value tests multiply by these numbers.
        if (rule == 1000)
            setRule(1, 2, 1000, {-3.5, 0.002, 0.8, 1.1, 0.9, 0});
        else
            setRule(1, 2, rule, {0.98, 1.02, 1.01, 0.99, 0.85, 0});
        setTerms(1, 2, kPower, kExpo, kGauss);
        // Comes last because it derives the departure slot and lmax from the rule and the rows set
        // above.
        pairConst();
    }
    // x1 x2 = 0.4 * 0.6 = 0.24 is the composition factor that appears in the expected values
    // below.
    const Comp x_ = comp({0.4, 0.6});
};

struct State {
    double tau, delta;
};
// The states lie below, at and above delta = 1. That matters because the cache holds states on the
// two sides of delta = 1 separately.
const State kStates[] = {{1.3, 0.05}, {1.0, 1.0}, {1.6, 2.6}, {0.7, 0.4}};

TEST_F(ArhmxTest, MixtureDerivativesMatchFiniteDifferences) {
    loadBinary();
    // Calls the mixture sum, so the pure-component parts and the departure function are
    // differentiated together.
    const Alpha f = [&](int i, int j, double t, double d) { return ARHMX(i, j, t, d, x_.data()); };
    for (const State& s : kStates) expectDerivatives(f, kDispatchOrders, s.tau, s.delta, "ARHMX");
}

TEST_F(ArhmxTest, DepartureDerivativesOfEveryOrderMatchFiniteDifferences) {
    for (int rule : {1000, 3000, 5000}) {
        loadBinary(rule);
        // Calls the departure function of the pair alone, which makes all 15 orders available for
        // each rule.
        const Alpha f = [&](int i, int j, double t, double d) { return ARFIJ(1, 2, i, j, t, d, x_.data()); };
        for (const State& s : kStates)
            expectDerivatives(f, allOrders(), s.tau, s.delta, "rule " + std::to_string(rule));
    }
}

TEST_F(ArhmxTest, DepartureValueIsTheTermSumTimesCompositionAndFactor) {
    loadBinary(3000);
    for (const State& s : kStates) {
        // Composition product, rule factor and term sum. This pins down order (0, 0), on which the
        // chain of derivative checks rests.
        const double want = 0.4 * 0.6 * 0.85 * direct(kPower, kExpo, kGauss, s.tau, s.delta);
        EXPECT_NEAR(ARFIJ(1, 2, 0, 0, s.tau, s.delta, x_.data()), want, 1e-13 * std::max(1.0, std::fabs(want)));
    }
    // The factor of the "LJ" form is P3, that of the "B" form P5.
    loadBinary(1000);
    EXPECT_NEAR(ARFIJ(1, 2, 0, 0, 1.2, 0.9, x_.data()), 0.24 * 0.8 * direct(kPower, kExpo, kGauss, 1.2, 0.9), 1e-14);
    loadBinary(5000);
    EXPECT_NEAR(ARFIJ(1, 2, 0, 0, 1.2, 0.9, x_.data()), 0.24 * 0.85 * direct(kPower, kExpo, kGauss, 1.2, 0.9), 1e-14);
}

TEST_F(ArhmxTest, ExtremeTermsAndExponentsBeyondTheTable) {
    struct Case {
        const char* what;
        std::vector<Term> pw;
        int lmax;  // as given to the evaluation (the setup would have refused above 23)
        double delta, want;
    };
    // The first case has delta^120 = 2^120, and the expected value shows the exponent held at 100.
    // The others put l at the end of the power table and beyond it.
    const Case cases[] = {
        {"base-2 exponent above 100 is capped", {{1e-3, 0, 120, 0}}, 2, 2.0, 1e-3 * std::exp2(100.0)},
        {"l = 23, the last power of the table",
         {{0.5, 1, 1, 23}},
         23,
         1.05,
         0.5 * 1.05 * std::exp(-std::pow(1.05, 23))},
        {"l = 30 with lmax 30",
         {{0.5, 1, 1, 30}, {0.1, 1, 2, 2}},
         30,
         1.05,
         0.5 * 1.05 * std::exp(-std::pow(1.05, 30)) + 0.1 * 1.05 * 1.05 * std::exp(-1.05 * 1.05)},
        {"l = 26 with an understated lmax", {{0.5, 1, 1, 26}}, 2, 1.05, 0.5 * 1.05 * std::exp(-std::pow(1.05, 26))},
    };
    for (const Case& c : cases) {
        loadBinary(3000);
        setTerms(1, 2, c.pw, {}, {});
        pairConst();
        // Replaces the value pairConst has just derived. In the last case that was 26 and becomes
        // 2, so the routine must cope with a power its lmax does not announce.
        BNCPAIRS.lmax[1][2] = c.lmax;
        clearFijCache();
        // Dividing by the composition product and the rule factor leaves the bare term sum. At tau
        // = 1 the temperature powers are all 1.
        const double got = ARFIJ(1, 2, 0, 0, 1.0, c.delta, x_.data()) / (0.24 * 0.85);
        EXPECT_NEAR(got, c.want, 1e-12 * std::fabs(c.want)) << c.what;
        // The third density derivative carries the highest powers of l and d, so an overflow would
        // show here first.
        EXPECT_TRUE(std::isfinite(ARFIJ(1, 2, 0, 3, 1.0, c.delta, x_.data()))) << c.what;
    }
}

TEST_F(ArhmxTest, ExcludedStatesAndPairsGiveZero) {
    loadBinary(3000);
    // At a delta of 1e-20, or at tau = 0, the result is exactly 0 for the whole mixture and not
    // just for the pair.
    EXPECT_EQ(ARHMX(0, 0, 1.2, 1e-20, x_.data()), 0.0);
    EXPECT_EQ(ARFIJ(1, 2, 0, 0, 1.2, 1e-20, x_.data()), 0.0);
    EXPECT_EQ(ARHMX(0, 1, 0.0, 0.5, x_.data()), 0.0);
    // Just above the cut the whole sum is formed: both components and the pair.
    const double d = 1e-19;
    const double fij = ARFIJ(1, 2, 0, 1, 1.2, d, x_.data());
    EXPECT_NE(fij, 0.0);
    EXPECT_DOUBLE_EQ(ARHMX(0, 1, 1.2, d, x_.data()),
                     0.4 * ARCOMP(1, 0, 1, 1.2, d) + 0.6 * ARCOMP(2, 0, 1, 1.2, d) + fij);
    // A reducing-function-only pair has no departure slot.
    setRule(1, 2, 4000, {0.98, 1.02, 1.01, 0.99, 0.85, 0});
    pairConst();
    EXPECT_EQ(BNCPAIRS.islot[1][2], 0);
    EXPECT_EQ(ARFIJ(1, 2, 0, 0, 1.2, 0.9, x_.data()), 0.0);
}

// All 190 pairs of a 20-component system keep their own departure terms.
TEST_F(ArhmxTest, EveryPairOfTwentyComponentsHasItsOwnSlot) {
    // No fluid files are read here; the reducing constants are filled in by hand. They must be
    // positive, since pairConst takes roots of them and raises the densities to the power -1/3.
    resetLibraryState();
    MIXSEL.numcomp = kMaxComp;
    MODFAM("HMX");
    Comp x{};
    for (int i = 1; i <= kMaxComp; ++i) {
        FLUIDK.tz[i] = 200 + 10 * i;
        FLUIDK.rhoz[i] = 3 + 0.2 * i;
        x[static_cast<std::size_t>(i)] = 1.0 / kMaxComp;
    }
    // Gives each pair a coefficient of its own, such as 0.0307 for (3, 7) and 0.192 for (19, 20),
    // so that terms taken from the wrong pair change the result.
    auto coef = [](int i, int j) { return 0.01 * i + 0.0001 * j; };
    for (int i = 1; i < kMaxComp; ++i)
        for (int j = i + 1; j <= kMaxComp; ++j) {
            setRule(i, j, 3000, {1, 1, 1, 1, 1, 0});
            setTerms(i, j, {{coef(i, j), 1, 1, 1}}, {}, {});
        }
    pairConst();
    // Slots are handed out in rising order, so the last pair holds number 20 * 19 / 2 = 190.
    ASSERT_EQ(BNCPAIRS.islot[19][20], kMaxPairs);
    const double tau = 1.1, delta = 0.8;
    // Twice over: the second pass reads the cache.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 1; i < kMaxComp; ++i)
            for (int j = i + 1; j <= kMaxComp; ++j) {
                // All fractions are 0.05, so x[1] * x[1] = 0.0025 is the product for any pair, and
                // the rule factor is 1.
                const double want = x[1] * x[1] * coef(i, j) * tau * delta * std::exp(-delta);
                EXPECT_NEAR(ARFIJ(i, j, 0, 0, tau, delta, x.data()), want, 1e-15) << i << "," << j;
                // The tau derivative of a linear term leaves it unchanged, and delta d/d(delta) of
                // delta exp(-delta) gives the factor 1 - delta, which is 0.2 here.
                EXPECT_NEAR(ARFIJ(i, j, 1, 1, tau, delta, x.data()), want * (1 - delta), 1e-15) << i << "," << j;
            }
}

TEST_F(ArhmxTest, CacheServesRepeatedStatesAndTermValues) {
    loadBinary(3000);
    // Reference for order (0, 2). The reload after it clears the cache, so from then on this state
    // is known at order (0, 1) alone.
    const double a02 = ARFIJ(1, 2, 0, 2, 1.2, 0.9, x_.data());
    loadBinary(3000);
    const double a01 = ARFIJ(1, 2, 0, 1, 1.2, 0.9, x_.data());
    // A state on the other side of delta = 1 is held beside it.
    const double b00 = ARFIJ(1, 2, 0, 0, 1.2, 2.0, x_.data());
    // Coefficients changed behind the cache: the same state and order come from the cache,
    // another order at the same state from the stored term values...
    termFor(1, 2)[1][1] *= 3;
    EXPECT_EQ(ARFIJ(1, 2, 0, 1, 1.2, 0.9, x_.data()), a01);
    EXPECT_EQ(ARFIJ(1, 2, 0, 0, 1.2, 2.0, x_.data()), b00);
    // This order was not evaluated since the reload, so the old value can be reached only through
    // the term values stored with the state.
    EXPECT_DOUBLE_EQ(ARFIJ(1, 2, 0, 2, 1.2, 0.9, x_.data()), a02);
    // ...and any other state, however near, takes the new coefficients.
    std::vector<Term> tripled = kPower;
    tripled[0].n *= 3;
    // A change of 1e-13 in delta is already a different state, so the match has to be exact and
    // not within a tolerance.
    EXPECT_NEAR(ARFIJ(1, 2, 0, 0, 1.2, 0.9 + 1e-13, x_.data()),
                0.24 * 0.85 * direct(tripled, kExpo, kGauss, 1.2, 0.9 + 1e-13), 1e-14);
    EXPECT_NEAR(ARFIJ(1, 2, 0, 0, 1.2, 0.95, x_.data()), 0.24 * 0.85 * direct(tripled, kExpo, kGauss, 1.2, 0.95),
                1e-14);
    // The mixing-rule setup's clear forgets every state.
    termFor(1, 2)[1][1] /= 3;
    clearFijCache();
    EXPECT_NEAR(ARFIJ(1, 2, 0, 0, 1.2, 0.95, x_.data()), 0.24 * 0.85 * direct(kPower, kExpo, kGauss, 1.2, 0.95), 1e-14);
}

// The exponents and row counts a fill takes from the table once are taken again whenever the
// table may have changed: the next state, and every order there, follows the table as it is.
TEST_F(ArhmxTest, ChangedExponentsAndRowCountsShowAtTheNextState) {
    // change edits the live table, while pw, ex and ga describe the same table after the edit for
    // the reference sum.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<Term> pw, ex, ga;
    };
    // Returns a copy with one column of row k replaced. k counts from 0 and the table rows from 1,
    // so with(kPower, 1, ...) belongs to row 2 of termFor.
    auto with = [](std::vector<Term> v, std::size_t k, double Term::*col, double value) {
        v[k].*col = value;
        return v;
    };
    const std::vector<Term> odd = {kPower[0], kPower[1], kPower[2]};
    const Case cases[] = {
        {"t of a power row", [] { termFor(1, 2)[2][2] = 2.25; }, with(kPower, 1, &Term::t, 2.25), kExpo, kGauss},
        {"d of a power row", [] { termFor(1, 2)[3][3] = 4; }, with(kPower, 2, &Term::d, 4), kExpo, kGauss},
        {"l of a power row", [] { termFor(1, 2)[4][4] = 1; }, with(kPower, 3, &Term::c4, 1), kExpo, kGauss},
        {"Gaussian rows counted out", [] { BNCPAIRS.n3[1][2] = 0; }, kPower, kExpo, {}},
        {"an odd count of power rows before the other kinds", [&] { setTerms(1, 2, odd, kExpo, kGauss); }, odd, kExpo,
         kGauss},
    };
    for (const Case& c : cases) {
        loadBinary(3000);
        // Evaluates once with the old table, so that exponents and row counts have been taken in
        // before the change. The state (1.2, 0.9) is not in kStates, so the loop below asks for
        // new states.
        ARFIJ(1, 2, 0, 2, 1.2, 0.9, x_.data());
        c.change();
        for (const State& s : kStates) {
            const double want = 0.4 * 0.6 * 0.85 * direct(c.pw, c.ex, c.ga, s.tau, s.delta);
            EXPECT_NEAR(ARFIJ(1, 2, 0, 0, s.tau, s.delta, x_.data()), want, 1e-13 * std::max(1.0, std::fabs(want)))
                << c.what;
        }
        const Alpha f = [&](int i, int j, double t, double d) { return ARFIJ(1, 2, i, j, t, d, x_.data()); };
        expectDerivatives(f, allOrders(), 1.6, 2.6, c.what);
    }
}

// A pair of power terms only has the orders of the property routines' sets formed on the way
// through its terms: each value is the one the order alone gives, for an even and an odd count
// of terms and for a power beyond the table.
TEST_F(ArhmxTest, SetsOfAPairOfPowerTermsEqualSingleOrders) {
    struct Case {
        const char* what;
        std::vector<Term> pw;
        int lmax;
    };
    const Case cases[] = {
        {"four power terms", kPower, 3},
        {"three power terms", {kPower[0], kPower[1], kPower[2]}, 2},
        {"l = 30 beyond the table", {{0.5, 1.5, 1, 30}, {0.1, 1, 2, 2}, {-0.2, 0.5, 3, 1}}, 30},
    };
    // An id stands for the order (id % 4, id / 4), tau first: 9 is (1, 2), 12 is (0, 3) and 6 is
    // (2, 1).
    const std::vector<std::vector<int>> sets = {
        {0, 4, 1, 8, 2, 5}, {4, 1, 8, 2, 5}, {0, 4, 1}, {0, 4}, {4, 8, 12}, {4, 8}, {4, 8, 5, 9, 2, 1, 6}};
    for (const Case& c : cases) {
        loadBinary(3000);
        setTerms(1, 2, c.pw, {}, {});
        pairConst();
        BNCPAIRS.lmax[1][2] = c.lmax;
        for (const State& st : kStates) {
            for (const auto& ids : sets) {
                // Indexed by id, so 16 places cover the 4 by 4 grid. Places not named in ids stay
                // unset and are not read.
                double single[16], set[16];
                clearFijCache();
                for (int id : ids) single[id] = ARHMX(id % 4, id / 4, st.tau, st.delta, x_.data());
                // Without this second clear the set could be answered from the values that the
                // single calls have just stored.
                clearFijCache();
                ARHMXSET(OrderIds(ids), st.tau, st.delta, x_.data(), set);
                for (int id : ids)
                    EXPECT_EQ(set[id], single[id])
                        << c.what << " tau " << st.tau << " delta " << st.delta << " order " << id;
            }
        }
    }
}

TEST_F(ArhmxTest, CacheSwitchOffNeverHandsOutOtherStatesTerms) {
    loadBinary(3000);
    const double a01 = ARFIJ(1, 2, 0, 1, 1.2, 0.9, x_.data());
    const double a02 = ARFIJ(1, 2, 0, 2, 1.2, 0.9, x_.data());
    // Clears the cache that the two reference values filled, so that the next call stores the
    // state afresh.
    loadBinary(3000);
    ARFIJ(1, 2, 0, 0, 1.2, 0.9, x_.data());  // state stored while the switch is on
    LIBFLAGS.lcache1 = 0;
    // Leaves the terms of (1.5, 2.0) in the working storage. If the next call took them for those
    // of (1.2, 0.9), its result would not match a01.
    ARFIJ(1, 2, 0, 0, 1.5, 2.0, x_.data());  // terms of another state, not stored
    EXPECT_DOUBLE_EQ(ARFIJ(1, 2, 0, 1, 1.2, 0.9, x_.data()), a01);
    ARFIJ(1, 2, 0, 0, 1.5, 2.0, x_.data());
    EXPECT_DOUBLE_EQ(ARFIJ(1, 2, 0, 2, 1.2, 0.9, x_.data()), a02);
    // Nothing is kept: changed coefficients show at once.
    termFor(1, 2)[1][1] *= 3;
    std::vector<Term> tripled = kPower;
    tripled[0].n *= 3;
    EXPECT_NEAR(ARFIJ(1, 2, 0, 0, 1.2, 0.9, x_.data()), 0.24 * 0.85 * direct(tripled, kExpo, kGauss, 1.2, 0.9), 1e-14);
    // Puts the switch back to its on value before the test ends.
    LIBFLAGS.lcache1 = -1;
}

TEST_F(ArhmxTest, WaterAmmoniaRuleDerivativesMatchFiniteDifferences) {
    loadBinary(3000);
    setRule(1, 2, 3, {0.9, 1.1, 1.5, 0.8, 0.5, 0});
    std::vector<Term> rows;
    // The 14 rows mix signs, l = 0 to 2 and d = 1 to 4. Rows 1, 2 and 3, for example, have n =
    // 0.01, 0.12 and -0.07.
    for (int k = 1; k <= 14; ++k)
        rows.push_back({0.1 * ((k % 3) - 1) + 0.01 * k, 0.3 * k, double(1 + k % 4), double(k % 3)});
    setTerms(1, 2, rows, {}, {});
    pairConst();
    // Set after pairConst, which does not touch it.
    BNCPAIRS.ispecial = 1;
    ASSERT_EQ(BNCPAIRS.islot[1][2], 1);
    const Alpha f = [&](int i, int j, double t, double d) { return ARFIJ(1, 2, i, j, t, d, x_.data()); };
    // Not the full grid: order (1, 2), for one, returns 0 under this rule, as the last line of the
    // test confirms, and would fail a comparison with differences.
    const Orders formed = {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {2, 0}, {3, 0}};
    for (const State& s : kStates) expectDerivatives(f, formed, s.tau, s.delta, "water-ammonia");
    // The value: the composition factor (1 - x_m^P5) x_m and f_k by row.
    const double xm = 0.4, tau = 1.2, delta = 0.9;
    double want = 0;
    for (int k = 1; k <= 14; ++k) {
        const Term& t = rows[static_cast<std::size_t>(k - 1)];
        // With x_m = 0.4 the factor f_k is 1 for rows 1 to 6, 0.4 for rows 7 to 13 and 0.16 for
        // row 14.
        const double fk = k <= 6 ? 1 : (k <= 13 ? xm : xm * xm);
        want += fk * t.n * std::pow(tau, t.t) * std::pow(delta, t.d) *
                (t.c4 > 0 ? std::exp(-std::pow(delta, t.c4)) : 1);
    }
    // With P5 = 0.5 this is (1 - 0.6325) * 0.4, about 0.147. It takes the place of the x1 x2
    // product used by the other rules.
    want *= (1 - std::pow(xm, 0.5)) * xm;
    EXPECT_NEAR(f(0, 0, tau, delta), want, 1e-14);
    EXPECT_EQ(f(1, 2, tau, delta), 0.0);
}

TEST_F(ArhmxTest, MixtureTendsToThePureFluid) {
    loadBinary(3000);
    const double t = 300, d = 8;
    const Comp pure = comp({1, 0});
    double p1 = 0;
    PRESTD(t, d, pure.data(), p1);
    double last = 1e300;
    for (double eps : {1e-3, 1e-5, 1e-7, 1e-9}) {
        const Comp x = comp({1 - eps, eps});
        double p = 0;
        PRESTD(t, d, x.data(), p);
        const double dev = std::fabs(p - p1);
        // eps falls a hundredfold per step, so a deviation proportional to eps falls to 0.01 of
        // the last one; 0.02 leaves some room. The huge starting value lets the first step pass.
        EXPECT_LT(dev, last * 0.02) << eps;
        EXPECT_LT(dev, 1e4 * eps * std::fabs(p1)) << eps;
        last = dev;
    }
}

TEST_F(ArhmxTest, TwoIdenticalComponentsAreThePureFluid) {
    loadFluids({"R32", "R32"});
    const Comp pure = comp({1, 0});
    // With beta = gamma = 1 and no departure function, mixing a fluid with itself must not depend
    // on the shares, whether they are equal or not.
    for (const Comp& x : {comp({0.3, 0.7}), comp({0.5, 0.5})}) {
        double tr = 0, dr = 0;
        REDPAR(x.data(), tr, dr);
        EXPECT_NEAR(tr, FLUIDK.tz[1], 1e-12 * tr);
        EXPECT_NEAR(dr, FLUIDK.rhoz[1], 1e-12 * dr);
        // Sums over both components must reproduce the single fluid in each order the dispatch
        // uses, to within rounding.
        for (const State& s : kStates)
            for (auto [i, j] : kDispatchOrders)
                EXPECT_NEAR(ARDERV(i, j, s.tau, s.delta, x.data()), ARDERV(i, j, s.tau, s.delta, pure.data()),
                            1e-12 * std::max(1.0, std::fabs(ARCOMP(1, i, j, s.tau, s.delta))));
        // Repeats the comparison through the full pressure route, from a dilute gas to a dense
        // liquid, so the reducing parameters take part as well.
        for (double d : {0.05, 6.0, 20.0}) {
            double pm = 0, pp = 0;
            PRESTD(290, d, x.data(), pm);
            PRESTD(290, d, pure.data(), pp);
            EXPECT_NEAR(pm, pp, 1e-10 * std::fabs(pp)) << d;
        }
    }
}

}  // namespace
}  // namespace veltrix::testing
