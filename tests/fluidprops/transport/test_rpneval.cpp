// The equation-language evaluator: arithmetic, sums, memory, jumps and the fluid quantities.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/eqnprog.h"

#include "eos/pressure.h"

#include "fluidfile/rpncompile.h"

#include "transport/collint.h"
#include "transport/rpneqn.h"

#include "fluidprops/block_file.h"
#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

constexpr int kSlot = 1;

class RpnEval : public TrnTest {
protected:
    void SetUp() override {
        TrnTest::SetUp();
        ASSERT_EQ(loadPureFluid("R134A"), 0);
    }
    // Compiles text into the slot (a fresh numbering of lines) in the given mode.
    void program(int mode, const std::string& text) {
        clearEqnProg(kSlot);
        EQNPROG.ncoefused = 0;
        BlockFile f(text);
        int e = 0;
        std::string m;
        RPNEQN(mode, kSlot, f.unit, e, m);
        ASSERT_EQ(e, 0) << m;
    }
    // A user function of one line, evaluated at (T, D).
    double fn(const std::string& cmds, double t = 300, double d = 2, const std::string& coef = "") {
        program(1, "$FN " + cmds + "\n$CF\n" + coef);
        return eval(11, t, d);
    }
    double eval(int section, double t, double d, double eta = 0) {
        code = 0;
        msg.clear();
        const double v = RPNPURE(kSlot, section, t, d, eta, code, msg);
        msg = std::string(rtrim(msg));
        return v;
    }
    int code = 0;
    std::string msg;
};

TEST_F(RpnEval, ArithmeticAndFunctions) {
    struct Row {
        const char* cmds;
        double value;
    } rows[] = {
        {"2 3 -", -1},        {"2 3 <", 0},
        {"3 2 <", 1},         {"2 3 >=", 1},
        {"6 3 /", 2},         {"6 0 /", 1e20},
        {"0 INV", 1e20},      {"4 INV", 0.25},
        {"5 SIGN LOG10", -5}, {"100 LOG10", 2},
        {"2 POWERTEN", 100},  {"2 10 POWR", 1024},
        {"9 SQRT", 3},        {"8 SIGN CBRT", -2},
        {"3 CUBE", 27},       {"3 SQR", 9},
        {"1 0 AND", 0},       {"1 0 OR", 1},
        {"1 1 XOR", 0},       {"0 0 XAND", 1},
        {"0 NOT", 1},         {"7 NOT", 0},
        {"2 2 =", 1},         {"2 2 <>", 0},
        {"1 EXP LOG", 1},     {"0 COSH", 1},
        {"0 TANH", 0},        {"PI 2 / SIN", 1},
        {"THRD 3 *", 1},      {"THRD2", 2.0 / 3},
        {"RGAS", 8.3144598},  {"5 DUP *", 25},
        {"5 6 POP", 5},       {"TEMP DENS /", 150},
        {"1 +", 1},           {"TC", 374.21},
        {"WMAS", 102.032},    {"BOLTZ", 1.380648509796223e-23},
    };
    for (const Row& r : rows) {
        const double v = fn(r.cmds);
        EXPECT_EQ(code, 0) << r.cmds << ": " << msg;
        EXPECT_NEAR(v, r.value, 1e-12 * std::fabs(r.value) + 1e-14) << r.cmds;
    }
}

TEST_F(RpnEval, Sums) {
    // DR = 2: a line with k = 2 multiplies its term by exp(-DR^2).
    EXPECT_NEAR(fn("SUM:2", 300, 2, "2 1 1 0 0\n3 0 2 0 2\n"), 2 * 300 * 2 + 3 * 4 * std::exp(-4), 1e-9);
    EXPECT_EQ(fn("SUM:0"), 0);
    EXPECT_EQ(fn("SUMEX:0"), 1);
    EXPECT_NEAR(fn("SUMEX:1", 300, 2, "0.5 0 1 0 0\n"), std::exp(1.0), 1e-12);
    EXPECT_NEAR(fn("SUMTTHRD:1", 8, 2, "1 1 0 0 0\n"), 2, 1e-12);
    EXPECT_NEAR(fn("SUMDTHRD:1", 8, 8, "1 0 1 0 0\n"), 2, 1e-12);
    EXPECT_NEAR(fn("3 =TAU 2 =DEL SUMTAUDEL:1", 300, 5, "2 2 3 1 1\n"), 2 * 9 * 8 * 2 * std::exp(-2), 1e-9);
    EXPECT_NEAR(fn("SUMLOGT:1", std::exp(2.0), 1, "1 2 0 0 0\n"), 4, 1e-12);
    EXPECT_NEAR(fn("SUMLOGL:1", 300, 3, "1 0 0 0 2\n"), std::log(9.0), 1e-12);
    // CMPLX: c1 TR^c2 DR^c3 exp(c7 |TR - c8| + c6 (DR - c9)^2).
    const double v = fn("CMPLX:1", 2, 3, "^12TERMS\n1.5 1 2 2 1 -0.5 -2 1.5 1 0 0 0\n^END12TERMS\n");
    EXPECT_NEAR(v, 1.5 * 2 * 9 * std::exp(-2 * 0.5 - 0.5 * 4), 1e-12);
}

