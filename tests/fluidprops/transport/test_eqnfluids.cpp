// Fluid files whose models are equation-language programs give what the same published
// correlations give in their table forms.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/eqnprog.h"

#include "eos/arfeq.h"

#include "fluidfile/fldsearch.h"
#include "fluidfile/rpncompile.h"

#include "transport/etapure.h"
#include "transport/rpneqn.h"
#include "transport/tcxcrit.h"

#include "fluidprops/block_file.h"
#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

// Loads a fixture of tests/reference/eqnfluids into slot 1 as the loader loads a bundled file.
int loadFixture(const std::string& name) {
    EXPECT_EQ(loadPureFluid("R134A"), 0);  // the system of one component and its codes
    resetLibraryState();
    resetTransport();
    freshSlots(1, "ZRF");
    const std::string path = (std::filesystem::path(KORVEX_REFERENCE_DIR) / "eqnfluids" / (name + ".FLD")).string();
    FLDPATH.callerNames = {path};  // a name the calling program gave, as the setup trusts it
    std::string msg;
    // The code is both checked and returned, because a failed EXPECT does not stop a test; callers
    // wrap this call in ASSERT_EQ so that nothing is evaluated on a half-loaded slot.
    const int code = readPureFile(path, msg);
    EXPECT_EQ(code, 0) << msg;
    return code;
}

struct State {
    double t, d;
};
// Gas, liquid, supercritical and near-critical states of R-134a.
const State kStates[] = {{300, 0.05}, {250, 13.5}, {350, 11.0}, {420, 6.0}, {376, 5.2}, {380, 2.0}};

// The parts are kept beside the totals, so a mismatch shows which routine it comes from and two
// errors cannot cancel in a sum.
struct Values {
    double eta, tcx0, tcxb, tcxc, etaTotal, tcxTotal;
};

// Evaluates whatever models slot 1 holds at the time of the call. Results follow the order of
// kStates, so two runs can be paired by index.
std::vector<Values> transport() {
    std::vector<Values> out;
    // Compositions count from 1: x[0] is unused and x[1] = 1 is the pure fluid.
    double x[kMaxComp + 1] = {0, 1};
    for (const State& s : kStates) {
        Values v{};
        int e = 0;
        std::string m;
        ETAKSUM(1, s.t, s.d, v.eta, e, m);
        EXPECT_EQ(e, 0) << m;
        TCXK0(1, s.t, v.tcx0, e, m);
        EXPECT_EQ(e, 0) << m;
        TCXKB(1, s.t, s.d, v.tcxb, e, m);
        EXPECT_EQ(e, 0) << m;
        TCXKC(1, s.t, s.d, v.tcxc, e, m);
        EXPECT_EQ(e, 0) << m;
        TRNPRP(s.t, s.d, x, v.etaTotal, v.tcxTotal, e, m);
        EXPECT_EQ(e, 0) << m;
        out.push_back(v);
    }
    return out;
}

class EqnFluids : public TrnTest {};

TEST_F(EqnFluids, TransportProgramsMatchTheirTableForms) {
    ASSERT_EQ(loadFixture("R134A-TK1"), 0);
    // The codes are checked for both fixtures, since two files that loaded the same forms would
    // agree without testing anything.
    EXPECT_EQ(MODCODES.eta[1], "VS1");
    EXPECT_EQ(MODCODES.tcxtk[1], "TK1");
    // Must be taken before the next loadFixture, which replaces the models in slot 1.
    const auto table = transport();
    ASSERT_EQ(loadFixture("R134A-EQN"), 0);
    EXPECT_EQ(MODCODES.eta[1], "VS7");
    EXPECT_EQ(MODCODES.tcx[1], "TC7");
    EXPECT_EQ(MODCODES.tcxtk[1], "TK7");
    const auto eqn = transport();
    for (std::size_t n = 0; n < table.size(); ++n) {
        const State& s = kStates[n];
        const Values &a = table[n], &b = eqn[n];
        EXPECT_GT(a.eta, 0);
        // Viscosity is held to a relative bound, the conductivity parts to an absolute one, which
        // still has a meaning where a part is zero or tiny.
        EXPECT_NEAR(b.eta, a.eta, 1e-12 * a.eta) << s.t << " " << s.d;
        EXPECT_NEAR(b.tcx0, a.tcx0, 1e-14) << s.t << " " << s.d;
        EXPECT_NEAR(b.tcxb, a.tcxb, 1e-14) << s.t << " " << s.d;
        EXPECT_NEAR(b.tcxc, a.tcxc, 1e-14) << s.t << " " << s.d;
        EXPECT_NEAR(b.etaTotal, a.etaTotal, 1e-12 * a.etaTotal) << s.t << " " << s.d;
        EXPECT_NEAR(b.tcxTotal, a.tcxTotal, 1e-14) << s.t << " " << s.d;
    }
    // The near-critical state has an enhancement worth comparing.
    EXPECT_GT(table[4].tcxc, 1e-3);
}

TEST_F(EqnFluids, EquationOfStateAsUserFunctions) {
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    recio::InFile unit;
    ASSERT_TRUE(unit.open((std::filesystem::path(KORVEX_REFERENCE_DIR) / "eqnfluids" / "R134A-EOS.EQN").string()));
    int e = 0;
    std::string m;
    RPNEQN(1, 1, unit, e, m);
    ASSERT_EQ(e, 0) << m;
    RPNEQN(2, 1, unit, e, m);
    ASSERT_EQ(e, 0) << m;
    for (const State& s : kStates) {
        // ARFEQ takes reduced variables while RPNPURE is given T and D: 300 K and 0.05 mol/L
        // become tau = 1.2473 and delta = 0.01004.
        const double tau = 374.18 / s.t, delta = s.d / 4.978830171000001;
        const double a00 = RPNPURE(1, 11, s.t, s.d, 0, e, m);
        EXPECT_EQ(e, 0) << m;
        // The 1 + |a| scale makes the bound absolute for small values, as in the dilute gas, and
        // relative for large ones.
        EXPECT_NEAR(a00, ARFEQ(1, 0, 0, tau, delta), 1e-12 * (1 + std::fabs(a00)));
        const double a01 = RPNPURE(1, 12, s.t, s.d, 0, e, m);
        EXPECT_NEAR(a01, ARFEQ(1, 0, 1, tau, delta), 1e-12 * (1 + std::fabs(a01)));
    }
}

// A program that uses "ETA" is given the viscosity by the conductivity routines.
TEST_F(EqnFluids, ConductivityProgramsAreGivenTheViscosity) {
    ASSERT_EQ(loadFixture("R134A-EQN"), 0);
    EXPECT_EQ(EQNPROG.letaeqn, 0);
    EQNPROG.ncoefused = 0;
    // The program is nothing but ETA, so its result is the very viscosity it was handed.
    BlockFile f("$CE ETA\n$CF\n");
    int e = 0;
    std::string m;
    RPNEQN(-3, 1, f.unit, e, m);
    ASSERT_EQ(e, 0) << m;
    EXPECT_EQ(EQNPROG.letaeqn, -1);
    double eta = 0, tcxc = 0;
    ETAKSUM(1, 300, 10, eta, e, m);
    TCXKC(1, 300, 10, tcxc, e, m);
    EXPECT_EQ(e, 0) << m;
    // Both values start at 0, so the equality below would also hold if neither had been computed.
    EXPECT_GT(eta, 0);
    EXPECT_DOUBLE_EQ(tcxc, eta);
}

}  // namespace
}  // namespace veltrix::testing
