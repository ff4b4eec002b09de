// Derivative sets of one state against the single-order routines: every value bit for bit,
// whatever the cache held before and whichever orders are asked together.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vxtypes.h"

#include "core/libflags.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/arfeq.h"
#include "eos/arhmx.h"
#include "eos/idealgas.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

using testing::LibTest;

bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

void clearCaches() {
    clearFeqCache();
    clearCp0Cache();
    clearFijCache();
}

struct State {
    double tau, delta;
};

// Dilute gas, vapour, near the critical point on both sides, liquid, dense liquid.
const std::vector<State> kStates = {{0.7, 1e-6}, {1.2, 0.05}, {0.99, 0.97}, {1.01, 1.03}, {1.5, 2.6}, {2.2, 3.1}};

// The sets the property routines ask for, small ones, and one with orders no kernel covers.
const std::vector<std::vector<int>> kSets = {{0, 4, 1, 5, 8, 2},        // caloric
                                             {4, 8, 5, 9, 2, 3, 1, 6},  // state check
                                             {4, 5, 9, 6, 8, 12},       // pressure derivatives
                                             {4, 8, 12},                // delta orders
                                             {4, 8},                    // pressure and its slope
                                             {4, 5},                    // pressure and its tau slope
                                             {0, 4, 1},                 // enthalpy
                                             {4, 5, 2, 8},              // second orders
                                             {4, 8, 5},                 // slopes
                                             {8, 2, 5},                 // curvatures
                                             {1, 2, 5},                 // temperature orders
                                             {8},                       // the pressure's slope alone
                                             {1, 2, 4, 5, 6, 8, 9},     // second orders with the mixed third ones
                                             {1},                       // one order
                                             {0, 4},                    // two orders
                                             {7, 10, 13, 15, 0, 1},     // beyond the kernels
                                             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};

std::string setName(const std::vector<int>& ids) {
    std::string s;
    for (int id : ids) s += std::to_string(id) + " ";
    return s;
}

unsigned maskOf(const std::vector<int>& ids) {
    unsigned m = 0;
    for (int id : ids) m |= 1u << id;
    return m;
}

class DerivSetTest : public LibTest {};

// Pure Helmholtz equations: R134A (power terms), R125 (exponentials of tau^m and delta^l),
// CO2 (Gaussian and non-analytic terms). With the cache on and off, from an empty cache and
// after single calls that left part of the set held.
TEST_F(DerivSetTest, ArfeqSetEqualsSingleOrders) {
    for (const char* fluid : {"R134A", "R125", "CO2"}) {
        ASSERT_EQ(testing::loadPureFluid(fluid), 0) << fluid;
        for (int cache : {1, 0}) {
            LIBFLAGS.lcache1 = cache;
            for (const State& st : kStates) {
                for (const auto& ids : kSets) {
                    double single[16], set[16];
                    clearCaches();
                    for (int id : ids) single[id] = ARFEQ(1, id % 4, id / 4, st.tau, st.delta);
                    clearCaches();
                    ARFEQSET(1, maskOf(ids), st.tau, st.delta, set);
                    for (int id : ids)
                        EXPECT_TRUE(sameBits(set[id], single[id]))
                            << fluid << " cache " << cache << " tau " << st.tau << " delta " << st.delta << " set "
                            << setName(ids) << " order " << id << ": " << set[id] << " vs " << single[id];
                    // Part of the set held already, and the state's non-analytic jets built to
                    // other orders.
                    clearCaches();
                    ARFEQ(1, 0, 3, st.tau, st.delta);
                    ARFEQ(1, ids.front() % 4, ids.front() / 4, st.tau, st.delta);
                    ARFEQSET(1, maskOf(ids), st.tau, st.delta, set);
                    for (int id : ids)
                        EXPECT_TRUE(sameBits(set[id], single[id]))
                            << fluid << " warm, set " << setName(ids) << " order " << id;
                }
            }
        }
    }
}

// The ideal part: the one pass over a component's terms gives each order A0DERV gives.
void expectIdealSets(const double* x, const char* what) {
    const std::vector<std::vector<int>> sets = {{0, 1, 2}, {0, 1}, {2, 5}, {3, 4, 0, 8}};
    for (double t : {180.0, 300.0, 450.0}) {
        for (double d : {0.0, 1e-5, 0.8, 12.0}) {
            for (const auto& ids : sets) {
                double single[16], set[16];
                clearCaches();
                for (int id : ids) single[id] = A0DERV(id % 4, id / 4, t, d, x);
                clearCaches();
                A0DERVSET(OrderIds(ids), t, d, x, set);
                for (int id : ids)
                    EXPECT_TRUE(sameBits(set[id], single[id])) << what << " t " << t << " d " << d << " order " << id
                                                               << ": " << set[id] << " vs " << single[id];
            }
        }
    }
}

// The dispatch: a pure fluid and R410A through the multi-fluid model, its pair's departure
// function included.
void expectResidualSets(const double* x, const char* what) {
    for (const State& st : kStates) {
        for (const auto& ids : kSets) {
            double single[16], set[16];
            clearCaches();
            for (int id : ids) single[id] = ARDERV(id % 4, id / 4, st.tau, st.delta, x);
            const double r1 = FLUIDK.r;
            clearCaches();
            ARDERVSET(OrderIds(ids), st.tau, st.delta, x, set);
            EXPECT_TRUE(sameBits(FLUIDK.r, r1)) << what;
            for (int id : ids)
                EXPECT_TRUE(sameBits(set[id], single[id]))
                    << what << " tau " << st.tau << " delta " << st.delta << " set " << setName(ids) << " order " << id
                    << ": " << set[id] << " vs " << single[id];
            // A state within the pair slots' tolerance of the last one keeps its terms and the
            // orders already formed: the set takes what the single calls take.
            const double near = st.tau * (1 + 1e-14);
            for (int warm : {ids.front(), (ids.back() + 5) % 16}) {
                clearCaches();
                ARDERV(warm % 4, warm / 4, near, st.delta, x);
                for (int id : ids) single[id] = ARDERV(id % 4, id / 4, st.tau, st.delta, x);
                clearCaches();
                ARDERV(warm % 4, warm / 4, near, st.delta, x);
                ARDERVSET(OrderIds(ids), st.tau, st.delta, x, set);
                for (int id : ids)
                    EXPECT_TRUE(sameBits(set[id], single[id]))
                        << what << " warm " << warm << " tau " << st.tau << " delta " << st.delta << " set "
                        << setName(ids) << " order " << id;
            }
        }
    }
}

