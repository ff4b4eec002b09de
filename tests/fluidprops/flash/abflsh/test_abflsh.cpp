// Routing of the flash for any input pair.
#include <array>
#include <cmath>
#include <string>

#include "veltrix.h"

#include "flash/abfl1.h"

#include "fluidprops/saturation/splines/spline_support.h"

namespace veltrix {
namespace {

using testing::SplineTest;

struct State {
    double t = 0, p = 0, d = 0, dl = 0, dv = 0, q = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    std::array<double, kMaxComp + 1> x{}, y{};
    int code = 0;
    std::string msg;
};

class AbflshTest : public SplineTest {
protected:
    State flash(const std::string& hab, double a, double b, int iflag = 0) {
        State r;
        ABFLSH(hab, a, b, z_.data(), iflag, r.t, r.p, r.d, r.dl, r.dv, r.x.data(), r.y.data(), r.q, r.e, r.h, r.s, r.cv,
               r.cp, r.w, r.code, r.msg);
        return r;
    }
};

TEST_F(AbflshTest, PairsReachTheirFlash) {
    load({"R32", "R125"}, {0.697615, 0.302385});
    const State tp = flash("TP", 260, 3000);
    ASSERT_EQ(tp.code, 0) << tp.msg;
    ASSERT_LT(tp.q, 0);
    struct Case {
        const char* hab;
        double a, b;
        int iflag;
    };
    // Every pair of the same single-phase liquid state returns its temperature and pressure.
    // The compressed liquid's enthalpy recurs at a lower density on the isotherm: root
    // selector 4 asks for the denser root.
    const Case cases[] = {{"ph", tp.p, tp.h, 0},   {"hp", tp.h, tp.p, 0},  {"TD", tp.t, tp.d, 0}, {"DP", tp.d, tp.p, 0},
                          {"TH", tp.t, tp.h, 400}, {"PS", tp.p, tp.s, 0},  {"DH", tp.d, tp.h, 0}, {"HS", tp.h, tp.s, 0},
                          {"PE", tp.p, tp.e, 0},   {"ts", tp.t, tp.s, 400}};
    for (const Case& c : cases) {
        const State r = flash(c.hab, c.a, c.b, c.iflag);
        EXPECT_LE(r.code, 0) << c.hab << ": " << r.msg;
        EXPECT_NEAR(r.t, tp.t, 1e-5) << c.hab;
        EXPECT_NEAR(r.p, tp.p, 1e-4 * tp.p) << c.hab;
        EXPECT_NEAR(r.d, tp.d, 1e-6 * tp.d) << c.hab;
        EXPECT_LT(r.q, 0) << c.hab;  // the liquid side
    }
    const State ph = flash("ph", tp.p, tp.h), hp = flash("hp", tp.h, tp.p);
    EXPECT_EQ(ph.t, hp.t);
    EXPECT_EQ(ph.d, hp.d);
}

TEST_F(AbflshTest, PhaseRestrictionsAndQualities) {
    load({"R32", "R125"}, {0.697615, 0.302385});
    const State tp = flash("TP", 260, 3000);
    // Single-phase liquid root at given T and H.
    const State th = flash("TH", tp.t, tp.h, 10);
    EXPECT_EQ(th.code, 0) << th.msg;
    EXPECT_NEAR(th.d, tp.d, 1e-6 * tp.d);
    EXPECT_TRUE(th.q == 999 || th.q == 998 || th.q == -998) << th.q;
    // Two-phase only: the split at (T, P), even where the state is single phase.
    const State bub = flash("TQ", 280, 0), dew = flash("TQ", 280, 1);
    const double pmid = 0.5 * (bub.p + dew.p);
    const State two = flash("TP", 280, pmid, 30);
    EXPECT_EQ(two.code, 0) << two.msg;
    EXPECT_GT(two.q, 0);
    EXPECT_LT(two.q, 1);
    const State any = flash("TP", 280, pmid);
    EXPECT_NEAR(any.q, two.q, 1e-6);
    // Quality inputs.
    const State tq = flash("TQ", 280, 0.5);
    EXPECT_EQ(tq.code, 0) << tq.msg;
    EXPECT_NEAR(tq.q, 0.5, 1e-9);
    const State pq = flash("PQ", tp.p, 1);
    EXPECT_EQ(pq.code, 0) << pq.msg;
    EXPECT_NEAR(pq.d, pq.dv, 1e-9);
    const State hq = flash("HQ", tq.h, 0);
    EXPECT_EQ(hq.code, 0) << hq.msg;
    // Saturation at given entropy: the dew point's entropy gives back its temperature.
    const State dewp = flash("PQ", tp.p, 1);
    const State sq = flash("SQ", dewp.s, 0);
    EXPECT_EQ(sq.code, 0) << sq.msg;
    EXPECT_NEAR(sq.t, dewp.t, 1e-4) << sq.msg;
}

TEST_F(AbflshTest, SpecialQualitiesAndBadCodes) {
    load({"R32"}, {1.0});
    // The bundled file has no melting line: the melting case reports the line's error.
    const State melt = flash("TQ", 150, -99);
    EXPECT_EQ(melt.code, 501) << melt.msg;
    // SE runs with the energy switch and leaves it off.
    const State tp = flash("TQ", 280, 0.4);
    const State se = flash("SE", tp.s, tp.e);
    EXPECT_EQ(se.code, 0) << se.msg;
    EXPECT_NEAR(se.t, 280, 1e-4);
    EXPECT_FALSE(energyInput());
    const State qe = flash("QE", 0.5, tp.e);
    EXPECT_EQ(qe.code, 601);
    EXPECT_NE(qe.msg.find("[ABFLSH error 601]"), std::string::npos) << qe.msg;
    EXPECT_NE(qe.msg.find("QE"), std::string::npos) << qe.msg;
    const State he = flash("HE", tp.h, tp.e);
    EXPECT_EQ(he.code, 601);
    EXPECT_EQ(he.msg.find("ABFLSH"), std::string::npos) << he.msg;
}

}  // namespace
}  // namespace veltrix
