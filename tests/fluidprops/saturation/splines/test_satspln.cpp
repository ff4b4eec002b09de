// The phase-boundary trace of real blends, and what the saturation routines make of it.
#include <cmath>
#include <string>
#include <utility>

#include "veltrix.h"
#include "vxphase.h"

#include "core/libstate.h"
#include "core/satstate.h"
#include "core/splnstate.h"

#include "eos/aga8.h"

#include "critical/bounding.h"
#include "critical/critp.h"

#include "splines/splines.h"

#include "density/satguess.h"

#include "setup/flags.h"

#include "fluidprops/saturation/splines/spline_support.h"

namespace veltrix {
namespace {

using testing::SplineTest;

class SatsplnTest : public SplineTest {
protected:
    void fit() {
        SATSPLN(z_.data(), code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
    }
    int code_ = 0;
    std::string msg_;
};

TEST_F(SatsplnTest, EveryBundledBlendTracesAndFindsItsCriticalRegion) {
    auto blends = testing::bundledBlends();
    blends.push_back({"propane/isobutane", {"PROPANE", "ISOBUTAN"}, {0.5, 0.5}});
    for (const auto& b : blends) {
        SCOPED_TRACE(b.name);
        load(b);
        for (int i = 1; i <= MIXSEL.numcomp; ++i) FLUIDK.reos[i] = 8.3144;
        fit();
        const SplndataArea& s = SPLNDATA;
        EXPECT_GE(s.nnodes, 20);
        EXPECT_EQ(s.iavail, 1);
        for (int i = 1; i <= MIXSEL.numcomp; ++i) EXPECT_EQ(FLUIDK.reos[i], 8.3144);
        for (int i = 1; i <= MIXSEL.numcomp; ++i) FLUIDK.reos[i] = kRDefault;

        double t = 0, p = 0, d = 0;
        CRTPNT(z_.data(), t, p, d, code_, msg_);
        ASSERT_LE(code_, 0) << msg_;
        EXPECT_EQ(s.crit.status, 0);
        EXPECT_NEAR(s.crit.t, t, 0.5);
        EXPECT_NEAR(s.crit.p, p, 0.01 * p);
        double tc = 0, pc = 0, dc = 0;
        CRITP(z_.data(), tc, pc, dc, code_, msg_);
        EXPECT_EQ(code_, 0);
        EXPECT_EQ(tc, s.crit.t);

        double tm = 0, pm = 0, dm = 0;
        MAXT(z_.data(), tm, pm, dm, code_, msg_);
        EXPECT_EQ(code_, 0) << msg_;
        double tp = 0, pp = 0, dp = 0;
        MAXP(z_.data(), tp, pp, dp, code_, msg_);
        EXPECT_EQ(code_, 0) << msg_;
        // Cricondentherm and cricondenbar lie at or above the critical point, close to it for
        // these near-azeotropic blends.
        EXPECT_GE(tm, tc - 1e-3);
        EXPECT_GE(pp, pc - 1e-2);
        EXPECT_LT(tm - tc, 2.0);
        EXPECT_LT(pp - pc, 0.02 * pc);
        EXPECT_GT(dm, 0.5 * dc);
        EXPECT_LT(dm, 1.5 * dc);
        EXPECT_EQ(MIXSEL.mixtyp, 1);
    }
}

TEST_F(SatsplnTest, RefitsOnlyForANewComposition) {
    load(testing::bundledBlends()[0]);
    fit();
    // A second call with the same composition changes nothing.
    SPLNDATA.node[5][0] += 1;
    fit();
    EXPECT_EQ(SPLNDATA.node[5][0] - 1, std::log(1e-8));
    SPLNDATA.node[5][0] -= 1;
    const double tc = SPLNDATA.crit.t;
    z_[1] = 0.6;
    z_[2] = 0.4;
    fit();
    EXPECT_EQ(SPLNDATA.zfit[1], 0.6);
    EXPECT_LT(SPLNDATA.crit.t, tc - 1);
    // The maximum points belong to the fitted composition only.
    double tm = 0, pm = 0, dm = 0;
    z_[1] = 0.6 + 1e-9;
    MAXT(z_.data(), tm, pm, dm, code_, msg_);
    EXPECT_EQ(code_, -361);
    EXPECT_EQ(tm, 300);
    double tc2 = 0, pc2 = 0, dc2 = 0;
    CRITP(z_.data(), tc2, pc2, dc2, code_, msg_);
    EXPECT_EQ(code_, 311) << msg_;
}

// Every clear after a fit empties the node and curvature tables, not only the first one.
TEST_F(SatsplnTest, EachClearAfterAFitEmptiesTheTables) {
    auto empty = [] {
        for (const auto* t : {&SPLNDATA.node, &SPLNDATA.y2})
            for (const auto& row : *t)
                for (double v : row)
                    if (v != 0) return false;
        return SPLNDATA.nnodes == 0 && SPLNDATA.iavail == 0 && SPLNDATA.zfit[1] == 0;
    };
    load(testing::bundledBlends()[0]);
    for (int round = 0; round < 2; ++round) {
        fit();
        ASSERT_FALSE(empty());
        clearSplndata();
        EXPECT_TRUE(empty()) << round;
    }
}

// The saturation routines start from the splines of the fit in force: after a refit for
// another composition, bubble and dew points equal those of a library that fitted that
// composition alone, to the last digit.
TEST_F(SatsplnTest, SaturationAfterARefitStartsFromTheNewFit) {
    struct Point {
        double t = 0, dl = 0, dv = 0;
        int code = 0;
    };
    auto sat = [&](double p, int kph) {
        Point r;
        double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
        SATP(p, z_.data(), kph, r.t, r.dl, r.dv, x, y, r.code, msg_);
        return r;
    };
    const auto blend = testing::bundledBlends()[0];
    load(blend);
    fit();
    for (int kph : {kphLiquid, kphVapour}) sat(1000, kph);
    z_[1] = 0.6;
    z_[2] = 0.4;
    fit();
    const Point refitB = sat(1000, 1), refitD = sat(1000, 2);
    load(blend);
    z_[1] = 0.6;
    z_[2] = 0.4;
    fit();
    const Point aloneB = sat(1000, 1), aloneD = sat(1000, 2);
    for (const auto& [a, b] : {std::pair{refitB, aloneB}, std::pair{refitD, aloneD}}) {
        EXPECT_EQ(a.code, 0);
        EXPECT_EQ(a.code, b.code);
        EXPECT_EQ(a.t, b.t);
        EXPECT_EQ(a.dl, b.dl);
        EXPECT_EQ(a.dv, b.dv);
    }
}

TEST_F(SatsplnTest, InputsThatStopTheFit) {
    load(testing::bundledBlends()[0]);
    // Pure composition: at once, nothing stored.
    std::array<double, kMaxComp + 1> pure{0, 1, 0};
    SATSPLN(pure.data(), code_, msg_);
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(SPLNDATA.nnodes, 0);
    std::array<double, kMaxComp + 1> none{0, 1e-6, 1e-6};
    SATSPLN(none.data(), code_, msg_);
    EXPECT_EQ(code_, 312);
    EXPECT_NE(msg_.find("[SATSPLN error 312] sum(z)=0"), std::string::npos) << msg_;
    // Before any fit the maximum points are not available.
    double tm = 0, pm = 0, dm = 0;
    MAXT(z_.data(), tm, pm, dm, code_, msg_);
    EXPECT_EQ(code_, 331);
    MAXP(z_.data(), tm, pm, dm, code_, msg_);
    EXPECT_EQ(code_, 331);
    EXPECT_NE(msg_.find("MAXP error 331"), std::string::npos) << msg_;

    // A composition that does not sum to one fails; the gas constants come back.
    for (int i = 1; i <= 2; ++i) FLUIDK.reos[i] = 8.3144;
    std::array<double, kMaxComp + 1> half{0, 0.35, 0.15};
    SATSPLN(half.data(), code_, msg_);
    EXPECT_GE(code_, 100);
    EXPECT_EQ(SPLNDATA.nnodes, 0);
    EXPECT_EQ(SPLNDATA.iavail, 0);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(FLUIDK.reos[i], 8.3144);
    for (int i = 1; i <= 2; ++i) FLUIDK.reos[i] = kRDefault;
    EXPECT_EQ(SATSTATE.splnbusy, 0);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);