// The parts a mixture set hands on are the values ARCOMP and ARFIJ give at its state, formed
// only where the set has the three first orders and its sums take every component of x_i > 0.
void expectParts(const double* x, const char* what) {
    const int nc = MIXSEL.numcomp;
    bool whole = true;
    for (int i = 1; i <= nc; ++i) whole = whole && (!(x[i] > 0) || x[i] > 1e-12);
    for (const State& st : kStates) {
        const std::vector<std::vector<int>> sets = {{0, 4, 1, 8, 2, 5}, {4, 0, 1}, {0, 4, 8}};
        for (const std::vector<int>& ids : sets) {
            const bool first = std::find(ids.begin(), ids.end(), ordId(1, 0)) != ids.end();
            MixParts single, parts;
            clearCaches();
            for (int i = 1; i <= nc; ++i) {
                if (!(x[i] > 0)) continue;
                single.c00[i] = ARCOMP(i, 0, 0, st.tau, st.delta);
                single.c01[i] = ARCOMP(i, 0, 1, st.tau, st.delta);
                single.c10[i] = ARCOMP(i, 1, 0, st.tau, st.delta);
                for (int j = i + 1; j <= nc; ++j) {
                    if (!(x[j] > 0)) continue;
                    single.p00[i][j] = ARFIJ(i, j, 0, 0, st.tau, st.delta, x);
                    single.p01[i][j] = ARFIJ(i, j, 0, 1, st.tau, st.delta, x);
                    single.p10[i][j] = ARFIJ(i, j, 1, 0, st.tau, st.delta, x);
                }
            }
            clearCaches();
            double set[16];
            ARDERVSET(OrderIds(ids), maskOf(ids), st.tau, st.delta, x, set, &parts);
            ASSERT_EQ(parts.formed, whole && first) << what << " set " << setName(ids);
            if (!parts.formed) continue;
            for (int i = 1; i <= nc; ++i) {
                if (!(x[i] > 0)) continue;
                EXPECT_TRUE(sameBits(parts.c00[i], single.c00[i]) && sameBits(parts.c01[i], single.c01[i]) &&
                            sameBits(parts.c10[i], single.c10[i]))
                    << what << " component " << i << " tau " << st.tau << " delta " << st.delta;
                for (int j = i + 1; j <= nc; ++j) {
                    if (!(x[j] > 0)) continue;
                    EXPECT_TRUE(sameBits(parts.p00[i][j], single.p00[i][j]) &&
                                sameBits(parts.p01[i][j], single.p01[i][j]) &&
                                sameBits(parts.p10[i][j], single.p10[i][j]))
                        << what << " pair " << i << j << " tau " << st.tau << " delta " << st.delta;
                }
            }
        }
    }
}

TEST_F(DerivSetTest, DispatchSetsEqualSingleOrders) {
    ASSERT_EQ(testing::setupBundled({"R134A"}), 0);
    double pure[kMaxComp + 1] = {0, 1};
    expectResidualSets(pure, "R134A");
    expectIdealSets(pure, "R134A");

    ASSERT_EQ(testing::setupBundled({"R32", "R125"}), 0);
    ASSERT_EQ(MIXSEL.kfammix, kFamHMX);
    double blend[kMaxComp + 1] = {0, 0.697614, 0.302386};
    expectResidualSets(blend, "R410A");
    expectIdealSets(blend, "R410A");
    double pureR125[kMaxComp + 1] = {0, 0, 1};
    expectResidualSets(pureR125, "R125 of the pair");
    LIBFLAGS.lcache1 = 0;
    expectResidualSets(blend, "R410A, cache off");
    LIBFLAGS.lcache1 = 1;

    // Three pairs, the sums of each order taking them in turn.
    ASSERT_EQ(testing::setupBundled({"R32", "R125", "R134A"}), 0);
    ASSERT_EQ(MIXSEL.kfammix, kFamHMX);
    double r407c[kMaxComp + 1] = {0, 0.381109, 0.179559, 0.439332};
    expectResidualSets(r407c, "R407C");
    expectParts(r407c, "R407C");
    LIBFLAGS.lcache1 = 0;
    expectParts(r407c, "R407C, cache off");
    LIBFLAGS.lcache1 = 1;
    // A trace the model's sums leave out, one they take, and a pure component.
    double trace[kMaxComp + 1] = {0, 0.7, 0.3 - 1e-13, 1e-13};
    expectParts(trace, "R32/R125 with a trace of R134A");
    trace[3] = 1e-11;
    expectParts(trace, "R32/R125 with a little R134A");
    double onlyR125[kMaxComp + 1] = {0, 0, 1, 0};
    MixParts parts;
    parts.formed = true;
    double set[16];
    ARDERVSET({0, 4, 1}, 1.2, 0.05, onlyR125, set, &parts);
    EXPECT_FALSE(parts.formed);
}

}  // namespace
}  // namespace veltrix
