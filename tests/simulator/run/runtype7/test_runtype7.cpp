// Run type 7: the flow balancing of the circuits, the distributor tube and the driver on a
// two-circuit coil (data/examples/runtype7).
#include <cmath>

#include <platform.h>

#include "areas/circdat.h"
#include "areas/hxcall.h"
#include "areas/runin.h"

#include "support/simfiles.h"

#include "properties/lookuphp.h"

#include "air/airdist.h"

#include "tube/ht2ph.h"

#include "coil/balfl.h"
#include "coil/cirset.h"
#include "coil/distrib.h"
#include "coil/flowsplit.h"
#include "coil/frimohx.h"

#include "run/runev7.h"

#include "program/simmain.h"

#include "simulator/sim_fixture.h"

#include "build_kind.h"

namespace {

using namespace frimo;
using namespace simtest;

const fs::path kData = KORVEX_DATA_DIR;
const fs::path kExample7 = kData / "examples" / "runtype7";

// ---------------------------------------------------------------------------------------------
// Flow balancing on circuitries set up by hand.

class Balancing : public ::testing::Test {
protected:
    void SetUp() override {
        RUNCTL = RunctlArea{};
        RUNCTL.IRUN = 7;
        RUNCTL.IDIAG = 0;  // no diagnostics file unless a test opens one
        COILDAT = CoildatArea{};
        CIRCDAT = CircdatArea{};
        TUBERES = TuberesArea{};
        DISTDAT = DistdatArea{};
        balfl5State() = BalflArea{};
    }
    // One depth row of tubes with the given feeders.
    void circuitry(const std::vector<int>& feeders) {
        COILDAT.MULT[1] = 1;
        COILDAT.NT[1] = {0, static_cast<int>(feeders.size()), 0, 0, 0, 0};
        for (std::size_t t = 0; t < feeders.size(); ++t) COILDAT.ICIRC[1][t + 1] = feeders[t];
        CIRSET(1);
    }
    void outletPressures(const std::vector<double>& p) {
        for (std::size_t j = 0; j < p.size(); ++j) TUBERES.PRT[1][2][CIRCDAT.IOUTL[1][j + 1]] = p[j];
    }
    double share(int t) const { return CIRCDAT.FRAC[1][t]; }
};

struct StepCase {
    const char* name;
    int sweep;
    std::vector<int> feeders;
    std::vector<double> X, XP, p, pp;  // per outlet, in outlet order
    std::vector<double> expected;
};

// Damping and the 3 % limit on hand-made secants. Two one-tube circuits with slopes of
// -100 kPa per unit share and 12 kPa between them ask for a 12 % step, scaled by 0.25.
TEST_F(Balancing, NewtonStepIsLimitedAndDamped) {
    const StepCase cases[] = {
        {"one outlet at share 1 stays", 5, {0}, {1.0}, {0.9}, {300}, {301}, {1.0}},
        {"one outlet off 1 moves 3 % of itself", 5, {0}, {0.9}, {0.8}, {300}, {301}, {0.9 * 1.03}},
        {"the same after sweep 10 takes 0.9 of it", 11, {0}, {0.9}, {0.8}, {300}, {301}, {0.9 + 0.9 * 0.027}},
        {"12 % step scaled by 0.25", 5, {0, 0}, {0.5, 0.5}, {0.45, 0.55}, {288, 300}, {293, 295}, {0.485, 0.515}},
        {"12 % step, sweep 11", 11, {0, 0}, {0.5, 0.5}, {0.45, 0.55}, {288, 300}, {293, 295}, {0.4865, 0.5135}},
        {"pressures agree, shares add to 1", 7, {0, 0}, {0.4, 0.6}, {0.45, 0.55}, {300, 300}, {295, 305}, {0.4, 0.6}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        circuitry(c.feeders);
        const int n = CIRCDAT.NOUTL[1];
        ASSERT_EQ(n, static_cast<int>(c.X.size()));
        for (int j = 1; j <= n; ++j) {
            const int o = CIRCDAT.IOUTL[1][j];
            CIRCDAT.FRAC[1][o] = c.X[j - 1];
            balfl5State().XP[j] = c.XP[j - 1];
            balfl5State().PP[o] = c.pp[j - 1];
        }
        outletPressures(c.p);
        BALFL5(c.sweep, 1);
        for (int j = 1; j <= n; ++j) {
            const int o = CIRCDAT.IOUTL[1][j];
            EXPECT_NEAR(share(o), c.expected[j - 1], 1e-12) << "outlet " << o;
            EXPECT_DOUBLE_EQ(balfl5State().XP[j], c.X[j - 1]);
            EXPECT_DOUBLE_EQ(balfl5State().PP[o], c.p[j - 1]);
        }
    }
}

// The shares of the outlets are carried up every path: a split tube and an inlet tube carry
// the sum of what lies behind them. Tube 1 feeds 2 and 3 (outlets); tube 4 is an inlet and
// outlet of its own; tube 5 is unconnected.
TEST_F(Balancing, SharesAreCarriedUpTheCircuits) {
    circuitry({0, 1, 1, 0, 999});
    ASSERT_EQ(CIRCDAT.NOUTL[1], 3);
    for (int t = 1; t <= 4; ++t) TUBERES.PRT[1][1][t] = 310;
    // The previous sweep had other shares and higher pressures: every slope is -100 kPa.
    const double X[] = {0.3, 0.3, 0.4}, XP[] = {0.29, 0.29, 0.41};
    const double p[] = {299.5, 300.5, 300.0};
    for (int j = 1; j <= 3; ++j) {
        const int o = CIRCDAT.IOUTL[1][j];
        CIRCDAT.FRAC[1][o] = X[j - 1];
        balfl5State().XP[j] = XP[j - 1];
        balfl5State().PP[o] = p[j - 1] + 100 * (X[j - 1] - XP[j - 1]);
    }
    outletPressures({p[0], p[1], p[2]});
    BALFL5(6, 1);
    EXPECT_NEAR(share(2) + share(3), share(1), 1e-15);
    EXPECT_NEAR(share(1) + share(4), 1.0, 1e-12);
    EXPECT_EQ(share(5), 0.0);
    // Outlet 2 ends lowest, so it loses share; outlet 3 gains.
    EXPECT_LT(share(2), 0.3);
    EXPECT_GT(share(3), 0.3);
}

// Sweeps 2 to 4 re-split by resistance; sweep 4 also stores the references. A share that then
// does not move cannot give a secant slope: the sweep re-splits again, reports it once per
// model call, and no value becomes infinite.
TEST_F(Balancing, EarlySweepsAndUnmovedSharesUseTheResistanceSplit) {
    TempDir dir;
    CurrentFolder here{dir.path()};
    fs::create_directories(dir.path() / "Diag");
    RUNCTL.IDIAG = 1;
    DIAGOPEN();
    circuitry({0, 0, 2});  // circuit 1: tube 1; circuit 2: tubes 2, 3
    auto pressures = [&] {
        TUBERES.PRT[1][1][1] = 310, TUBERES.PRT[1][2][1] = 300;
        TUBERES.PRT[1][1][2] = 310, TUBERES.PRT[1][2][2] = 305;
        TUBERES.PRT[1][1][3] = 305, TUBERES.PRT[1][2][3] = 296;
    };
    for (int k = 2; k <= 4; ++k) {
        SCOPED_TRACE(k);
        pressures();
        const PerTube<double> before = CIRCDAT.FRAC[1];
        SPLIT5(1);
        const PerTube<double> bySplit = CIRCDAT.FRAC[1];
        CIRCDAT.FRAC[1] = before;
        BALFL5(k, 1);
        for (int t = 1; t <= 3; ++t) EXPECT_DOUBLE_EQ(share(t), bySplit[t]);
        if (k == 4) {
            EXPECT_DOUBLE_EQ(balfl5State().XP[1], before[1]);
            EXPECT_DOUBLE_EQ(balfl5State().PP[3], 296.0);
        }
    }
    // Sweeps 5 and 6 of one model call with the shares of the reference: slopes 0/0.
    RUNCTL.NCALL = 7;
    for (int k = 5; k <= 6; ++k) {
        pressures();
        const PerTube<double> before = CIRCDAT.FRAC[1];
        for (int j = 1; j <= 2; ++j) balfl5State().XP[j] = before[CIRCDAT.IOUTL[1][j]];
        BALFL5(k, 1);
        for (int t = 1; t <= 3; ++t) EXPECT_TRUE(std::isfinite(share(t)));
        EXPECT_NEAR(share(1) + share(2), 1.0, 1e-12);
    }
    DIAGCLOSE();
    const std::string d = fileText(dir.path() / "Diag" / "diag.res");
    const std::string note = "BALFL5: share of outlet tube";
    ASSERT_NE(d.find(note), std::string::npos) << d;
    EXPECT_EQ(d.find(note, d.find(note) + 1), std::string::npos) << "reported once per model call";
}

// Refusals: more outlets than the balancing solves for, and a circuitry walk that never ends.
TEST_F(Balancing, RefusesWhatItCannotBalance) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        const char* message;
    };
    const Case cases[] = {
        {"51 outlet tubes",
         [] {
             COILDAT.NTOT[1] = 51;
             CIRCDAT.NOUTL[1] = 51;
             for (int j = 1; j <= 51; ++j) CIRCDAT.IOUTL[1][j] = j;
         },
         "BALFL5: 51 outlet tubes"},
        {"a feeder loop",
         [] {
             COILDAT.NTOT[1] = 3;
             COILDAT.ICIRC[1] = {};
             COILDAT.ICIRC[1][1] = 2, COILDAT.ICIRC[1][2] = 3, COILDAT.ICIRC[1][3] = 2;
             CIRCDAT.NOUTL[1] = 2;
             CIRCDAT.IOUTL[1][1] = 1, CIRCDAT.IOUTL[1][2] = 3;
             CIRCDAT.FRAC[1][1] = 0.4, CIRCDAT.FRAC[1][3] = 0.6;
             balfl5State().XP[1] = 0.5, balfl5State().XP[2] = 0.5;
         },
         "BALFL5: error in refrigerant cricuitry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setup();
        Console con;
        bool stopped = false;
        try {
            BALFL5(5, 1);
        } catch (const Stop&) {
            stopped = true;
        }
        EXPECT_TRUE(stopped);
        EXPECT_NE(con.out.str().find(c.message), std::string::npos) << con.out.str();
    }
}

// ---------------------------------------------------------------------------------------------
// The distributor and the driver, in a run folder with the R134a table.

// A run folder: the fluids, the R134a table behind its selector line and the example's coil,
// operating conditions and simulation control.
void layFolder7(const fs::path& d) {
    for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) fs::create_directories(d / sub);
    for (const auto& f : fs::directory_iterator(kData / "fluids"))
        fs::copy_file(f.path(), d / "fluids" / f.path().filename(), fs::copy_options::overwrite_existing);
    std::ofstream(d / "Table" / "Table.evp") << "R134A.ev\n" << fileText(kData / "table" / "R134A.ev");
    std::ofstream(d / "Table" / "usetable.txt") << " 1\n";
    fs::copy_file(kExample7 / "evset.txt", d / "HX" / "evset.txt", fs::copy_options::overwrite_existing);
    fs::copy_file(kExample7 / "FRIMO7.DAT", d / "HX" / "FRIMO.DAT", fs::copy_options::overwrite_existing);
    fs::copy_file(kExample7 / "FRIMO7.OPC", d / "HX" / "FRIMO.OPC", fs::copy_options::overwrite_existing);
}

