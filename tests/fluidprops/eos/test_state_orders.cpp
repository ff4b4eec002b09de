// The (T, D) routines asked for states they have met before, in any order, between states
// differing in one coordinate only and at other compositions, give what each gives from
// emptied caches; a new fluid system starts afresh.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eos/tdprops.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

using testing::InDataFolderTest;

struct State {
    double t, d;
};

struct System {
    std::vector<std::string> fluids;
    std::vector<std::vector<double>> z;  // asked in turn at each state
    std::vector<State> states;
};

// More states than are kept; each system's first state is the one asked last before it, at
// the same composition and gas constant (R-134a, propane) or at components' differing gas
// constants (nitrogen and propane).
const System kSystems[] = {
    {{"R134A"},
     {{1}},
     {{250, 14},
      {250, 13.9},
      {251, 14},
      {300, 0.2},
      {375, 5},
      {400, 1e-3},
      {200, 15},
      {330, 12},
      {350, 0.5},
      {260, 0.05},
      {300, 10}}},
    {{"PROPANE"}, {{1}}, {{300, 10}, {300, 10.1}, {200, 14}}},
    {{"NITROGEN", "PROPANE"}, {{0.4, 0.6}, {0.9, 0.1}}, {{200, 14}, {200.5, 14}, {300, 0.5}, {300, 0.6}, {350, 8}}},
};

// Every routine's outputs, each asked by itself: the residual orders alone first (DPDRHO),
// then those with the ideal part.
constexpr int kRoutines = 6;
using Outputs = std::vector<double>;

void ask(int routine, const State& s, const double* x, Outputs& o) {
    const double t = s.t, d = s.d;
    double p = 0, e = 0, h = 0, en = 0, cv = 0, cp = 0, w = 0, hjt = 0, g = 0, v = 0;
    switch (routine) {
    case 0:
        DPDRHO(t, d, x, v);
        o.push_back(v);
        break;
    case 1:
        DPDTEMP(t, d, x, v);
        o.push_back(v);
        break;
    case 2:
        PROPTD(t, d, x, p, e, h, en, cv, cp, w, hjt);
        o.insert(o.end(), {p, e, h, en, cv, cp, w, hjt});
        break;
    case 3:
        HCAPTD(t, d, x, cv, cp);
        o.insert(o.end(), {cv, cp});
        break;
    case 4:
        HCPTD(t, d, x, h, cp);
        o.insert(o.end(), {h, cp});
        break;
    default: PEHSG(t, d, x, p, e, h, en, g); o.insert(o.end(), {p, e, h, en, g});
    }
    o.push_back(FLUIDK.r);  // as the routine left it
}

// Every routine once, starting from routine first (in turn after it, so that each kind of
// state a routine leaves is met by each other routine); the outputs in the routines' order.
Outputs askAll(const State& s, const double* x, bool fresh, int first = 0) {
    Outputs each[kRoutines];
    for (int j = 0; j < kRoutines; ++j) {
        const int r = (first + j) % kRoutines;
        if (fresh) CLRSTATE(0);
        ask(r, s, x, each[r]);
    }
    Outputs o;
    for (const Outputs& e : each) o.insert(o.end(), e.begin(), e.end());
    return o;
}

TEST_F(InDataFolderTest, StatesAskedAgainGiveTheFreshProperties) {
    for (const System& sys : kSystems) {
        SCOPED_TRACE(sys.fluids[0]);
        int code = 0;
        std::string msg;
        testing::setupNamed(sys.fluids, code, msg);
        ASSERT_LE(code, 0) << msg;
        std::vector<std::vector<double>> xs;
        for (const std::vector<double>& z : sys.z) {
            std::vector<double> x(kMaxComp + 1, 0);
            for (std::size_t i = 0; i < z.size(); ++i) x[i + 1] = z[i];
            xs.push_back(x);
        }

        // Straight after the setup: at each state and composition the residual orders alone,
        // the state before, then all routines, each time from another; then all again
        // backwards.
        struct Asked {
            std::size_t i, c;
            Outputs o;
        };
        std::vector<Asked> asked;
        const std::size_t n = sys.states.size();
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < xs.size(); ++c) {
                const double* x = xs[c].data();
                Outputs residualOnly;
                ask(0, sys.states[i], x, residualOnly);
                const int first = static_cast<int>(i + c) % kRoutines;
                if (i > 0) asked.push_back({i - 1, c, askAll(sys.states[i - 1], x, false, first)});
                asked.push_back({i, c, askAll(sys.states[i], x, false, first + 1)});
            }
        for (std::size_t j = n; j-- > 0;)
            for (std::size_t c = 0; c < xs.size(); ++c)
                asked.push_back(
                    {j, c,
                     askAll(sys.states[j], xs[c].data(), false, kRoutines - 1 - static_cast<int>(j % kRoutines))});

        std::vector<std::vector<Outputs>> fresh(n);
        for (std::size_t i = 0; i < n; ++i)
            for (const std::vector<double>& x : xs) fresh[i].push_back(askAll(sys.states[i], x.data(), true));

        for (std::size_t a = 0; a < asked.size(); ++a) {
            const Asked& q = asked[a];
            const Outputs& f = fresh[q.i][q.c];
            SCOPED_TRACE("call " + std::to_string(a) + " T " + std::to_string(sys.states[q.i].t) + " D " +
                         std::to_string(sys.states[q.i].d) + " x" + std::to_string(q.c));
            ASSERT_EQ(q.o.size(), f.size());
            // Round-off, with what the Helmholtz cache's neighbouring-state rule adds.
            for (std::size_t k = 0; k < f.size(); ++k)
                EXPECT_LE(std::fabs(q.o[k] - f[k]), 1e-13 * std::fabs(f[k]) + 1e-300)
                    << "output " << k << ": " << q.o[k] << " vs " << f[k];
        }
    }
}

// New pair parameters at the very inputs just asked for: the mixture's new properties.
TEST_F(InDataFolderTest, NewPairParametersGiveTheNewProperties) {
    int code = 0;
    std::string msg;
    testing::setupNamed({"NITROGEN", "PROPANE"}, code, msg);
    ASSERT_LE(code, 0) << msg;
    const double x[kMaxComp + 1] = {0, 0.4, 0.6};
    const State s{300, 0.5};
    const Outputs before = askAll(s, x, false);

    std::string pair, bnc, ref, model;
    double p[6] = {};
    std::array<std::string, 6> names;
    GETKTV(1, 2, pair, p, bnc, names, ref, model);
    p[0] *= 1.05;  // beta_T
    SETKTV(1, 2, pair, p, bnc, code, msg);
    if (code == 904) SETKTV(2, 1, pair, p, bnc, code, msg);  // the file's order of the pair
    ASSERT_EQ(code, 0) << msg;

    const Outputs after = askAll(s, x, false), fresh = askAll(s, x, true);
    EXPECT_NE(after[0], before[0]);  // dP/dD
    for (std::size_t k = 0; k < fresh.size(); ++k)
        EXPECT_LE(std::fabs(after[k] - fresh[k]), 1e-13 * std::fabs(fresh[k]) + 1e-300) << k;
}

}  // namespace
}  // namespace veltrix
