// Analytic partial derivatives against numerical differences of the property functions along
// paths of constant T, D or P, on states from dilute gas to compressed liquid and around the
// critical point of CO2.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/libstate.h"

#include "fluidprops/eos/props/props_support.h"

namespace veltrix::testing {
namespace {

// Checks closed-form derivatives of the property routines by differencing the functions they come
// from. For each state the test loads the fluid and gathers the analytic values into one Analytic.
// It then walks a table of Check rows, each pairing one of those values with a function of T and D
// and a path on which PathDiff differentiates it numerically. Second derivatives are tested by
// differencing the analytic first derivatives, which have rows of their own. A few identities
// between routines close the test. The fluid must be loaded before any property call.
struct DerivState {
    const char* fluid;
    double t, d;
};

// Every analytic derivative at one state.
struct Analytic {
    // The suffix names the property held constant: dhdt_p is dH/dT at constant P.
    double dpdd, dpdt, d2pdd2, d2pdt2, d2pdtd, dddp, dddt, d2ddp2, d2ddt2, d2ddpt, dtdp, dtdd, d2tdp2, d2tdd2, d2tdpd;
    double dhdt_d, dhdt_p, dhdd_t, dhdd_p, dhdp_t, dhdp_d;
    double dsdt_d, dsdt_p, dsdd_t, dsdd_p, dsdp_t, dsdp_d;
    PropTdx x{};
    // Outputs of KAPBET; of these only xkappa, beta, thrott and pint are compared below.
    double xkappa, beta, xisenk, xktt, betas, bs, xkkt, thrott, pint, spht;
};

Analytic analytic(double t, double d, const double* x) {
    Analytic a{};
    // The outputs are passed by position and are all doubles, so two swapped arguments would still
    // compile and show up only as failed checks.
    DIFPDT(t, d, x, a.dpdd, a.dpdt, a.d2pdd2, a.d2pdt2, a.d2pdtd, a.dddp, a.dddt, a.d2ddp2, a.d2ddt2, a.d2ddpt, a.dtdp,
           a.dtdd, a.d2tdp2, a.d2tdd2, a.d2tdpd);
    DHDERV(t, d, x, a.dhdt_d, a.dhdt_p, a.dhdd_t, a.dhdd_p, a.dhdp_t, a.dhdp_d);
    DSDERV(t, d, x, a.dsdt_d, a.dsdt_p, a.dsdd_t, a.dsdd_p, a.dsdp_t, a.dsdp_d);
    PROPTDX(t, d, x, a.x);
    KAPBET(t, d, x, a.xkappa, a.beta, a.xisenk, a.xktt, a.betas, a.bs, a.xkkt, a.thrott, a.pint, a.spht);
    return a;
}

using StateFn = std::function<double(double, double)>;

// The member pointer lets one loop read a different field of Analytic for each row.
struct Check {
    const char* name;
    double Analytic::*value;
    StateFn f;
    Path path;
    double scale = 1;  // the analytic value is scale times the numerical derivative
};

class Derivatives : public LibTest, public ::testing::WithParamInterface<DerivState> {};

TEST_P(Derivatives, MatchNumericalDifferences) {
    const DerivState st = GetParam();
    // A positive return code ends the test here, before a property is evaluated for a fluid that
    // did not load.
    ASSERT_LE(loadPureFluid(st.fluid), 0);
    PureX c;
    const double* x = c.x;
    const Analytic a = analytic(st.t, st.d, x);
    // Keeps the pointer x, so c must outlive it, and fixes the pressure that the constant-P paths
    // hold.
    const PathDiff pd(x, st.t, st.d);

    auto pres = [x](double t, double d) {
        double p = 0;
        PRESTD(t, d, x, p);
        return p;
    };
    auto enth = [x](double t, double d) {
        double h = 0;
        HOFTD(t, d, x, h);
        return h;
    };
    auto entr = [x](double t, double d) {
        double s = 0;
        SOFTD(t, d, x, s);
        return s;
    };
    auto ener = [x](double t, double d) {
        double e = 0;
        EOFTD(t, d, x, e);
        return e;
    };
    // On a path where T or D is solved for from P, the coordinate itself is the function to
    // difference.
    auto temp = [](double t, double) { return t; };
    auto dens = [](double, double d) { return d; };
    // Builds a function returning one first derivative from DIFPDT, so that differencing it once
    // gives a second derivative. The pointer m is captured by value because the inner function
    // outlives this call.
    auto own = [x](double Analytic::*m) {
        return [x, m](double t, double d) {
            Analytic b{};
            DIFPDT(t, d, x, b.dpdd, b.dpdt, b.d2pdd2, b.d2pdt2, b.d2pdtd, b.dddp, b.dddt, b.d2ddp2, b.d2ddt2, b.d2ddpt,
                   b.dtdp, b.dtdd, b.d2tdp2, b.d2tdd2, b.d2tdpd);
            return b.*m;
        };
    };
    // With V = 1/D, dE/dV at constant T is -D^2 dE/dD; at 13 mol/L the factor is -169.
    const double d2 = st.d * st.d;
    // The mixed derivative d2pdtd is checked in both orders of differentiation, which must agree.
    const std::vector<Check> checks = {
        {"dP/dD_T", &Analytic::dpdd, pres, Path::DatT},
        {"dP/dT_D", &Analytic::dpdt, pres, Path::TatD},
        {"d2P/dD2_T", &Analytic::d2pdd2, own(&Analytic::dpdd), Path::DatT},
        {"d2P/dT2_D", &Analytic::d2pdt2, own(&Analytic::dpdt), Path::TatD},
        {"d2P/dTdD", &Analytic::d2pdtd, own(&Analytic::dpdt), Path::DatT},
        {"d2P/dDdT", &Analytic::d2pdtd, own(&Analytic::dpdd), Path::TatD},
        {"dD/dP_T", &Analytic::dddp, dens, Path::PatT},
        {"dD/dT_P", &Analytic::dddt, dens, Path::TatP},
        {"d2D/dP2_T", &Analytic::d2ddp2, own(&Analytic::dddp), Path::PatT},
        {"d2D/dT2_P", &Analytic::d2ddt2, own(&Analytic::dddt), Path::TatP},
        {"d2D/dPdT", &Analytic::d2ddpt, own(&Analytic::dddp), Path::TatP},
        {"dT/dP_D", &Analytic::dtdp, temp, Path::PatD},
        {"dT/dD_P", &Analytic::dtdd, temp, Path::DatP},
        {"d2T/dP2_D", &Analytic::d2tdp2, own(&Analytic::dtdp), Path::PatD},
        {"d2T/dD2_P", &Analytic::d2tdd2, own(&Analytic::dtdd), Path::DatP},
        {"d2T/dPdD", &Analytic::d2tdpd, own(&Analytic::dtdp), Path::DatP},
        {"dH/dT_D", &Analytic::dhdt_d, enth, Path::TatD},
        {"dH/dT_P", &Analytic::dhdt_p, enth, Path::TatP},
        {"dH/dD_T", &Analytic::dhdd_t, enth, Path::DatT},
        {"dH/dD_P", &Analytic::dhdd_p, enth, Path::DatP},
        {"dH/dP_T", &Analytic::dhdp_t, enth, Path::PatT},
        {"dH/dP_D", &Analytic::dhdp_d, enth, Path::PatD},
        {"dS/dT_D", &Analytic::dsdt_d, entr, Path::TatD},
        {"dS/dT_P", &Analytic::dsdt_p, entr, Path::TatP},
        {"dS/dD_T", &Analytic::dsdd_t, entr, Path::DatT},
        {"dS/dD_P", &Analytic::dsdd_p, entr, Path::DatP},
        {"dS/dP_T", &Analytic::dsdp_t, entr, Path::PatT},
        {"dS/dP_D", &Analytic::dsdp_d, entr, Path::PatD},
        // Compressibility, expansivity, throttling and internal pressure of KAPBET.
        {"kappa", &Analytic::xkappa, dens, Path::PatT, 1 / st.d},
        {"beta", &Analytic::beta, dens, Path::TatP, -1 / st.d},
        {"thrott", &Analytic::thrott, enth, Path::PatT},
        {"pint", &Analytic::pint, ener, Path::DatT, -d2},
    };
    for (const Check& ck : checks) {
        const double an = a.*ck.value;
        // Two step sizes: the agreement must not hinge on a lucky step.
        for (double rel : {1e-5, 3e-5}) {
            // For a T path at 300 K, rel = 1e-5 gives h = 0.003 K, with samples out to 0.006 K on
            // either side.
            const double num = ck.scale * pd.derivative(ck.path, ck.f, rel);
            // The tolerance is purely relative, so a state where an analytic value is zero would
            // demand exact equality.
            EXPECT_NEAR(an, num, 1e-6 * std::fabs(an))
                << ck.name << " at " << st.fluid << " " << st.t << " K " << st.d << " mol/L, step " << rel;
        }
    }

    // Relations between routines that compute the same quantity from different formulas.
    EXPECT_NEAR(a.x.hjt * a.x.cp, -a.dhdp_t, 1e-12 * std::fabs(a.dhdp_t));
    // The tolerance has no fabs, so this relies on dS/dT being positive.
    EXPECT_NEAR(a.dsdt_d, a.x.cv / st.t, 1e-12 * a.dsdt_d);
    EXPECT_NEAR(a.dsdt_p, a.x.cp / st.t, 1e-12 * a.dsdt_p);
}

// Each entry is fluid, T in K and D in mol/L. A new state needs dP/dD and dP/dT well away from
// zero, since the Newton steps of the constant-P paths divide by them.
INSTANTIATE_TEST_SUITE_P(States, Derivatives,
                         ::testing::Values(DerivState{"R134A", 300.0, 0.1},      // dilute vapour
                                           DerivState{"R134A", 250.0, 13.0},     // liquid
                                           DerivState{"R134A", 420.0, 6.0},      // supercritical
                                           DerivState{"PROPANE", 150.0, 14.0},   // cold liquid
                                           DerivState{"NITROGEN", 500.0, 20.0},  // dense hot gas
                                           DerivState{"AMMONIA", 300.0, 0.05},
                                           DerivState{"CO2", 310.0, 11.0},  // near the critical point
                                           DerivState{"CO2", 305.0, 8.0}, DerivState{"CO2", 304.5, 12.5},
                                           DerivState{"CO2", 250.0, 24.0}));

}  // namespace
}  // namespace veltrix::testing
