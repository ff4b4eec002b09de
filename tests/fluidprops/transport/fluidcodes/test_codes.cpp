// The fluid-specific viscosity and conductivity correlations by fluid code: dilute values
// against the published forms, continuity where two forms meet, code matching and errors.
#include <cmath>

#include <gtest/gtest.h>

#include "transport/etahc.h"
#include "transport/etapure.h"
#include "transport/tcxhc.h"

#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

class FluidCodes : public TrnTest {
protected:
    void SetUp() override {
        TrnTest::SetUp();
        ASSERT_LE(loadPureFluid("HYDROGEN"), 0);
    }
    double eta(const char* code, double t, double d, double m = 0) {
        ETACOEF.s[1].etahccode = code;
        if (m > 0) FLUIDK.wmas[1] = m;
        int ec = 0;
        std::string em;
        const double v = ETA0HC(1, t, d, ec, em);
        EXPECT_EQ(ec, 0) << code;
        return v;
    }
    double tcx(const char* code, double t, double d) {
        TCXCOEF.s[1].tcxhccode = code;
        int ec = 0;
        std::string em;
        const double v = TCX0HC(1, t, d, ec, em);
        EXPECT_EQ(ec, 0) << code;
        return v;
    }
};

double neufeldLike(double ts) {  // the reduced collision integral of the neon form
    return 17.67484 - 2.78751 * std::log10(ts) + 311498.7 / std::pow(ts, 2) - 48826500 / std::pow(ts, 3) +
           3938774000 / std::pow(ts, 4) - 165462900000 / std::pow(ts, 5) + 2865610000000 / std::pow(ts, 6);
}

// Dilute gas (D = 0) of each complete form against its formula, and against the known gas
// viscosity at 300 K to a few per cent.
TEST_F(FluidCodes, DiluteValues) {
    struct Row {
        const char* code;
        double m, t, formula, known;  // g/mol, K, µPa s, µPa s (0: none)
    };
    const double t = 300;
    const double h2 = 0.021357 * std::sqrt(2.01588 * t) /
                      (0.297 * 0.297 *
                       std::exp(0.20963 - 0.455274 * std::log(t / 30.41) + 0.143602 * std::pow(std::log(t / 30.41), 2) -
                                0.0335325 * std::pow(std::log(t / 30.41), 3) +
                                0.00276981 * std::pow(std::log(t / 30.41), 4)));
    const double he4 = 196.0 * std::pow(t, 0.71938) * std::exp(12.451 / t - 295.67 / (t * t) - 4.1249) / 10;
    const double c = std::cbrt(t);
    const double co2 = 1000 * 1.0055 * std::sqrt(t) /
                       (1749.35489318835 - 369.069300007128 * std::pow(t, 1.0 / 6) +
                        5423856.34887691 * std::exp(-2.21283852168356 * c) +
                        (-269503.247933569 + 73145.021531826 * c) * std::exp(-c) + 5.34368649509278 * std::sqrt(t));
    const double tau = t / 318.7;
    double ety = 0;
    const double g[9] = {-3509822.5018, 2500840.6184, -583655.40744, 4554.9146583, 22881.683403,
                         -4731.8682077, 450.22249258, -21.490688088, 0.41649263233};
    for (int i = 0; i < 9; ++i) ety += g[i] * std::pow(t, (i - 3) / 3.0);
    for (const Row& r :
         {Row{"H2A", 2.01588, t, h2, 8.9}, Row{"D2 ", 4.0282, t, h2 * std::sqrt(2.0), 12.6},
          Row{"T2 ", 6.03, t, h2 * std::sqrt(3.0), 0}, Row{"HE ", 4.002602, t, he4, 19.9},
          Row{"HE3", 3.016, t, he4 * 0.8660254037844386, 0},
          Row{"NEO", 20.179, t, 266.93 * std::sqrt(20.179 * t) / (0.68321 * neufeldLike(t / 0.29944)) / 100, 31.7},
          Row{"CO2", 44.0098, t, co2, 15.0}, Row{"ETY", 28.054, t, ety / 10, 10.3},
          Row{"SF6", 146.0554, t, 0.486 + 17.075 * tau - 1.3976 * tau * tau, 15.2}}) {
        const double v = eta(r.code, r.t, 0, r.m);
        EXPECT_NEAR(v / r.formula, 1, 1e-11) << r.code;  // ETY sums large terms
        if (r.known > 0) {
            EXPECT_NEAR(v / r.known, 1, 0.03) << r.code;
        }
    }
    // Methanol vapour: the kinetic-theory limit, about 13.2 µPa s at 400 K.
    EXPECT_NEAR(eta("MEO", 400, 0, 32.04216) / 13.2, 1, 0.04);
    // Helium below 100 K: the low-temperature dilute form alone.
    EXPECT_NEAR(eta("HE ", 20, 0, 4.002602), 3.6, 0.2);
}

