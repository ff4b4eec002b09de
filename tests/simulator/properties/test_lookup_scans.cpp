// The slot searches of the transport and quality look-ups: the two-phase transport look-up
// (and its form without the vapour's conductivity) against two single ones, a marked neighbour of the bracket, an early bracket that also holds
// the quality, and a late one; temperature searches in any order; the compositions a table
// gives.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "support/compqual.h"
#include "support/samebits.h"

#include "properties/lookuphp.h"
#include "properties/lookupmemo.h"
#include "properties/lookupsat.h"

#include "simulator/r134a_table.h"
#include "simulator/sim_fixture.h"

using namespace frimo;
using namespace frimo::tabletest;

namespace {

class LookupScans : public ::testing::Test {
protected:
    static inline bool loaded = false;
    static inline SavedTable* saved = nullptr;

    static void SetUpTestSuite() {
        loaded = buildR134aTable();
        if (loaded) saved = new SavedTable{PTABLE, REFMIX};
    }
    static void TearDownTestSuite() {
        delete saved;
        saved = nullptr;
        PTABLE = PtableArea{};
        REFMIX = RefmixArea{};
    }
    void SetUp() override {
        ASSERT_TRUE(loaded) << "R134a did not load";
        PTABLE = saved->table;
        REFMIX = saved->mix;
        propertyMemos().counts = LookupCountArea{};
    }

    const MoleFractions z = pureZ();
};

struct Transport {
    double etal = 0, tcxl = 0, etav = 0, tcxv = 0, pctab = 0;
    long library = 0;
};

// The first grid slot from 2 on whose temperature at the level is not below T.
int slotAtOrAbove(double T, int level) {
    int k = 2;
    while (k <= PTABLE.NENTH && PTABLE.TTAB[k][level] < T) ++k;
    return k;
}

}  // namespace

TEST_F(LookupScans, TransportPairGivesWhatTwoSingleLookUpsGive) {
    struct Case {
        const char* what;
        double T, p;
        int markBelow;  // marks the slot below the bracket at both levels (0: none)
        int library;    // library answers the two single look-ups take
    };
    const double tsat = PTABLE.TTAB[PTABLE.IDEW][9];
    const Case cases[] = {
        {"subcooled (no vapour values in the table)", 250.0, 412.5, 0, 2},
        {"saturated", tsat, 400.0, 0, 0},
        {"superheated", 320.0, 412.5, 0, 0},
        {"superheated, marked neighbour", 320.0, 412.5, 1, 0},
        {"pressure above the table", 300.0, 700.0, 0, 2},
        {"temperature below the grid", 150.0, 412.5, 0, 2},
    };
    for (const Case& c : cases) {
        PTABLE = saved->table;
        if (c.markBelow) {
            for (int l = 9; l <= 10; ++l) PTABLE.QTAB[slotAtOrAbove(c.T, l) - 1][l] = 999.0;
        }
        Transport one, pair;
        propertyMemos().counts = LookupCountArea{};
        TRNTB(0.0, c.T, c.p, 0.0, z, one.etal, one.tcxl, 0);
        TRNTB(0.0, c.T, c.p, 0.0, z, one.etav, one.tcxv, 1);
        one.library = propertyMemos().counts.LIBRARY;
        one.pctab = PTABLE.PCTAB;
        PTABLE.PCTAB = 0.0;
        propertyMemos().counts = LookupCountArea{};
        TRNTB2(c.T, c.p, z, z, pair.etal, pair.tcxl, pair.etav, pair.tcxv);
        pair.library = propertyMemos().counts.LIBRARY;
        pair.pctab = PTABLE.PCTAB;
        EXPECT_EQ(pair.etal, one.etal) << c.what;
        EXPECT_EQ(pair.tcxl, one.tcxl) << c.what;
        EXPECT_EQ(pair.etav, one.etav) << c.what;
        EXPECT_EQ(pair.tcxv, one.tcxv) << c.what;
        EXPECT_EQ(pair.library, one.library) << c.what;
        EXPECT_EQ(pair.pctab, one.pctab) << c.what;
        EXPECT_EQ(one.library, c.library) << c.what;

        // The form without the vapour's conductivity: the same three values from the same answers.
        Transport alone;
        PTABLE.PCTAB = 0.0;
        propertyMemos().lookup = LookupMemoArea{};
        propertyMemos().counts = LookupCountArea{};
        TRNTB2(c.T, c.p, z, z, alone.etal, alone.tcxl, alone.etav);
        EXPECT_TRUE(sameBits(alone.etal, one.etal)) << c.what;
        EXPECT_TRUE(sameBits(alone.tcxl, one.tcxl)) << c.what;
        EXPECT_TRUE(sameBits(alone.etav, one.etav)) << c.what;
        EXPECT_EQ(propertyMemos().counts.LIBRARY, one.library) << c.what;

        // The viscosities alone (neither conductivity read): the same two values.
        Transport both;
        PTABLE.PCTAB = 0.0;
        propertyMemos().lookup = LookupMemoArea{};
        propertyMemos().counts = LookupCountArea{};
        ETATB2(c.T, c.p, z, z, both.etal, both.etav);
        EXPECT_TRUE(sameBits(both.etal, one.etal)) << c.what;
        EXPECT_TRUE(sameBits(both.etav, one.etav)) << c.what;
        EXPECT_EQ(propertyMemos().counts.LIBRARY, one.library) << c.what;
    }
}

