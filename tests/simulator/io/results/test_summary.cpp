// The summary page in SI and British units and the material quantities that close it.
#include <cmath>
#include <cstdio>

#include "areas/circdat.h"

#include "air/moistair.h"

#include "io/summary.h"

#include "simulator/io/results/results_fixture.h"

namespace {

using restest::at;
using restest::capture;

// Formats one number for an expected record; text beyond 63 characters would be cut.
std::string fmt(const char* layout, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, layout, v);
    return buf;
}

// Two depth rows of three tubes, two circuits 1-2-4 and 3-5, tube 6 unconnected.
class Summary : public restest::Areas {
protected:
    void SetUp() override {
        Areas::SetUp();
        auto& c = frimo::COILDAT;
        // The title of coil n is kept in slot n + 1, so the page for coil 1 prints slot 2.
        c.TITLE[2] = "Test coil";
        c.NSLAB[1] = 2;
        // Air flow in kg/s for one slab: 0.1 x 2 x 60 / 1.2 gives the 10.0 m^3/min on the page.
        c.AIRM[1] = 0.1;
        c.FANPW[1] = 40.0;
        // The two conductivities also select the materials: 0.386 is taken as copper and 0.237 as
        // aluminum, which gives the densities for the masses.
        c.TUBEK[1] = 0.386;
        c.FINK[1] = 0.237;
        c.FRHTC[1] = 1.0;
        c.FRDP[1] = 1.1;
        c.FAHTC[1] = 0.9;
        c.PT[1] = 0.025;
        c.PL[1] = 0.02165;
        c.TLEN[1] = 0.5;
        c.DO[1] = 0.0095;
        c.DI[1] = 0.0089;
        c.HFACE[1] = 0.075;
        c.FTHK[1] = 0.00012;
        c.FPITCH[1] = 0.002;
        c.NROWS[1] = 2;
        c.NT[1] = {0, 3, 3, 0, 0, 0};
        c.NTOT[1] = 6;
        // Indexed by tube, with entry 0 unused. The value is the feeding tube; 0 marks an inlet
        // and 999 an unconnected tube.
        const int feeder[7] = {0, 0, 1, 0, 2, 3, 999};
        for (int t = 1; t <= 6; ++t) {
            c.ICIRC[1][t] = feeder[t];
            frimo::CIRCDAT.IROW[1][t] = t <= 3 ? 1 : 2;
        }
        // The outlets are the last tubes of the two circuits, and their flow fractions add up to
        // 1.
        frimo::CIRCDAT.NOUTL[1] = 2;
        frimo::CIRCDAT.IOUTL[1][1] = 4;
        frimo::CIRCDAT.IOUTL[1][2] = 5;
        frimo::CIRCDAT.FRAC[1][4] = 0.4;
        frimo::CIRCDAT.FRAC[1][5] = 0.6;
        frimo::PTABLE.TABTITLE = "R134a test table";

        auto& h = frimo::HXRES;
        h.T1 = 268.15;
        h.T2 = 278.15;
        h.p1 = 250.0;
        h.p2 = 240.0;
        h.X1 = 0.25;
        h.X2 = 1.0;
        // The saturated outlet temperature on the page is the outlet temperature less the
        // superheat: 5.0 - 6.0 = -1.0 C.
        h.Tsup = 6.0;
        h.QSENS = 1.5;
        h.QLAT = 0.25;
        h.TAFAN = 280.15;
        h.AFCOR = 0.987;
        h.PAIR = 101.325;
        h.NROW = 2;
        // Two depth rows have three air stations: before the first row, between the rows and after
        // the second.
        const double trow[3] = {300.15, 295.15, 290.15}, wrow[3] = {0.010, 0.009, 0.008};
        for (int k = 0; k < 3; ++k) {
            h.TROWH[k][1] = trow[k];
            h.TROWH[k][2] = 1000.0;  // the mean leaving value is not the one printed
            frimo::TUBERES.WROW[1][k] = wrow[k];
            // A decoy like the 1000 K above: humidities computed from this set would not match
            // those of rh().
            frimo::TUBERES.WROW[2][k] = 0.5;
        }
        // Tube 4 just short of dry vapour, tube 5 superheated beyond a quality of 1.
        frimo::TUBERES.XRT[1][2][4] = 0.99985;
        // The quality 0.99985 prints as 1.000 but is still below 1, so the superheat column must
        // show 0.0 although the tube is 8 K above saturation.
        frimo::TUBERES.TRT[1][2][4] = 280.15;
        frimo::TUBERES.XRT[1][2][5] = 1.02;
        // A quality of 1.02 is printed as 1.000, and the superheat is 8.0 - (-1.0) = 9.0 K.
        frimo::TUBERES.TRT[1][2][5] = 281.15;
    }

