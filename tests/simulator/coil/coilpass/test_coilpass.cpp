// The coil model pass of run type 5, run in-process through the start-up and the run routine,
// and the two programs on its fatal paths.
#include <cmath>
#include <iomanip>
#include <sstream>

#include <platform.h>

#include "areas/circdat.h"
#include "areas/hxcall.h"
#include "areas/runctl.h"
#include "areas/runin.h"

#include "properties/lookupsat.h"

#include "air/moistair.h"

#include "tube/airupdate.h"

#include "coil/cirset.h"
#include "coil/frimohx.h"

#include "program/simmain.h"

#include "simulator/sim_fixture.h"

#include "build_kind.h"

namespace {

using namespace frimo;
using namespace simtest;

const fs::path kData = KORVEX_DATA_DIR;

const std::vector<std::string>& kTwoRowCoil = kTwoRowTestCoil;

// Run type 5: air temperature (C), humidity, inlet pressure (kPa), inlet quality, flow (kg/h).
std::vector<std::string> opc5(double tair, double rh, double p1, double x1, double flow) {
    return {" 5",
            opcValue("Inlet air temperature [C]", tair),
            opcValue("Inlet air pressure [kPa]", 101.325),
            opcValue("Inlet air relative humidity [-]", rh),
            opcValue("Inlet pressure [kPa]", p1),
            opcValue("Inlet quality [-]", x1),
            opcValue("Refrigerant mass flow [kg/h]", flow)};
}

// A run folder: the fluids, the R134a table behind its selector line, the simulation control of
// the example and the given coil and operating conditions.
void layFolder(const fs::path& d, const std::vector<std::string>& coil, const std::vector<std::string>& opc) {
    for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) fs::create_directories(d / sub);
    for (const auto& f : fs::directory_iterator(kData / "fluids"))
        fs::copy_file(f.path(), d / "fluids" / f.path().filename(), fs::copy_options::overwrite_existing);
    std::ofstream(d / "Table" / "Table.evp") << "R134A.ev\n" << fileText(kData / "table" / "R134A.ev");
    std::ofstream(d / "Table" / "usetable.txt") << " 1\n";
    fs::copy_file(kData / "examples" / "evset.txt", d / "HX" / "evset.txt", fs::copy_options::overwrite_existing);
    if (coil.empty())
        fs::copy_file(kData / "examples" / "FRIMO.DAT", d / "HX" / "FRIMO.DAT", fs::copy_options::overwrite_existing);
    else
        std::ofstream(d / "HX" / "FRIMO.DAT") << lines(coil);
    std::ofstream(d / "HX" / "FRIMO.OPC") << lines(opc);
}

// The simulation control of the example with another number of sections per tube.
void putSections(const fs::path& d, int nsect) {
    std::ofstream(d / "HX" / "evset.txt") << "Boiling HTC correlation (1, 2)  1\n"
                                          << "Air flow adjustment (0, 1)      0\n"
                                          << "Sections per tube               " << std::setw(2) << nsect << "\n"
                                          << "Reserved                        0\n";
}

class CoilPass : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        TUBERES = TuberesArea{};
        CIRCDAT = CircdatArea{};
        forgetFrimohxCall();
    }
    // The start-up and the run routine of the given build.
    Outcome runIn(int iquiet, const std::vector<std::string>& coil, const std::vector<std::string>& opc,
                  int nsect = 10) {
        layFolder(dir.path(), coil, opc);
        if (nsect != 10) putSections(dir.path(), nsect);
        Outcome o = run([&] {
            STARTUP(iquiet);
            RUNSIM();
        });
        CLOSERUN();
        return o;
    }
};

struct BalanceCase {
    const char* name;
    bool twoRow;
    double rh, x1, flow;
    int nsect;
    bool wet;
};


