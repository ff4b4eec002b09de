// The result file the front end draws on the coil: capacities, tube records and their order.
#include <cstdlib>

#include "areas/circdat.h"

#include "io/writers.h"

#include "simulator/io/results/results_fixture.h"
#include "simulator/r134a_table.h"

namespace {

using restest::capture;

// Three tubes in one row: 1 feeds 2, tube 3 is unconnected. Two slabs, 50 W fan.
class ResultFile : public restest::Areas {
protected:
    void SetUp() override {
        Areas::SetUp();
        auto& c = frimo::COILDAT;
        c.NTOT[1] = 3;
        c.NSLAB[1] = 2;
        c.FANPW[1] = 50.0;
        c.ICIRC[1][1] = 0;
        c.ICIRC[1][2] = 1;
        c.ICIRC[1][3] = 999;
        frimo::CIRCDAT.FRAC[1][1] = frimo::CIRCDAT.FRAC[1][2] = 1.0;

        auto& h = frimo::HXRES;
        h.QSENS = 1.2;
        h.QLAT = 0.3;
        h.T2 = 278.15;
        h.Tsup = 3.0;

        auto& r = frimo::TUBERES;
        auto tube = [&](int t, double tin, double tout, double xin, double xout, double pin, double pout, double hin,
                        double q) {
            r.TRT[1][1][t] = tin;
            r.TRT[1][2][t] = tout;
            r.XRT[1][1][t] = xin;
            r.XRT[1][2][t] = xout;
            r.PRT[1][1][t] = pin;
            r.PRT[1][2][t] = pout;
            r.HT[1][t] = hin;
            r.HT[2][t] = -1.0;  // the outlet enthalpy is not printed
            r.QREFT[t] = q;
        };
        tube(1, 268.15, 270.15, 0.3, 0.6, 250.0, 245.5, 250.0, 0.75);
        tube(2, 270.15, 281.65, 0.6, 1.0, 245.5, 241.0, 400.0, 0.5);
        // Unconnected: its pressure overflows F7.1 and the drop F6.2.
        tube(3, 0.0, 0.0, 0.0, 0.0, 100000.0, 0.0, 0.0, 0.0);
        for (int t = 1; t <= 3; ++t) {
            r.TAT[1][1][t] = 300.15 - t;
            r.TAT[1][2][t] = 296.15 - t;
        }
        r.RTUB[1][1] = 1.25;
        r.RTUB[4][1] = 1.5;
        r.RTUB[5][1] = 2.25;
    }
};

// The entropy column: kJ/(kg K) at the outlet pressure and inlet enthalpy, taken here from the
// library's flash; an unconnected tube repeats the tube before it.
double entropyOf(int t) {
    const double wm = frimo::tabletest::kWm;
    const auto& r = frimo::TUBERES;
    return frimo::tabletest::phflash(r.PRT[1][2][t], wm * r.HT[1][t]).s / wm;
}

TEST_F(ResultFile, RecordsAndOrder) {
    if (!frimo::tabletest::buildR134aTable()) GTEST_SKIP() << "R134A fluid file not available";
    const std::vector<std::string> f = capture([](recio::OutFile& u) { frimo::WRRES(u, 1, 0.01); });
    ASSERT_EQ(f.size(), 18u);
    EXPECT_EQ(f[0], " CAPACITY;TOTAL,SENSIBLE,LATENT;Mref,T2sat,Tsup (kW,kW,kW,kg/h,C,C)");
    // sensible 1.2 x 2 - 0.05, latent 0.3 x 2, 3600 x 0.01 x 2 kg/h, 5 C - 3 K.
    EXPECT_EQ(f[1], "      2.950000  2.350000  0.600000    72.0000    2.00    3.00");
    EXPECT_EQ(f[2], "");
    EXPECT_EQ(f[3], "  REFRIGERANT SIDE DATA");
    // The entropy field (columns 54-60) is checked against the library below.
    auto withoutEntropy = [&](const std::string& r) { return r.substr(0, 53) + "|" + r.substr(60); };
    EXPECT_EQ(withoutEntropy(f[4]), "    1  -5.0  -3.0 0.30 0.60  250.0  4.50  250.0 0.750|  0.500");
    EXPECT_EQ(withoutEntropy(f[5]), "    2  -3.0   8.5 0.60 1.00  245.5  4.50  400.0 0.500|  0.500");
    EXPECT_EQ(withoutEntropy(f[6]), "    3-273.1-273.1 0.00 0.00*************    0.0 0.000|  0.000");
    const double s1 = std::atof(f[4].substr(53, 7).c_str()), s2 = std::atof(f[5].substr(53, 7).c_str());
    EXPECT_NEAR(s1, entropyOf(1), 2e-3);
    EXPECT_NEAR(s2, entropyOf(2), 2e-3);
    EXPECT_EQ(f[6].substr(53, 7), f[5].substr(53, 7));
    EXPECT_EQ(f[7], "");
    EXPECT_EQ(f[8], "  AIR SIDE DATA");
    EXPECT_EQ(f[9], "    1  26.0  22.0");
    EXPECT_EQ(f[11], "    3  24.0  20.0");
    EXPECT_EQ(f[12], "");
    EXPECT_EQ(f[13], "  HEAT TRANSFER RESISTANCES (K/kW)");
    EXPECT_EQ(f[14], "  refrigerant, tube material, tube-to-fin contact,condensate, air, condensate+air");
    EXPECT_EQ(f[15], "    1    1.2500    0.0000    0.0000    1.5000    2.2500    3.7500");
    EXPECT_EQ(f[16], "    2    0.0000    0.0000    0.0000    0.0000    0.0000    0.0000");
}

// The placeholder keeps the record count and section order of a result file of the same coil.
TEST_F(ResultFile, PlaceholderMatchesTheResultLayout) {
    frimo::REFMIX.WMMIX = 0.0;  // no refrigerant loaded: the entropy column stays 0
    const std::vector<std::string> result = capture([](recio::OutFile& u) { frimo::WRRES(u, 1, 0.01); });
    const std::vector<std::string> zero = capture([](recio::OutFile& u) { frimo::WRRES0(u, 1); });
    ASSERT_EQ(zero.size(), result.size());
    for (std::size_t i = 0; i < zero.size(); ++i) {
        EXPECT_EQ(zero[i].size(), result[i].size()) << i;
        EXPECT_EQ(zero[i].substr(0, 5), result[i].substr(0, 5)) << i;
    }
}

}  // namespace
