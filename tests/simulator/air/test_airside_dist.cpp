// Air distribution over the tubes, edge fin strips, moist-air mixing and fin conduction.
#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "air/airdist.h"
#include "air/finconduct.h"
#include "air/mixair.h"

#include "coil/cirset.h"

#include "simulator/sim_fixture.h"

using namespace frimo;
namespace fs = std::filesystem;

namespace {

constexpr int kIc = 1;
constexpr double kPt = 0.025;

// Rows, tube pitch, first-tube offset, face height and profile (position, velocity) in metres.
void airCoil(std::vector<int> rows, double pt, double e, double h, std::vector<std::pair<double, double>> profile) {
    COILDAT = CoildatArea{};
    AIRDIST = AirdistArea{};
    CoildatArea& c = COILDAT;
    for (std::size_t k = 0; k < rows.size(); ++k) c.NT[kIc][k + 1] = rows[k];
    c.NROWS[kIc] = static_cast<int>(rows.size());
    c.NTOT[kIc] = std::accumulate(rows.begin(), rows.end(), 0);
    c.PT[kIc] = pt;
    c.PL[kIc] = 0.022;
    c.OFFS[kIc] = e;
    c.HFACE[kIc] = h;
    c.TLEN[kIc] = 0.5;
    c.NPROF[kIc] = static_cast<int>(profile.size());
    for (std::size_t k = 0; k < profile.size(); ++k) {
        c.PLOC[kIc][k + 1] = profile[k].first;
        c.PVEL[kIc][k + 1] = profile[k].second;
    }
}

double share(int t) { return AIRDIST.AIRSH[kIc][t]; }

double rowSum(int first, int last) {
    double s = 0;
    for (int t = first; t <= last; ++t) s += share(t);
    return s;
}

class DistAirShares : public ::testing::Test {
protected:
    void SetUp() override { RUNCTL = RunctlArea{}; }
};

TEST_F(DistAirShares, FirstRowSharesFromTheProfile) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> profile;
        double e;
        std::vector<double> shares;
    };
    const Case cases[] = {
        {"uniform", {{0, 2}, {0.25, 2}}, kPt / 2, std::vector<double>(10, 0.1)},
        {"two points",
         {{0, 1}, {0.25, 2}},
         0.0075,
         {0.0555, 0.0753, 0.0820, 0.0887, 0.0953, 0.1020, 0.1087, 0.1153, 0.1220, 0.1552}},
        {"no air taken as uniform", {{0, 0}, {0.25, 0}}, 0.0075, {0.08, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.12}},
        // A step at 0.1 m: tube 5 spans it, 0.005 m at 1 m/s and 0.02 m at 2 m/s.
        {"two points at one position",
         {{0, 1}, {0.1, 1}, {0.1, 2}, {0.25, 2}},
         0.0075,
         {0.05, 0.0625, 0.0625, 0.0625, 0.1125, 0.125, 0.125, 0.125, 0.125, 0.15}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        airCoil({10}, kPt, k.e, 0.25, k.profile);
        simtest::Console con;
        DISTR4(kIc);
        for (std::size_t i = 0; i < k.shares.size(); ++i)
            EXPECT_NEAR(share(static_cast<int>(i) + 1), k.shares[i], 5e-5);
        EXPECT_NEAR(rowSum(1, 10), 1.0, 1e-12);
        EXPECT_EQ(con.out.str(), "");
    }
}