// The pass must settle, book the refrigerant heat tube by tube and hand it to the air.
TEST_F(CoilPass, ConvergedPassBalancesHeatAndCoolsTheAir) {
    const BalanceCase cases[] = {
        {"example, humid air", false, 0.5, 0.2, 100.0, 10, true},
        {"example, dry air", false, 0.05, 0.2, 100.0, 10, false},
        {"example, saturated liquid at the inlet", false, 0.5, 0.0, 100.0, 10, true},
        {"example, one section per tube", false, 0.5, 0.2, 100.0, 1, true},
        {"two rows, split and crossover", true, 0.7, 0.2, 30.0, 3, true},
    };
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = runIn(0, c.twoRow ? kTwoRowCoil : std::vector<std::string>{}, opc5(26.7, c.rh, 380.0, c.x1, c.flow),
                          c.nsect);
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        ASSERT_FALSE(o.error.has_value()) << *o.error;
        EXPECT_EQ(frimohxConverged(), 1);
        EXPECT_GE(lastFrimohxCall().ISWEEP, kFirstConvergenceSweep);
        const HxresArea& h = HXRES;
        EXPECT_GT(h.QTOT, 0.0);
        EXPECT_NEAR(h.QTOT, h.QSENS + h.QLAT, 1e-12);
        const int ntot = COILDAT.NTOT[1];
        double qref = 0;
        for (int t = 1; t <= ntot; ++t) qref += TUBERES.QREFT[t];
        EXPECT_NEAR(qref, h.QTOT, 0.005 * h.QTOT);
        EXPECT_NEAR(TUBERES.SUMTOT, h.QTOT, 0.005 * h.QTOT);
        EXPECT_NEAR(TUBERES.SUMSEN + TUBERES.SUMLAT, TUBERES.SUMTOT, 1e-9);
        EXPECT_EQ(SIMSW.NSECT[1], c.nsect);
        // An outlet from quality 0.999 on counts as vapour with its superheat over the dew point.
        if (h.X2 < 0.999)
            EXPECT_EQ(h.Tsup, 0.0);
        else
            EXPECT_EQ(h.X2, 1.0);
        for (int r = 1; r <= h.NROW; ++r) EXPECT_LT(h.TROWH[r][1], h.TROWH[r - 1][1]) << "row " << r;
        for (int t = 1; t <= ntot; ++t) {
            if (COILDAT.ICIRC[1][t] == 999) continue;
            EXPECT_LT(TUBERES.TAT[1][2][t], TUBERES.TAT[1][1][t]) << "tube " << t;
            EXPECT_FALSE(std::isnan(TUBERES.PRT[1][2][t])) << "tube " << t;
        }
        if (c.wet) {
            EXPECT_GT(h.QLAT, 0.0);
            EXPECT_GT(TUBERES.SUMLAT, 0.0);
        } else {
            // The relaxed humidity behind the rows keeps the face value up to rounding.
            EXPECT_NEAR(h.QLAT, 0.0, 1e-12);
            EXPECT_EQ(TUBERES.SUMLAT, 0.0);
        }
        for (const char* f : {"FRIMO.RES", "SI.RES", "BT.RES"}) {
            const std::string text = fileText(dir.path() / "Results" / f);
            EXPECT_EQ(text.find("****"), std::string::npos) << f << "\n" << text;
            EXPECT_EQ(text.find("not been completed"), std::string::npos) << f;
        }
        // Nothing went wrong, so the interactive run leaves no diagnostics file.
        EXPECT_FALSE(fs::exists(dir.path() / "Diag" / "diag.res"));
    }
}

