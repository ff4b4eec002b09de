// Extended corresponding states: the conformal mapping onto the reference equation, every
// derivative order it serves, its guards, and an ECS fluid against its own equation.
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/ecscoef.h"

#include "eos/ardispatch.h"
#include "eos/arfeq.h"

#include "fluidfile/fldreader.h"
#include "fluidfile/fldsearch.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {
namespace {

// Checks the corresponding-states core ARECS at three levels: against the Helmholtz equation it
// maps onto, against differences of its own lower orders, and as a complete fluid read from file.
// The fixture loads one fluid into both the component slot and the reference slot, then edits the
// shared parameter areas directly, so expected values come from ARFEQ on the reference slot. The
// last test stands outside the fixture and sets up and restores library state and working
// directory itself.
constexpr int kComp = 1, kRef = 21;

// Component 1 by corresponding states on R-134a in slot 21; with no further terms the
// component is the reference itself.
class Arecs : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        // This load leaves slot 1 with the critical constants, gas constant and acentric factor
        // that the later lines copy from, so it has to precede them.
        ASSERT_EQ(loadPureFluid("R134A"), 0);
        FLDFILES.hfldname[kRef] = fixlen("fluids\\R134A.FLD");
        int e = 0;
        std::string m;
        SETFLD(kRef, FLDFILES.hfldname, 0, e, m);
        ASSERT_EQ(e, 0) << m;
        // ARECS answers 0 for a reference of another family, as Guards shows, so the comparisons
        // depend on this one.
        ASSERT_EQ(MIXSEL.kfamk[kRef], kFamFEQ);
        FluidkArea& fk = FLUIDK;
        MIXSEL.kfamk[kComp] = kFamECS;
        // ARECS is called with tau = tcrit/T and delta = D/dcrit, so the component's reducing
        // values are set to its critical point.
        fk.tz[kComp] = fk.tcrit[kComp];
        fk.rhoz[kComp] = fk.dcrit[kComp];
        EcscoefArea& c = ECSCOEF;
        // With both acentric factors equal, the nonzero theta coefficients below must not move the
        // result away from the reference.
        c.accenref[kComp] = c.accenecs[kComp] = fk.accen[kRef];
        c.zcref[kComp] = fk.pcrit[kComp] / (fk.reos[kComp] * fk.tcrit[kComp] * fk.dcrit[kComp]);
        c.nthetat[kComp] = c.nphit[kComp] = 2;
        c.athetat[kComp][1] = 0.05203;
        c.athetat[kComp][2] = -0.7498;
    }
    // A component that differs from its reference in every part of the shape functions.
    void distinct() {
        // Call after SetUp. Critical and reducing values change together, while zcref and accenref
        // keep the reference's data.
        FluidkArea& fk = FLUIDK;
        fk.tcrit[kComp] = fk.tz[kComp] = 386.4;
        fk.dcrit[kComp] = fk.rhoz[kComp] = 5.57;
        fk.pcrit[kComp] = 4520;
        EcscoefArea& c = ECSCOEF;
        c.accenecs[kComp] = 0.2752;
        c.nthetat[kComp] = c.nphit[kComp] = 4;
        c.aphit[kComp][1] = -0.1436;
        c.aphit[kComp][2] = 0.2822;
        c.athetat[kComp][3] = 0.02, c.tthetat[kComp][3] = 1.5;
        c.athetat[kComp][4] = -0.01, c.tthetat[kComp][4] = -2;
        c.aphit[kComp][3] = 0.03, c.tphit[kComp][3] = 0.7;
        c.aphit[kComp][4] = 0.004, c.tphit[kComp][4] = 2;
        c.nthetad[kComp] = c.nphid[kComp] = 2;
        c.athetad[kComp][1] = 0.015, c.tthetad[kComp][1] = 1;
        c.athetad[kComp][2] = -0.002, c.tthetad[kComp][2] = 2.5;
        c.aphid[kComp][1] = -0.02, c.tphid[kComp][1] = 1;
        c.aphid[kComp][2] = 0.003, c.tphid[kComp][2] = 3;
    }
};

TEST_F(Arecs, IdenticalDataReproduceTheReference) {
    const FluidkArea& fk = FLUIDK;
    for (const double t : {250.0, 380.0, 500.0})
        for (const double d : {0.05, 5.0, 14.0})
            for (int i = 0; i <= 3; ++i)
                for (int j = 0; i + j <= 3; ++j) {
                    // The two slots may reduce by different values, so the same T and D can give
                    // different tau and delta. The orders still compare directly, because each
                    // derivative carries the factor tau^i delta^j, which cancels the scaling.
                    const double got = ARECS(kComp, i, j, fk.tcrit[kComp] / t, d / fk.dcrit[kComp]);
                    const double want = ARFEQ(kRef, i, j, fk.tz[kRef] / t, d / fk.rhoz[kRef]);
                    EXPECT_NEAR(got, want, 1e-12 * (1 + std::fabs(want))) << t << " " << d << " " << i << j;
                }
}