// The temperature searches start where the latest one at the level ended: temperatures up and
// down the grid, with a NaN and a raised entry in the row, each answer as from the first slot.
TEST_F(LookupScans, TemperatureSearchesAnswerAsFromTheFirstSlot) {
    const double p = 412.5;
    struct Answer {
        double eta = 0, tcx = 0, vl = 0, vv = 0;
        long library = 0;
        bool operator==(const Answer& o) const {  // bit for bit: a NaN answer matches a NaN answer
            return sameBits(eta, o.eta) && sameBits(tcx, o.tcx) && sameBits(vl, o.vl) && sameBits(vv, o.vv) &&
                   library == o.library;
        }
    };
    auto lookUp = [&](double T) {
        Answer a;
        propertyMemos().counts = LookupCountArea{};
        TRNTB(0.0, T, p, 0.0, z, a.eta, a.tcx, 1);
        TPVTB(p, T, z, a.vl, a.vv);
        a.library = propertyMemos().counts.LIBRARY;
        return a;
    };
    auto fresh = [&](double T) {
        propertyMemos().lookup = LookupMemoArea{};
        return lookUp(T);
    };
    const double lo = std::max(PTABLE.TTAB[1][9], PTABLE.TTAB[1][10]) + 0.5;
    const double hi = std::min(PTABLE.TTAB[PTABLE.NENTH][9], PTABLE.TTAB[PTABLE.NENTH][10]) - 0.5;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double Ts[] = {hi, lo, 0.5 * (lo + hi), hi - 1.0, lo + 1.0, 0.3 * lo + 0.7 * hi, lo, hi};
    for (int change = 0; change < 3; ++change) {
        PTABLE = saved->table;
        if (change == 1) PTABLE.TTAB[PTABLE.NENTH / 2][9] = nan;
        if (change == 2) PTABLE.TTAB[PTABLE.NENTH / 2][10] = hi + 50.0;
        for (double T : Ts) {
            const Answer again = lookUp(T);
            EXPECT_TRUE(again == fresh(T)) << "change " << change << " T " << T;
        }
        for (double T : Ts) {
            propertyMemos().lookup = LookupMemoArea{};
            lookUp(hi);
            EXPECT_TRUE(lookUp(T) == fresh(T)) << "change " << change << " T " << T << " after " << hi;
        }
    }
}