TEST_F(FluidCodes, HeliumContinuity) {
    for (double d : {0.0, 5.0}) {
        for (double tj : {100.0, 110.0, 300.0}) {
            const double lo = eta("HE ", tj - 1e-9, d, 4.002602), hi = eta("HE ", tj + 1e-9, d, 4.002602);
            EXPECT_NEAR(lo / hi, 1, 1e-8) << tj << " K, " << d << " mol/L";
        }
        // Between 100 and 110 K the dilute part runs linearly between its two forms.
        const double a = eta("HE ", 100, 0), b = eta("HE ", 110, 0), mid = eta("HE ", 105, 0);
        EXPECT_GT(b, a);
        EXPECT_GT(mid, a);
        EXPECT_LT(mid, b);
    }
}

TEST_F(FluidCodes, ResidualAndDensityForms) {
    // The second hydrogen form at D > 0 adds its initial-density and residual terms; the
    // deuterium form its larger residual factor.
    const double h = eta("H2A", 50, 30) - eta("H2A", 50, 0);
    EXPECT_GT(h, 0);
    EXPECT_GT(eta("D2 ", 50, 30) - eta("D2 ", 50, 0), h);
    // The helium density series is cut at an exponent of 100.
    EXPECT_TRUE(std::isfinite(eta("HE ", 50, 1000, 4.002602)));
    // T <= 0 or D < 0: 0 without an error.
    EXPECT_EQ(eta("SF6", 0, 1), 0);
    EXPECT_EQ(eta("SF6", 300, -1), 0);

    // Trifluoromethane above its close-packed density: the free-volume term is 0 for a
    // non-integral exponent.
    EtaModel& m = ETACOEF.s[1];
    MODCODES.etaci[1] = "CI0";
    m.ndgci = 1, m.etasigma = 0.4, m.etaeps = 200, m.etatred = 1, m.etavred = 1;
    m.etacoef[1] = 0.1, m.etatexp[1] = 0.5;
    m.etacoef[2] = 20, m.etacoef[3] = 1.5, m.etacoef[4] = 0, m.etacoef[5] = 0, m.etacoef[6] = 0;
    m.etatredr = 300, m.etadredr = 7.5;
    EXPECT_EQ(eta("R23", 300, 25), 0);
    EXPECT_GT(eta("R23", 300, 5), 0);
}

TEST_F(FluidCodes, CodeMatchingAndErrors) {
    EXPECT_NEAR(eta("HE3", 50, 3) / eta("HE ", 50, 3), 0.8660254037844386, 1e-15);
    for (const char* code : {"   ", "HE4", "H2X", "h2o"}) {
        ETACOEF.s[1].etahccode = code;
        TCXCOEF.s[1].tcxhccode = code;
        int ec = 0;
        std::string em;
        EXPECT_EQ(ETA0HC(1, 300, 1, ec, em), 0);
        EXPECT_EQ(ec, 502) << code;
        EXPECT_EQ(trimmed(em), trimmed(std::string("[ETA0HC error 502] Unknown model specified: ") + code));
        EXPECT_EQ(TCX0HC(1, 300, 1, ec, em), 0);
        EXPECT_EQ(ec, 502) << code;
        EXPECT_EQ(trimmed(em), trimmed(std::string("[TCX0HC error 502] Unknown model specified: ") + code));
    }
    // The driver's parts reach the correlation through the "VS0" and "TC0" model codes.
    MODCODES.eta[1] = "VS0";
    ETACOEF.s[1].etahccode = "H2A";
    double e0 = 0, er = 0;
    int ec = 0;
    std::string em;
    ETAK0(1, 50, e0, ec, em);
    ETAKR(1, 50, 30, er, ec, em);
    EXPECT_NEAR(e0 + er, eta("H2A", 50, 30), 1e-12);
}

// The hydrogen conductivity with a block of plain coefficients: a smooth dilute sum and the
// dense excess switched on.
void hydrogenBlock(double para) {
    TcxModel& m = TCXCOEF.s[1];
    m = TcxModel{};
    const double c[19] = {0, 0, 0, 0, 0.05, 0.02, 0, 0, 0, 0, para, -1.0, 0.1, 0.5, 0, 0, 0, 0, 35};
    for (int i = 1; i <= 18; ++i) m.tcxn[i] = c[i];
}