// Every order of total up to 3 against central differences of the order below it.
TEST_F(Arecs, DerivativesAgreeWithCentralDifferences) {
    distinct();
    // Removes the tau^i delta^j factor, leaving the bare partial derivative: order (1, 2) is
    // divided by tau delta^2. Only then does differencing one order give the next without an extra
    // product-rule term.
    auto plain = [](int i, int j, double tau, double del) {
        return ARECS(kComp, i, j, tau, del) / (std::pow(tau, i) * std::pow(del, j));
    };
    for (const double tau : {0.7, 1.05, 1.6})
        for (const double del : {0.02, 0.8, 2.5})
            for (int i = 0; i <= 2; ++i)
                for (int j = 0; i + j <= 2; ++j) {
                    const double ht = 1e-5 * tau, hd = 1e-5 * del;
                    const double dt = (plain(i, j, tau + ht, del) - plain(i, j, tau - ht, del)) / (2 * ht);
                    const double dd = (plain(i, j, tau, del + hd) - plain(i, j, tau, del - hd)) / (2 * hd);
                    const double et = plain(i + 1, j, tau, del), ed = plain(i, j + 1, tau, del);
                    // The lower order over tau joins the tolerance because rounding in the
                    // difference scales with it, even where the derivative itself is nearly zero.
                    EXPECT_NEAR(dt, et, 1e-6 * (std::fabs(et) + std::fabs(plain(i, j, tau, del)) / tau))
                        << "tau " << tau << " del " << del << " order " << i + 1 << j;
                    EXPECT_NEAR(dd, ed, 1e-6 * (std::fabs(ed) + std::fabs(plain(i, j, tau, del)) / del))
                        << "tau " << tau << " del " << del << " order " << i << j + 1;
                }
    // Orders the reference core cannot serve are refused, never answered 0.
    for (const auto& o : {std::pair{2, 2}, std::pair{1, 3}, std::pair{3, 1}, std::pair{0, 4}})
        EXPECT_EQ(ARECS(kComp, o.first, o.second, 1.05, 0.8), kNoModel);
}

TEST_F(Arecs, Guards) {
    // Pairs of calls bracket each limit: delta = 1e-10 gives 0 but 1.1e-10 is evaluated, and tau =
    // 1000 is evaluated but 1000.5 gives 0.
    EXPECT_EQ(ARECS(kComp, 0, 1, 1.2, 1e-10), 0);
    EXPECT_NE(ARECS(kComp, 0, 1, 1.2, 1.1e-10), 0);
    EXPECT_NE(ARECS(kComp, 0, 1, 1000, 1e-3), 0);
    EXPECT_EQ(ARECS(kComp, 0, 1, 1000.5, 1e-3), 0);
    // An unsuitable reference gives 0, not kNoModel, which is kept for orders the core cannot
    // serve.
    MIXSEL.kfamk[kRef] = kFamPR;
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; i + j <= 2; ++j) EXPECT_EQ(ARECS(kComp, i, j, 1.2, 0.5), 0);
}

// R-152a by corresponding states on R-134a (generalized shape factors and one density term)
// stays within a few percent of its own equation in liquid, vapour and supercritical states; the properties at (T, D) go through the ECS
// model when it is on.
TEST(ArecsFluid, R152aOnR134aAgainstItsOwnEquation) {
    resetLibraryState();
    namespace fs = std::filesystem;
    const fs::path home = fs::current_path();
    // Only EXPECT checks follow until the directory is restored, since a failing ASSERT would
    // return early and leave later tests running here.
    fs::current_path(KORVEX_DATA_DIR);
    PATHSET((fs::path(KORVEX_DATA_DIR) / "fluids").string() + "/");
    const std::string ecs = (fs::path(KORVEX_REFERENCE_DIR) / "eqnfluids" / "R152A-ECS.FLD").string();
    struct State {
        double t, p;
        int kph;
    } states[] = {{230, 200, kphLiquid},  {300, 2000, kphLiquid}, {340, 500, kphVapour},
                  {450, 3000, kphVapour}, {360, 300, kphVapour},  {250, 20000, kphLiquid}};
    struct Props {
        double d, cp, w;
    };
    auto props = [&](const std::string& file) {
        int e = 0;
        std::string m;
        // Each call replaces the loaded fluid, so results are copied out before the next file is
        // set up.
        SETUP(1, {file}, "HMX.BNC", "DEF", e, m);
        EXPECT_EQ(e, 0) << m;
        std::vector<Props> out;
        double x[kMaxComp + 1] = {0, 1};
        for (const State& s : states) {
            Props r{};
            TPRHO(s.t, s.p, x, s.kph, 0, r.d, e, m);
            EXPECT_EQ(e, 0) << m;
            double p, en, h, sv, cv, hjt;
            PROPTD(s.t, r.d, x, p, en, h, sv, cv, r.cp, r.w, hjt);
            // Feeds the density found from (T, p) back through the equation, so a poorly converged
            // root shows here and not as a model difference.
            EXPECT_NEAR(p, s.p, 1e-6 * s.p);
            out.push_back(r);
        }
        return out;
    };
    const auto own = props("R152A.FLD");
    const auto byEcs = props(ecs);
    // Holds only after the second props call; it proves that the comparison is not between two
    // runs of the same Helmholtz equation.
    EXPECT_EQ(MIXSEL.kfamk[1], kFamECS);
    for (std::size_t n = 0; n < own.size(); ++n) {
        const State& s = states[n];
        EXPECT_NEAR(byEcs[n].d / own[n].d, 1, 0.03) << s.t << " K " << s.p << " kPa";
        EXPECT_NEAR(byEcs[n].cp / own[n].cp, 1, 0.03) << s.t << " K " << s.p << " kPa";
        EXPECT_NEAR(byEcs[n].w / own[n].w, 1, 0.03) << s.t << " K " << s.p << " kPa";
    }
    fs::current_path(home);
    resetLibraryState();
}

}  // namespace
}  // namespace veltrix::testing