// Where the level location claims to need no critical pressure, every pc gives its pair and
// weight; on a level and past the grid's limits it makes no such claim.
TEST_F(LookupScans, LevelsForAnyCriticalMatchEveryCriticalPressure) {
    const PtableArea& t = PTABLE;
    const double pcs[] = {1.0, t.PLOWER, t.PRES[5], 0.5 * (t.PRES[9] + t.PRES[10]), t.PUPPER, 4059.0, 1e6};
    int claimed = 0;
    for (int l = 1; l < t.NPRES; ++l) {
        for (double w : {0.0, 1e-9, 0.3, 0.5, 0.999999}) {
            const double P = t.PRES[l] + w * (t.PRES[l + 1] - t.PRES[l]);
            int i = 0;
            double fp = 0;
            if (!levelsForAnyCritical(P, i, fp)) continue;
            ++claimed;
            EXPECT_NE(w, 0.0) << "on level " << l;
            for (double pc : pcs) {
                int j = 0;
                double gp = 0;
                ASSERT_TRUE(tableLevels(P, pc, true, j, gp)) << P << " pc " << pc;
                EXPECT_EQ(j, i) << P << " pc " << pc;
                EXPECT_EQ(gp, fp) << P << " pc " << pc;
            }
        }
    }
    EXPECT_GT(claimed, 3 * (t.NPRES - 1));
    int i = 0;
    double fp = 0;
    EXPECT_FALSE(levelsForAnyCritical(t.PLOWER, i, fp));
    EXPECT_FALSE(levelsForAnyCritical(t.PUPPER, i, fp));
    EXPECT_FALSE(levelsForAnyCritical(0.5 * t.PLOWER, i, fp));
    EXPECT_FALSE(levelsForAnyCritical(2.0 * t.PUPPER, i, fp));
}

// A neighbour without a state widens the bracket down to the last slot below T that holds one.
TEST_F(LookupScans, MarkedNeighbourWidensTheTransportBracket) {
    const double T = 320.0, p = 400.0;  // on level 9
    const int up = slotAtOrAbove(T, 9);
    ASSERT_GT(up, 3);
    const int lo = up - 2;
    PTABLE.QTAB[up - 1][9] = 999.0;
    double eta = 0, tcx = 0;
    TRNTB(0.0, T, p, 0.0, z, eta, tcx, 1);
    const PtableArea& t = PTABLE;
    const double f = (T - t.TTAB[lo][9]) / (t.TTAB[up][9] - t.TTAB[lo][9]);
    EXPECT_DOUBLE_EQ(eta, t.ETAVTAB[lo][9] + f * (t.ETAVTAB[up][9] - t.ETAVTAB[lo][9]));
    EXPECT_DOUBLE_EQ(tcx, t.TCXVTAB[lo][9] + f * (t.TCXVTAB[up][9] - t.TCXVTAB[lo][9]));
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);

    // Every slot below T marked: no lower slot, the library answers.
    for (int k = 1; k < up; ++k) PTABLE.QTAB[k][9] = 999.0;
    propertyMemos().counts = LookupCountArea{};
    TRNTB(0.0, T, p, 0.0, z, eta, tcx, 1);
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 1);
}

// Of two slot pairs holding the quality, the upper one decides.
TEST_F(LookupScans, UpperQualityBracketDecides) {
    const double p = 412.5, Q = 0.3;
    auto lookUp = [&](double& H, double& T) {
        MoleFractions X{}, Y{};
        double V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        PXQTB(p, Q, z, H, T, X, Y, V, VL, VV, HL, HV);
    };
    double H0 = 0, T0 = 0;
    lookUp(H0, T0);
    ASSERT_LT(PTABLE.QTAB[2][9], Q);
    ASSERT_LT(PTABLE.QTAB[2][10], Q);
    PTABLE.QTAB[3][9] = PTABLE.QTAB[3][10] = 0.5;  // the pair (2, 3) now holds Q as well
    double H = 0, T = 0;
    lookUp(H, T);
    EXPECT_EQ(H, H0);
    EXPECT_EQ(T, T0);
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);
}

