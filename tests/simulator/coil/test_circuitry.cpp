// Circuitry set-up, the resistance share rule and the re-split from tube pressures.
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "areas/circdat.h"

#include "coil/cirset.h"
#include "coil/flowsplit.h"

#include "simulator/sim_fixture.h"

using namespace frimo;

namespace {

// Checks how circuitry given as a feeder per tube becomes inlet, split and outlet lists and a flow
// share for each tube. A test describes a small coil with Circuitry, install() writes it to the
// global COILDAT, CIRSET derives the lists and shares in CIRCDAT, and the assertions read them
// there. The re-split tests then put tube pressures into TUBERES and call SPLIT5, which replaces
// the shares. That order matters, and because the areas are global, the fixtures reset them before
// each test.
constexpr int kIc = 1;

// A coil of the given rows; the circuitry values of tubes 1..N, 999 for tubes not mentioned.
struct Circuitry {
    // Tubes are numbered through the rows in turn: with {10, 10}, tube 10 ends row 1 and tube 11
    // starts row 2.
    std::vector<int> rows;
    std::vector<int> c;  // c[t - 1] is the value of tube t
    explicit Circuitry(std::vector<int> r) : rows(std::move(r)) {
        c.assign(static_cast<std::size_t>(std::accumulate(rows.begin(), rows.end(), 0)), 999);
    }
    // A plain run of tubes from..to, fed from `feeder` (0 for an inlet).
    Circuitry& chain(int from, int to, int feeder = 0) {
        // chain(4, 7, 3) gives tubes 4 to 7 the feeders 3, 4, 5 and 6. Values set earlier are
        // overwritten, so the last call for a tube counts.
        for (int t = from; t <= to; ++t) c[t - 1] = t == from ? feeder : t - 1;
        return *this;
    }
    // The feeder is stored unchecked, which lets the rejection cases enter -1 or a tube beyond the
    // coil. The tube t itself must lie in the coil, because it indexes the vector.
    Circuitry& fed(int t, int feeder) {
        c[t - 1] = feeder;
        return *this;
    }
    // Replaces the whole of COILDAT but leaves CIRCDAT as it was. Anything else a test wants in
    // COILDAT, such as the file name and record numbers, has to be set after this call.
    void install() const {
        COILDAT = CoildatArea{};
        COILDAT.MULT[kIc] = 1;
        for (std::size_t k = 0; k < rows.size(); ++k) COILDAT.NT[kIc][k + 1] = rows[k];
        COILDAT.ICIRC[kIc].fill(1000);  // slots beyond the tube total are never read
        for (std::size_t t = 0; t < c.size(); ++t) COILDAT.ICIRC[kIc][t + 1] = c[t];
    }
};

double frac(int t) { return CIRCDAT.FRAC[kIc][t]; }

// A tube carries what its successors carry; the circuits add up to the coil's flow.
void expectShareInvariants() {
    // The tube total is filled in by CIRSET, not by install(), so these checks make sense only
    // after CIRSET.
    const int n = COILDAT.NTOT[kIc];
    double inlets = 0;
    for (int k = 1; k <= CIRCDAT.NINLT[kIc]; ++k) inlets += frac(CIRCDAT.IINLT[kIc][k]);
    EXPECT_NEAR(inlets, 1.0, 1e-12);
    for (int t = 1; t <= n; ++t) {
        const auto& next = CIRCDAT.INEXT[kIc][t];
        // An outlet holds -1 in its first slot and has no successors to add up.
        if (next[1] <= 0) continue;
        double below = 0;
        // The successor list ends at the first 0; the bound on k covers a list that fills all its
        // slots.
        for (int k = 1; k <= kMaxBranches && next[k] > 0; ++k) below += frac(next[k]);
        EXPECT_NEAR(below, frac(t), 1e-12) << "tube " << t;
    }
}

class CircuitrySetup : public simtest::DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        CIRCDAT = CircdatArea{};
    }
};