    // With AGA8 on the store is left as it is.
    fit();
    const int nodes = SPLNDATA.nnodes;
    AGA8STATE.laga8 = 1;
    std::array<double, kMaxComp + 1> other{0, 0.5, 0.5};
    SATSPLN(other.data(), code_, msg_);
    AGA8STATE.laga8 = 0;
    EXPECT_EQ(SPLNDATA.nnodes, nodes);
    EXPECT_EQ(SPLNDATA.zfit[1], z_[1]);

    // SPLINES OFF discards the fit and reports that none is in use.
    int result = -1;
    FLAGS("SPLINES OFF", -1, result, code_, msg_);
    EXPECT_EQ(result, 1);
    FLAGS("SPLINES OFF", 1, result, code_, msg_);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(SPLNDATA.nnodes, 0);
}

// The saturation and flash routines agree with and without the fit, and the fit's maxima
// bound them.
TEST_F(SatsplnTest, SolversAgreeWithTheFitAndStopAboveItsMaxima) {
    load(testing::bundledBlends()[1]);
    struct Result {
        double v[8];
    };
    auto run = [&]() {
        Result r{};
        double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {}, dl = 0, dv = 0;
        int e = 0;
        std::string m;
        SATT(280, z_.data(), kphLiquid, r.v[0], dl, dv, x, y, e, m);
        EXPECT_EQ(e, 0) << m;
        SATT(300, z_.data(), kphVapour, r.v[1], dl, dv, x, y, e, m);
        EXPECT_EQ(e, 0) << m;
        SATP(1500, z_.data(), kphLiquid, r.v[2], dl, dv, x, y, e, m);
        EXPECT_EQ(e, 0) << m;
        SATP(4000, z_.data(), kphVapour, r.v[3], dl, dv, x, y, e, m);
        EXPECT_EQ(e, 0) << m;
        double d = 0, q = 0, ee = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
        TPFLSH(0.5 * (r.v[2] + 290), 1500, z_.data(), d, dl, dv, x, y, q, ee, h, s, cv, cp, w, e, m);
        EXPECT_EQ(e, 0) << m;
        r.v[4] = q;
        double p = 0;
        TDFLSH(300, 5, z_.data(), p, dl, dv, x, y, q, ee, h, s, cv, cp, w, e, m);
        EXPECT_EQ(e, 0) << m;
        r.v[5] = p;
        int kr = 0;
        double t = 0;
        SATD(12, z_.data(), 0, kr, t, p, dl, dv, x, y, e, m);
        EXPECT_EQ(e, 0) << m;
        r.v[6] = t;
        PHFLSH(2000, 25000, z_.data(), t, d, dl, dv, x, y, q, ee, s, cv, cp, w, e, m);
        EXPECT_EQ(e, 0) << m;
        r.v[7] = t;
        return r;
    };
    const Result before = run();
    CLRSTATE(0);
    fit();
    const Result after = run();
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(after.v[i], before.v[i], 2e-6 * std::fabs(before.v[i])) << i;

    double tm = 0, pm = 0, dm = 0;
    MAXT(z_.data(), tm, pm, dm, code_, msg_);
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {}, p = 0, dl = 0, dv = 0;
    SATT(tm + 5, z_.data(), kphLiquid, p, dl, dv, x, y, code_, msg_);
    EXPECT_GE(code_, 100);
    double tp = 0, pp = 0, dp = 0, t = 0;
    MAXP(z_.data(), tp, pp, dp, code_, msg_);
    SATP(pp + 100, z_.data(), kphVapour, t, dl, dv, x, y, code_, msg_);
    EXPECT_GE(code_, 100);

    // Saturation at given density tells the side of the given density.
    SATT(300, z_.data(), kphVapour, p, dl, dv, x, y, code_, msg_);
    ASSERT_EQ(code_, 0) << msg_;
    for (const auto& [dens, side] : {std::pair{dv, 2}, std::pair{dl, 1}}) {
        int kr = 0;
        double ts = 0, ps = 0, dls = 0, dvs = 0;
        SATD(dens, z_.data(), 0, kr, ts, ps, dls, dvs, x, y, code_, msg_);
        EXPECT_EQ(code_, 0) << msg_;
        EXPECT_EQ(kr, side) << dens;
        EXPECT_GE(dls, dvs);
    }

    // The bounding point of the flashes comes from the fit.
    double tb = 0, pb = 0, db = 0;
    CRITLKUP(0, z_.data(), tb, pb, db, code_, msg_);
    EXPECT_NEAR(tb, 1.5 * tm, 1e-9);

    // Spline start values are close to the solved states.
    double tg = 0, pg = 1500, df = 0, h = 0, s = 0, di = 0;
    double wi[kMaxComp + 1] = {};
    SATGUESS(kphLiquid, 2, 0, 0, z_.data(), tg, pg, df, h, s, di, wi, code_, msg_);
    EXPECT_EQ(code_, 0) << msg_;
    EXPECT_NEAR(tg, before.v[2], 0.05);
    SATGUESS(kphLiquid, 101, 0, 0, z_.data(), tg, pg, df, h, s, di, wi, code_, msg_);
    EXPECT_EQ(code_, 0);
    z_[1] += 1e-6;
    SATGUESS(kphLiquid, 101, 0, 0, z_.data(), tg, pg, df, h, s, di, wi, code_, msg_);
    EXPECT_EQ(code_, -311);
}

}  // namespace
}  // namespace veltrix