    // Relative humidity, as a fraction, at air station k. It comes from the same property routine
    // and the same inputs the page should use, so the test checks which values are printed and not
    // the air properties themselves.
    static double rh(int k) {
        double rh = 0, w = frimo::TUBERES.WROW[1][k], cp, r, mu, kk;
        frimo::AIRPRP(2, frimo::HXRES.TROWH[k][1], frimo::HXRES.PAIR, rh, w, cp, r, mu, kk);
        return rh;
    }
    // Captures the page for coil 1 in SI (1) or British (0) units. The choice stays in the global
    // RUNCTL after the call, so tests go through here for each page.
    static std::vector<std::string> page(int iunits) {
        frimo::RUNCTL.IUNITS = iunits;
        return capture([](recio::OutFile& u) { frimo::WRSUMM(u, 1, 0.02); });
    }
};

TEST_F(Summary, SiPageRecordByRecord) {
    const std::string rhs = fmt(" %5.1f", 100 * rh(0)) + fmt(" %5.1f", 100 * rh(1)) + fmt(" %5.1f", 100 * rh(2));
    // Capacities are the slab values times two, 1.5 x 2 = 3.000 kW, and the 40 W of fan heat then
    // comes off: 2.960 kW. The mass flow is not multiplied by the slabs: 0.02 x 3600 = 72.0 kg/h.
    const std::vector<std::string> expected = {
        " ",
        "  -----------------------EVAPORATOR SIMULATION SUMMARY------------------------",
        " ",
        "  Coil: " + restest::padRight("Test coil", 50) + "  Number of slabs: 2",
        " ",
        "  REFRIGERANT: " + restest::padRight("R134a test table", 80),
        "  REFRIGERANT SIDE",
        at("  Refrigerant mass flow rate:", 37, "     72.0   [kg/h] "),
        at("  HX sensible capacity:", 37, "      3.000 [kW]"),
        at("  HX latent capacity:", 37, "      0.500 [kW]"),
        at("  HX total capacity:", 37, "      3.500 [kW]"),
        at("  Fan power:", 37, "      0.040 [kW]"),
        at("  Sensible capacity with fan heat:", 37, "      2.960 [kW]"),
        at("  Total capacity with fan heat:", 37, "      3.460 [kW]"),
        "  Outlet saturated temp. and superheat:  -1.0      6.0   [C]",
        at("  Inlet and outlet temperatures:", 37, "     -5.0      5.0   [C]"),
        at("  Inlet and outlet pressures:", 37, "    250.0    240.0   [kPa] "),
        at("  Inlet and outlet qualities:", 39, "    0.250    1.000"),
        " ",
        "  AIR SIDE",
        at("  Air vol. flow rate (std. air):", 37, "     10.0   [m^3/min] "),
        "  Air temperature distribution   [C]:    27.0  22.0  17.0",
        "  Air temperature downstream fan [C]:     7.0",
        "  Air rel. humidity distribution [%]:     " + rhs,
        "  Flow rate correction multiplier (temp., pressure & blockage):  0.987",
        " ",
        "  CONDITION OF REFRIGERANT LEAVING OUTLET TUBES",
        "  Tube     Quality    Temperature    Superheat   Ref. M. Fract.",
        "    #        (-)          (C)           (C)          (-)",
        "",
        "    4       1.000         7.0           0.0         0.400",
        "    5       1.000         8.0           9.0         0.600",
        "",
        "  Multiplier for refrig. heat transfer coeff: 1.00",
        "  Multiplier for refrigerant pressure drop  : 1.10",
        "  Multiplier for air-side heat trans. coeff.: 0.90",
        " ",
        "  " + std::string(75, '-'),
        "  QUANTITY OF HEAT EXCHANGER MATERIAL (volume and mass)",
        "  Tubes & return bends, copper  :  0.454E-04 [m^3];   0.4 [kg]",
        "  Fins,                 aluminum:  0.169E-03 [m^3];   0.5 [kg]",
    };
    EXPECT_EQ(page(1), expected);
}

