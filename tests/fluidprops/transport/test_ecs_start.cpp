// Corresponding states start each conformal-state solve from the one solved before it: a run
// of states, liquid and vapour in turn as a two-phase caller asks for them, gives the values
// each gives from emptied caches to round-off (every start ends at the same root), and a new
// fluid system starts afresh.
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

}  // namespace
}  // namespace veltrix::testing