TEST(CircuitryShareRule, SharesAndCombinedResistance) {
    struct Case {
        std::vector<double> r;
        std::vector<double> shares;
        double combined;
    };
    // Shares go as resistance to the power -0.571, and resistances combine as in parallel. For 10
    // and 20 the ratio is 2^0.571 = 1.486, so branch 1 gets 1.486 / 2.486 = 0.5977, and the
    // combined value is 10 * 20 / 30 = 6.6667.
    const Case cases[] = {
        {{10, 20}, {0.5977, 0.4023}, 6.6667},
        {{5, 5, 5}, {1.0 / 3, 1.0 / 3, 1.0 / 3}, 1.6667},
        {{10}, {1}, 10},
        {{6, 6 * (1 + 5e-8)}, {0.5, 0.5}, 3.0},  // within 1e-7 of branch 1: exactly its share
    };
    for (const Case& k : cases) {
        BranchReals r{}, f{};
        // Starting from 7 shows that FRACT2 itself writes the zeros behind the last branch.
        f.fill(7);
        for (std::size_t i = 0; i < k.r.size(); ++i) r[i + 1] = k.r[i];
        double rc = 0;
        FRACT2(static_cast<int>(k.r.size()), r, f, rc);
        for (std::size_t i = 0; i < k.shares.size(); ++i) EXPECT_NEAR(f[i + 1], k.shares[i], 5e-5);
        for (std::size_t i = k.r.size() + 1; i <= kMaxBranches; ++i) EXPECT_EQ(f[i], 0.0);
        EXPECT_NEAR(rc, k.combined, 5e-5);
    }
}

TEST(CircuitryShareRule, TooManyBranchesLeavesEverythingAlone) {
    RUNCTL = RunctlArea{};
    simtest::Console con;
    BranchReals r{}, f{};
    r.fill(1);
    f.fill(0.25);
    // 42 and the 0.25 in f are markers: finding them unchanged shows that the call returned before
    // writing any result.
    double rc = 42;
    FRACT2(51, r, f, rc);
    EXPECT_EQ(rc, 42);
    EXPECT_EQ(f[1], 0.25);
    EXPECT_EQ(f[50], 0.25);
    EXPECT_NE(con.out.str().find("ERROR IN CALLING FRACT2, NSPLIT =  51"), std::string::npos) << con.out.str();
}

TEST_F(CircuitrySetup, FirstSharesFromTubeCounts) {
    struct Case {
        const char* what;
        Circuitry coil;
        std::vector<std::pair<int, double>> shares;  // tube, FRAC
    };
    // A tube counts as resistance 1. In the split circuit, 4 and 6 in parallel give 2.4, so the
    // circuit has 5.4 against 10 and takes (10 / 5.4)^0.571 = 1.4217 parts to 1, which is 0.58706.
    // Inside it the branch of 4 gets 1.5^0.571 = 1.2605 parts to 1, which is 0.5576 of that.
    const Case cases[] = {
        {"one circuit", Circuitry({5, 5}).chain(1, 10), {{1, 1}, {5, 1}, {10, 1}}},
        {"three equal circuits",
         Circuitry({6, 6}).chain(1, 4).chain(5, 8).chain(9, 12),
         {{1, 1.0 / 3}, {6, 1.0 / 3}, {12, 1.0 / 3}}},
        {"circuits of 10 and 20", Circuitry({10, 10, 10}).chain(1, 10).chain(11, 30), {{1, 0.5977}, {30, 0.4023}}},
        // 1-2-3 then a split into 4..7 and 8..13 (resistance 3 + 2.4), beside a circuit of 10.
        {"split circuit",
         Circuitry({12, 11}).chain(1, 3).chain(4, 7, 3).chain(8, 13, 3).chain(14, 23),
         {{1, 0.58706},
          {3, 0.58706},
          {4, 0.5576 * 0.58706},
          {7, 0.5576 * 0.58706},
          {8, 0.4424 * 0.58706},
          {14, 0.41294}}},
        {"unconnected tube", Circuitry({4}).chain(1, 3), {{3, 1}, {4, 0}}},  // neither inlet nor outlet
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // SetUp runs once per test, not per case, and install() does not touch CIRCDAT, so lists
        // of the previous coil would otherwise remain.
        CIRCDAT = CircdatArea{};
        k.coil.install();
        CIRSET(kIc);
        for (auto [t, share] : k.shares) EXPECT_NEAR(frac(t), share, 5e-5) << "tube " << t;
        expectShareInvariants();
    }
}

