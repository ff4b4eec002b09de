// A blend read as one fluid from its pseudo-pure file (R410A.PPF): setup, the two-phase states
// between its bubble and dew lines for the input pairs that reach them, the single phases
// beside them, and its saturation against the R32/R125 mixture.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "critical/critp.h"

#include "limits/getinputs.h"

#include "density/ancinverse.h"

#include "saturation/ppf2ph.h"
#include "saturation/saturation.h"

#include "flash/hsflash.h"

#include "fluidprops/flash/mixflash/mixflash_support.h"

namespace veltrix::testing {
namespace {

class PseudoPure : public MixFlashTest {
protected:
    void SetUp() override {
        MixFlashTest::SetUp();
        std::vector<std::string> files = {"fluids\\R410A.PPF"};
        SETUP(1, files, "fluids\\HMX.BNC", "DEF", code_, msg_);
        ASSERT_EQ(code_, 0) << rtrim(msg_);
        resetSat();
        z_[1] = 1;
    }
    // Bubble (kph 1) or dew (kph 2) pressure at t and the saturated density of that line.
    void line(double t, int kph, double& p, double& d) {
        double dl = 0, dv = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
        int code = 0;
        std::string msg;
        SATT(t, z_, kph, p, dl, dv, x, y, code, msg);
        ASSERT_LT(code, 100) << rtrim(msg);
        d = kph == kphLiquid ? dl : dv;
    }
    // Bubble (kph 1) or dew (kph 2) temperature at p.
    double lineT(double p, int kph) {
        double t = 0, dl = 0, dv = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
        int code = 0;
        std::string msg;
        SATP(p, z_, kph, t, dl, dv, x, y, code, msg);
        EXPECT_LT(code, 100) << rtrim(msg);
        return t;
    }
    Flash pq(double p, double q) {
        Flash f;
        f.p = p;
        f.q = q;
        PQFLSH(p, q, z_, 1, f.t, f.d, f.dl, f.dv, f.x, f.y, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
        return f;
    }
    double z_[kMaxComp + 1] = {};
};

TEST_F(PseudoPure, SetupReadsTheFileWithItsOwnBubbleAndDewLines) {
    EXPECT_EQ(MIXSEL.lppf[1], 1);
    double tc = 0, pc = 0, dc = 0;
    int code = 0;
    std::string msg;
    CRITP(z_, tc, pc, dc, code, msg);
    EXPECT_DOUBLE_EQ(tc, 344.494);
    EXPECT_DOUBLE_EQ(pc, 4901.2);
    double pb = 0, pd = 0, dl = 0, dv = 0;
    line(280, kphLiquid, pb, dl);
    line(280, kphVapour, pd, dv);
    EXPECT_GT(pb, pd);  // the glide
    EXPECT_LT(pb - pd, 0.01 * pb);
    EXPECT_GT(dl, 10 * dv);
    // The blend's own transport correlations as published (evaluated from the source's
    // terms at 280 K): compressed liquid and vapour.
    struct Case {
        double d, eta, tcx;
    };
    for (const Case& c :
         {Case{15.0, 128.73500822158516, 0.09093653556066969}, Case{0.5, 12.426231875202664, 0.013163982908411972}}) {
        double eta = 0, tcx = 0;
        TRNPRP(280, c.d, z_, eta, tcx, code, msg);
        EXPECT_EQ(code, 0) << rtrim(msg);
        EXPECT_NEAR(eta, c.eta, 1e-9 * c.eta) << c.d;
        EXPECT_NEAR(tcx, c.tcx, 1e-9 * c.tcx) << c.d;
    }
}

// At a given pressure the quality places the state between the lines: at its temperature the
// quality-weighted bubble and dew pressures give the pressure, the phases are the saturated
// liquid of the bubble line and the vapour of the dew line.
TEST_F(PseudoPure, QualityStatesLieBetweenTheLines) {
    for (double p : {200.0, 1000.0, 3500.0}) {
        const double tb = lineT(p, kphLiquid), td = lineT(p, kphVapour);
        EXPECT_LT(tb, td) << p;
        for (double q : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            SCOPED_TRACE("P " + std::to_string(p) + " q " + std::to_string(q));
            const Flash f = pq(p, q);
            ASSERT_EQ(f.code, 0) << f.text();
            EXPECT_GE(f.t, tb - 1e-6);
            EXPECT_LE(f.t, td + 1e-6);
            double pb = 0, pd = 0, dl = 0, dv = 0;
            line(f.t, kphLiquid, pb, dl);
            line(f.t, kphVapour, pd, dv);
            EXPECT_NEAR((1 - q) * pb + q * pd, p, 1e-7 * p);
            if (q > 0 && q < 1) {
                EXPECT_NEAR(f.dl, dl, 1e-9 * dl);
                EXPECT_NEAR(f.dv, dv, 1e-9 * dv);
                EXPECT_NEAR(1 / f.d, (1 - q) / dl + q / dv, 1e-9 / f.d);
            }
            // The same state at its temperature.
            Flash g;
            TQFLSH(f.t, q, z_, 1, g.p, g.d, g.dl, g.dv, g.x, g.y, g.e, g.h, g.s, g.cv, g.cp, g.w, g.code, g.msg);
            EXPECT_EQ(g.code, 0) << g.text();
            EXPECT_NEAR(g.p, p, 1e-7 * p);
            EXPECT_NEAR(g.h, f.h, 1e-6 * std::fabs(f.h) + 1e-3);
        }
    }
}

TEST_F(PseudoPure, QualityEndsAreTheBubbleAndDewTemperatures) {
    for (double p : {300.0, 2000.0}) {
        for (int kph : {kphLiquid, kphVapour}) {
            double t = 280, q = kph == kphLiquid ? 0 : 1, dl = 0, dv = 0;
            PPF2PH(t, p, q, 0, kInQ, dl, dv);
            EXPECT_NEAR(t, lineT(p, kph), 1e-5) << p << " " << kph;
            EXPECT_EQ(q, kph == kphLiquid ? 0 : 1);
        }
    }
}

// Every input pair that reaches the two-phase states returns the state of the quality flash:
// pressure with enthalpy, entropy or energy, temperature with pressure or enthalpy, density
// with enthalpy, enthalpy with entropy.
TEST_F(PseudoPure, OtherInputPairsReturnTheQualityState) {
    for (double p : {250.0, 1500.0}) {
        for (double q : {0.1, 0.5, 0.9}) {
            SCOPED_TRACE("P " + std::to_string(p) + " q " + std::to_string(q));
            const Flash f = pq(p, q);
            ASSERT_EQ(f.code, 0) << f.text();
            struct Out {
                const char* pair;
                double t, p, q, h;
                int code;
                std::string msg;
            };
            std::vector<Out> outs;
            Flash g;
            PHFLSH(p, f.h, z_, g.t, g.d, g.dl, g.dv, g.x, g.y, g.q, g.e, g.s, g.cv, g.cp, g.w, g.code, g.msg);
            outs.push_back({"PH", g.t, p, g.q, f.h, g.code, g.text()});
            PSFLSH(p, f.s, z_, g.t, g.d, g.dl, g.dv, g.x, g.y, g.q, g.e, g.h, g.cv, g.cp, g.w, g.code, g.msg);
            outs.push_back({"PS", g.t, p, g.q, g.h, g.code, g.text()});
            PEFLSH(p, f.e, z_, g.t, g.d, g.dl, g.dv, g.x, g.y, g.q, g.h, g.s, g.cv, g.cp, g.w, g.code, g.msg);
            outs.push_back({"PE", g.t, p, g.q, g.h, g.code, g.text()});
            TPFLSH(f.t, p, z_, g.d, g.dl, g.dv, g.x, g.y, g.q, g.e, g.h, g.s, g.cv, g.cp, g.w, g.code, g.msg);
            outs.push_back({"TP", f.t, p, g.q, g.h, g.code, g.text()});
            double pp = 0;
            THFLSH(f.t, f.h, z_, kphLiquid, pp, g.d, g.dl, g.dv, g.x, g.y, g.q, g.e, g.s, g.cv, g.cp, g.w, g.code,
                   g.msg);
            outs.push_back({"TH", f.t, pp, g.q, f.h, g.code < 0 ? 0 : g.code, g.text()});
            DHFLSH(f.d, f.h, z_, g.t, pp, g.dl, g.dv, g.x, g.y, g.q, g.e, g.s, g.cv, g.cp, g.w, g.code, g.msg);
            outs.push_back({"DH", g.t, pp, g.q, f.h, g.code, g.text()});
            HSFLSHX(f.h, f.s, z_, g.t, pp, g.d, g.dl, g.dv, g.x, g.y, g.q, g.e, g.cv, g.cp, g.w, g.code, g.msg);
            outs.push_back({"HS", g.t, pp, g.q, f.h, g.code, g.text()});
            for (const Out& o : outs) {
                EXPECT_EQ(o.code, 0) << o.pair << ": " << o.msg;
                EXPECT_NEAR(o.t, f.t, 1e-6) << o.pair;
                EXPECT_NEAR(o.p, p, 1e-6 * p) << o.pair;
                EXPECT_NEAR(o.q, q, 1e-6) << o.pair;
                EXPECT_NEAR(o.h, f.h, 1e-6 * std::fabs(f.h)) << o.pair;
            }
        }
    }
}

// Beside the dome the single phases: enthalpies past the dew and bubble values, and states
// given by temperature and density.
TEST_F(PseudoPure, StatesBesideTheDomeAreSinglePhase) {
    const double p = 1000;
    const Flash bub = pq(p, 0), dew = pq(p, 1);
    Flash g;
    PHFLSH(p, dew.h + 2000, z_, g.t, g.d, g.dl, g.dv, g.x, g.y, g.q, g.e, g.s, g.cv, g.cp, g.w, g.code, g.msg);
    EXPECT_EQ(g.code, 0) << g.text();
    EXPECT_GT(g.t, dew.t + 1);
    EXPECT_TRUE(g.q > 1 || g.q == 998) << g.q;
    PHFLSH(p, bub.h - 2000, z_, g.t, g.d, g.dl, g.dv, g.x, g.y, g.q, g.e, g.s, g.cv, g.cp, g.w, g.code, g.msg);
    EXPECT_EQ(g.code, 0) << g.text();
    EXPECT_LT(g.t, bub.t - 1);
    EXPECT_TRUE(g.q < 0 || g.q == -998) << g.q;
    // A compressed liquid and a dilute vapour by temperature and density: their qualities are
    // phase flags or lie outside 0..1, never inside.
    for (double d : {1.02 * bub.d, 0.5 * dew.d}) {
        double pp = 0;
        TDFLSH(bub.t, d, z_, pp, g.dl, g.dv, g.x, g.y, g.q, g.e, g.h, g.s, g.cv, g.cp, g.w, g.code, g.msg);
        EXPECT_EQ(g.code, 0) << d << ": " << g.text();
        EXPECT_FALSE(g.q > 0 && g.q < 1) << d << ": q " << g.q;
    }
}

// Density inputs inside the dome are refused as the pseudo-pure equation cannot give them.
TEST_F(PseudoPure, DensityInputsInsideTheDomeAreRefused) {
    const Flash f = pq(1000, 0.5);
    Flash g;
    double pp = 0;
    TDFLSH(f.t, f.d, z_, pp, g.dl, g.dv, g.x, g.y, g.q, g.e, g.h, g.s, g.cv, g.cp, g.w, g.code, g.msg);
    EXPECT_EQ(g.code, 142) << g.text();
    PDFLSH(1000, f.d, z_, g.t, g.dl, g.dv, g.x, g.y, g.q, g.e, g.h, g.s, g.cv, g.cp, g.w, g.code, g.msg);
    EXPECT_EQ(g.code, 142) << g.text();
}

// The file's lines against the R32/R125 mixture: well within the stated accuracy of the bubble
// and dew pressure equations (5 %); they agree to about 1e-4.
TEST_F(PseudoPure, SaturationAgreesWithTheMixture) {
    const std::vector<double> temps = {240, 280, 320};
    std::vector<double> ppf;
    for (double t : temps)
        for (int kph : {kphLiquid, kphVapour}) {
            double p = 0, d = 0;
            line(t, kph, p, d);
            ppf.push_back(p);
        }
    if (!setupBlend(blendOf("R410A"))) GTEST_SKIP() << skipReason_;
    std::size_t k = 0;
    for (double t : temps)
        for (int kph : {kphLiquid, kphVapour}) {
            double p = 0, dl = 0, dv = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
            int code = 0;
            std::string msg;
            const Blend b = blendOf("R410A");
            SATT(t, b.z.data(), kph, p, dl, dv, x, y, code, msg);
            ASSERT_LT(code, 100) << rtrim(msg);
            EXPECT_NEAR(ppf[k], p, 1e-3 * p) << t << " " << kph;
            ++k;
        }
}

}  // namespace
}  // namespace veltrix::testing

namespace veltrix::testing {
namespace {

// Each bundled pseudo-pure file sets up and settles a state inside its dome, from a near
// azeotrope (R507A) to a glide of several kelvin (R407C).
class EveryPseudoPureFile : public MixFlashTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryPseudoPureFile, SetsUpAndSettlesTheDome) {
    std::vector<std::string> files = {std::string("fluids\\") + GetParam() + ".PPF"};
    SETUP(1, files, "fluids\\HMX.BNC", "ASH", code_, msg_);
    ASSERT_EQ(code_, 0) << rtrim(msg_);
    resetSat();
    double z[kMaxComp + 1] = {};
    z[1] = 1;
    for (double p : {300.0, 1500.0}) {
        Flash b, d, f, g;
        PQFLSH(p, 0, z, 1, b.t, b.d, b.dl, b.dv, b.x, b.y, b.e, b.h, b.s, b.cv, b.cp, b.w, b.code, b.msg);
        PQFLSH(p, 1, z, 1, d.t, d.d, d.dl, d.dv, d.x, d.y, d.e, d.h, d.s, d.cv, d.cp, d.w, d.code, d.msg);
        PQFLSH(p, 0.4, z, 1, f.t, f.d, f.dl, f.dv, f.x, f.y, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
        ASSERT_EQ(b.code + d.code + f.code, 0) << b.text() << d.text() << f.text();
        EXPECT_LT(b.t, f.t);
        EXPECT_LT(f.t, d.t);
        PHFLSH(p, f.h, z, g.t, g.d, g.dl, g.dv, g.x, g.y, g.q, g.e, g.s, g.cv, g.cp, g.w, g.code, g.msg);
        EXPECT_EQ(g.code, 0) << g.text();
        EXPECT_NEAR(g.t, f.t, 1e-6) << p;
        EXPECT_NEAR(g.q, 0.4, 1e-6) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Blends, EveryPseudoPureFile, ::testing::Values("R404A", "R407C", "R410A", "R507A"));

}  // namespace
}  // namespace veltrix::testing
