// The air side of the coil model: tube balance, row layers, row relaxation, tube inlet air
// and the air-flow correction, on a small two-row, four-tube coil.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "areas/airrow.h"
#include "areas/circdat.h"
#include "areas/hxareas.h"
#include "areas/runctl.h"

#include "support/constants.h"

#include "air/airdist.h"
#include "air/moistair.h"

#include "tube/airupdate.h"
#include "tube/tubeair.h"

#include "coil/cirset.h"

#include "simulator/sim_fixture.h"

using namespace frimo;

namespace {

constexpr int kC = 1;
constexpr double kP = 101.325;
constexpr double kTai = 299.82;  // the reference inlet state: no density correction
constexpr double kAirm = 0.3;

double wsat(double t) {
    double rh = 1.0, w = 0, cp = 0, r = 0, mu = 0, k = 0;
    AIRPRP(1, t, kP, rh, w, cp, r, mu, k);
    return w;
}

double airCp(double t, double w) {
    double rh = 0, cp = 0, r = 0, mu = 0, k = 0;
    AIRPRP(2, t, kP, rh, w, cp, r, mu, k);
    return cp;
}

// Tubes 1, 2 in row 1; tube 3 behind tube 1 alone, tube 4 behind tubes 1 and 2 half each.
class AirSide : public ::testing::Test {
protected:
    AirrowArea st;

    void SetUp() override {
        COILDAT = CoildatArea{};
        CIRCDAT = CircdatArea{};
        AIRDIST = AirdistArea{};
        TUBERES = TuberesArea{};
        HXRES = HxresArea{};
        SEGCOM = SegcomArea{};
        SIMSW = SimswArea{};
        RUNCTL = RunctlArea{};
        st = AirrowArea{};

        CoildatArea& c = COILDAT;
        c.DO[kC] = 0.00952;
        c.DEQ[kC] = 0.0268;
        c.PT[kC] = 0.0254;
        c.PL[kC] = 0.022;
        c.TLEN[kC] = 0.5;
        c.FPITCH[kC] = 0.0021;
        c.FTHK[kC] = 0.00011;
        c.NROWS[kC] = 2;
        c.NTR1[kC] = 2;
        c.NT[kC][1] = 2;
        c.NT[kC][2] = 2;
        c.NTOT[kC] = 4;
        c.AIRM[kC] = kAirm;
        HXRES.NROW = 2;
        SEGCOM.LTUBE = 0.5;
        SEGCOM.ABARE = 0.0142;
        SEGCOM.AOUT = 0.246;
        for (int t = 1; t <= 4; ++t) {
            CIRCDAT.IROW[kC][t] = t <= 2 ? 1 : 2;
            AIRDIST.AIRSH[kC][t] = 0.5;
        }
        AIRDIST.IUPA[kC][3] = 1;
        AIRDIST.WUPA[kC][3] = 1.0;
        AIRDIST.IUPA[kC][4] = 1;
        AIRDIST.IUPB[kC][4] = 2;
        AIRDIST.WUPA[kC][4] = 0.5;
        AIRDIST.WUPB[kC][4] = 0.5;
        AIRDIST.WSPR[kC][1] = 1.5;  // tube 1's air reaches tube 3 (1) and tube 4 (0.5)
        AIRDIST.WSPR[kC][2] = 0.5;
    }

    // A marched tube it with refrigerant heat q and temperatures tin -> tout.
    void tube(int it, double q, double tin, double tout, double ma = 0.15, double xout = 0.5) {
        TUBERES.QREFT[it] = q;
        TUBERES.MAIRT[it] = ma;
        TUBERES.TRT[kC][1][it] = tin;
        TUBERES.TRT[kC][2][it] = tout;
        TUBERES.XRT[kC][1][it] = 0.25;
        TUBERES.XRT[kC][2][it] = xout;
    }

