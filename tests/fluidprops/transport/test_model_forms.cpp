// The coded viscosity and conductivity forms: dispatch on the model code, the grouping of
// the residual terms, and the TC5 background's independence of earlier calls.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/guarded.h"

#include "eos/tdprops.h"

#include "transport/etapure.h"
#include "transport/tcxpure.h"
#include "transport/termpow.h"

#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

class ModelForms : public TrnTest {
protected:
    void SetUp() override {
        TrnTest::SetUp();
        loadSelfReferenced(true);
    }
};

TEST_F(ModelForms, ViscosityCodeDispatch) {
    struct Row {
        const char* code;
        int e0, e1, er;  // errcode of ETAK0, ETAK1, ETAKR
    };
    for (const Row& r : {Row{"VS0", 502, 0, 502}, Row{"VS7", 0, 0, 0}, Row{"ECS", 0, 999, 999},
                         Row{"VSX", 502, 502, 502}, Row{"NUL", 502, 502, 502}}) {
        MODCODES.eta[1] = r.code;
        double v = 0;
        int ec = 0;
        std::string em;
        ETAK0(1, 300, v, ec, em);
        EXPECT_EQ(ec, r.e0) << r.code;
        ETAK1(1, 300, v, ec, em);
        EXPECT_EQ(ec, r.e1) << r.code;
        EXPECT_EQ(v, 0);
        ETAKR(1, 300, 10, v, ec, em);
        EXPECT_EQ(ec, r.er) << r.code;
        EXPECT_EQ(v, 0);
    }
    MODCODES.eta[1] = "VSX";
    double v = 0;
    int ec = 0;
    std::string em;
    ETAKR(1, 300, 10, v, ec, em);
    EXPECT_EQ(trimmed(em), "[ETAKR error 502] Unknown model specified: VSX");
}

TEST_F(ModelForms, DiluteGasLimits) {
    EXPECT_EQ(ETADGAS(1, 1, 1, 0), 0);
    EXPECT_EQ(ETADGAS(1, 1, 1, 2e8), 0);
    // Corresponding states without Lennard-Jones parameters: no dilute part, and the
    // zero-density viscosity falls back to a residual that "ECS" does not have.
    MODCODES.eta[1] = "ECS";
    ECSTRN.s[1].sigma = 0;
    EXPECT_EQ(ETADGAS(1, 0, 0, 300), 0);
    double v = 1;
    int ec = 0;
    std::string em;
    ETAKDG(1, 300, v, ec, em);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(ec, 999);
}

TEST_F(ModelForms, KineticTheoryOfOneComponentIsItsDiluteViscosity) {
    PureX z;
    double eta0 = 0;
    int ec = 0;
    std::string em;
    ETAK0(1, 320, eta0, ec, em);
    EXPECT_NEAR(ETAMIX0(320, z.x) / eta0, 1, 1e-12);
}

// Residual groups by their counts: a close-packed polynomial of three terms (nrpoly = -3)
// feeding one summed term, and a rational part with a denominator only.
TEST_F(ModelForms, ResidualTermGroups) {
    EtaModel& m = ETACOEF.s[1];
    m = EtaModel{};
    m.etatredr = 300;
    m.etadredr = 10;
    m.etavredr = 2;
    m.nrpoly = -3;
    m.etacoef[1] = 1.5;                    // X numerator
    m.etacoef[2] = 0.2, m.etatexp[2] = 1;  // X denominator terms
    m.etacoef[3] = -0.1, m.etatexp[3] = 2;
    m.nrsum = 1;
    m.etacoef[4] = 3, m.etatexp[4] = -1, m.etadexp[4] = 2, m.etapexp[4] = 1;
    m.nrden = 1;
    m.etacoef[5] = 4, m.etatexp[5] = 0, m.etadexp[5] = 1, m.etalexp[5] = 2;
    const double t = 330, d = 7;
    const double tr = t / 300, delta = d / 10;
    const double x = 1.5 / (1 + 0.2 * tr - 0.1 * tr * tr);
    const double sum = 3 / tr * delta * delta * x;
    // With etadredr != 1 the damping uses the reduced density itself.
    const double den = 4 * delta * std::exp(-delta * delta);
    EXPECT_NEAR(ETARES(1, t, d), (sum + 1 / den) * 2, 1e-12);

    // No residual counts at all: nothing.
    m = EtaModel{};
    m.etavredr = 1;
    EXPECT_EQ(ETARES(1, t, d), 0);
}

