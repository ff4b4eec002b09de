#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "fluidfile/ancblock.h"

#include "ancillary/meltsubl.h"

#include "density/ancinverse.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/saturation/ranges/ranges_fixture.h"

namespace veltrix {
namespace {

using Terms = std::vector<std::pair<double, double>>;

// A fluid with triple point 90 K / 10 kPa and synthetic melting and sublimation lines.
class PhaseLines : public testing::RangesTest {
protected:
    void SetUp() override {
        RangesTest::SetUp();
        MIXSEL.numcomp = 1;
        setSlot(1, 90, 500, 30, 1e6);
        FLUIDK.ptpn[1] = 10;
        // Melting: P = 10 kPa (1 + 5000 (theta^1.8 - 1)), theta = T/90.
        setLine(1, "ML1", 90, 10, 1, {{1, 0}, {5000, 1.8}, {-5000, 0}}, {}, {});
        // Sublimation: P = 10 kPa exp(20 (1 - 1/theta)).
        setLine(1, "SB2", 90, 10, 2, {{20, 0}, {-20, -1}}, {}, {}, false);
        x[1] = 1;
    }
    static void setLine(int i, const char* code, double tr, double pr, int type, Terms g1, Terms g2, Terms g3,
                        bool melting = true) {
        AncEquation& q = melting ? ANCCOEF.mlt[i] : ANCCOEF.sbl[i];
        (melting ? MODCODES.mlt : MODCODES.sbl)[i] = code;
        q = {};
        q.tr = tr;
        q.xr = pr;
        q.ieqtype = type;
        q.n1 = static_cast<int>(g1.size());
        q.n2 = static_cast<int>(g2.size());
        q.n3 = static_cast<int>(g3.size());
        int k = 0;
        for (const Terms* g : {&g1, &g2, &g3}) {
            for (auto [n, t] : *g) {
                ++k;
                q.coef[k] = n;
                q.expo[k] = t;
            }
        }
    }
    double x[kMaxComp + 1] = {};
    int e = 0;
    std::string msg;
};

TEST_F(PhaseLines, GeneralMeltingFormUsesItsSecondGroupOnlyAboveTr) {
    // Groups in theta, (theta - 1) and ln theta, with Tr above the triple point.
    setLine(1, "ML1", 100, 1000, 1, {{1, 0}, {2, 1}}, {{3, 2}}, {{4, 2}});
    double p = 0;
    for (double t : {95.0, 110.0}) {
        const double th = t / 100, l = std::log(th);
        const double w = 1 + 2 * th + (th > 1 ? 3 * (th - 1) * (th - 1) : 0) + 4 * l * l;
        MELTK(1, t, p, e, msg);
        EXPECT_EQ(e, 0);
        EXPECT_NEAR(p, 1000 * w, 1e-9 * p) << t;
    }
    // Type 2 exponentiates the sum, any other type drops the reducing pressure.
    setLine(1, "ML2", 100, 1000, 2, {{0.5, 1}}, {}, {});
    MELTK(1, 100, p, e, msg);
    EXPECT_DOUBLE_EQ(p, 1000 * std::exp(0.5));
    setLine(1, "ML7", 100, 1000, 7, {{0.5, 1}}, {}, {});
    MELTK(1, 100, p, e, msg);
    EXPECT_DOUBLE_EQ(p, 0.5);
}

TEST_F(PhaseLines, TwoBranchMeltingForm) {
    setLine(1, "MLP", 10, 100, 0, {{1, 0}, {2, 1}, {3, 0}, {4, 2}}, {}, {});
    FLUIDK.ttpn[1] = 5;
    double p = 0;
    MELTK(1, 22, p, e, msg);
    EXPECT_DOUBLE_EQ(p, 100 * (3 + 4 * 2.2 * 2.2));
    MELTK(1, 22.5, p, e, msg);
    EXPECT_DOUBLE_EQ(p, 100 * (1 + 2 * 2.25));
}

TEST_F(PhaseLines, MeltingReports) {
    double p = 1;
    MELTK(1, 89, p, e, msg);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(text(msg),
              "[MELTK error 1] Temperature below triple-point or minimum "
              "temperature: T = 89.0000 K, Tmin = 90.0000 K.");
    MODCODES.mlt[1] = "QQ1";
    MELTK(1, 100, p, e, msg);
    EXPECT_EQ(e, 502);
    MODCODES.mlt[1] = "ZRF";
    MELTK(1, 100, p, e, msg);
    EXPECT_EQ(e, 501);
    EXPECT_EQ(text(msg), "[MELTK error 501] Equation not available.");
}

TEST_F(PhaseLines, BuiltInWaterLines) {
    double t = kIceLowest, ph = 0, pl = 1;
    ICEH2O(t, ph, pl);
    EXPECT_EQ(t, 251.165);
    EXPECT_EQ(ph, 208566);
    EXPECT_EQ(pl, 0);
    t = kIceLowest;
    ICED2O(t, ph, pl);
    EXPECT_EQ(t, 254.415);
    EXPECT_EQ(ph, 220160);

    t = 273.16;
    ICEH2O(t, ph, pl);
    EXPECT_DOUBLE_EQ(pl, 0.611657);
    EXPECT_DOUBLE_EQ(ph, 350100 * (1 - 1.18721 * (1 - std::pow(273.16 / 256.164, 8))));
    // Above the triple point one line; below the lowest point none; ice III starts at 208.566 MPa.
    for (double tt : {300.0, 400.0, 700.0}) {
        ICEH2O(tt, ph, pl);
        EXPECT_EQ(ph, pl);
        EXPECT_GT(ph, 600000);
    }
    t = 251.0;
    ICEH2O(t, ph, pl);
    EXPECT_EQ(ph, 0);
    EXPECT_EQ(pl, 0);
    t = 251.165;
    ICEH2O(t, ph, pl);
    EXPECT_DOUBLE_EQ(ph, 208566);
    // The phase boundaries are continuous where the ice phases meet.
    double a = 256.164 - 1e-9, b = 256.164, pa = 0, pb = 0;
    ICEH2O(a, pa, pl);
    ICEH2O(b, pb, pl);
    EXPECT_NEAR(pa / pb, 1, 2e-3);
    a = 276.969;
    ICED2O(a, pa, pl);
    EXPECT_NEAR(pl, 0.66159, 1e-9);
}

TEST_F(PhaseLines, WaterMeltingTwoSolutionsBelowTheTriplePoint) {
    MODCODES.mlt[1] = "MLW";
    FLUIDK.ttpn[1] = 273.16;
    double p = 0, t = 260, ph = 0, pl = 0;
    ICEH2O(t, ph, pl);
    MELTK(1, 260, p, e, msg);
    EXPECT_EQ(e, -503);
    EXPECT_EQ(p, ph);
    MELTK(-1, 260, p, e, msg);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(p, pl);
    MELTK(1, 251, p, e, msg);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(text(msg),
              "[MELTK error 1] Temperature below triple-point or minimum "
              "temperature: T = 251.000 K, Tmin = 273.160 K.");
}

TEST_F(PhaseLines, SublimationLine) {
    double p = 1;
    SUBLK(1, 0, p, e, msg);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(p, 0);
    SUBLK(1, 80, p, e, msg);
    EXPECT_DOUBLE_EQ(p, 10 * std::exp(20 * (1 - 90.0 / 80)));
    SUBLK(1, 90.001, p, e, msg);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(text(msg),
              "[SUBLK error 1] Temperature above triple-point or minimum "
              "temperature: T = 90.0010 K, Tmin = 90.0000 K.");
    // Type 3 scales the sum by Tr/T; |1 - theta| serves below Tr as well.
    setLine(1, "SB3", 90, 10, 3, {}, {{-25, 1}}, {{1, 2}}, false);
    SUBLK(1, 80, p, e, msg);
    const double th = 80.0 / 90, l = std::log(th);
    EXPECT_DOUBLE_EQ(p, 10 * std::exp(90.0 / 80 * (-25 * (1 - th) + l * l)));
    // A sum of 200 or more is no pressure and no error.
    setLine(1, "SB2", 90, 10, 2, {{200, 0}}, {}, {}, false);
    SUBLK(1, 80, p, e, msg);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(p, 0);
    MODCODES.sbl[1] = "ML1";
    SUBLK(1, 80, p, e, msg);
    EXPECT_EQ(e, 502);
}

TEST_F(PhaseLines, MixtureLinesAroundTheMixedTriplePoint) {
    MIXSEL.numcomp = 2;
    setSlot(2, 120, 500, 30, 1e6);
    FLUIDK.ptpn[2] = 40;
    setLine(2, "ML1", 120, 40, 1, {{1, 0}, {5000, 1.8}, {-5000, 0}}, {}, {});
    x[1] = 0.25;
    x[2] = 0.75;
    // Mixed triple point: 112.5 K and exp(0.25 ln 10 + 0.75 ln 40) kPa.
    const double ptp = std::exp(0.25 * std::log(10.0) + 0.75 * std::log(40.0));
    const double t = 125;
    double p = 0, p1 = 0, p2 = 0;
    MELTK(1, 90 * t / 112.5, p1, e, msg);
    MELTK(2, 120 * t / 112.5, p2, e, msg);
    MELTT(t, x, p, e, msg);
    EXPECT_EQ(e, -271);
    EXPECT_NEAR(p, ptp * std::exp(0.25 * std::log(p1 / 10) + 0.75 * std::log(p2 / 40)), 1e-9 * p);
    // Below the mixed triple point each component stays at its own.
    MELTT(100, x, p, e, msg);
    EXPECT_NEAR(p, ptp, 1e-9 * p);
    // A component without pressure ends the sum: the result is formed from those before it.
    setLine(2, "ML1", 120, 40, 1, {}, {}, {});
    MELTT(t, x, p, e, msg);
    EXPECT_NEAR(p, ptp * std::exp(0.25 * std::log(p1 / 10)), 1e-9 * p);

    SUBLMIX(100, x, p, e, msg);
    EXPECT_EQ(e, 501);  // component 2 has no sublimation line
    EXPECT_EQ(p, 0);
}

TEST_F(PhaseLines, InverseLines) {
    double t = 0, p = 0;
    for (double t0 : {95.0, 150.0, 300.0}) {
        MELTK(1, t0, p, e, msg);
        MELTP(p, x, t, e, msg);
        EXPECT_EQ(e, 0) << text(msg);
        EXPECT_NEAR(t, t0, 1e-6 * t0);
    }
    for (double t0 : {60.0, 85.0}) {
        SUBLK(1, t0, p, e, msg);
        SUBLP(p, x, t, e, msg);
        EXPECT_EQ(e, 0) << text(msg);
        EXPECT_NEAR(t, t0, 1e-6 * t0);
    }
    // Below the triple-point pressure there is no melting temperature.
    MELTP(5, x, t, e, msg);
    EXPECT_EQ(e, -4);
    EXPECT_EQ(t, 90);
    EXPECT_EQ(text(msg),
              "[MELTP warning -4] Pressure below triple-point pressure: "
              "P = 0.500000E-02 MPa, Ptrp = 0.100000E-01 MPa.");
    // Above it the sublimation check warns and the search still runs from 0.95 Ttp.
    ANCCHK(1, 20, 4, MODCODES.sbl[1], "SUBLP", e, msg);
    EXPECT_EQ(e, -4);
    MODCODES.sbl[1] = "ZRF";
    SUBLP(5, x, t, e, msg);
    EXPECT_EQ(e, 501);
    EXPECT_EQ(t, 90);
}

// The density asked for at the lowest point of the ice line is that of the water component
// alone, wherever it sits among the components.
TEST_F(PhaseLines, IceLineLowestDensityOfTheWaterComponent) {
    ASSERT_LE(testing::loadPureFluid("WATER"), 0);
    double pure[kMaxComp + 1] = {0, 1};
    double want = 0;
    int ec = 0;
    std::string em;
    TPRHO(251.165, 208566, pure, kphLiquid, 0, want, ec, em);
    ASSERT_EQ(ec, 0) << em;
    MODCODES.mlt[1] = "MLW";
    MIXSEL.numcomp = 2;  // a second slot, never read for the pure water state
    double t = kIceLowestDensity, ph = 0, pl = 0;
    ICEH2O(t, ph, pl);
    EXPECT_EQ(t, 251.165);
    EXPECT_EQ(ph, 208566);
    EXPECT_NEAR(pl, want, 1e-9 * want);
    EXPECT_GT(pl, 55);  // compressed liquid water, about 1.1 g/cm3
}

}  // namespace
}  // namespace veltrix