class RunType7 : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        TUBERES = TuberesArea{};
        CIRCDAT = CircdatArea{};
        runev7Link() = Runev7LinkArea{};
        frimohxLink() = FrimohxLinkArea{};
        layFolder7(dir.path());
    }
    void TearDown() override {
        runev7Link() = Runev7LinkArea{};
        DataFolder::TearDown();
    }
    // The run routine's steps up to its run type dispatch.
    void prepare(int iquiet) {
        STARTUP(iquiet);
        std::string coil(kCoilFile);
        coil.resize(30, ' ');
        RDCOIL(coil, 1);
        RUNCTL.ICOIL = 1;
        RDOPC();
        RDSIMSW();
        RDDEBUG();
        RUNCTL.NCALL = 0;
        CIRSET(1);
        DISTR4(1);
        EDGFIN(1);
        WRPLACE();
        POOLBL();
        for (int t = 1; t <= COILDAT.NTOT[1]; ++t) COILDAT.DPFAC[t] = 1.0;
        DISTDAT.DDIA = static_cast<double>(0.002794f);
        DISTDAT.DLEN = static_cast<double>(0.508f);
    }
    void runev7() {
        const auto& v = runin().VALUE;
        RUNEV7(RUNCTL.ICOIL, REFMIX.XMOLE, REFMIX.WMMIX, runin().TREF5, v[6], runin().TREF7, v[8], runin().XMSLAB,
               runin().TAI, HXRES.PAIR, runin().RHAI);
    }
    std::optional<double> capacity() const {
        const fs::path f = dir.path() / "capa.txt";
        if (!fs::exists(f)) return std::nullopt;
        return std::stod(fileText(f));
    }
    // Enthalpy (kJ/kg) at P and T.
    static double enthalpy(double T, double P) {
        double q = 0, V = 0, vl = 0, vv = 0, H = 0, hl = 0, hv = 0;
        MoleFractions x{}, y{};
        TPINTB(T, P, REFMIX.XMOLE, q, x, y, V, vl, vv, H, hl, hv);
        return H / REFMIX.WMMIX;
    }
};

