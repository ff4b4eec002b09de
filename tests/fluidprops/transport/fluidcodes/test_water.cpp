// Water transport from the bundled file: the check tables of the 2008 viscosity and 2011
// conductivity formulations through the transport driver, the 1985 viscosity form with its
// enhancement window, and the limits of the 2008 enhancement.
#include <cmath>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "transport/etahc.h"
#include "transport/etapure.h"
#include "transport/tcxhc.h"

#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

constexpr double kM = 18.015268;  // g/mol

class Water : public TrnTest {
protected:
    void SetUp() override {
        TrnTest::SetUp();
        ASSERT_LE(loadPureFluid("WATER"), 0);
    }
    // Viscosity and conductivity through the driver at T and a mass density in kg/m3.
    void driver(double t, double rho, double& eta, double& tcx) {
        const PureX x;
        int ec = 0;
        std::string em;
        TRNPRP(t, rho / kM, x.x, eta, tcx, ec, em);
        EXPECT_LE(ec, 0) << t << " " << rho << " " << em;
    }
};

struct Point {
    double t, rho, value;
};

TEST_F(Water, ViscosityCheckTables2008) {
    // Away from the critical point (enhancement factor 1 in the release's table) and at
    // 647.35 K, where the enhancement is in force.
    for (const Point& p :
         {Point{298.15, 998, 889.735100}, Point{298.15, 1200, 1437.649467}, Point{373.15, 1000, 307.883622},
          Point{433.15, 1, 14.538324}, Point{433.15, 1000, 217.685358}, Point{873.15, 1, 32.619287},
          Point{873.15, 100, 35.802262}, Point{873.15, 600, 77.430195}, Point{1173.15, 1, 44.217245},
          Point{1173.15, 100, 47.640433}, Point{1173.15, 400, 64.154608}, Point{647.35, 122, 25.520677},
          Point{647.35, 222, 31.337589}, Point{647.35, 272, 36.228143}, Point{647.35, 322, 42.961579},
          Point{647.35, 372, 45.688204}, Point{647.35, 422, 49.436256}}) {
        double eta = 0, tcx = 0;
        driver(p.t, p.rho, eta, tcx);
        EXPECT_NEAR(eta, p.value, 6e-7) << p.t << " K " << p.rho << " kg/m3";  // six decimals
    }
}

TEST_F(Water, ConductivityCheckTables2011) {
    for (const Point& p : {Point{298.15, 0, 18.4341883}, Point{298.15, 998, 607.712868},
                           Point{298.15, 1200, 799.038144}, Point{873.15, 0, 79.1034659}}) {
        int ec = 0;
        std::string em;
        EXPECT_NEAR(TCX0HC(1, p.t, p.rho / kM, ec, em) * 1000, p.value, 6e-7) << p.t << " " << p.rho;
    }
    // Near the critical point the formulation's own enhancement (the crossover block) adds in.
    for (const Point& p :
         {Point{647.35, 1, 51.9298924}, Point{647.35, 122, 130.922885}, Point{647.35, 222, 367.787459},
          Point{647.35, 272, 757.959776}, Point{647.35, 322, 1443.75556}, Point{647.35, 372, 650.319402},
          Point{647.35, 422, 448.883487}, Point{647.35, 750, 600.961346}}) {
        double eta = 0, tcx = 0;
        driver(p.t, p.rho, eta, tcx);
        EXPECT_NEAR(tcx * 1000 / p.value, 1, 1e-6) << p.t << " K " << p.rho << " kg/m3";
    }
}

TEST_F(Water, ZeroDensityAndEnhancementLimits) {
    const EtaModel& m = ETACOEF.s[1];
    double s0 = 0;
    for (int i = 1; i <= m.nrpoly; ++i) s0 += m.etacoef[i] / std::pow(500 / 647.096, m.etatexp[i]);
    EXPECT_DOUBLE_EQ(ETAH2O(1, 500, 0), std::sqrt(500 / 647.096) / s0 * 100);
    // Above 1.5 Tc the 2008 enhancement is 1, and no enhancement code means 1 everywhere.
    const double hot = ETAH2O(1, 1000, 10), near = ETAH2O(1, 647.35, 322 / kM);
    ETACOEF.s[1].etacrcode = "NUL";
    EXPECT_EQ(ETAH2O(1, 1000, 10), hot);
    EXPECT_GT(near / ETAH2O(1, 647.35, 322 / kM), 1.05);
    EXPECT_EQ(ETAH2O(1, -1, 10), 0);
    EXPECT_EQ(ETAH2O(1, 300, -1), 0);
}

// The 1985 formulation written into the viscosity block: its values agree with the 2008
// check table to the older formulation's accuracy, and its enhancement acts only inside its
// window and above its threshold.
TEST_F(Water, Formulation1985) {
    EtaModel& m = ETACOEF.s[1];
    m = EtaModel{};
    m.etatredr = 647.27;
    m.etadredr = 317.763 / kM;
    m.etavredr = 55.071;
    const double h0[4] = {1.0, 0.978197, 0.579829, -0.202354};
    const double h1[6][7] = {{0.5132047, 0.2151778, -0.2818107, 0.1778064, -0.0417661, 0, 0},
                             {0.3205656, 0.7317883, -1.070786, 0.4605040, 0, -0.01578386, 0},
                             {0, 1.241044, -1.263184, 0.2340379, 0, 0, 0},
                             {0, 1.476783, 0, -0.4924179, 0.1600435, 0, -0.003629481},
                             {-0.7782567, 0, 0, 0, 0, 0, 0},
                             {0.1885447, 0, 0, 0, 0, 0, 0}};
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        m.etacoef[++n] = h0[i];
        m.etatexp[n] = i;
    }
    m.nrpoly = 4;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 7; ++j) {
            if (h1[i][j] == 0) continue;
            m.etacoef[++n] = h1[i][j];
            m.etatexp[n] = i;
            m.etadexp[n] = j;
            ++m.nrsum;
        }
    m.etacoef[++n] = 22115;                                               // P* [kPa]
    m.etacoef[++n] = 0.922, m.etatexp[n] = 0.0263, m.etadexp[n] = 21.93;  // a, b, chi0
    m.nrnum = 2;
    m.etacrcode = "I85";
    for (const Point& p : {Point{298.15, 998, 889.735100}, Point{373.15, 1000, 307.883622}, Point{433.15, 1, 14.538324},
                           Point{873.15, 1, 32.619287}})
        EXPECT_NEAR(ETAH2O(1, p.t, p.rho / kM) / p.value, 1, 3e-3) << p.t << " " << p.rho;

    // 647.35 K on the critical isochore lies inside the window; the window bounds are strict.
    const double d = 317.763 / kM;
    const double inside = ETAH2O(1, 647.35, d);
    m.etacrcode = "NUL";
    const double plain = ETAH2O(1, 647.35, d);
    EXPECT_GT(inside / plain, 1.05);
    m.etacrcode = "I85";
    EXPECT_EQ(ETAH2O(1, 0.997 * 647.27, d), [&] {
        m.etacrcode = "NUL";
        const double v = ETAH2O(1, 0.997 * 647.27, d);
        m.etacrcode = "I85";
        return v;
    }());
    // A threshold above the state's compressibility switches the enhancement off.
    m.etadexp[n] = 1e12;
    EXPECT_EQ(ETAH2O(1, 647.35, d), plain);
}

}  // namespace
}  // namespace veltrix::testing