    TubairResult balance(int it, double tain, double win, double e = 0.8, int sweep = 1, double c2 = 0.6,
                         double c4 = 0.5) {
        TubairResult r;
        TUBAIR({.icoil = kC,
                .isweep = sweep,
                .it = it,
                .cp = 1.02,
                .tain = tain,
                .win = win,
                .c2 = c2,
                .c4 = c4,
                .h = 0.06,
                .c = 0.9,
                .e = e,
                .qsum = TUBERES.QREFT[it],
                .airmc = kAirm,
                .tai = kTai,
                .pair = kP},
               st, r);
        return r;
    }
};

TEST(RelaxationWeights, SinglePrecisionSchedule) {
    struct Case {
        int k;
        double s, f;
    };
    const float s20 = 1.0f - 0.047333333f * 19.0f;
    const Case cases[] = {
        {0, 1, 0},              // before the first sweep: no relaxation either
        {1, 1, 0},              // sweep 1 takes the sweep means fully
        {20, s20, 1.0f - s20},  // about 0.1007, as single precision has it
        {30, 0, 1},             // never negative: the old value stands
    };
    for (const Case& c : cases) {
        double s = -1, f = -1;
        RLXFAC(c.k, s, f);
        EXPECT_EQ(s, c.s) << "sweep " << c.k;
        EXPECT_EQ(f, c.f) << "sweep " << c.k;
    }
    double s = 0, f = 0;
    RLXFAC(20, s, f);
    EXPECT_NEAR(s, 0.1007, 5e-5);
    EXPECT_NE(s, 1.0 - 0.047333333 * 19);  // the double-precision value differs
}

TEST_F(AirSide, AirFlowCorrection) {
    const double g = 0.0021 - 0.00011;
    // Switch off: 1 whatever the layers and the air density.
    st.D[1] = st.D[2] = 0.25 * g;
    EXPECT_EQ(AFCOR(kC, st, 280.0, 90.0), 1.0);
    EXPECT_EQ(HXRES.AFCOR, 1.0);

    SIMSW.IAFADJ[kC] = 1;
    struct Case {
        double d1, d2, tai, pair, want;
    };
    const Case cases[] = {
        {0, 0, kTai, kP, 1.0},                               // sweep 1: clear fins
        {0.25 * g, 0, kTai, kP, 1.0},                        // one row still clear
        {0.25 * g, 0.4 * g, kTai, kP, std::pow(0.5, 1.33)},  // the wider gap counts
        {0.25 * g, 0.25 * g, kTai / 2, 2 * kP, std::pow(0.5, 1.33) * std::pow(4.0, 0.64)},
        {0, 0, kTai * 1.1, kP, std::pow(1 / 1.1, 0.64)},
        {0.6 * g, 0.6 * g, kTai, kP, 0.0},  // no free gap left anywhere: X is held at 0
    };
    for (const Case& c : cases) {
        st.D[1] = c.d1;
        st.D[2] = c.d2;
        const double a = AFCOR(kC, st, c.tai, c.pair);
        EXPECT_NEAR(a, c.want, 1e-12 * c.want) << c.d1 << " " << c.d2 << " " << c.tai;
        EXPECT_EQ(HXRES.AFCOR, a);
    }
    // No fin gap at all: no blockage term to divide by.
    COILDAT.FTHK[kC] = COILDAT.FPITCH[kC];
    EXPECT_EQ(AFCOR(kC, st, kTai, kP), 1.0);
}

// Sensible + latent is the refrigerant heat and the condensate is the humidity drop times the
// air flow, whatever the surface does.
TEST_F(AirSide, TubeBalanceConservesEnergyAndWater) {
    struct Case {
        const char* what;
        double q, tin, tout, win;
        bool wet;
    };
    const Case cases[] = {
        {"dry", 0.5, 278.15, 278.3, 0.004, false},
        {"fully wet", 0.5, 278.15, 278.3, 0.012, true},
        {"partly wet", 0.5, 275.0, 285.0, 0.0062, true},
        {"frosting", 0.5, 260.0, 260.5, 0.008, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        st.DTLAT[1] = 0.7;  // previous sweep's correction
        tube(1, c.q, c.tin, c.tout);
        balance(1, 300.0, c.win);
        const double wout = TUBERES.WAT[kC][2][1], tout = TUBERES.TAT[kC][2][1];
        EXPECT_NEAR(TUBERES.QSENT[1] + TUBERES.QLATT[1], c.q, 1e-12);
        EXPECT_NEAR(TUBERES.QTOTT[1], c.q, 1e-12);
        EXPECT_NEAR(TUBERES.IMBT[1], 0.0, 1e-9);
        EXPECT_NEAR(TUBERES.QLATT[1], st.HLAT * (c.win - wout) * 0.15, 1e-12);
        EXPECT_NEAR(TUBERES.QSENT[1], 1.02 * (300.0 - tout) * 0.15, 1e-12);
        EXPECT_NEAR(st.DTLAT[1], TUBERES.QLATT[1] / (1.02 * 0.15), 1e-12);
        if (c.wet) {
            EXPECT_LT(wout, c.win);
            EXPECT_GT(TUBERES.QLATT[1], 0.0);
        } else {
            // Dry: no water, all heat sensible, correction reset.
            EXPECT_EQ(wout, c.win);
            EXPECT_EQ(TUBERES.QLATT[1], 0.0);
            EXPECT_EQ(st.DTLAT[1], 0.0);
            EXPECT_NEAR(tout, 300.0 - 0.5 / (1.02 * 0.15), 1e-12);
        }
    }
    // The frosting tube's latent heat is the sublimation heat.
    EXPECT_GT(st.HLAT, 2800.0);
}

TEST_F(AirSide, SurfaceTemperaturesAndWetFraction) {
    // Surface 1 K above the refrigerant on both sides (Q / C4), wall 5/6 K (Q / C2).
    tube(1, 0.5, 275.0, 285.0);
    const double tsi = 276.0, tso = 286.0;
    const double wsi = wsat(tsi), wso = wsat(tso);
    // Dry: plain means.
    TubairResult b = balance(1, 300.0, 0.5 * wsi);
    EXPECT_DOUBLE_EQ(b.ts1, 0.5 * (tsi + tso));
    EXPECT_DOUBLE_EQ(b.ts2, 280.0 + 0.5 / 0.6);
    // Partly wet: the means over the wet share p measured from the air-inlet side.
    const double win = wsi + 0.25 * (wso - wsi);
    b = balance(1, 300.0, win);
    const double p = (win - wsi) / (wso - wsi);
    EXPECT_NEAR(b.ts1, tsi + 0.5 * p * (tso - tsi), 1e-9);
    EXPECT_NEAR(b.ts2, 275.0 + 0.5 / 0.6 + 0.5 * p * 10.0, 1e-9);
    // Fully wet: p = 1, the whole-tube means again.
    b = balance(1, 300.0, 1.2 * wso);
    EXPECT_NEAR(b.ts1, 0.5 * (tsi + tso), 1e-9);
    // The surface never rises above the air: a huge Q / C4 is limited by TAin and Td.
    tube(1, 0.5, 275.0, 285.0);
    b = balance(1, 300.0, 0.001, 0.8, 1, 0.6, 1e-6);
    EXPECT_NEAR(b.ts1, 0.5 * (300.0 + (300.0 - 0.5 / (1.02 * 0.15))), 1e-9);
}

TEST_F(AirSide, WetFinCases) {
    // Fin at the tube surface temperature (e = 1): the fin is no warmer, so all of it is wet
    // at the tube surface's saturation humidity.
    tube(1, 0.5, 278.15, 278.3);
    TubairResult b = balance(1, 300.0, 0.012, 1.0);
    const double ws1 = wsat(b.ts1);
    const double den = 1.02 * 0.9 * 0.15;  // h / (cp c) over the heat-capacity flow
    const double afin = (0.0268 - 0.00952) * kQuarterPiFinAnnulus * (0.00952 + 0.0268) * 2 * 0.5 / 0.0021;
    const double dwt = (0.012 - ws1) * (1 - std::exp(-0.0142 * 0.06 / den));
    const double dwf = (0.012 - ws1) * (1 - std::exp(-0.06 * afin / den));
    EXPECT_NEAR(TUBERES.WAT[kC][2][1], 0.012 - (dwt + dwf), 1e-15);

    // A partly wet tube whose wet-part surface is still above the air's dew point and whose
    // fin is warmer: neither tube nor fin takes water.
    tube(1, 0.5, 285.0, 275.0);
    const double win = wsat(276.0) + 0.065 * (wsat(286.0) - wsat(276.0));
    b = balance(1, 300.0, win);
    ASSERT_GT(wsat(b.ts1), win);
    EXPECT_EQ(TUBERES.WAT[kC][2][1], win);
    EXPECT_EQ(TUBERES.QLATT[1], 0.0);

    // A fin-less coil (DEQ = DO) gives finite results.
    COILDAT.DEQ[kC] = COILDAT.DO[kC];
    tube(1, 0.5, 278.15, 278.3);
    balance(1, 300.0, 0.012);
    EXPECT_TRUE(std::isfinite(TUBERES.WAT[kC][2][1]));
    EXPECT_LT(TUBERES.WAT[kC][2][1], 0.012);  // the bare tube still condenses
}

TEST_F(AirSide, TubeBalanceSpecialBookings) {
    // Latent heat from the mass transfer larger than Q: the air would warm; all latent.
    tube(1, 0.01, 270.0, 270.0);
    balance(1, 300.0, 0.015);
    EXPECT_EQ(TUBERES.TAT[kC][2][1], 300.0);
    EXPECT_EQ(TUBERES.QSENT[1], 0.0);
    EXPECT_EQ(TUBERES.QLATT[1], 0.01);
    EXPECT_EQ(TUBERES.QTOTT[1], 0.01);
    EXPECT_EQ(TUBERES.IMBT[1], 0.0);
    EXPECT_NEAR(TUBERES.WAT[kC][2][1], 0.015 - 0.01 / (0.15 * st.HLAT), 1e-15);

    // Negative Q: surfaces at the mean refrigerant temperature, booked the same way.
    tube(1, -0.02, 280.0, 282.0);
    TubairResult b = balance(1, 300.0, 0.004);
    EXPECT_EQ(b.ts1, 281.0);
    EXPECT_EQ(b.ts2, 281.0);
    EXPECT_EQ(TUBERES.TAT[kC][2][1], 300.0);
    EXPECT_EQ(TUBERES.QLATT[1], -0.02);

    // No air through the tube: nothing booked, the imbalance shows it, no infinities.
    TUBERES.IMBT[2] = 55;
    tube(2, 0.3, 280.0, 281.0, 0.0);
    b = balance(2, 300.0, 0.008);
    EXPECT_EQ(b.ts1, 280.5);
    EXPECT_EQ(TUBERES.TAT[kC][2][2], 300.0);
    EXPECT_EQ(TUBERES.WAT[kC][2][2], 0.008);
    EXPECT_EQ(TUBERES.QTOTT[2], 0.0);
    EXPECT_EQ(TUBERES.IMBT[2], -100.0);
    EXPECT_EQ(st.DTLAT[2], 0.0);

    // No heat at all: no imbalance, not the last sweep's figure.
    TUBERES.IMBT[3] = 55;
    tube(3, 0.0, 280.0, 280.0);
    balance(3, 300.0, 0.004);
    EXPECT_EQ(TUBERES.IMBT[3], 0.0);

    // Zero conductance sums keep the surfaces at the refrigerant and stay finite.
    tube(1, 0.5, 278.0, 278.0);
    b = balance(1, 300.0, 0.012, 0.8, 1, 0.0, 0.0);
    EXPECT_EQ(b.ts2, 278.0);
    EXPECT_TRUE(std::isfinite(TUBERES.WAT[kC][2][1]));
}

TEST_F(AirSide, UnbalancedLineFromSweepTwoInInteractiveBuild) {
    tube(1, 0.5, 280.0, 281.0, 0.0, 0.40);
    tube(2, 0.5, 278.15, 278.3);
    auto run = [&](int sweep, int it) {
        simtest::Console con;
        balance(it, 300.0, 0.008, 0.8, sweep);
        return con.out.str();
    };
    EXPECT_EQ(run(2, 1), " UNBALANCED;  2  1 0.25 0.40  0.0000000  0.5000000  0.5000000  0.0000000***********\n");
    EXPECT_EQ(run(1, 1), "");  // not in sweep 1
    EXPECT_EQ(run(3, 2), "");  // a balanced tube
    RUNCTL.IQUIET = 1;
    EXPECT_EQ(run(2, 1), "");  // not in the quiet build
}

TEST_F(AirSide, RowMeans) {
    // A tube boiling over its whole length, one boiling over a quarter of it, an unconnected
    // tube: the air means by air mass, the surface means by the boiling share of length.
    ROWMEAN(1, 0.010, 290.0, 276.0, 275.0, 1.0, 0.2, st);
    ROWMEAN(1, 0.008, 294.0, 280.0, 279.0, 0.25, 0.1, st);
    ROWMEAN(1, 0.009, 299.0, 500.0, 500.0, 0.0, 0.1, st);
    EXPECT_NEAR(TUBERES.WROW[2][1], (0.2 * 0.010 + 0.1 * 0.008 + 0.1 * 0.009) / 0.4, 1e-15);
    EXPECT_NEAR(st.TROW[2][1], (0.2 * 290.0 + 0.1 * 294.0 + 0.1 * 299.0) / 0.4, 1e-12);
    EXPECT_NEAR(st.TS1[1], (276.0 + 0.25 * 280.0) / 1.25, 1e-12);
    EXPECT_NEAR(st.TS2[1], (275.0 + 0.25 * 279.0) / 1.25, 1e-12);
    EXPECT_EQ(st.NTUB[1], 3);
    EXPECT_NEAR(st.MSUM[1], 0.4, 1e-15);
    // The surface mean moves continuously as the second tube's boiling share goes to 0.
    {
        AirrowArea a;
        ROWMEAN(1, 0.010, 290.0, 276.0, 275.0, 1.0, 0.2, a);
        ROWMEAN(1, 0.008, 294.0, 280.0, 279.0, 1e-9, 0.1, a);
        EXPECT_NEAR(a.TS1[1], 276.0, 1e-8);
    }
    // A new sweep restarts the air means; the surface means of a row none of whose tubes
    // boils in it keep the earlier sweep's value.
    ROWCLR(st);
    ROWMEAN(1, 0.007, 291.0, 999.0, 999.0, 0.0, 0.3, st);
    EXPECT_EQ(TUBERES.WROW[2][1], 0.007);
    EXPECT_EQ(st.TROW[2][1], 291.0);
    EXPECT_NEAR(st.TS1[1], (276.0 + 0.25 * 280.0) / 1.25, 1e-12);
    // Tubes without air (none to weight by) count alike.
    ROWCLR(st);
    ROWMEAN(2, 0.007, 291.0, 0.0, 0.0, 0.0, 0.0, st);
    ROWMEAN(2, 0.005, 293.0, 0.0, 0.0, 0.0, 0.0, st);
    EXPECT_NEAR(st.TROW[2][2], 292.0, 1e-12);
    EXPECT_NEAR(TUBERES.WROW[2][2], 0.006, 1e-15);
    // TUBAIR books its tube into its row, by its own air flow and boiling share.
    ROWCLR(st);
    tube(3, 0.5, 278.15, 278.3, 0.15, 1.0);
    TUBERES.F2PH[kC][3] = 0.5;
    const double ts1Before = st.TS1[2];
    const TubairResult b = balance(3, 300.0, 0.004);
    EXPECT_EQ(st.NTUB[2], 1);
    EXPECT_EQ(st.MSUM[2], 0.15);
    EXPECT_EQ(st.TROW[2][2], TUBERES.TAT[kC][2][3]);
    EXPECT_EQ(TUBERES.WROW[2][2], 0.004);
    EXPECT_NE(st.TS1[2], ts1Before);
    EXPECT_EQ(st.TS1[2], b.ts1);
}

class RowLayer : public AirSide {
protected:
    // Row 1 entered by air at 300 K, humidity win; its relaxed humidity wrow1.
    void row(double win, double wrow1, double ts1, double ts2) {
        TUBERES.WROW[1][0] = win;
        st.TROW[1][0] = 300.0;
        st.TROW[1][1] = 292.0;
        st.TROW[2][1] = 291.0;
        TUBERES.WROW[1][1] = wrow1;
        st.TS1[1] = ts1;
        st.TS2[1] = ts2;
        st.HL[1] = 1.0e10;
        st.CW[1] = 0.4;
        st.D[1] = 1e-5;
    }
    void layer(int sweep = 1, double airmc = kAirm) {
        double s = 0, f = 0;
        RLXFAC(sweep, s, f);
        ROWLYR(kC, sweep, 1, s, f, airmc, kTai, kP, st);
    }
    void expectNoLayer(double wrow1) {
        EXPECT_EQ(st.HL[1], 1.0e30);
        EXPECT_EQ(st.CW[1], 0.0);
        EXPECT_EQ(st.D[1], 0.0);
        EXPECT_EQ(TUBERES.WROW[1][1], wrow1);
        EXPECT_EQ(st.TROW[2][1], 0.0);
    }
};

TEST_F(RowLayer, RowsWithoutLayer) {
    // No tube of the row left two-phase: the air passes without losing water.
    row(0.010, 0.008, 0.0, 0.0);
    layer();
    expectNoLayer(0.010);
    // Surface above the dew point: dry, the relaxed humidity stands.
    row(0.010, 0.009, 290.0, 289.0);
    layer();
    expectNoLayer(0.009);
    EXPECT_GT(st.HLAT, 2400.0);  // the layer properties were still evaluated
    // The air would gain water in the row: it leaves as it entered.
    row(0.010, 0.011, 280.0, 279.0);
    layer();
    expectNoLayer(0.010);
}

TEST_F(RowLayer, CondensateFilm) {
    row(0.010, 0.008, 280.0, 279.0);
    layer();
    double rho = 0, k = 0, mu = 0, L = 0, cpw = 0;
    const double v = LAYVEL(kC, 1e-5, kAirm, kTai, kP);
    WATPRP(280.0, 279.0, v, 0.010, rho, k, mu, L, cpw);
    const double d = st.D[1];
    // The deposit is the dry air's water: the flow is moist air at the inlet humidity.
    EXPECT_NEAR(d, 1.082 * std::cbrt(0.002 * kAirm / 1.010 / (0.246 / 0.0254) * mu / (rho * rho) / 9.81), 1e-12 * d);
    EXPECT_NEAR(st.HL[1], k / d, 1e-9 * st.HL[1]);
    EXPECT_NEAR(st.CW[1], (0.010 - wsat(280.0)) * L / (airCp(292.0, 0.010) * 0.85 * 20.0), 1e-12);
    EXPECT_EQ(TUBERES.WROW[1][1], 0.008);  // the relaxed humidity stands
    EXPECT_EQ(st.HLAT, L);
    // The film grows with the cube root of the deposit.
    row(0.010, 0.006, 280.0, 279.0);
    layer();
    EXPECT_NEAR(st.D[1] / d, std::cbrt(2.0), 1e-12);
}

TEST_F(RowLayer, FrostLayer) {
    row(0.004, 0.00399, 265.0, 264.0);
    layer();
    const double d = st.D[1];
    double rho = 0, k = 0, mu = 0, L = 0, cpw = 0;
    WATPRP(265.0, 264.0, LAYVEL(kC, 1e-5, kAirm, kTai, kP), 0.004, rho, k, mu, L, cpw);
    EXPECT_NEAR(d, 0.00001 * kAirm / 1.004 * 600 / (rho * 0.246 * 2), 1e-9 * d);  // 600 s of deposit
    EXPECT_GT(L, 2800.0);
    // At or above 0.4 of the fin gap the layer becomes 0.32 of it.
    const double gap = 0.0021 - 0.00011;
    row(0.004, 0.001, 265.0, 264.0);
    layer();
    EXPECT_DOUBLE_EQ(st.D[1], 0.32 * gap);
    EXPECT_LT(st.D[1], 0.4 * gap);
}

TEST_F(RowLayer, SurfaceRelaxationAndGuards) {
    // Sweep 1 takes the row's surface means; later sweeps relax towards them.
    row(0.010, 0.008, 280.0, 279.0);
    layer(1);
    EXPECT_EQ(st.TS1P[1], 280.0);
    EXPECT_EQ(st.TS2P[1], 279.0);
    st.TS1[1] = 284.0;
    st.TS2[1] = 283.0;
    layer(5);
    double s = 0, f = 0;
    RLXFAC(5, s, f);
    EXPECT_EQ(st.TS1P[1], f * 280.0 + s * 284.0);
    EXPECT_EQ(st.TS2P[1], f * 279.0 + s * 283.0);

    // Air entering at the surface temperature: no wet factor instead of a division by 0.
    row(0.010, 0.008, 280.0, 279.0);
    st.TROW[1][0] = 280.0;
    layer();
    EXPECT_EQ(st.CW[1], 0.0);
    // No deposit (the row's humidity drop is 0): no layer instead of an infinite conductance.
    row(0.010, 0.010, 280.0, 279.0);
    layer();
    EXPECT_EQ(st.D[1], 0.0);
    EXPECT_EQ(st.HL[1], 1.0e30);
    EXPECT_GT(st.CW[1], 0.0);
}

TEST_F(AirSide, UpdateBetweenSweeps) {
    // Face air, row 1 with a dry warm surface, row 2 without surface temperatures.
    TUBERES.WROW[1][0] = 0.008;
    st.TROW[1][0] = 300.0;
    TUBERES.WROW[1][1] = 0.0078;
    TUBERES.WROW[2][1] = 0.0070;
    st.TROW[1][1] = 296.0;
    st.TROW[2][1] = 294.0;
    st.TS1[1] = 296.0;
    st.TS2[1] = 295.0;
    TUBERES.WROW[1][2] = 0.0075;
    TUBERES.WROW[2][2] = 0.0065;
    st.TROW[1][2] = 293.0;
    st.TROW[2][2] = 291.0;
    // Leaving air of the front tubes, present inlet air of the deeper tubes.
    auto& tat = TUBERES.TAT[kC];
    auto& wat = TUBERES.WAT[kC];
    tat[2][1] = 294.0;
    wat[2][1] = 0.0075;
    tat[2][2] = 290.0;
    wat[2][2] = 0.0070;
    tat[1][3] = tat[1][4] = 297.0;
    wat[1][3] = wat[1][4] = 0.0079;

    const double airmc = 0.9 * kAirm;
    AIRUPD(kC, 1, airmc, kTai, kP, st);
    // Sweep 1 takes the means fully; the means are cleared for the next sweep.
    EXPECT_EQ(TUBERES.WROW[1][1], 0.0070);
    EXPECT_EQ(st.TROW[1][1], 294.0);
    EXPECT_EQ(TUBERES.WROW[1][2], 0.0070);  // no surface: the air leaves row 2 as it entered
    EXPECT_EQ(st.TROW[1][2], 291.0);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(TUBERES.WROW[2][r], 0.0);
        EXPECT_EQ(st.TROW[2][r], 0.0);
        EXPECT_EQ(st.HL[r], 1.0e30);
    }
    // Row 1 tubes: the face air; deeper tubes: the air behind the tubes in front.
    for (int t = 1; t <= 2; ++t) {
        EXPECT_EQ(tat[1][t], kTai);
        EXPECT_EQ(wat[1][t], 0.008);
        EXPECT_EQ(TUBERES.MAIRT[t], airmc * 0.5);
    }
    EXPECT_EQ(tat[1][3], 294.0);
    EXPECT_EQ(wat[1][3], 0.0075);
    EXPECT_EQ(TUBERES.MAIRT[3], airmc * 0.5);
    // Two streams: each front tube's air is shared out in proportion to the weights naming
    // it, so tube 4 takes a third of tube 1's air and all of tube 2's.
    EXPECT_NEAR(TUBERES.MAIRT[4], airmc * 0.5, 1e-12);
    EXPECT_NEAR(tat[1][4], (294.0 / 3 + 290.0) / (4.0 / 3), 0.05);
    EXPECT_NEAR(wat[1][4], (0.0075 / 3 + 0.0070) / (4.0 / 3), 1e-6);

    // A later sweep blends old and new by the step the coil model set; one stream that is not
    // the tube's whole share keeps the tube's air flow.
    st.STEP = 0.5;
    const double s = st.STEP, f = 1 - s;
    AIRDIST.IUPB[kC][4] = 0;
    AIRDIST.WUPA[kC][4] = 0.6;
    TUBERES.MAIRT[4] = 0.123;
    TUBERES.WROW[2][1] = 0.0060;
    st.TROW[2][1] = 290.0;
    const double t4 = tat[1][4], w4 = wat[1][4], t3 = tat[1][3];
    AIRUPD(kC, 6, airmc, kTai, kP, st);
    EXPECT_EQ(TUBERES.WROW[1][1], f * 0.0070 + s * 0.0060);
    EXPECT_EQ(st.TROW[1][1], s * 290.0 + f * 294.0);
    EXPECT_EQ(tat[1][3], f * t3 + s * 294.0);
    EXPECT_EQ(tat[1][4], f * t4 + s * 294.0);
    EXPECT_EQ(wat[1][4], f * w4 + s * 0.0075);
    EXPECT_EQ(TUBERES.MAIRT[4], 0.123);
}

}  // namespace