TEST_F(CoilPass, TwoRowCoilWalksBothBranchesAndPassesAirOfTheUnconnectedTube) {
    put("Diag/manage.txt", {std::string(48, ' ') + "1"});
    Outcome o = runIn(1, kTwoRowCoil, opc5(26.7, 0.5, 380.0, 0.2, 30.0));
    ASSERT_FALSE(o.stop.has_value()) << o.out;
    // The debug trace holds one record per sweep, the last one that of the converged sweep.
    const std::string trace = fileText(dir.path() / "Diag" / "iter.txt");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), lastFrimohxCall().ISWEEP);
    EXPECT_EQ(trace.substr(0, 38), " #, h2, h2ph2, toldh, dpmax, toldp:  1");
    const auto& frac = CIRCDAT.FRAC[1];
    // Branch shares add up at the split and all outlets carry the whole flow.
    EXPECT_NEAR(frac[8] + frac[9], frac[7], 1e-12);
    EXPECT_NEAR(frac[1] + frac[2] + frac[4], 1.0, 1e-9);
    // Both branches start from the split tube's outlet state.
    EXPECT_EQ(TUBERES.HT[1][8], TUBERES.HT[2][7]);
    EXPECT_EQ(TUBERES.HT[1][9], TUBERES.HT[2][7]);
    // The crossover from tube 10 to tube 3 costs extra pressure; the neighbour bend does not.
    EXPECT_LT(TUBERES.PRT[1][1][3], TUBERES.PRT[1][2][10]);
    EXPECT_EQ(TUBERES.PRT[1][1][4], TUBERES.PRT[1][2][3]);
    EXPECT_EQ(TUBERES.TAT[1][2][5], TUBERES.TAT[1][1][5]);
    EXPECT_EQ(TUBERES.WAT[1][2][5], TUBERES.WAT[1][1][5]);
    EXPECT_EQ(TUBERES.QREFT[5], 0.0);
    // The quiet build leaves the result files as placeholders and writes nothing after the run.
    EXPECT_NE(fileText(dir.path() / "Results" / "SI.RES").find("not been completed"), std::string::npos);
    EXPECT_EQ(o.out, "");
}

TEST_F(CoilPass, RepeatedRunGivesIdenticalResults) {
    std::vector<std::string> first;
    for (int pass = 0; pass < 2; ++pass) {
        Outcome o = runIn(0, {}, opc5(26.7, 0.5, 380.0, 0.2, 100.0));
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        std::vector<std::string> files;
        for (const char* f : {"FRIMO.RES", "SI.RES", "BT.RES"}) files.push_back(fileText(dir.path() / "Results" / f));
        if (pass == 0)
            first = files;
        else
            EXPECT_EQ(files, first);
    }
}

// One pass of the coil model at inlet pressure p1 (kPa), quality 0.2 and flow m (kg/s), with the
// air of the run that set the coil up; its outlet pressure and capacity.
struct PassAnswer {
    double p2 = 0, q = 0;
};
PassAnswer passAt(double p1, double m) {
    MoleFractions x{}, y{};
    double h = 0, t = 0, v = 0, vl = 0, vv = 0, hl = 0, hv = 0;
    PXQWTB(p1, 0.2, REFMIX.XMOLE, REFMIX.WMMIX, h, t, x, y, v, vl, vv, hl, hv);
    ++RUNCTL.NCALL;
    FrimohxResult r;
    FRIMOHX({.ICOIL = 1,
             .AMREF = m,
             .T1 = t,
             .p1 = p1,
             .h1 = h / REFMIX.WMMIX,
             .TAI = runin().TAI,
             .PAIR = HXRES.PAIR,
             .RHI = runin().RHAI},
            r);
    return {r.p2, HXRES.QTOT};
}

// A pass answers its inputs alone: after passes at other flows and pressures (which leave other
// flow shares and air states behind) the same input gives the answer of the process's first
// pass, to the last bit. The coil splits a circuit and has two, so its shares matter.
TEST_F(CoilPass, SameInputAfterOtherPassesGivesOneAnswer) {
    const double p1 = 380.0, flow = 30.0;
    Outcome o = runIn(1, kTwoRowCoil, opc5(26.7, 0.5, p1, 0.2, flow), 3);
    ASSERT_FALSE(o.stop.has_value()) << o.out;
    const PassAnswer first{HXRES.p2, HXRES.QTOT};
    ASSERT_GT(first.q, 0.0);
    RUNCTL.IDIAG = 0;  // the run's diagnostics file is closed
    struct Before {
        double p1, flow;  // kPa, kg/h
    };
    for (const Before& b : {Before{390.0, 20.0}, Before{370.0, 45.0}}) {
        SCOPED_TRACE(b.flow);
        const PassAnswer other = passAt(b.p1, b.flow / 3600);
        EXPECT_NE(other.q, first.q);
        const PassAnswer again = passAt(p1, flow / 3600);
        EXPECT_EQ(again.p2, first.p2);
        EXPECT_EQ(again.q, first.q);
    }
}

