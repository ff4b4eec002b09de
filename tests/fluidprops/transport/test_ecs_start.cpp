// Corresponding states start each conformal-state solve from the one solved before it: a run
// of states, liquid and vapour in turn as a two-phase caller asks for them, gives the values
// each gives from emptied caches to round-off (every start ends at the same root), and a new
// fluid system starts afresh. A call at any state, two-phase ones included, leaves no start
// that changes the answer at another.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {
namespace {

struct State {
    double t, d;
};

struct System {
    std::vector<std::string> fluids;
    std::vector<double> z;
    std::vector<State> states;
};

const System kSystems[] = {
    {{"R32", "R125"},
     {0.697615, 0.302385},
     {{280.3, 15.71}, {280.4, 0.5306}, {270, 16.3}, {290, 15.2}, {300, 14.7}, {250, 17.2}, {345, 6.5}, {281, 15.7}}},
    {{"R32", "R125", "R134A"},
     {0.38110941995399333, 0.17955888866201603, 0.4393316913839906},
     {{291.8, 13.5}, {280, 14.1}, {300, 13.1}, {260, 14.9}, {291.8, 0.5}, {292, 13.5}}},
};

struct Values {
    double eta, tcx;
    int code;
};

Values transportAt(const State& s, const double* x) {
    Values v{};
    std::string em;
    TRNPRP(s.t, s.d, x, v.eta, v.tcx, v.code, em);
    return v;
}

TEST_F(InDataFolderTest, ConformalStartsFromTheSolveBeforeGiveTheFreshValues) {
    for (const System& sys : kSystems) {
        int code = 0;
        std::string msg;
        setupNamed(sys.fluids, code, msg);
        ASSERT_LE(code, 0) << msg;
        double x[kMaxComp + 1] = {};
        for (std::size_t i = 0; i < sys.z.size(); ++i) x[i + 1] = sys.z[i];

        std::vector<Values> fresh;
        for (const State& s : sys.states) {
            CLRSTATE(0);
            fresh.push_back(transportAt(s, x));
        }
        // In turn, twice: the second pass starts every solve from a state of the first.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < sys.states.size(); ++i) {
                const State& s = sys.states[i];
                const Values v = transportAt(s, x);
                SCOPED_TRACE(sys.fluids.size() == 2 ? "R410A" : "R407C");
                SCOPED_TRACE("T " + std::to_string(s.t) + " D " + std::to_string(s.d));
                EXPECT_EQ(v.code, fresh[i].code);
                // Round-off, with what the Helmholtz cache's neighbouring-state rule adds; a
                // solve that stops at its residual test leaves a few 1e-10.
                EXPECT_NEAR(v.eta / fresh[i].eta, 1, 5e-13);
                EXPECT_NEAR(v.tcx / fresh[i].tcx, 1, 5e-13);
            }
        }
    }
}

// Pairs of states: after a call at A (two-phase, answered all the same), B gives what it gives
// as the first call of the process; B's start is then the given start's, not A's root.
struct Pair {
    const char* fluid;  // R410A: R32/R125 0.5/0.5 by mass
    State a, b;
};

const Pair kPairs[] = {
    {"R410A", {236.51937577166962, 6.6096700420105652}, {395.07457194539256, 13.67593052546956}},
    {"R410A", {203.36498507277537, 11.068702915168272}, {395.07457194539256, 13.67593052546956}},
    {"R410A", {210.75046398311443, 9.9659505359868383}, {436.76957265148434, 2.2551476948864875}},
    {"R1234YF", {270.73787344940831, 4.3634961653827196}, {332.4671742492996, 8.8844478546093555}},
    {"R1234YF", {265.14474962742986, 4.3724091724619738}, {288.32547000922693, 10.012907849899907}},
    {"R32", {309.81438593260623, 7.055449424582422}, {279.63896079417066, 20.197706294476962}},
    {"R32", {323.65332805637104, 7.9148940784389028}, {294.00937453434085, 19.64690244397142}},
    {"CO2", {248.05131455718418, 11.113980325997371}, {265.14960863457605, 25.451245860220329}},
};

TEST_F(InDataFolderTest, ACallInTheDomeLeavesNoStartForAnotherState) {
    for (const Pair& pr : kPairs) {
        SCOPED_TRACE(std::string(pr.fluid) + " B at T " + std::to_string(pr.b.t) + " D " + std::to_string(pr.b.d));
        const bool blend = std::string(pr.fluid) == "R410A";
        int code = 0;
        std::string msg;
        setupNamed(blend ? std::vector<std::string>{"R32", "R125"} : std::vector<std::string>{pr.fluid}, code, msg);
        ASSERT_LE(code, 0) << msg;
        double x[kMaxComp + 1] = {0, 1}, w[kMaxComp + 1] = {0, 0.5, 0.5}, wm = 0;
        if (blend) MAS2MOL(w, x, wm);
        CLRSTATE(0);
        const Values first = transportAt(pr.b, x);
        ASSERT_EQ(first.code, 0);
        const Values inDome = transportAt(pr.a, x);
        EXPECT_EQ(inDome.code, 0);
        transportAt({300, 2}, x);  // another state between does not mend a wrong start
        const Values after = transportAt(pr.b, x);
        CLRSTATE(0);
        const Values cleared = transportAt(pr.b, x);
        for (const Values& v : {after, cleared}) {
            EXPECT_EQ(v.code, first.code);
            EXPECT_NEAR(v.eta / first.eta, 1, 1e-12);
            EXPECT_NEAR(v.tcx / first.tcx, 1, 1e-12);
        }
    }
}

}  // namespace
}  // namespace veltrix::testing