// The factor and the reduced variables of "RED" in section 1 reach section 2; without
// section 1, section 2 runs alone with TR = T and DR = D.
TEST_F(RpnEval, PreparationSection) {
    program(-1, "$VR RED\n$DG TR DR *\n$CF\n10 300 4 0 0\n");
    EXPECT_NEAR(eval(2, 600, 8), 10 * 2 * 2, 1e-12);
    program(-1, "$DG TR DR *\n$CF\n");
    EXPECT_NEAR(eval(2, 600, 8), 600 * 8, 1e-9);
    EXPECT_EQ(eval(2, 0, 8), 0);
    EXPECT_EQ(eval(2, 600, -1), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(eval(3, 600, 8), 0);  // a section without commands
    program(-1, "$VR 2 =TRED\n$DG TR\n$CF\n");
    EXPECT_NEAR(eval(2, 600, 8), 300, 1e-12);
}

TEST_F(RpnEval, MemoryCellsKeepTheirValues) {
    fn("7 =V3 8 =C4");
    // Another slot, another call: the cells are shared.
    clearEqnProg(kSlot);
    BlockFile f("$FN V3 C4 +\n$CF\n");
    int e = 0;
    std::string m;
    RPNEQN(1, 2, f.unit, e, m);
    EXPECT_EQ(RPNEQN(0, 2, 11, 300, 1, nullptr, 0, e, m), 15);
    EXPECT_EQ(e, 0) << m;
}

TEST_F(RpnEval, Jumps) {
    // The top entry 2 is greater than 1: the jump skips 100 and all three entries are gone.
    EXPECT_EQ(fn("JMP5 1 2 JUMP> 100 JP5 7"), 7);
    EXPECT_EQ(fn("JMP5 2 1 JUMP> 100 JP5 7 +"), 107);
    // An unconditional jump to the label on top, or to the entry beneath it.
    EXPECT_EQ(fn("JMP5 JUMP 100 JP5 7"), 7);
    EXPECT_EQ(fn("JMP6 JMP5 JUMP 100 JP5 7 JP6"), 0);  // continues after JP6: nothing left
    // EXIT ends the pass with what is on the stack.
    EXPECT_EQ(fn("4 EXIT 5"), 4);
    EXPECT_EQ(fn("4 1 1 EXIT= 5"), 4);
    EXPECT_EQ(fn("4 2 1 POP< 9 +"), 9);
    EXPECT_EQ(fn("4 1 2 POP< 9 +"), 13);
    // A loop that sums V1 = 1..10 by a backward jump.
    EXPECT_EQ(fn("0 =V1 0 =V2 JP1 V1 1 + =V1 V2 V1 + =V2 JMP1 10 V1 JUMP< V2"), 55);
    // Commands run again by a backward jump consume the same coefficient lines again.
    EXPECT_EQ(fn("0 =V1 0 JP2 CNST + V1 1 + =V1 JMP2 3 V1 JUMP< ", 300, 2, "2 0 0 0 0\n"), 6);
}

TEST_F(RpnEval, Failures) {
    struct Row {
        const char* cmds;
        const char* detail;
    } rows[] = {
        {"POP< 1", "Stack depleted."},
        {"JUMP", "Stack depleted."},
        {"V123", "Unknown index."},
        {"JP1 JMP1 JUMP", "Too many backward jumps."},
    };
    for (const Row& r : rows) {
        fn(r.cmds);
        EXPECT_EQ(code, 691) << r.cmds;
        EXPECT_EQ(msg,
                  "[RPNEQN error 691] Error in setup of reverse Polish notation equations:  " + std::string(r.detail))
            << r.cmds;
    }
    // The stack cannot grow beyond its size.
    std::string deep;
    for (int i = 0; i < 97; ++i) deep += " 1";
    fn(deep);
    EXPECT_EQ(code, 691);
    EXPECT_NE(msg.find("Stack overflow."), std::string::npos) << msg;
    // A failing second pass returns what the first left.
    program(-1, "$VR 5\n$DG V123\n$CF\n");
    EXPECT_EQ(eval(2, 300, 1), 5);
    EXPECT_EQ(code, 691);
}

TEST_F(RpnEval, FluidQuantities) {
    const double t = 300, d = 10;
    double x[kMaxComp + 1] = {};
    x[1] = 1;
    double p = 0, dpdd = 0, d2 = 0, dpdt = 0;
    PRESTD(t, d, x, p);
    DPDRHO(t, d, x, dpdd);
    D2PDRHO2(t, d, x, d2);
    DPDTEMP(t, d, x, dpdt);
    double pp, e, h, s, cv, cp, w, hjt;
    PROPTD(t, d, x, pp, e, h, s, cv, cp, w, hjt);
    struct Row {
        const char* cmd;
        double value;
    } rows[] = {{"P", p}, {"DPDD", dpdd}, {"D2PDD2", d2}, {"DPDT", dpdt}, {"CV", cv}, {"CP", cp}, {"SND", w}};
    for (const Row& r : rows) EXPECT_NEAR(fn(r.cmd, t, d), r.value, 1e-9 * std::fabs(r.value)) << r.cmd;
    EXPECT_EQ(fn("DPDT", t, 0), 1);
    B2VIR(t, x, p);
    EXPECT_NEAR(fn("D2PDD2", t, 1e-9), 2 * FLUIDK.r * t * p, 1e-6 * std::fabs(p * t));
    program(1, "$FN ETA 2 *\n$CF\n");
    EXPECT_EQ(eval(11, t, d, 21), 42);
    EXPECT_NEAR(fn("OMEGAS", 299.363), CINEUF(2, 2, 1), 1e-12);
}

}  // namespace
}  // namespace veltrix::testing