// The term plans stand for the tables they were formed from: a table changed in place between
// two evaluations (no new setup) is evaluated as it is now, for the residual viscosity, the
// initial-density sum and the background conductivity.
TEST_F(ModelForms, TermPlansFollowTablesChangedInPlace) {
    const double t = 330, d = 7, tr = t / 300, delta = d / 10;
    // Initial-density terms 1..3, residual sum terms 4 and 5.
    MODCODES.eta[1] = "VS1";
    EtaModel& m = ETACOEF.s[1];
    m = EtaModel{};
    m.nbterms = 3, m.etabred = 1, m.etatredb = 300;
    m.etacoef[1] = 2, m.etacoef[2] = 0.75, m.etatexp[2] = -2.5, m.etacoef[3] = -1.5;
    m.etatredr = 300, m.etadredr = 10, m.etavredr = 1;
    m.nrsum = 2;
    m.etacoef[4] = 3, m.etadexp[4] = 2;
    m.etacoef[5] = 2, m.etatexp[5] = 0.5, m.etadexp[5] = 1;

    MODCODES.tcx[1] = "TC1";
    TcxModel& c = TCXCOEF.s[1];
    c = TcxModel{};
    c.ntcxbn = 2, c.tcxtb = 300, c.tcxdb = 10, c.tcxlb = 1;
    c.tcxn[1] = 0.5, c.tcxt[1] = 1, c.tcxd[1] = 1;
    c.tcxn[2] = 0.25, c.tcxt[2] = 0;

    const struct {
        const char* what;
        double initial, residual, background;  // the exponents changed in place
    } steps[] = {{"first", -0.25, -1, 2}, {"changed", 3, 2, 3}, {"back", -0.25, -1, 2}};
    for (const auto& st : steps) {
        SCOPED_TRACE(st.what);
        m.etatexp[1] = m.etatexp[3] = st.initial;
        m.etatexp[4] = st.residual;
        c.tcxd[2] = st.background;
        double b = 0, l = 0;
        int ec = 0;
        std::string em;
        ETAK1(1, t, b, ec, em);
        const double bx = 0.5 * std::pow(tr, st.initial) + 0.75 * std::pow(tr, -2.5);
        EXPECT_NEAR(b, bx, 1e-12 * std::fabs(bx));
        const double rx = 3 * std::pow(tr, st.residual) * delta * delta + 2 * std::sqrt(tr) * delta;
        EXPECT_NEAR(ETARES(1, t, d), rx, 1e-12 * std::fabs(rx));
        TCXKB(1, t, d, l, ec, em);
        const double lx = 0.5 * tr * delta + 0.25 * std::pow(delta, st.background);
        EXPECT_NEAR(l, lx, 1e-12 * lx);
    }
}

// The table powers against pow and SPOW: integral exponents by multiplication and quarters from
// roots, within a few units in the last place; the forms' own values at 0, 1, a zero base and
// a negative one; the kept powers of one base the same as those taken one at a time.
TEST(TermPowerForms, FollowPowAndSpow) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double x, e;
    } cases[] = {{1.37, 2},       {1.37, 3},   {0.61, 5},     {0.61, 16},    {2.9, -1},    {2.9, -2},
                 {0.83, -6},      {0.83, -16}, {1.37, 0.5},   {1.37, -0.25}, {0.7, -0.75}, {0.7, -1.25},
                 {3.3, -5.5},     {3.3, 2.25}, {0.7, 15.75},  {-1.5, 3},     {-1.5, -2},   {-1.5, 0.5},
                 {1.37, 0.14874}, {1.37, 17},  {1.37, 16.25}, {0, 2},        {0, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "^" << c.e);
        const double p = std::pow(c.x, c.e), v = termPow(c.x, c.e);
        if (std::isnan(p)) {
            EXPECT_TRUE(std::isnan(v));
        } else {
            EXPECT_NEAR(v, p, 4e-16 * 4 * std::fabs(p));
        }
        const double sp = SPOW(c.x, c.e), sv = termSpow(c.x, c.e);
        EXPECT_NEAR(sv, sp, 4e-16 * 4 * std::fabs(sp));
        TermPowers kept(c.x), keptS(c.x, true);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(kept(c.e) == v || (std::isnan(v) && std::isnan(kept(c.e))));
            EXPECT_EQ(keptS(c.e), sv);
        }
    }
    EXPECT_EQ(termPow(0, -2), inf);
    EXPECT_EQ(termSpow(0, -2), 0);  // SPOW's 0 for a zero base and a negative exponent
    EXPECT_EQ(termSpow(0, -0.5), 0);
    EXPECT_EQ(termSpow(-2, 0.5), 0);  // and for a negative base without an integral exponent
    EXPECT_EQ(termPow(0, 0), 1);
    EXPECT_EQ(termSpow(0, 0), 0);
    EXPECT_EQ(termPow(5, 1), 5);
}

