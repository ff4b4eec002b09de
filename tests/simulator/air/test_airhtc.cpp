// Air-side correlations: hydraulic diameter, wet-surface factor, coefficients by fin type.
// Expected values were worked out independently from the correlations as written.
#include <cmath>

#include <gtest/gtest.h>

#include "areas/coildat.h"

#include "air/airhtc.h"

namespace {

using namespace frimo;

void expectRel(double actual, double expected, double rel = 1e-12) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * rel) << "expected " << expected;
}

// A two-row plain coil: 9.52 mm tubes on 25.4 x 22 mm pitches, 1.8 mm fin pitch.
struct Coil {
    double OD = 0.00952, Pt = 0.0254, Pl = 0.022, Fp = 0.0018, te = 0.00015, L = 0.6;
    double MUA = 1.8e-5, CPA = 1.006, KA = 2.5e-5, FINSF = 1.0;
};

class AirSide : public ::testing::Test {
protected:
    void SetUp() override { COILDAT = CoildatArea{}; }
    void TearDown() override { COILDAT = CoildatArea{}; }

    static void coilRows(std::array<int, 6> nt, int nrows, int ntot) {
        CoildatArea& c = COILDAT;
        c.NT[1] = nt;
        c.NROWS[1] = nrows;
        c.NTOT[1] = ntot;
        c.PT[1] = 0.0254;
        c.PL[1] = 0.022;
        c.TLEN[1] = 0.6;
        c.FPITCH[1] = 0.0018;
        c.FTHK[1] = 0.00011;
        c.DO[1] = 0.00952;
    }
};

TEST_F(AirSide, HydraulicDiameterAddsHalfAPitchOnlyWhenAllFiveRowsAreEqual) {
    coilRows({0, 4, 4, 0, 0, 0}, 2, 8);
    expectRel(HYDDIA(1), 0.002223567550563753);
    coilRows({0, 3, 3, 3, 3, 3}, 5, 15);
    expectRel(HYDDIA(1), 0.002392015615421458);
}