TEST_F(DistAirShares, BandsThatTheProfileDoesNotCover) {
    struct Case {
        const char* what;
        double e;
        std::vector<std::pair<double, double>> profile;
        double share;
        const char* message;
    };
    const Case cases[] = {
        // One tube whose band [0, 0.0325] reaches above a 0.02 m face: the last velocity holds,
        // and the row, scaled to the coil's air, carries all of it.
        {"band above the profile",
         0.02,
         {{0, 1}, {0.02, 1}},
         1.0,
         " BAD INPUT COIL DATA, MESSAGE FROM DISTR4, LOOP 20\n"},
        // Seven intervals under one band: only the upper five count, before the row is scaled.
        {"more than five intervals",
         0.0075,
         {{0, 1}, {0.005, 1}, {0.01, 1}, {0.012, 1}, {0.014, 1}, {0.016, 1}, {0.018, 1}, {0.02, 1}},
         1.0,
         " ERROR IN DISTR4, LOOP 25, IIO,ITUBE= 1 1\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        airCoil({1}, kPt, k.e, 0.02, k.profile);
        simtest::Console con;
        DISTR4(kIc);
        EXPECT_NEAR(share(1), k.share, 1e-12);
        EXPECT_EQ(con.out.str(), k.message);
    }
    RUNCTL.IQUIET = 1;  // the quiet build keeps these to itself
    simtest::Console con;
    DISTR4(kIc);
    EXPECT_EQ(con.out.str(), "");
}

TEST_F(DistAirShares, DeeperRowsTakeTheAirOfTheRowInFront) {
    // Row 2 sits at 0.8 Pt, above row 1 at 0.3 Pt.
    airCoil({10, 10}, kPt, 0.3 * kPt, 0.25, {{0, 1}, {0.25, 2}});
    DISTR4(kIc);
    const AirdistArea& a = AIRDIST;
    EXPECT_EQ(a.IUPA[kIc][11], 1);
    EXPECT_EQ(a.WUPA[kIc][11], 1.0);
    EXPECT_EQ(a.IUPB[kIc][11], 2);
    EXPECT_EQ(a.WUPB[kIc][11], 0.5);
    EXPECT_EQ(a.IUPA[kIc][12], 2);
    EXPECT_EQ(a.IUPB[kIc][12], 3);
    EXPECT_EQ(a.WUPA[kIc][12], 0.5);
    EXPECT_EQ(a.WUPB[kIc][12], 0.5);
    const double g1 = 0.25 - 9 * kPt - 0.3 * kPt;
    EXPECT_EQ(a.IUPA[kIc][20], 10);
    EXPECT_NEAR(a.WUPA[kIc][20], g1 / (kPt / 2 + g1), 1e-12);
    EXPECT_EQ(a.IUPB[kIc][20], 0);
    // Each front tube's air is shared out in proportion to the weights naming it: tube 1's
    // goes to tube 11 alone, tube 10's to tubes 19 and 20.
    EXPECT_NEAR(a.WSPR[kIc][1], 1.0, 1e-15);
    EXPECT_NEAR(a.WSPR[kIc][2], 1.0, 1e-15);
    EXPECT_NEAR(a.WSPR[kIc][10], 0.5 + a.WUPA[kIc][20], 1e-15);
    EXPECT_NEAR(share(11), share(1) + 0.5 * share(2), 1e-15);
    EXPECT_NEAR(share(12), 0.5 * (share(2) + share(3)), 1e-15);
    EXPECT_NEAR(share(20), a.WUPA[kIc][20] / a.WSPR[kIc][10] * share(10), 1e-15);
    // So every front tube's air goes on whole and the row carries the coil's air unscaled.
    for (int up = 1; up <= 10; ++up) {
        double parts = 0;
        for (int t = 11; t <= 20; ++t) {
            if (a.IUPA[kIc][t] == up) parts += upstreamPart(kIc, up, a.WUPA[kIc][t]);
            if (a.IUPB[kIc][t] == up) parts += upstreamPart(kIc, up, a.WUPB[kIc][t]);
        }
        EXPECT_NEAR(parts, 1.0, 1e-12) << "tube " << up;
    }
    EXPECT_NEAR(rowSum(11, 20), 1.0, 1e-12);
    EXPECT_EQ(COILDAT.NTR1[kIc], 10);
}

TEST_F(DistAirShares, EveryRowCarriesTheCoilsAir) {
    // Edge weights alone would lose or gain air from row to row; offsets that put the last
    // tube of a staggered row beyond the face included.
    struct Case {
        const char* what;
        std::vector<int> rows;
        double e;
    };
    const Case cases[] = {
        {"five rows", {10, 10, 10, 10, 10}, 0.3 * kPt},
        {"last tube of row 2 beyond the face", {10, 10, 10}, 0.6 * kPt},
        {"uneven rows", {10, 9, 10, 9}, kPt / 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        airCoil(k.rows, kPt, k.e, 0.25, {{0, 1}, {0.1, 1.5}, {0.25, 2}});
        DISTR4(kIc);
        for (int r = 0, first = 1; r < static_cast<int>(k.rows.size()); first += k.rows[r], ++r)
            EXPECT_NEAR(rowSum(first, first + k.rows[r] - 1), 1.0, 1e-12) << "row " << r + 1;
    }
}

TEST_F(DistAirShares, RowsOfDifferentLengthsStayInTheRowInFront) {
    // Counted from the end of the rows, most tubes of the long row 2 lie before row 1 begins.
    airCoil({3, 10}, kPt, 0.3 * kPt, 0.25, {{0, 1}, {0.25, 1}});
    DISTR4(kIc);
    for (int t = 4; t <= 13; ++t) {
        EXPECT_GE(AIRDIST.IUPA[kIc][t], 1) << t;
        EXPECT_LE(AIRDIST.IUPA[kIc][t], 3) << t;
        EXPECT_LE(AIRDIST.IUPB[kIc][t], 3) << t;
        EXPECT_TRUE(std::isfinite(share(t))) << t;
    }
    EXPECT_EQ(COILDAT.NTR1[kIc], 10);
}

TEST_F(DistAirShares, FinStripFractionsAtTheEdges) {
    struct Case {
        const char* what;
        std::vector<int> rows;
        double e;
        std::vector<std::pair<int, double>> finsf;
    };
    const Case cases[] = {
        // Row 2 counts as starting at e - Pt/2 = 0, though the air distribution puts it at e + Pt/2.
        {"offset of half a pitch",
         {10, 10, 10},
         kPt / 2,
         {{1, 1}, {5, 1}, {10, 1}, {11, 0.5}, {20, 1.5}, {21, 1}, {30, 1}}},
        // The third row starts at e - Pt.
        {"offset of a pitch", {10, 10, 10}, kPt, {{1, 1.5}, {10, 0.5}, {11, 1}, {21, 0.5}, {30, 1.5}}},
        {"a single tube takes the last-tube value", {1}, kPt / 2, {{1, (0.25 - kPt / 2 + kPt / 2) / kPt}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        airCoil(k.rows, kPt, k.e, 0.25, {{0, 1}, {0.25, 1}});
        EDGFIN(kIc);
        for (auto [t, f] : k.finsf) EXPECT_NEAR(AIRDIST.FINSF[kIc][t], f, 1e-12) << "tube " << t;
        for (int t = 1; t <= COILDAT.NTOT[kIc]; ++t) EXPECT_EQ(AIRDIST.EDGF[kIc][t], 1.0);
    }
}

struct Stream {
    double m, t, w;
};

TEST(DistAirMixing, MixedStreams) {
    RUNCTL = RunctlArea{};
    const double wsat50F = 0.0076196;  // saturation humidity ratio of the mixing fit at 283.15 K
    struct Case {
        const char* what;
        Stream a, b;
        double m, t, w, mc, tol;
    };
    const Case cases[] = {
        {"equal streams", {1, 293.15, 0.008}, {1, 293.15, 0.008}, 2, 293.15, 0.008, 0, 1e-9},
        {"one stream without flow", {0, 300, 0.012}, {1.5, 280, 0.004}, 1.5, 280, 0.004, 0, 1e-9},
        {"no condensate", {1, 293.15, 0.008}, {1, 283.15, 0.005}, 2, 288.156, 0.0064978, 0, 5e-4},
        {"condensing", {1, 293.15, 0.0147}, {1, 273.15, 0.0038}, 1.99865, 284.84, 0.00854, 0.00135, 5e-5},
        {"a hot stream makes the mix dry", {1, 383.15, 0.01}, {1, 300, 0.01}, 1.9802, 367.73, 0, 0, 5e-3},
        {"just above saturation",
         {1, 283.15, wsat50F + 5e-5},
         {1, 283.15, wsat50F + 5e-5},
         2,
         283.15,
         wsat50F + 5e-5,
         0,
         1e-6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        double m = -1, t = -1, w = -1, mc = -1;
        MIXAIR(101.325, k.a.m, k.a.t, k.a.w, k.b.m, k.b.t, k.b.w, m, t, w, mc);
        EXPECT_NEAR(m, k.m, k.tol);
        EXPECT_NEAR(t, k.t, k.tol * 100);
        EXPECT_NEAR(w, k.w, k.tol / 10);
        EXPECT_NEAR(mc, k.mc, k.tol / 10);
    }
    // A little more water than the tolerance allows condenses.
    double m = 0, t = 0, w = 0, mc = 0;
    MIXAIR(101.325, 1, 283.15, wsat50F + 2e-4, 1, 283.15, wsat50F + 2e-4, m, t, w, mc);
    EXPECT_GT(mc, 0);
    EXPECT_GT(t, 283.15);
}

class DistAirMixingFailure : public simtest::DataFolder {
protected:
    // Far supersaturated cold streams on which the condensing search does not settle.
    static void hopeless() {
        double m = 0, t = 0, w = 0, mc = 0;
        MIXAIR(101.325, 1, 260, 0.2, 1, 270, 0.2, m, t, w, mc);
    }
};

TEST_F(DistAirMixingFailure, InteractiveBuildReportsAndGoesOn) {
    const simtest::Outcome o = run(hopeless);
    EXPECT_FALSE(o.stop.has_value());
    EXPECT_EQ(o.out.rfind("  MIXAIR, Loop MIX50 did not converge;", 0), 0u) << o.out;
    EXPECT_FALSE(fs::exists(dir.path() / "capa.txt"));
}

TEST_F(DistAirMixingFailure, QuietBuildStopsWithNoCapacity) {
    RUNCTL.IQUIET = 1;
    put("CAPA.TXT", {"    1.2346E+00"});
    const simtest::Outcome o = run(hopeless);
    ASSERT_TRUE(o.stop.has_value());
    EXPECT_EQ(*o.stop, exitStatus(Ending::RunFailed));
    EXPECT_EQ(o.out, " MIXAIR, Loop MIX50 did not converge. Run is terminated.\n");
    EXPECT_EQ(simtest::fileText(dir.path() / "capa.txt"), "    0.0000E+00\n");
    EXPECT_FALSE(fs::exists(dir.path() / "CAPA.TXT"));
}

TEST(DistAirMixing, AllTubesAtOnce) {
    RUNCTL = RunctlArea{};
    airCoil({2, 2}, kPt, 0.3 * kPt, 0.05, {{0, 1}, {0.05, 1}});
    DISTR4(kIc);
    MixtubArea& s = mixtubState();
    s = MixtubArea{};
    s.TOUT[kIc][1] = 285;
    s.WOUT[kIc][1] = 0.006;
    s.TOUT[kIc][2] = 290;
    s.WOUT[kIc][2] = 0.007;
    s.WIN[kIc][3] = 0.01;
    int itube = 0;
    MIXTUB(kIc, itube, 1, 101.325, 2.0, 0.25, 0.75);
    EXPECT_EQ(itube, 4);
    EXPECT_DOUBLE_EQ(s.MAIR[kIc][1], 2.0 * share(1));
    // Tube 3 takes tube 1's air and tube 2's in the parts the air distribution gives them.
    const AirdistArea& a = AIRDIST;
    ASSERT_EQ(a.IUPA[kIc][3], 1);
    ASSERT_EQ(a.IUPB[kIc][3], 2);
    const double m1 = 2.0 * share(1) * upstreamPart(kIc, 1, a.WUPA[kIc][3]);
    const double m2 = 2.0 * share(2) * upstreamPart(kIc, 2, a.WUPB[kIc][3]);
    double m = 0, t = 0, w = 0, mc = 0;
    MIXAIR(101.325, m1, 285, 0.006, m2, 290, 0.007, m, t, w, mc);
    EXPECT_DOUBLE_EQ(s.MAIR[kIc][3], m);
    EXPECT_DOUBLE_EQ(s.TIN[kIc][3], t);
    EXPECT_DOUBLE_EQ(s.WIN[kIc][3], 0.25 * 0.01 + 0.75 * w);
}

class DistFinConduction : public ::testing::Test {
protected:
    void coil(std::vector<int> rows, double offs, int ifin = 1) {
        oneCircuit(rows);
        CoildatArea& c = COILDAT;
        c.OFFS[kIc] = offs;
        c.DO[kIc] = 0.01;
        c.FTHK[kIc] = 0.0001;
        c.TLEN[kIc] = 0.5;
        c.FPITCH[kIc] = 0.002;
        c.FINK[kIc] = 0.2;
        c.IFIN[kIc] = ifin;
        NBRTAB(kIc);
    }
    static void oneCircuit(const std::vector<int>& rows) {
        COILDAT = CoildatArea{};
        COILDAT.MULT[kIc] = 1;
        COILDAT.PT[kIc] = kPt;
        COILDAT.PL[kIc] = 0.022;
        for (std::size_t k = 0; k < rows.size(); ++k) COILDAT.NT[kIc][k + 1] = rows[k];
        const int n = std::accumulate(rows.begin(), rows.end(), 0);
        for (int t = 1; t <= n; ++t) COILDAT.ICIRC[kIc][t] = t == 1 ? 0 : t - 1;
        CIRSET(kIc);
    }
    static std::vector<int> neighbours(int t) {
        std::vector<int> v;
        for (int k = 1; k <= kMaxNeighbours; ++k)
            if (fincondState().NBR[k][t] != kNoNeighbour) v.push_back(fincondState().NBR[k][t]);
        return v;
    }
};

TEST_F(DistFinConduction, NeighbourTable) {
    struct Case {
        const char* what;
        std::vector<int> rows;
        double offs;
        std::vector<std::pair<int, std::vector<int>>> lists;
    };
    const Case cases[] = {
        {"one row", {4}, 0.3 * kPt, {{1, {2}}, {2, {1, 3}}, {4, {3}}}},
        // Row 2 shifted down: tube j of row 1 touches positions j and j + 1 of row 2.
        {"second row lower", {3, 4}, 0.7 * kPt, {{1, {2, 4, 5}}, {3, {2, 6, 7}}, {7, {6, 3}}, {4, {5, 1}}}},
        // Row 2 shifted up: positions j - 1 and j; position 4 of the longer row 2 has none in row 1.
        {"second row higher", {3, 4}, 0.3 * kPt, {{1, {2, 4}}, {3, {2, 5, 6}}, {7, {6}}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        coil(k.rows, k.offs);
        for (const auto& [t, list] : k.lists) EXPECT_EQ(neighbours(t), list) << "tube " << t;
    }
}

TEST_F(DistFinConduction, HeatBetweenNeighbours) {
    for (int ifin : {1, 3}) {
        coil({2, 2}, 0.7 * kPt, ifin);
        for (int t = 1; t <= 4; ++t) fincondState().TTUBE[t] = 300;
        fincondState().TTUBE[1] = 301;
        FINCND(kIc);
        // 0.2 kW/(m K) x 0.01 m x 0.0001 m x 250 fins per metre of tube length = 5e-5 kW m/K.
        const double c = 5e-5 * (ifin == 3 ? 0.75 : 1.0);
        EXPECT_NEAR(fincondState().QFIN[2], c / kPt, 1e-15);
        EXPECT_NEAR(fincondState().QFIN[3], c / std::sqrt(0.022 * 0.022 + kPt * kPt / 4), 1e-15);
        const auto& q = fincondState().QFIN;
        EXPECT_NEAR(q[1] + q[2] + q[3] + q[4], 0, 1e-15);
    }
}

}  // namespace