// A 2-row, 6-tube coil of one counterflow circuit (tube 4 in, tube 1 out).
std::vector<std::string> serpentineCoil() {
    std::vector<std::string> c = kTwoRowTestCoil;
    c[0] = "Six-tube test coil";
    c[5] = "3, 3, 0, 0, 0";
    c[6] = "2, 3, 6, 0, 4, 5, 999, 999, 999, 999";
    return c;
}

// The data folder's coil file and operating conditions of an example, the humidity replaced.
std::vector<std::string> fileLines(const fs::path& f) {
    std::vector<std::string> out;
    std::istringstream in(fileText(f));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Dry and wet louvered coil: the heat the air gives up (its flow times the drop of its
// enthalpy from the face to the flow-weighted state behind the last row) is the heat the
// refrigerant takes, and the air entering a row carries what left the row in front.
TEST_F(CoilPass, LouveredCoilAirSideBalancesTheRefrigerantSide) {
    struct Case {
        double rh, tolerance;
    };
    const fs::path ex = kData / "examples" / "louvered4";
    for (const Case& c : {Case{0.10, 0.005}, Case{0.50, 0.01}}) {
        SCOPED_TRACE(c.rh);
        std::vector<std::string> opc = fileLines(ex / "FRIMO.OPC");
        opc[3] = opcValue("Inlet air relative humidity [-]", c.rh);
        Outcome o = runIn(0, fileLines(ex / "FRIMO.DAT"), opc);
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        ASSERT_FALSE(o.error.has_value()) << *o.error;
        ASSERT_EQ(RUNCTL.NOCONV, 0);
        const HxresArea& h = HXRES;
        const int nrow = h.NROW, ntot = COILDAT.NTOT[1];
        double rh = 0, w = 0.5 * (TUBERES.WROW[1][0] + h.WAO), cp = 0, r = 0, mu = 0, k = 0;
        AIRPRP(2, 0.5 * (h.TAI + h.TROWH[nrow][1]), h.PAIR, rh, w, cp, r, mu, k);
        const double air = lastFrimohxCall().AIRMC * cp * (h.TAI - h.TROWH[nrow][1]) + h.QLAT;
        EXPECT_NEAR(air, h.QTOT, c.tolerance * h.QTOT);
        if (c.rh > 0.2) continue;
        EXPECT_NEAR(h.QLAT, 0.0, 1e-12);
        // Dry: across every gap between rows the air's flow-weighted temperature does not rise
        // (beyond what the pass leaves of its settling).
        for (int row = 2; row <= nrow; ++row) {
            double m = 0, mt = 0;
            for (int t = 1; t <= ntot; ++t) {
                if (CIRCDAT.IROW[1][t] != row) continue;
                m += TUBERES.MAIRT[t];
                mt += TUBERES.MAIRT[t] * TUBERES.TAT[1][1][t];
            }
            EXPECT_LE(mt / m, h.TROWH[row - 1][1] + 0.02) << "row " << row;
        }
    }
}

// Raising the flow moves the dry-out point of the six-tube circuit back through the tubes,
// so that first one tube's exit and then the circuit's outlet pass x = 1: the outlet
// enthalpy falls evenly and the capacity rises throughout, with no step where a tube leaves
// the set of superheated exits.
TEST_F(CoilPass, TubeExitCrossingDryOutMovesTheAnswerSmoothly) {
    std::vector<double> h2, q;
    std::vector<int> superheated;
    for (int i = 0; i <= 16; ++i) {
        const double flow = 11.8 + 0.2 * i;
        SCOPED_TRACE(flow);
        Outcome o = runIn(1, serpentineCoil(), opc5(26.7, 0.5, 380.0, 0.2, flow));
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        ASSERT_EQ(frimohxConverged(), 1);
        int n = 0;
        for (int t = 1; t <= 6; ++t) n += TUBERES.XRT[1][2][t] >= 0.99999;
        superheated.push_back(n);
        h2.push_back(lastFrimohxCall().H2[lastFrimohxCall().ISWEEP]);
        q.push_back(HXRES.QTOT);
    }
    // The fixture does cross: two superheated exits at the lowest flow, none at the highest.
    ASSERT_GE(superheated.front(), 2);
    ASSERT_EQ(superheated.back(), 0);
    const double mean = (h2.front() - h2.back()) / (h2.size() - 1);
    int crossings = 0;
    for (std::size_t i = 1; i < h2.size(); ++i) {
        SCOPED_TRACE(i);
        const double step = h2[i - 1] - h2[i];
        EXPECT_GT(step, 0.0);
        EXPECT_GT(q[i], q[i - 1]);
        // Where a tube's exit passes x = 1 the outlet moves as it does elsewhere (the section
        // march leaves steps of its own of up to about a third of the mean either way).
        if (superheated[i] != superheated[i - 1]) {
            ++crossings;
            EXPECT_LT(step, 1.6 * mean);
        }
    }
    EXPECT_EQ(crossings, 2);
}

struct SettleCase {
    const char* name;
    const char* coil;   // under data/examples
    const char* table;  // under data/table
    double air;         // air volume flow, m3/min; 0: the coil file's
    double tair, rh, p1, flow;
    int nsect;
};

// Ordinary inputs at which the pass used to swing between two states to its last sweep: a tube
// whose dry-out zone ended a hair short of the dew point (jumping there on some sweeps and not on
// others) and a partly wet tube whose wet share fed back on itself. Each pass settles, and its
// answer stays next to that of a neighbouring input.
TEST_F(CoilPass, OrdinaryPassesSettle) {
    const SettleCase cases[] = {
        {"example, flow 135.1545 kg/h", "FRIMO.DAT", "R134A", 0, 26.7, 0.5, 387.7, 135.1545, 10},
        {"example, air 29.5 C", "FRIMO.DAT", "R134A", 0, 29.5, 0.5, 387.7, 113.1, 10},
        {"example, humidity 0.355", "FRIMO.DAT", "R134A", 0, 26.7, 0.355, 387.7, 113.1, 10},
        {"R410A table, humidity 0.25, 10 sections", "FRIMO.DAT", "R410A", 0, 26.7, 0.25, 1002.0, 105.1, 10},
        {"R410A table, humidity 0.30, 20 sections", "FRIMO.DAT", "R410A", 0, 26.7, 0.30, 1002.0, 105.1, 20},
        {"R410A table, humidity 0.19, 50 sections", "FRIMO.DAT", "R410A", 0, 26.7, 0.19, 1002.0, 105.1, 50},
        {"louvered, air flow 6.6185 m3/min", "louvered4/FRIMO.DAT", "R134A", 6.6185, 26.7, 0.5, 380.4, 44.4, 10},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> coil = fileLines(kData / "examples" / c.coil);
        for (std::string& l : coil) {
            if (c.air > 0 && l.starts_with("Air volume flow rate"))
                l = l.substr(0, l.find_last_of(' ') + 1) + rec("(E14.8)", {c.air});
        }
        double q[2] = {};
        for (int side = 0; side < 2; ++side) {
            // The neighbour: a flow 0.2 % higher.
            layFolder(dir.path(), coil, opc5(c.tair, c.rh, c.p1, 0.2, c.flow * (side == 0 ? 1.0 : 1.002)));
            putSections(dir.path(), c.nsect);
            std::ofstream(dir.path() / "Table" / "Table.evp")
                << c.table << ".ev\n"
                << fileText(kData / "table" / (std::string(c.table) + ".ev"));
            Outcome o = run([&] {
                STARTUP(1);
                RUNSIM();
            });
            CLOSERUN();
            ASSERT_FALSE(o.stop.has_value()) << o.out;
            EXPECT_EQ(frimohxConverged(), 1);
            EXPECT_EQ(RUNCTL.NOCONV, 0);
            q[side] = HXRES.QTOT;
        }
        EXPECT_GT(q[0], 0.0);
        EXPECT_NEAR(q[1], q[0], 0.002 * q[0]);
    }
}

// A 5-row louvered coil of two circuits, 400 mm tubes: its pass used to stop while its circuits
// still drifted apart, so flows 0.036 % apart gave capacities 0.16 % down or 0.28 % up.
const std::vector<std::string> kFiveRowCoil = {
    "C: 5 rows x 6, louvered, rifled 7 mm, 2 circuits",
    "6.300000,7.000000,21.000000,12.700000,400.000000,132.500000,19.000000",
    "1.300000,0.100000,0.204000,0.386000",
    "4,2",
    "1",
    "6,6,6,6,6",
    "7,1,2,10,4,5,8,9,15,11",
    "12,18,19,13,14,22,16,17,20,21",
    "27,23,24,30,0,25,26,0,28,29",
    "999,999,999,999,999,999,999,999,999,999",
    "999,999,999,999,999,999,999,999,999,999",
    "999,999,999,999,999,999,999,999,999,999",
    "999,999,999,999,999,999,999,999,999,999",
    "999,999,999,999,999,999,999,999,999,999",
    "999,999,999,999,999,999,999,999,999,999",
    "999,999,999,999,999,999,999,999,999,999",
    "999,999,999,999,999,999,999,999,999,999",
    "999,999,999,999,999,999,999,999,999,999",
    "999,999,999,999,999,999,999,999,999,999",
    "1",
    "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0",
    "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0",
    "2.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00",
    "0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00",
    "Refrigerant heat transfer coefficient: 1.000000",
    "Refrigerant pressure drop            : 1.000000",
    "Air-side heat transfer coefficient   : 1.000000",
    "Air vol. flow rate (m3/min)          : 5.724000",
    "Fan power (W)                        : 15.000000",
};

// A little more flow gives a little more capacity and a little less superheat, at steps where
// the pass once jumped: each settles with its circuit outlets at one pressure.
TEST_F(CoilPass, FlowStepsMoveAFiveRowCoilWithTheFlow) {
    RELEASE_ONLY();
    const double steps[][2] = {{55.10, 55.12}, {55.48, 55.50}};  // kg/h
    for (const auto& step : steps) {
        SCOPED_TRACE(step[0]);
        double q[2] = {}, sh[2] = {};
        for (int i = 0; i < 2; ++i) {
            Outcome o = runIn(1, kFiveRowCoil, opc5(26.7, 0.5, 424.1, 0.2, step[i]));
            ASSERT_FALSE(o.stop.has_value()) << o.out;
            ASSERT_EQ(frimohxConverged(), 1);
            const HxcallArea& pass = lastFrimohxCall();
            const double drop = 424.1 - HXRES.p2;
            EXPECT_LE(pass.DPMAX[pass.ISWEEP], 2e-4 * drop);
            q[i] = HXRES.QTOT;
            sh[i] = HXRES.Tsup;
        }
        // The step's own share of the flow, 0.036 %, bounds the capacity's.
        EXPECT_GT(q[1], q[0]);
        EXPECT_LT(q[1] - q[0], 3.6e-4 * q[0]);
        EXPECT_LT(sh[1], sh[0]);
    }
}

// The programs on their fatal paths: both end with status 0.

TEST(CoilPassPrograms, TooLargeFlowDrivesThePressureBelowZero) {
    for (const char* program : {FRIMO_PROGRAM, IFRIMO_PROGRAM}) {
        SCOPED_TRACE(program);
        const bool quiet = std::string(program) == IFRIMO_PROGRAM;
        TempDir dir;
        const fs::path data = dir.path() / "data";
        layFolder(data, {}, opc5(26.7, 0.5, 380.0, 0.2, 3000.0));
        ProgramRun r = runProgram(program, data);
        EXPECT_EQ(r.status, frimo::exitStatus(frimo::Ending::RunFailed));
        const std::string lines1 =
            "  Calculated refrigerant pressure in evaporator < 0\n"
            "  Probable reason: too high mass flow rate.\n";
        if (quiet) {
            EXPECT_EQ(r.out, "    Simulation aborted due to excessive pressure drop\n");
            EXPECT_EQ(fileText(data / "capa.txt"), "    0.0000E+00\n");
        } else {
            EXPECT_NE(r.out.find(lines1 + "  This simulation will be terminated.\n \n\n" + std::string(55, ' ') +
                                 "Press ENTER to continue\n"),
                      std::string::npos)
                << r.out;
            EXPECT_EQ(r.out.find("Simulation completed."), std::string::npos);
            EXPECT_FALSE(fs::exists(data / "capa.txt"));
        }
        EXPECT_NE(fileText(data / "Diag" / "diag.res").find("\n\n" + lines1), std::string::npos);
        EXPECT_NE(fileText(data / "Results" / "SI.RES").find("not been completed"), std::string::npos);
    }
}

TEST(CoilPassPrograms, AirColderThanTheRefrigerantEndsTheRun) {
    for (const char* program : {FRIMO_PROGRAM, IFRIMO_PROGRAM}) {
        SCOPED_TRACE(program);
        const bool quiet = std::string(program) == IFRIMO_PROGRAM;
        TempDir dir;
        const fs::path data = dir.path() / "data";
        layFolder(data, {}, opc5(0.0, 0.5, 380.0, 0.2, 100.0));
        ProgramRun r = runProgram(program, data);
        EXPECT_EQ(r.status, frimo::exitStatus(frimo::Ending::InputError));
        const std::string message =
            "\n"
            "  Inlet air temperature < refrigerant saturation temperature\n"
            "  corresponding to specified pressure at the evaporator inlet.\n"
            "\n"
            " hx\\FRIMO.OPC, record 2: air inlet temperature 0.00 C is not above "
            "the refrigerant's 7.42 C.\n"
            "  This simulation will be terminated.\n"
            " \n"
            "\n" +
            std::string(55, ' ') + "Press ENTER to continue\n";
        const std::string progress = std::string(" \n") + std::string(39, '\n') + "  Simulation is in progress.\n";
        EXPECT_EQ(r.out, quiet ? message : progress + message);
        EXPECT_NE(fileText(data / "Results" / "FRIMO.RES").find("0.000000  0.000000"), std::string::npos);
        // An input error scores the quiet run 0, as every stop does.
        if (quiet)
            EXPECT_EQ(fileText(data / "capa.txt"), "    0.0000E+00\n");
        else
            EXPECT_FALSE(fs::exists(data / "capa.txt"));
    }
}

}  // namespace

namespace {

// The quiet build hands the pass's capacity to the optimiser in the capacity file.
TEST_F(CoilPass, QuietPassWritesItsCapacity) {
    Outcome o = runIn(1, {}, opc5(26.7, 0.5, 380.0, 0.2, 100.0));
    ASSERT_FALSE(o.error.has_value()) << *o.error;
    ASSERT_EQ(frimohxConverged(), 1);
    const std::string capa = fileText(dir.path() / "capa.txt");
    ASSERT_EQ(capa.size(), 15u) << capa;
    EXPECT_NEAR(std::stod(capa), HXRES.QTOT, 5e-3 * HXRES.QTOT);
}

}  // namespace