TEST_F(CircuitrySetup, ListsOfASplitCircuit) {
    // 1-2-3 splits into 4..12 and 13..20: the walk from outlet 12 arrives first and takes slot 2.
    Circuitry({10, 10}).chain(1, 3).chain(4, 12, 3).chain(13, 20, 3).install();
    CIRSET(kIc);
    EXPECT_EQ(COILDAT.NROWS[kIc], 2);
    EXPECT_EQ(COILDAT.NTOT[kIc], 20);
    EXPECT_EQ(CIRCDAT.NINLT[kIc], 1);
    EXPECT_EQ(CIRCDAT.IINLT[kIc][1], 1);
    EXPECT_EQ(CIRCDAT.NSPLT[kIc], 1);
    EXPECT_EQ(CIRCDAT.ISPLT[kIc][1], 3);
    EXPECT_EQ(CIRCDAT.NBRNCH[kIc][1], 2);
    EXPECT_EQ(CIRCDAT.NOUTL[kIc], 2);
    // Outlets are listed by rising tube number, while the successors of the split tube below stand
    // the other way round, 13 before 4.
    EXPECT_EQ(CIRCDAT.IOUTL[kIc][1], 12);
    EXPECT_EQ(CIRCDAT.IOUTL[kIc][2], 20);
    EXPECT_EQ(CIRCDAT.INEXT[kIc][3][1], 13);
    EXPECT_EQ(CIRCDAT.INEXT[kIc][3][2], 4);
    // A 0 closes the successor list, whereas the -1 expected for tube 12 marks an outlet.
    EXPECT_EQ(CIRCDAT.INEXT[kIc][3][3], 0);
    EXPECT_EQ(CIRCDAT.INEXT[kIc][2][1], 3);
    EXPECT_EQ(CIRCDAT.INEXT[kIc][12][1], -1);
    EXPECT_EQ(CIRCDAT.IROW[kIc][10], 1);
    EXPECT_EQ(CIRCDAT.IROW[kIc][11], 2);
    // Branches of 9 and 8 tubes.
    EXPECT_NEAR(frac(4) / frac(13), std::pow(8.0 / 9.0, 0.571), 1e-12);
    expectShareInvariants();
}

TEST_F(CircuitrySetup, TubeInFront) {
    struct Case {
        std::vector<int> rows;
        std::vector<std::pair<int, int>> front;  // tube, IFRONT
    };
    // The tube in front has the same position in the previous row; the first row has none and gets
    // 999. If the previous row is shorter, its last tube is used: with {9, 10}, tube 19 is tenth
    // in its row and gets tube 9.
    const Case cases[] = {
        {{10, 10, 9}, {{1, 999}, {10, 999}, {11, 1}, {20, 10}, {21, 11}, {29, 19}}},
        {{9, 10}, {{10, 1}, {18, 9}, {19, 9}}},
    };
    for (const Case& k : cases) {
        Circuitry coil(k.rows);
        // One circuit through all tubes will do, as the expected values depend on the rows alone.
        coil.chain(1, static_cast<int>(coil.c.size()));
        coil.install();
        CIRSET(kIc);
        for (auto [t, f] : k.front) EXPECT_EQ(CIRCDAT.IFRONT[kIc][t], f) << "tube " << t;
    }
}

// Circuits of an inlet tube feeding four one-tube outlets, then one-tube circuits.
Circuitry fanOut(int circuits, int extraSingles) {
    // 130 tubes leave room for the largest use, 25 * 5 + 1 = 126; the rest stay unconnected.
    Circuitry coil({130});
    int t = 1;
    for (int k = 0; k < circuits; ++k, t += 5) {
        coil.fed(t, 0);
        for (int b = 1; b <= 4; ++b) coil.fed(t + b, t);
    }
    // t carries on from the loop above, so the single tubes follow directly after the last fan.
    for (int k = 0; k < extraSingles; ++k, ++t) coil.fed(t, 0);
    return coil;
}

TEST_F(CircuitrySetup, OutletsFillingTheirSlots) {
    fanOut(25, 0).install();  // 100 outlets
    CIRSET(kIc);
    EXPECT_EQ(CIRCDAT.NOUTL[kIc], 100);
    // The last fan starts at tube 24 * 5 + 1 = 121, so its outlets are 122 to 125 and tube 125
    // lands in the hundredth slot.
    EXPECT_EQ(CIRCDAT.IOUTL[kIc][100], 125);
    EXPECT_EQ(CIRCDAT.NSPLT[kIc], 25);
    EXPECT_EQ(CIRCDAT.NINLT[kIc], 25);
    EXPECT_NEAR(frac(125), 1.0 / 100, 1e-12);
    expectShareInvariants();
}