// One distributor tube: no flow loses nothing; a liquid tube has only its entrance and exit
// losses; a flow that would take the whole inlet pressure ends the run.
TEST_F(RunType7, DistributorTubeDrop) {
    Outcome o = run([&] { prepare(0); });
    ASSERT_FALSE(o.stop.has_value()) << o.out;
    const double D = 0.002794, L = 0.508;
    const double hLiquid = enthalpy(283.15, 1000.0);  // subcooled at every pressure used
    const double hMix = enthalpy(308.15, 1200.0);     // liquid at the header, flashes in the tube

    EXPECT_EQ(distributorDrop(500, hMix, 0.0, D, L, REFMIX.WMCOMP, REFMIX.WMMIX, REFMIX.XMOLE).drop, 0.0);

    const double mc = 0.01, A = 3.14159274 * (D / 2) * (D / 2);
    const DistDrop liq = distributorDrop(900, hLiquid, mc, D, L, REFMIX.WMCOMP, REFMIX.WMMIX, REFMIX.XMOLE);
    EXPECT_DOUBLE_EQ(liq.Pin - liq.Pend, 0.0) << "no friction or acceleration in liquid";
    // Entrance and exit each 0.25 G^2 / rho with the liquid's density.
    const double G = mc / A, perEnd = (900 - liq.Pin);
    EXPECT_NEAR(liq.drop, 2 * perEnd, 1e-4 * perEnd);
    EXPECT_GT(perEnd, 0.25 * G * G / 1400 / 1000);
    EXPECT_LT(perEnd, 0.25 * G * G / 1100 / 1000);

    const DistDrop mix = distributorDrop(450, hMix, mc, D, L, REFMIX.WMCOMP, REFMIX.WMMIX, REFMIX.XMOLE);
    EXPECT_GT(mix.Pin - mix.Pend, 1.0) << "two-phase flow has friction";
    EXPECT_FALSE(mix.exhausted);

    // Mode 0 raises the inlet pressure while the tube falls more than 50 kPa below the lower
    // limit; at the upper limit it gives up, as rating does for a tube that takes everything.
    struct Case {
        const char* name;
        int mode;
        double pupper, P0, plower, mc;
        bool stops;
    };
    const Case cases[] = {
        {"rating a flow that takes the whole pressure", 1, 0.0, 450.0, 0.0, 1.0, true},
        {"mode 0 raises the inlet pressure", 0, 700.0, 300.0, 420.0, 0.01, false},
        {"mode 0 already at its upper limit", 0, 300.0, 300.0, 420.0, 0.01, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DISTDAT.DPDIST[5] = -1;
        o = run(
            [&] { PDROP(c.mode, 5, REFMIX.WMCOMP, REFMIX.WMMIX, REFMIX.XMOLE, c.pupper, c.P0, c.plower, hMix, c.mc); });
        EXPECT_EQ(o.stop.has_value(), c.stops);
        if (c.stops) {
            EXPECT_NE(o.out.find(" Refrigerant distributor too restrictive for\n"), std::string::npos) << o.out;
        } else {
            // The drop at the raised pressure: smaller than at 300 kPa, where the vapour share is larger.
            EXPECT_GT(DISTDAT.DPDIST[5], 0.0);
            EXPECT_LT(DISTDAT.DPDIST[5],
                      distributorDrop(300.0, hMix, c.mc, D, L, REFMIX.WMCOMP, REFMIX.WMMIX, REFMIX.XMOLE).drop);
        }
    }
}

// The sizing hits 50 kPa at the design flow, or stops at a limit of the diameter and says so.
TEST_F(RunType7, DistributorSizing) {
    Outcome o = run([&] { prepare(0); });
    ASSERT_FALSE(o.stop.has_value()) << o.out;
    const double h = enthalpy(308.15, 1200.0);
    struct Case {
        const char* name;
        double m;
        bool settles;
    };
    const Case cases[] = {
        {"design flow", 0.01, true},
        {"a trickle", 1e-6, false},
        {"a flood", 40.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DISTDAT.DDIA = 0.002794;
        o = run([&] { DISTRD(1, REFMIX.WMCOMP, REFMIX.WMMIX, REFMIX.XMOLE, h, 380.0, 1000.0, c.m); });
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        const double D = DISTDAT.DDIA;
        EXPECT_GE(D, kDistDiaMin);
        EXPECT_LE(D, kDistDiaMax);
        const DistDrop e = distributorDrop(430.0, h, c.m / CIRCDAT.NINLT[1], D, DISTDAT.DLEN, REFMIX.WMCOMP,
                                           REFMIX.WMMIX, REFMIX.XMOLE);
        if (c.settles) {
            EXPECT_NEAR(e.drop, 50.0, 0.01);
            EXPECT_NEAR(DISTDAT.DPDIST[1], e.drop, 0.01);
        } else {
            EXPECT_TRUE(D == kDistDiaMin || D == kDistDiaMax) << D;
        }
    }
    EXPECT_NE(diag().find("DISTRD; loop 100 did not converge, diff1="), std::string::npos) << diag();
}

// The two-circuit example: both builds converge on the targets within the 40 passes; the quiet
// build leaves the capacity of the converged base pass in "capa.txt".
TEST_F(RunType7, TwoCircuitCoilConverges) {
    for (int iquiet : {0, 1}) {
        SCOPED_TRACE(iquiet);
        fs::remove(dir.path() / "capa.txt");
        Outcome o = run([&] {
            prepare(iquiet);
            runev7();
        });
        CLOSERUN();
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        ASSERT_FALSE(o.error.has_value()) << *o.error;
        const Runev7Area& st = runev7Outcome();
        ASSERT_EQ(CIRCDAT.NINLT[1], 2);
        EXPECT_TRUE(st.converged) << o.out;
        EXPECT_LE(st.passes, 40);
        EXPECT_EQ(RUNCTL.IRUN, 7);
        EXPECT_NEAR(st.Tdew, runin().TREF7, 0.1);
        EXPECT_NEAR(HXRES.Tsup, runin().VALUE[8], 1.0);
        EXPECT_GE(DISTDAT.DDIA, kDistDiaMin);
        EXPECT_LE(DISTDAT.DDIA, kDistDiaMax);
        // The circuits are fed through the distributor and end at about the same pressure.
        const int o1 = CIRCDAT.IOUTL[1][1], o2 = CIRCDAT.IOUTL[1][2];
        EXPECT_NEAR(TUBERES.PRT[1][2][o1], TUBERES.PRT[1][2][o2], 2.0);
        for (int k = 1; k <= 2; ++k) EXPECT_GT(DISTDAT.DPDIST[CIRCDAT.IINLT[1][k]], 0.0);
        EXPECT_NEAR(CIRCDAT.FRAC[1][o1] + CIRCDAT.FRAC[1][o2], 1.0, 0.01);
        EXPECT_GT(st.Q, 0.0);
        // The base pass was the last pass: its capacity is the model's own.
        EXPECT_NEAR(st.Q, HXRES.QTOT, 1e-9);
        if (iquiet == 1) {
            ASSERT_TRUE(capacity().has_value());
            EXPECT_NEAR(*capacity(), st.Q, 1e-4 * st.Q);
            EXPECT_EQ(fileText(dir.path() / "capa.txt").size(), 15u);  // one E14.4 record
        } else {
            EXPECT_FALSE(capacity().has_value());
            EXPECT_NE(o.out.find("pressure drop in the refrigerant distributor.)"), std::string::npos);
            EXPECT_NE(o.out.find("  'Target Tsat,exit' - 'Obtained Tsat,exit' ="), std::string::npos) << o.out;
        }
    }
}

// A loop that does not converge reports so and, in the quiet build, leaves capacity 0 rather
// than the capacity of whatever pass came last (a perturbation pass at another flow). A
// superheat of 30 K cannot be reached with air at 26.7 C; the first solution is given.
TEST_F(RunType7, UnconvergedRunLeavesCapacityZero) {
    RELEASE_ONLY();
    int firstCalls = 0;
    double mFirst = 0;
    Outcome o = run([&] {
        prepare(1);  // the console message comes whatever the build
        runin().VALUE[8] = 30.0;
        runev7Link().RUNEV3D = [&](const MoleFractions&, const double&, const double&, const double&, const double&,
                                   double& m, const double&, const double&, const double&, double& Q) {
            ++firstCalls;
            EXPECT_EQ(RUNCTL.IRUN, 3);
            HXRES.p1 = 378.0;
            mFirst = m;
            Q = 1.234;
            if (RUNCTL.IQUIET == 1) WRCAPA(Q);
        };
        runev7();
    });
    CLOSERUN();
    ASSERT_FALSE(o.stop.has_value()) << o.out;
    EXPECT_EQ(firstCalls, 1);
    EXPECT_FALSE(runev7Outcome().converged);
    EXPECT_EQ(runev7Outcome().passes, 40);
    EXPECT_EQ(RUNCTL.NCALL, 120) << "a base and two perturbation passes each time";
    EXPECT_LT(runin().XMSLAB, mFirst) << "the flow was lowered towards the superheat";
    EXPECT_NE(o.out.find(" RUNEV7 did not converge"), std::string::npos) << o.out;
    EXPECT_NE(diag().find("RUNEV7; Loop 100 did not converge"), std::string::npos);
    EXPECT_EQ(runev7Outcome().Q, 0.0);
    ASSERT_TRUE(capacity().has_value());
    EXPECT_EQ(fileText(dir.path() / "capa.txt"), "    0.0000E+00\n");
}

// The two programs on the example, once the run routine hands run type 7 to its driver.
TEST(RunType7Programs, ExampleRunsInBothBuilds) {
    for (const char* program : {FRIMO_PROGRAM, IFRIMO_PROGRAM}) {
        SCOPED_TRACE(program);
        const bool quiet = std::string(program) == IFRIMO_PROGRAM;
        TempDir dir;
        const fs::path data = dir.path() / "data", out = dir.path() / "console.out";
        layFolder7(data);
        int status = 0;
        {
            CurrentFolder in(data);
            status = platform::run_child(program, {}, {std::nullopt, out});
        }
        const std::string text = fileText(out);
        EXPECT_EQ(status, 0) << text;
        EXPECT_EQ(text.find("RUNEV7 did not converge"), std::string::npos) << text;
        if (quiet) {
            ASSERT_TRUE(fs::exists(data / "capa.txt"));
            const std::string capa = fileText(data / "capa.txt");
            EXPECT_EQ(capa.size(), 15u) << capa;
            EXPECT_GT(std::stod(capa), 0.0);
        } else {
            EXPECT_FALSE(fs::exists(data / "capa.txt"));
            EXPECT_NE(text.find("  'Target exit superheat' - 'Obtained exit superheat' ="), std::string::npos) << text;
        }
    }
}

}  // namespace