TEST_F(AirSide, CoefficientOfEachFinType) {
    coilRows({0, 4, 4, 0, 0, 0}, 2, 8);
    const double Dh = HYDDIA(1);
    const Coil g;
    struct Case {
        int ifin, n;
        double mair, expected;
    };
    const Case cases[] = {
        {kFinFlat, 1, 0.01, 0.04132930043265717},
        {kFinFlat, 2, 0.01, 0.03898077783787578},
        {kFinFlat, 4, 0.01, 0.02916856529637762},
        {kFinWavy, 2, 0.01, 0.04173129617810678},
        {kFinWavy, 4, 0.03, 0.07241965911347886},
        {kFinLanced, 2, 0.01, 0.04339088716229503},
        {kFinLanced, 4, 0.01, 0.02992074515968744},
        {kFinLanced, 4, 0.03, 0.06257809860910991},
        {kFinLouvered, 2, 0.01, 0.050245472803596945},
        {kFinLouvered, 2, 0.03, 0.11320818912334113},
        {0, 2, 0.01, 0.0},
        {5, 2, 0.01, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fin type " << c.ifin << ", rows " << c.n << ", air " << c.mair);
        const double h = AIRHTC(1, g.OD, g.Pt, g.Pl, g.Fp, g.te, g.L, Dh, c.n, c.ifin, c.mair, g.MUA, g.CPA, g.KA,
                                g.FINSF);
        if (c.expected == 0.0)
            EXPECT_EQ(h, 0.0);
        else
            expectRel(h, c.expected);
    }
}

TEST_F(AirSide, OneRowPlainFinMeetsTheTwoRowForm) {
    // The published one-row constant 0.108 keeps one row within a few per cent of two rows at
    // collar Reynolds numbers of 250 to 2500 (face velocities 0.2 to 2.2 m/s); 0.018 gave a sixth.
    const Coil g;
    const double Dh = 0.002223567550563753;
    for (const double mair : {0.004, 0.01, 0.02, 0.04}) {
        SCOPED_TRACE(testing::Message() << "air " << mair);
        const double h1 = FLATHT(1, g.OD, g.Pt, g.Pl, g.Fp, g.te, g.L, Dh, 1, mair, g.MUA, g.CPA, g.KA, g.FINSF);
        const double h2 = FLATHT(1, g.OD, g.Pt, g.Pl, g.Fp, g.te, g.L, Dh, 2, mair, g.MUA, g.CPA, g.KA, g.FINSF);
        EXPECT_GT(h1 / h2, 0.9);
        EXPECT_LT(h1 / h2, 1.2);
    }
}

TEST_F(AirSide, PrandtlExponentIsTheLiteralNotTwoThirds) {
    // h ~ KA^0.66667; 2/3 would give a ratio 7.7e-6 lower at a tenfold conductivity.
    const Coil g;
    for (int ifin = kFinFlat; ifin <= kFinLouvered; ++ifin) {
        const double h1 = AIRHTC(1, g.OD, g.Pt, g.Pl, g.Fp, g.te, g.L, 0.0022, 2, ifin, 0.01, g.MUA, g.CPA, g.KA, 1.0);
        const double h10 = AIRHTC(1, g.OD, g.Pt, g.Pl, g.Fp, g.te, g.L, 0.0022, 2, ifin, 0.01, g.MUA, g.CPA,
                                  10.0 * g.KA, 1.0);
        expectRel(h10 / h1, std::pow(10.0, 0.66667), 1e-12);
    }
}

// A geometry in which the collar Reynolds number is exactly MAIR / 1.75 (MUA = 1).
struct Exact {
    double OD = 0.5, Pt = 3.0, Pl = 2.5, Fp = 2.0, te = 0.25, L = 1.0;
    double at(int ifin, int n, double mair) const {
        return AIRHTC(1, OD, Pt, Pl, Fp, te, L, 0.0, n, ifin, mair, 1.0, 1.006, 2.5e-5, 1.0);
    }
};

TEST_F(AirSide, LancedAndLouveredFormsChangeAtTheirBranchEdges) {
    const Exact g;
    struct Case {
        int ifin, n;
        double mair;  // Re = mair / 1.75
        double expected;
        const char* form;
    };
    const Case cases[] = {
        {kFinLanced, 3, 1225.0, 0.16214680919091387, "lanced N > 2, Re = 700: low-Re form"},
        {kFinLanced, 3, 1225.175, 0.015168156256203021, "lanced Re = 700.1: general form"},
        {kFinLanced, 2, 1225.0, 0.01568202050062002, "lanced N = 2, Re = 700: general form"},
        {kFinLouvered, 3, 1750.0, 0.024313719081347936, "louvered Re = 1000: high-Re form"},
        {kFinLouvered, 3, 1749.825, 0.02743400156898389, "louvered Re = 999.9: low-Re form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        expectRel(g.at(c.ifin, c.n, c.mair), c.expected);
    }
}

TEST_F(AirSide, NoAirFlowGivesNoCoefficientNotAnUndefinedOne) {
    // Re = 1 puts ln Re = 0 in a denominator of the multi-row forms; no air puts 0 under logs.
    const Exact g;
    for (int ifin = kFinFlat; ifin <= kFinLouvered; ++ifin) {
        for (double mair : {0.0, 1.75}) {
            SCOPED_TRACE(testing::Message() << "fin type " << ifin << ", air " << mair);
            const double h = AIRHTC(1, g.OD, g.Pt, g.Pl, g.Fp, g.te, g.L, 0.4, 3, ifin, mair, 1.0, 1.006, 2.5e-5, 1.0);
            EXPECT_EQ(h, 0.0);
        }
    }
    EXPECT_EQ(FINHT2(1, g.OD, g.Pt, g.Pl, g.Fp, g.te, g.L, 0.0022, 0.00099, 3, 1.75, 1.0, 1.006, 2.5e-5, 1.0), 0.0);
}

TEST_F(AirSide, WetSurfaceFactor) {
    const Coil g;
    const double t = 0.00011, mair = 0.012;
    // The fin-gap area cancels: Re = 2 MAIR Fp / (MUA L Pt).
    const double re = 2.0 * mair * g.Fp / (g.MUA * g.L * g.Pt);
    expectRel(AIRCOR(g.OD, g.Pt, g.Fp, t, g.Pl, g.L, mair, g.MUA), 0.57 * std::pow(re, 0.07), 1e-12);
    // A tube without air must leave the factor usable as a divisor.
    EXPECT_DOUBLE_EQ(AIRCOR(g.OD, g.Pt, g.Fp, t, g.Pl, g.L, 0.0, g.MUA), 0.57);
}

TEST_F(AirSide, CorrelationsNoRunSelects) {
    const Coil g;
    expectRel(FINHT2(1, g.OD, g.Pt, g.Pl, g.Fp, g.te, g.L, 0.0022, 0.00099, 2, 0.01, g.MUA, g.CPA, g.KA, g.FINSF),
              0.04010974508940702);
    expectRel(HCFIT(0.00952, 0.0254, 0.022), 112.74509141260894);
}

}  // namespace