TEST_F(ModelForms, ConductivityCodeDispatch) {
    struct Row {
        const char* code;
        int sum;   // TCXKSUM
        int dil;   // TCXK0
        int back;  // TCXKB
    };
    for (const Row& r : {Row{"NUL", 501, 999, 502}, Row{"ZRF", 501, 999, 502}, Row{"   ", 501, 502, 502},
                         Row{"ECS", 501, 999, 502}, Row{"TC0", 502, 502, 502}, Row{"TC4", 502, 502, 502}}) {
        MODCODES.tcx[1] = r.code;
        trnParts().tcx0[1] = trnParts().tcxr[1] = trnParts().tcxc[1] = 7;
        double v = 0;
        int ec = 0;
        std::string em;
        TCXKSUM(1, 300, 10, v, ec, em);
        EXPECT_EQ(ec, r.sum) << r.code;
        EXPECT_EQ(v, kNotComputed) << r.code;
        EXPECT_EQ(trnParts().tcx0[1], 7) << r.code;  // nothing stored
        TCXK0(1, 300, v, ec, em);
        EXPECT_EQ(ec, r.dil) << r.code;
        EXPECT_EQ(v, 0);
        TCXKB(1, 300, 10, v, ec, em);
        EXPECT_EQ(ec, r.back) << r.code;
        EXPECT_EQ(v, 0);
    }
}

// The TC5 background subtracts the dilute value of its own slot and temperature, whatever
// was evaluated before it.
TEST_F(ModelForms, Tc5BackgroundDoesNotDependOnEarlierCalls) {
    auto tc5 = [](int s, double eps, double omega, double sigma) {
        MODCODES.tcx[s] = "TC5";
        TcxModel& m = TCXCOEF.s[s];
        m.tc5sig = sigma;
        m.tc5eps = eps;
        m.tc5omega = omega;
        m.tc5set[1] = Tc5Set{sigma, eps, omega, 0, 0};
    };
    tc5(kMaxSlot, kEps, 0.327, kSigma);
    tc5(1, 250, 0.2, 0.4);
    double fresh = 0, later = 0, dil = 0;
    int ec = 0;
    std::string em;
    TCXKB(kMaxSlot, 320, 9, fresh, ec, em);
    TCXK0(1, 250, dil, ec, em);  // another slot at another temperature
    TCXKB(kMaxSlot, 320, 9, later, ec, em);
    EXPECT_EQ(later, fresh);
    EXPECT_NE(fresh, 0);

    double sum = 0, dil41 = 0;
    TCXK0(kMaxSlot, 320, dil41, ec, em);
    TCXKSUM(kMaxSlot, 320, 9, sum, ec, em);
    EXPECT_NEAR(sum, dil41 + fresh, 1e-15);

    // The dense form reduces to the dilute one as the density goes to zero, so the
    // background it leaves vanishes there rather than keeping a fixed fraction of the gas.
    for (double d : {1e-9, 1e-12}) {
        TCXKB(kMaxSlot, 320, d, later, ec, em);
        EXPECT_LT(std::fabs(later), 1e-9 * dil41) << d;
    }
}

}  // namespace
}  // namespace veltrix::testing