// The British page carries the SI values times the conversion factors; labels change with them.
TEST_F(Summary, BritishPageConvertsEveryValue) {
    const std::vector<std::string> si = page(1), bt = page(0);
    ASSERT_EQ(bt.size(), si.size());
    // Record indexes count from 0. Temperatures convert as 1.8 t + 32, but superheats are
    // differences and take the factor alone: 6.0 becomes 10.8 and not 42.8. Fan power stays in kW.
    const std::vector<std::pair<int, std::string>> changed = {
        {7, at("  Refrigerant mass flow rate:", 37, "    158.7   [lb/h] ")},  // 0.02 kg/s x 7936.6393
        {8, at("  HX sensible capacity:", 37, "  10236.4   [Btu/h]")},
        {9, at("  HX latent capacity:", 37, "   1706.1   [Btu/h]")},
        {10, at("  HX total capacity:", 37, "  11942.5   [Btu/h]")},
        {11, at("  Fan power:", 37, "      0.040 [kW]")},
        {12, at("  Sensible capacity with fan heat:", 37, "  10099.9   [Btu/h]")},
        {13, at("  Total capacity with fan heat:", 37, "  11806.0   [Btu/h]")},
        {14, "  Outlet saturated temp. and superheat:  30.2     10.8   [F]"},
        {15, at("  Inlet and outlet temperatures:", 37, "     23.0     41.0   [F]")},
        {16, at("  Inlet and outlet pressures:", 37, "     36.3     34.8   [psia]")},
        {20, at("  Air vol. flow rate (std. air):", 37, "    353.2   [ft^3/min]")},
        {21, "  Air temperature distribution   [F]:    80.6  71.6  62.6"},
        {22, "  Air temperature downstream fan [F]:    44.6"},
        {28, "    #        (-)          (F)           (F)          (-)"},
        {30, "    4       1.000        44.6           0.0         0.400"},
        {31, "    5       1.000        46.4          16.2         0.600"},
        {39, "  Tubes & return bends, copper  :  0.160E-02 [ft^3];  0.9 [lb]"},
        {40, "  Fins,                 aluminum:  0.598E-02 [ft^3];  1.0 [lb]"},
    };
    // Starting from the SI page makes the test strict both ways: a record not listed above must be
    // identical on the two pages.
    std::vector<std::string> expected = si;
    for (const auto& [i, text] : changed) expected[static_cast<std::size_t>(i)] = text;
    EXPECT_EQ(bt, expected);
}

// Five depth rows give six humidities, four on the caption record and two on the next; a
// saturated row overflows F4.3.
TEST_F(Summary, HumiditiesContinueOnANewRecord) {
    frimo::HXRES.NROW = 5;
    for (int k = 0; k <= 5; ++k) {
        frimo::HXRES.TROWH[k][1] = 300.0 - k;
        frimo::TUBERES.WROW[1][k] = 0.008;
    }
    // Set after the loop, which would overwrite it. This much moisture at 295 K is above
    // saturation, so the last humidity exceeds 100 %.
    frimo::TUBERES.WROW[1][5] = 0.05;
    const std::vector<std::string> p = page(1);
    std::string first = "  Air rel. humidity distribution [%]:     ";
    for (int k = 0; k < 4; ++k) first += fmt(" %5.1f", 100 * rh(k));
    EXPECT_EQ(p.at(23), first);
    // The two remaining humidities start at column 1, without a caption, and push the following
    // records down by one.
    EXPECT_EQ(p.at(24), fmt(" %5.1f", 100 * rh(4)) + fmt(" %5.1f", 100 * rh(5)));
    EXPECT_EQ(p.at(25).substr(0, 33), "  Flow rate correction multiplier");
    // Temperatures do not wrap: all six stay on one record.
    EXPECT_EQ(p.at(21), "  Air temperature distribution   [C]:    26.9  25.9  24.9  23.9  22.9  21.9");
}

