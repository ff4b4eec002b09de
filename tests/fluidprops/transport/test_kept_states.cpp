// A pure fluid's transport asked for states it has met before, in any order and between
// others differing in one coordinate only, gives what each gives from emptied caches: values,
// parts, codes and messages (range warnings included), viscosity-only calls mixed in, and a
// new fluid system starts afresh.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {
namespace {

struct State {
    double t, d;
    int code, codeEta;  // TRNPRP's, TRNETA's
};

struct System {
    const char* fluid;  // own models, or corresponding states
    double tcxTmax;     // the conductivity's upper limit narrowed to this, where not 0
    bool checksOff;     // TRNFLAG -777: the own models past their ranges, with the warnings
    std::vector<State> states;
};

// Liquid, vapour, near-critical (the conductivity's enhancement), neighbours differing in T
// or D alone, states past the models' ranges (the conductivity's alone, both, a hard limit),
// and a state the next fluid is asked for first.
const std::vector<State> kR134a = {{250, 14, 0, 0},   {250, 13.9, 0, 0}, {251, 14, 0, 0},    {375, 5, 0, 0},
                                   {375.5, 5, 0, 0},  {440, 1, -76, 0},  {480, 1, -75, -75}, {600, 1, -75, -75},
                                   {1500, 1, 74, 75}, {250, 0, 0, 0},    {300, 0.2, 0, 0}};
const System kSystems[] = {
    {"R134A", 420, true, kR134a},
    {"R134A", 420, false, kR134a},
    {"PROPANE",
     0,
     false,
     {{300, 0.2, 0, 0},
      {200, 13, 0, 0},
      {200.5, 13, 0, 0},
      {250, 0.1, 0, 0},
      {370, 5, 0, 0},
      {370, 5.1, 0, 0},
      {700, 1, -75, -75}}},
    {"CO2",
     0,
     false,
     {{300, 0.2, 0, 0},
      {250, 23, 0, 0},
      {250.2, 23, 0, 0},
      {305, 10.5, 0, 0},
      {305, 10.6, 0, 0},
      {1200, 1, 0, 0},
      {2500, 1, -75, -75},
      {9000, 1, 74, 75},
      {210, 27, 74, 75}}},
};

struct Values {
    double eta = 0, tcx = 0;
    int code = 0;
    std::string msg;
    TrnpartsArea parts;
};

Values transportAt(const State& s, bool withTcx) {
    const double x[kMaxComp + 1] = {0, 1};
    Values v;
    if (withTcx)
        TRNPRP(s.t, s.d, x, v.eta, v.tcx, v.code, v.msg);
    else
        TRNETA(s.t, s.d, x, v.eta, v.code, v.msg);
    v.parts = trnParts();
    return v;
}

// Round-off, with what the Helmholtz cache's neighbouring-state rule adds.
void expectNear(double a, double b, const char* what) {
    EXPECT_LE(std::fabs(a - b), 5e-13 * std::fabs(b)) << what << ' ' << a << " vs " << b;
}

void expectSame(const Values& v, const Values& fresh, bool withTcx) {
    EXPECT_EQ(v.code, fresh.code);
    EXPECT_EQ(v.msg, fresh.msg);
    expectNear(v.eta, fresh.eta, "eta");
    const TrnpartsArea &p = v.parts, &q = fresh.parts;
    expectNear(p.eta0[1], q.eta0[1], "eta0");
    expectNear(p.etab[1], q.etab[1], "etab");
    expectNear(p.etar[1], q.etar[1], "etar");
    expectNear(p.etac[1], q.etac[1], "etac");
    if (!withTcx) return;
    expectNear(v.tcx, fresh.tcx, "tcx");
    expectNear(p.tcx0[1], q.tcx0[1], "tcx0");
    expectNear(p.tcxr[1], q.tcxr[1], "tcxr");
    expectNear(p.tcxc[1], q.tcxc[1], "tcxc");
}

TEST_F(InDataFolderTest, StatesAskedAgainGiveTheFreshAnswers) {
    for (const System& sys : kSystems) {
        SCOPED_TRACE(std::string(sys.fluid) + (sys.checksOff ? ", checks off" : ""));
        int code = 0;
        std::string msg;
        setupNamed({sys.fluid}, code, msg);
        ASSERT_LE(code, 0) << msg;
        if (sys.tcxTmax != 0) TRNLIMS.tcx[1].tmax = sys.tcxTmax;
        const auto checks = [&] { LIBFLAGS.itrnflag = sys.checksOff ? -777 : 0; };
        checks();

        // Straight after the setup: each state, the one before it again, then the viscosity
        // alone and both at the state once more.
        struct Asked {
            std::size_t i;
            bool both;
            Values v;
        };
        std::vector<Asked> asked;
        const auto ask = [&](std::size_t i, bool both) {
            asked.push_back({i, both, transportAt(sys.states[i], both)});
        };
        for (std::size_t i = 0; i < sys.states.size(); ++i) {
            ask(i, true);
            if (i > 0) ask(i - 1, true);
            ask(i, false);
            ask(i, true);
        }

        std::vector<Values> fresh[2];  // the viscosity alone, both
        for (int both = 0; both < 2; ++both)
            for (const State& s : sys.states) {
                CLRSTATE(0);
                checks();
                fresh[both].push_back(transportAt(s, both == 1));
            }
        for (std::size_t i = 0; i < sys.states.size(); ++i)
            for (int both = 0; both < 2; ++both)
                EXPECT_EQ(fresh[both][i].code, both ? sys.states[i].code : sys.states[i].codeEta)
                    << sys.states[i].t << " K, " << sys.states[i].d << " mol/L: " << fresh[both][i].msg;

        for (std::size_t a = 0; a < asked.size(); ++a) {
            const Asked& q = asked[a];
            SCOPED_TRACE("call " + std::to_string(a) + " T " + std::to_string(sys.states[q.i].t) + " D " +
                         std::to_string(sys.states[q.i].d));
            expectSame(q.v, fresh[q.both][q.i], q.both);
        }
    }
}

}  // namespace
}  // namespace veltrix::testing