// The quality search starts near the enthalpy of Q, but the last bracket holding Q still decides:
// a quality below Q high in the superheated slots takes the bracket there, a NaN there changes
// nothing, and the search follows each change of the table.
TEST_F(LookupScans, QualitySearchFollowsTheWholeRow) {
    const double p = 412.5, Q = 0.3;
    auto lookUp = [&] {
        MoleFractions X{}, Y{};
        double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        PXQTB(p, Q, z, H, T, X, Y, V, VL, VV, HL, HV);
        return H;
    };
    const double H0 = lookUp();
    const int j = PTABLE.NENTH - 3;
    ASSERT_GT(PTABLE.QTAB[j][9], 1.0);
    ASSERT_GT(PTABLE.QTAB[j + 1][10], 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PTABLE.QTAB[j][9] = PTABLE.QTAB[j][10] = nan;
    EXPECT_EQ(lookUp(), H0);
    PTABLE.QTAB[j][9] = PTABLE.QTAB[j][10] = 0.2;
    // Each level between slot j and its dew slot (the superheated neighbour's stand-in).
    auto level = [&](int l) {
        const double f = (Q - 0.2) / (PTABLE.QTAB[PTABLE.IDEW][l] - 0.2);
        return PTABLE.HTAB[j][l] + f * (PTABLE.HTAB[PTABLE.IDEW][l] - PTABLE.HTAB[j][l]);
    };
    const double fp = (p - PTABLE.PRES[9]) / (PTABLE.PRES[10] - PTABLE.PRES[9]);
    const double h9 = level(9), h10 = level(10);
    EXPECT_EQ(lookUp(), h9 + fp * (h10 - h9));
    PTABLE.QTAB[j][9] = PTABLE.QTAB[j][10] = nan;
    EXPECT_EQ(lookUp(), H0);
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);
}

// A pure fluid's table holds one composition everywhere, which the look-ups then give as it is;
// a slot holding another composition, or a -0 (which the interpolation turns into +0), brings
// the interpolation back.
TEST_F(LookupScans, CompositionsFollowTheTable) {
    const double p = 412.5, Q = 0.3;
    auto lookUp = [&](MoleFractions& X, MoleFractions& Y) {
        double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        PXQTB(p, Q, z, H, T, X, Y, V, VL, VV, HL, HV);
    };
    MoleFractions X{}, Y{};
    lookUp(X, Y);
    EXPECT_EQ(X[1], 1.0);
    EXPECT_EQ(Y[1], 1.0);
    EXPECT_EQ(X[6], 0.0);
    for (int k = 1; k <= PTABLE.NENTH + 2; ++k)
        for (int l = 9; l <= 10; ++l) {
            PTABLE.XLTAB[k][l][1] = 0.75;
            PTABLE.XLTAB[k][l][2] = 0.25;
        }
    lookUp(X, Y);
    EXPECT_EQ(X[1], 0.75);
    EXPECT_EQ(X[2], 0.25);
    EXPECT_EQ(X[6], 0.0);
    EXPECT_EQ(Y[1], 1.0);
    PTABLE = saved->table;
    for (int k = 1; k <= PTABLE.NENTH + 2; ++k)
        for (int l = 1; l <= PTABLE.NPRES; ++l) PTABLE.XVTAB[k][l][3] = -0.0;
    lookUp(X, Y);
    EXPECT_FALSE(std::signbit(Y[3]));
    EXPECT_EQ(Y[1], 1.0);
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);
}

namespace {

// The four-at-a-step searches against one slot at a time, on rows that cross the steps, hold
// ties, a NaN (which passes neither test) and too few slots for a step.
TEST(LookupSlotSearch, StepsFindWhatSingleSlotsFind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<double>> rows = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
        {0, 5, 5, 5, 5, 5, 5, 5, 5, 9},
        {0, 1, 2, nan, 4, 5, 6, 7, 8},
        {0, 9, 1, 8, 2, 7, 3, 6, 4, 5},
        {0, 2, 1},
        {0, 999, 999, 3, 999, 999, 999, 999, 8, 9, 1},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double* row = rows[r].data();
        const int n = static_cast<int>(rows[r].size()) - 1;
        for (double x : {-1.0, 0.5, 1.0, 2.5, 5.0, 5.5, 8.0, 20.0, nan}) {
            for (int from = 1; from <= n; ++from) {
                int up = from;
                while (up <= n && row[up] < x) ++up;
                EXPECT_EQ(firstNotBelow(row, from, n, x), up) << "row " << r << " from " << from << " x " << x;
                int down = from;
                while (down >= 1 && row[down] > x) --down;
                EXPECT_EQ(lastNotAbove(row, from, 1, x), down) << "row " << r << " from " << from << " x " << x;
            }
        }
    }
}

}  // namespace