// Circuits of one tube each.
Circuitry singles(int n) {
    Circuitry coil({n});
    for (int t = 1; t <= n; ++t) coil.fed(t, 0);
    return coil;
}

// One tube feeding `branches` one-tube outlets.
Circuitry star(int branches) {
    Circuitry coil({branches + 1});
    coil.fed(1, 0);
    for (int b = 2; b <= branches + 1; ++b) coil.fed(b, 1);
    return coil;
}

TEST_F(CircuitrySetup, TwentyOpenBranchesAreAccepted) {
    // With 21 branches, one is followed and 20 stay open, which is the limit; the rejection test
    // below uses 22.
    star(21).install();
    CIRSET(kIc);
    EXPECT_EQ(CIRCDAT.NBRNCH[kIc][1], 21);
    EXPECT_NEAR(frac(22), 1.0 / 21, 1e-12);
}

TEST_F(CircuitrySetup, CircuitryTheListsCannotHoldIsRejected) {
    // 51 split tubes in a chain, each with one outlet beside it.
    Circuitry splits({103});
    // Tubes 1 to 50 each feed the next tube and one outlet, and tube 51 feeds outlets 102 and 103.
    // That makes 51 splits with one inlet and 52 outlets, so only the split limit is exceeded.
    splits.chain(1, 51).fed(103, 51);
    for (int k = 1; k <= 51; ++k) splits.fed(51 + k, k);

    struct Case {
        const char* what;
        Circuitry coil;
        int irun;
        const char* message;
        const char* where;  // the line naming the coil file's record
    };
    // The cases on list sizes go one past a single limit while staying within the others. For
    // example, fanOut(25, 1) has 101 outlets but only 26 inlets and 25 splits, and fanOut(12, 3)
    // has 51 outlets, too many only for run type 7.
    const Case cases[] = {
        {"feeder beyond the tubes", Circuitry({10}).chain(1, 9).fed(10, 11), 3,
         "tube 10 is fed by tube 11, which is not a tube of this coil (1 to 10)",
         "record 7: circuitry value of tube 10."},
        {"negative feeder", Circuitry({10}).chain(1, 9).fed(10, -1), 3, "tube 10 is fed by tube -1",
         "record 7: circuitry value of tube 10."},
        {"fed by an unconnected tube", Circuitry({10}).chain(1, 8).fed(10, 9), 3,
         "tube 10 is fed by tube 9, which is unconnected", "record 7: circuitry value of tube 10."},
        {"loop", Circuitry({10}).chain(1, 5).fed(6, 7).fed(7, 6), 3, "tube 6 lies on a loop",
         "record 7: circuitry value of tube 6."},
        {"tube feeding itself", Circuitry({10}).chain(1, 9).fed(10, 10), 3, "tube 10 lies on a loop",
         "record 7: circuitry value of tube 10."},
        {"51 inlets", singles(51), 3, "51 inlet tubes; at most 50", "records 7 to 19: circuitry values."},
        {"101 outlets", fanOut(25, 1), 3, "101 outlet tubes; at most 100", "records 7 to 19: circuitry values."},
        {"51 split tubes", splits, 3, "51 split tubes; at most 50", "records 7 to 19: circuitry values."},
        {"51 branches", star(51), 3, "51 tubes are fed by tube 1; at most 50", "records 7 to 19: circuitry values."},
        {"21 open branches", star(22), 3, "leaves more than 20 branches open", "record 7: circuitry value of tube 1."},
        {"51 outlets to balance", fanOut(12, 3), 7, "51 outlet tubes; the distributor run balances at most 50",
         "records 7 to 19: circuitry values."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.coil.install();
        // As the coil reader leaves them: the file and the records of tubes 1-10, 11-20, ...
        COILDAT.CIRCFILE[kIc] = "HX\\FRIMO.DAT";
        // Ten tubes share a record, so tubes 1 to 10 are in record 7 and the thirteenth group is
        // in record 19. This must follow install(), which clears COILDAT.
        for (int g = 1; g <= kMaxTubes / 10; ++g) COILDAT.CIRCREC[kIc][static_cast<std::size_t>(g)] = 6 + g;
        RUNCTL.IRUN = k.irun;
        // run() turns the stop into an Outcome, so the loop can go on to the next case.
        const simtest::Outcome o = run([] { CIRSET(kIc); });
        ASSERT_TRUE(o.stop.has_value());
        EXPECT_EQ(*o.stop, frimo::exitStatus(frimo::Ending::InputError));
        const std::string expected = k.message;
        EXPECT_NE(o.out.find(expected), std::string::npos) << o.out;
        EXPECT_NE(o.out.find("This execution is terminated."), std::string::npos);
        EXPECT_NE(diag().find(expected), std::string::npos);
        const std::string where = std::string(" HX\\FRIMO.DAT, ") + k.where;
        const std::size_t at = o.out.find(where + "\n This execution is terminated.");
        // Needed beside the order check below: npos is the largest size_t, so a missing line would
        // pass that comparison.
        EXPECT_NE(at, std::string::npos) << o.out;
        EXPECT_GT(at, o.out.find(expected)) << o.out;  // the line after the message
        EXPECT_NE(diag().find(where), std::string::npos) << diag();
    }
}

TEST_F(CircuitrySetup, FiftyOutletsBalanceInTheDistributorRun) {
    // 12 * 4 + 2 = 50 outlets, exactly the number the distributor run still accepts.
    fanOut(12, 2).install();
    RUNCTL.IRUN = 7;
    const simtest::Outcome o = run([] { CIRSET(kIc); });
    EXPECT_FALSE(o.stop.has_value()) << o.out;
    EXPECT_EQ(CIRCDAT.NOUTL[kIc], 50);
}

TEST_F(CircuitrySetup, EarlierSetupListsUnconnectedTubesAsOutlets) {
    Circuitry coil({6});
    coil.chain(1, 2).chain(4, 5);  // 3 and 6 unconnected
    coil.install();
    CIRSET(kIc);
    EXPECT_EQ(CIRCDAT.NOUTL[kIc], 2);
    SPLIT0(kIc);
    // Tubes 3 and 6 join the outlets in tube order, giving 2, 3, 5, 6. They carry no flow, so the
    // two real circuits keep one half each.
    EXPECT_EQ(CIRCDAT.NOUTL[kIc], 4);
    EXPECT_EQ(CIRCDAT.IOUTL[kIc][2], 3);
    EXPECT_EQ(CIRCDAT.INEXT[kIc][3][1], -1);
    EXPECT_EQ(frac(3), 0.0);
    EXPECT_NEAR(frac(2), 0.5, 1e-12);
    EXPECT_NEAR(frac(5), 0.5, 1e-12);
}

// Re-split from pressures: the coil's circuits with tube inlet and outlet pressures.
class CircuitryResplit : public CircuitrySetup {
protected:
    // Sets both ends of one tube: index 1 is the inlet and index 2 the outlet.
    void pressures(int t, double pin, double pout) {
        TUBERES.PRT[kIc][1][t] = pin;
        TUBERES.PRT[kIc][2][t] = pout;
    }
    void SetUp() override {
        CircuitrySetup::SetUp();
        TUBERES = TuberesArea{};
    }
};

TEST_F(CircuitryResplit, BalancedCircuitsKeepTheirShares) {
    Circuitry({4}).chain(1, 2).chain(3, 4).install();
    CIRSET(kIc);
    // The shares are set by hand after CIRSET, which would give these equal circuits one half
    // each.
    CIRCDAT.FRAC[kIc][1] = CIRCDAT.FRAC[kIc][2] = 0.6;
    CIRCDAT.FRAC[kIc][3] = CIRCDAT.FRAC[kIc][4] = 0.4;
    for (int t : {1, 3}) pressures(t, 500, 495);
    for (int t : {2, 4}) pressures(t, 495, 490);
    SPLIT5(kIc);
    // Both circuits drop 10 kPa. Resistance is drop / share^1.75 and the new share goes with its
    // power -0.571, so the old ratio 1.5 is raised to 1.75 * 0.571 = 0.99925. The share therefore
    // moves slightly, from 0.6 to 0.59993.
    EXPECT_NEAR(frac(2), 0.59993, 5e-6);
    EXPECT_NEAR(frac(4), 0.40007, 5e-6);
    expectShareInvariants();
}

TEST_F(CircuitryResplit, SingleCircuitCarriesEverything) {
    Circuitry({5}).chain(1, 5).install();
    CIRSET(kIc);
    for (int t = 1; t <= 5; ++t) pressures(t, 500 - 3 * t, 497 - 7 * t);
    SPLIT5(kIc);
    for (int t = 1; t <= 5; ++t) EXPECT_EQ(frac(t), 1.0);
}

TEST_F(CircuitryResplit, SplitBranchesFromTheirPressureDrops) {
    // 1-2 splits into 3 and 4-5; the drop behind the split is 4 kPa to 3 and 9 kPa to 5.
    Circuitry({5}).chain(1, 2).fed(3, 2).chain(4, 5, 2).install();
    CIRSET(kIc);
    // Read before SPLIT5 overwrites them, since the expected result is built from the old shares.
    const double b3 = frac(3), b4 = frac(4);  // from branch resistances 1 and 2
    pressures(1, 500, 498);
    pressures(2, 498, 496);
    pressures(3, 496, 492);
    pressures(4, 496, 490);
    pressures(5, 490, 487);
    SPLIT5(kIc);
    // Drops count from the split tube's outlet at 496: 4 to tube 3 at 492, and 9 to tube 5 at 487.
    // Tube 3's share rises from 0.5977 to about 0.702.
    const double r3 = 4 / std::pow(b3, 1.75), r4 = 9 / std::pow(b4, 1.75);
    const double s3 = 1 / (1 + std::pow(r3 / r4, 0.571));
    EXPECT_NEAR(frac(3), s3, 1e-12);
    EXPECT_NEAR(frac(4), 1 - s3, 1e-12);
    EXPECT_EQ(frac(5), frac(4));
    EXPECT_EQ(frac(1), 1.0);
    expectShareInvariants();
}

TEST_F(CircuitryResplit, DistributorDropLowersItsCircuitsShare) {
    Circuitry({4}).chain(1, 2).chain(3, 4).install();
    CIRSET(kIc);
    for (int t : {1, 3}) pressures(t, 500, 495);
    for (int t : {2, 4}) pressures(t, 495, 490);
    // Indexed by the circuits' inlet tubes, 1 and 3. The tube pressures are equal, so only these
    // values can tell the circuits apart.
    DISTDAT.DPDIST[1] = 20;
    DISTDAT.DPDIST[3] = 10;
    RUNCTL.IRUN = 3;
    SPLIT5(kIc);
    EXPECT_NEAR(frac(1), 0.5, 1e-12);  // the distributor counts only in run type 7
    // The call in run type 3 left both shares at one half, so any shift now comes from the
    // distributor drop alone.
    RUNCTL.IRUN = 7;
    SPLIT5(kIc);
    EXPECT_LT(frac(1), 0.5);
    EXPECT_NEAR(frac(1) + frac(3), 1.0, 1e-12);
}

TEST_F(CircuitryResplit, PathsWithoutMeasurableResistanceKeepTheirShares) {
    struct Case {
        const char* what;
        double share1;            // of circuit 1 at entry; circuit 2 has the rest
        double outlet1, outlet2;  // outlet pressures of the circuits (inlets at 500)
    };
    // Circuit 2 has a normal drop in each case, yet one circuit without a usable resistance is
    // enough for both to keep their entry shares. With zero flow, drop / share^1.75 would divide
    // by zero.
    const Case cases[] = {
        {"a circuit without flow", 0.0, 490, 495},
        {"a pressure rise", 0.7, 505, 490},
        {"no drop", 0.7, 500, 490},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Circuitry({4}).chain(1, 2).chain(3, 4).install();
        CIRSET(kIc);
        // Must come after CIRSET, which computes shares of its own from the tube counts.
        CIRCDAT.FRAC[kIc][1] = CIRCDAT.FRAC[kIc][2] = k.share1;
        CIRCDAT.FRAC[kIc][3] = CIRCDAT.FRAC[kIc][4] = 1 - k.share1;
        pressures(1, 500, 498);
        pressures(3, 500, 498);
        pressures(2, 498, k.outlet1);
        pressures(4, 498, k.outlet2);
        SPLIT5(kIc);
        EXPECT_DOUBLE_EQ(frac(2), k.share1);
        EXPECT_DOUBLE_EQ(frac(4), 1 - k.share1);
    }
}

}  // namespace