TEST_F(FluidCodes, HydrogenConductivityBlend) {
    hydrogenBlock(0.25);
    // Continuous at 70 K (low form alone below), 80 K (the dense excess switches form) and
    // 90 K (high form alone above), in the dilute gas and at a liquid-like density.
    for (double d : {0.0, 0.5}) {
        for (double tj : {70.0, 90.0}) {
            const double lo = tcx("H2 ", tj - 1e-7, d), hi = tcx("H2 ", tj + 1e-7, d);
            EXPECT_NEAR(lo / hi, 1, 1e-6) << tj << " K, " << d << " mol/L";
        }
    }
    // At 410 K the end formula meets the last table node; c10 = 1 selects the normal column.
    EXPECT_NEAR(tcx("H2 ", 410 - 1e-9, 0) / tcx("H2 ", 410, 0), 1, 1e-6);
    const double para = tcx("H2 ", 300, 0);
    hydrogenBlock(1.0);
    // 300 K is a table node: P = 0.1870, N = 0.1935 (single precision).
    const double p = 0.1870f, nv = 0.1935f, scale = 7.0588e-5 * 300 + 0.971516;
    EXPECT_NEAR(para, p * scale, 1e-15);
    EXPECT_NEAR(tcx("H2 ", 300, 0), (nv - p) + p * scale, 1e-15);

    // Deuterium: the factor never exceeds 0.92 and falls off above the critical temperature.
    for (double d : {0.0, 5.0, 20.0, 60.0})
        for (double t : {20.0, 33.0, 40.0, 300.0}) {
            const double f = tcx("D2 ", t, d) / TCXH2(1, t, d);
            EXPECT_LE(f, 0.92) << t << " " << d;
            EXPECT_GE(f, 0.7071067811865475 - 1e-15);
        }
    EXPECT_NEAR(tcx("T2 ", 300, 0) * 1.7320508075688772, tcx("H2 ", 300, 0), 1e-15);
}

TEST_F(FluidCodes, OtherConductivityForms) {
    // Ethylene at D = 0: the dilute sum alone, about 20.5 mW/(m K) at 300 K.
    const double g[9] = {-290342.3528,  468062.4952,  -189547.83215, -4826.2235392, 22434.09372,
                         -6620.6354818, 899.37717078, -60.559143718, 1.6370306422};
    double l0 = 0;
    for (int i = 0; i < 9; ++i) l0 += g[i] * std::pow(300.0, (i - 3) / 3.0);
    FLUIDK.wmas[1] = 28.054;
    EXPECT_NEAR(tcx("ETY", 300, 0) / (l0 / 1000), 1, 1e-11);
    EXPECT_NEAR(tcx("ETY", 300, 0), 0.0205, 0.001);
    // Trifluoromethane: evaluated up to 1000 K, 0 above.
    TcxModel& m = TCXCOEF.s[1];
    m = TcxModel{};
    m.tcxtb = 300, m.tcxdb = 7.5;
    m.tcxn[1] = 20, m.tcxn[2] = -8, m.tcxn[3] = 0.06, m.tcxn[4] = 1.5;
    EXPECT_NEAR(tcx("R23", 1000, 0), (-8 + 0.06 * 1000) / 1000, 1e-15);
    EXPECT_EQ(tcx("R23", 1000.000001, 0), 0);
    // Heavy water at D = 0 keeps its dilute sum and its critical term at Dr = 0.
    m = TcxModel{};
    m.tcxtb = 643.847, m.tcxdb = 17.87, m.tcxlb = 1;
    m.ntcx0n = 1, m.tcxn[1] = 0.01, m.tcxt[1] = 1;
    m.tcxn[2 + 1] = 0.001;  // A1: vanishes at D = 0 with 1 - exp(A0 Dr)
    m.tcxn[2 + 2] = 0.002;  // A2: the critical amplitude
    m.tcxn[2 + 10] = 0.5;   // A10: the liquid term, 0 at D = 0
    const double tr = 700 / 643.847, tau = tr / (1.1 + std::fabs(tr - 1.1)) - 1;
    const double ff = 1.0 + 0;  // F = exp(A6 (0 - 1)^2) + A7 ... with A6 = A7 = 0
    const double lc = 0.002 * ff * (1 + ff * ff * (3.5 * ff / (1 + std::exp(100 * tau + 15))));
    EXPECT_NEAR(tcx("D2O", 700, 0), 0.01 * tr + lc, 1e-15);
}

TEST_F(FluidCodes, HeliumConductivityBlock) {
    TcxModel& m = TCXCOEF.s[1];
    m = TcxModel{};
    m.tcxtb = 10, m.tcxdb = 10, m.tcxlb = 1;
    m.ntcx0n = 2, m.ntcxbn = 2;
    m.tcxn[1] = 0.01, m.tcxt[1] = 0.7;  // L0 = 0.01 Tr^0.7 exp(0.1 / Tr)
    m.tcxn[2] = 0.1, m.tcxt[2] = -1;
    m.tcxn[3] = 0.002, m.tcxt[3] = 0, m.tcxd[3] = 1, m.tcxl[3] = 0;
    m.tcxn[4] = 0.001, m.tcxt[4] = 1, m.tcxd[4] = 2, m.tcxl[4] = 1;
    const double tr = 30.0 / 10;
    EXPECT_NEAR(tcx("HE ", 30, 0), 0.01 * std::pow(tr, 0.7) * std::exp(0.1 / tr), 1e-15);
    const double dr = 0.5, tau = std::cbrt(tr);
    EXPECT_NEAR(tcx("HE ", 30, 5) - tcx("HE ", 30, 0), 0.002 * dr + 0.001 * tau * dr * dr * std::log(dr), 1e-15);
    EXPECT_NEAR(tcx("HE3", 30, 5) * 0.8660254037844386, tcx("HE ", 30, 5), 1e-15);
}

}  // namespace
}  // namespace veltrix::testing