TEST_F(Summary, MaterialQuantitiesOfASimpleCoil) {
    double vfin, mfin, vtube, mtube;
    std::string finmat, tubemat;
    frimo::MATQTY(1, vfin, mfin, vtube, mtube, finmat, tubemat);
    // Bends: one within row 1 (pi/2 pitch) and two diagonal ones between the rows (pitch 0.025,
    // rows 0.02165 apart, half a pitch offset); five connected tubes of 0.5 m; two slabs.
    EXPECT_NEAR(vtube, 4.5396968355e-05, 1e-14);
    EXPECT_NEAR(mtube, 0.40403301836, 1e-9);
    // Fin sheet 0.075 m by 2 x 0.02165 m less six tube holes, since the unconnected tube also
    // passes through the fins; 0.5 / 0.002 = 250 fins of 0.12 mm on each of two slabs. The mass
    // uses 2700 kg/m^3.
    EXPECT_NEAR(vfin, 1.6933241329e-04, 1e-13);
    EXPECT_NEAR(mfin, 0.45719751589, 1e-9);
    // Material names are padded to eight characters, which keeps the columns of the material
    // records aligned.
    EXPECT_EQ(tubemat, "copper  ");
    EXPECT_EQ(finmat, "aluminum");
}

// The tolerance is tighter for tubes than for fins. A tube 0.0000049 off 0.386 is still copper and
// one 0.00001 off is custom, while a fin may be 0.00009 off but not 0.00011.
TEST_F(Summary, MaterialsByConductivityTolerance) {
    struct Case {
        double tubek, fink;
        const char *tube, *fin;
    } cases[] = {
        {0.3860049, 0.38609, "copper  ", "copper  "},
        {0.38601, 0.38611, "custom  ", "custom  "},
        {0.2370049, 0.2369, "aluminum", "aluminum"},
        {0.0, 0.2, "custom  ", "custom  "},
    };
    for (const Case& c : cases) {
        frimo::COILDAT.TUBEK[1] = c.tubek;
        frimo::COILDAT.FINK[1] = c.fink;
        double vfin, mfin, vtube, mtube;
        std::string finmat, tubemat;
        frimo::MATQTY(1, vfin, mfin, vtube, mtube, finmat, tubemat);
        EXPECT_EQ(tubemat, c.tube) << c.tubek;
        EXPECT_EQ(finmat, c.fin) << c.fink;
        // A custom material has no known density, so its mass is reported as exactly 0.
        if (tubemat == "custom  ") {
            EXPECT_EQ(mtube, 0.0);
        }
        if (finmat == "custom  ") {
            EXPECT_EQ(mfin, 0.0);
        }
    }
}

TEST_F(Summary, CustomFinMaterialEndsWithTheNote) {
    frimo::COILDAT.FINK[1] = 0.2;
    const std::vector<std::string> p = page(1);
    // The records are counted from the end below, which needs at least four of them.
    ASSERT_GE(p.size(), 4u);
    EXPECT_EQ(p[p.size() - 4], "  Tubes & return bends, copper  :  0.454E-04 [m^3];   0.4 [kg]");
    // The fin volume is still printed, but the record ends after it: no mass is given.
    EXPECT_EQ(p[p.size() - 3], "  Fins,                 custom  :  0.169E-03 [m^3]; ");
    EXPECT_EQ(p[p.size() - 2], "  Mass calculation for the custom material is not available because of unknown");
    EXPECT_EQ(p[p.size() - 1], "  density.");
}

// No heat, no latent heat, outlet tubes without flow or state, no air flow and a zero fin pitch
// print numbers, never NaN or Inf.
TEST_F(Summary, EmptyResultPrintsFiniteValues) {
    frimo::HXRES.QSENS = frimo::HXRES.QLAT = 0.0;
    frimo::HXRES.Tsup = 0.0;
    frimo::TUBERES = frimo::TuberesArea{};
    frimo::COILDAT.AIRM[1] = 0.0;
    frimo::COILDAT.FPITCH[1] = 0.0;
    frimo::CIRCDAT.FRAC[1] = {};
    // Both unit systems are tried, as the values pass through different conversions.
    for (int iunits : {1, 0})
        for (const std::string& r : page(iunits)) {
            EXPECT_EQ(r.find("NaN"), std::string::npos) << r;
            EXPECT_EQ(r.find("Inf"), std::string::npos) << r;
        }
}

}  // namespace
