// The drivers that iterate inlet pressure and mass flow to a target exit saturation temperature
// and superheat: run type 3 through the start-up and the run routine, the two other versions
// called on the set-up that run leaves, and the quiet program's capacity file.
#include <cmath>
#include <optional>
#include <regex>

#include <platform.h>

#include "areas/circdat.h"
#include "areas/hxcall.h"
#include "areas/runin.h"

#include "support/simfiles.h"

#include "properties/lookupsat.h"

#include "coil/frimohx.h"

#include "run/runev3.h"

#include "program/simmain.h"

#include "simulator/sim_fixture.h"

#include "build_kind.h"

namespace {

using namespace frimo;
using namespace simtest;

const fs::path kData = KORVEX_DATA_DIR;

const std::vector<std::string>& kSmallCoil = kTwoRowTestCoil;

struct Targets {
    double tair = 26.7, rh = 0.5, tsat = 7.2, tsup = 5.0, x1 = 0.2, flow = 100.0;
};

std::vector<std::string> opc3(const Targets& t) {
    return {" 3",
            opcValue("Inlet air temperature [C]", t.tair),
            opcValue("Inlet air pressure [kPa]", 101.325),
            opcValue("Inlet air relative humidity [-]", t.rh),
            opcValue("Exit saturation temperature [C]", t.tsat),
            opcValue("Exit superheat [K]", t.tsup),
            opcValue("Inlet quality [-]", t.x1),
            opcValue("Refrigerant mass flow [kg/h]", t.flow)};
}

// A run folder with the fluids, the R134a table, the given coil (empty: the example's) with
// nsect sections per tube, and the operating conditions.
void layFolder(const fs::path& d, const std::vector<std::string>& coil, const std::vector<std::string>& opc,
               int nsect) {
    for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) fs::create_directories(d / sub);
    for (const auto& f : fs::directory_iterator(kData / "fluids"))
        fs::copy_file(f.path(), d / "fluids" / f.path().filename(), fs::copy_options::overwrite_existing);
    std::ofstream(d / "Table" / "Table.evp") << "R134A.ev\n" << fileText(kData / "table" / "R134A.ev");
    std::ofstream(d / "Table" / "usetable.txt") << " 1\n";
    std::ofstream(d / "HX" / "evset.txt")
        << "Boiling HTC correlation (1, 2)  1\n"
        << "Air flow adjustment (0, 1)      0\n"
        << "Sections per tube               " << (nsect < 10 ? " " : "") << nsect << "\n"
        << "Reserved                        0\n";
    if (coil.empty())
        fs::copy_file(kData / "examples" / "FRIMO.DAT", d / "HX" / "FRIMO.DAT", fs::copy_options::overwrite_existing);
    else
        std::ofstream(d / "HX" / "FRIMO.DAT") << lines(coil);
    std::ofstream(d / "HX" / "FRIMO.OPC") << lines(opc);
}

double dewPressure(double T) {
    MoleFractions x{}, y = REFMIX.XMOLE;
    double p = 0, vl = 0, vv = 0;
    int ierr = 0;
    TSATTB(T, x, y, p, vl, vv, false, ierr);
    return p;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

const std::regex kCapaRecord(R"(^ {4}\d\.\d{4}E[+-]\d\d\n$)");

// A run of the example at its own targets, with what the cases read of it.
struct ExampleRun {
    Outcome o;
    HxresArea h;
    double capac = 0, xmslab = 0;
    int ncall = 0;
    std::string capa;
};
// The quiet one, which two cases check: made once a process.
std::optional<ExampleRun> quietExample;

class RunType3 : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        TUBERES = TuberesArea{};
        CIRCDAT = CircdatArea{};
    }
    void TearDown() override {
        RUN3TRACECLOSE();
        DataFolder::TearDown();
    }
    Outcome runIn(int iquiet, const std::vector<std::string>& coil, const Targets& t, int nsect) {
        layFolder(dir.path(), coil, opc3(t), nsect);
        Outcome o = run([&] {
            STARTUP(iquiet);
            RUNSIM();
        });
        RUN3TRACECLOSE();
        CLOSERUN();
        return o;
    }
    std::string capa() const { return fileText(dir.path() / "capa.txt"); }
    ExampleRun runExample(int iquiet) {
        fs::remove(dir.path() / "capa.txt");
        Outcome o = runIn(iquiet, {}, Targets{}, 10);
        return {o, HXRES, runin().CAPAC, runin().XMSLAB, RUNCTL.NCALL, capa()};
    }
    const ExampleRun& quietRun() {
        if (!quietExample) quietExample = runExample(1);
        return *quietExample;
    }
};

// The example evaporator reaches the targets of its operating conditions in both builds.
TEST_F(RunType3, ExampleMeetsItsExitTargets) {
    for (int iquiet : {0, 1}) {
        SCOPED_TRACE(iquiet);
        const ExampleRun r = iquiet == 1 ? quietRun() : runExample(0);
        const Outcome& o = r.o;
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        ASSERT_FALSE(o.error.has_value()) << *o.error;
        const HxresArea& h = r.h;
        const double tsat = refrigerantKelvin(7.2);
        EXPECT_LT(std::abs(dewPressure(tsat) - h.p2), 0.5);
        EXPECT_LT(std::abs(h.Tsup - 5.0), 0.5);
        EXPECT_NEAR(h.T2 - h.Tsup, tsat, 0.1);
        EXPECT_EQ(h.X2, 1.0);
        EXPECT_GT(r.ncall, 1);
        // The capacity is that of the last pass, at the mass flow handed back.
        EXPECT_NEAR(r.capac, h.QTOT, 1e-12);
        EXPECT_GT(r.capac, 0.0);
        EXPECT_NE(r.xmslab, 100.0 / 3600);
        EXPECT_EQ(o.out.find("did not converge"), std::string::npos) << o.out;
        if (iquiet == 1) {
            const std::string& c = r.capa;
            EXPECT_TRUE(std::regex_match(c, kCapaRecord)) << c;
            EXPECT_NEAR(std::stod(c), r.capac, 5e-4 * r.capac);
            EXPECT_EQ(o.out,
                      rec("(1X,' Another evaporator circuitry design; capacity =',F8.2,' kW')", {r.capac}) + "\n");
        } else {
            EXPECT_FALSE(fs::exists(dir.path() / "capa.txt"));
            EXPECT_NE(o.out.find("  (Evaporator simulation runs iterate refrigerant mass flow rate and inlet\n"
                                 "  pressure to converge on target exit sat. temperature and superheat)\n\n"),
                      std::string::npos);
            EXPECT_NE(o.out.find("\n\n  'Target Tsat,exit' - 'Obtained Tsat,exit' ="), std::string::npos) << o.out;
            EXPECT_NE(o.out.find("  'Target exit superheat' - 'Obtained exit superheat' ="), std::string::npos);
            EXPECT_EQ(fileText(dir.path() / "Results" / "SI.RES").find("not been completed"), std::string::npos);
        }
    }
}

// Targets the coil cannot reach, and a start that leaves the exit wet: a run that fails says
// which driver and loop, and the quiet build hands on a capacity of 0; an inner loop the driver
// gives up and goes on from leaves a note, no failure.
TEST_F(RunType3, LoopsThatRunOutOfPassesSaySo) {
    RELEASE_ONLY();
    struct Case {
        const char* name;
        int iquiet;
        double tsat, tsup;
        const char* loop;  // the loop that gives up, or nullptr
        bool converged;
    };
    const Case cases[] = {
        {"start above the air temperature, interactive", 0, 24.0, 2.0, "wet-exit", true},
        {"start above the air temperature, quiet", 1, 24.0, 2.0, "wet-exit", true},
        {"superheat out of reach, interactive", 0, 7.2, 30.0, "superheat", false},
        {"superheat out of reach, quiet", 1, 7.2, 30.0, "superheat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir.path() / "capa.txt");
        Targets t;
        t.tsat = c.tsat;
        t.tsup = c.tsup;
        t.flow = 30.0;
        Outcome o = runIn(c.iquiet, kSmallCoil, t, 1);
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        const std::string message = std::string(c.loop) == "superheat"
                                        ? "  RUNEV3 did not converge in the superheat loop\n"
                                        : " RUNEV3: wet exit (X2 =";
        const std::string d = fileText(dir.path() / "Diag" / "diag.res");
        EXPECT_NE(d.find(message), std::string::npos) << d;
        EXPECT_EQ(count(o.out + d, "RUNEV3 did not converge") == 0, c.converged) << o.out << d;
        if (std::string(c.loop) == "wet-exit") {
            EXPECT_EQ(o.out.find(message), std::string::npos) << o.out;
            EXPECT_NE(d.find(") after 20 passes at"), std::string::npos) << d;
            EXPECT_NE(d.find(" kg/h, abandoned; "), std::string::npos) << d;
        } else {
            EXPECT_NE(o.out.find(message), std::string::npos) << o.out;
            EXPECT_NE(d.find(message + "\n  'Target Tsat,exit' - 'Obtained Tsat,exit' ="), std::string::npos) << d;
        }
        EXPECT_EQ(std::abs(HXRES.Tsup - c.tsup) < 0.5, c.converged);
        if (c.iquiet == 1) {
            const std::string q = capa();
            EXPECT_TRUE(std::regex_match(q, kCapaRecord)) << q;
            EXPECT_EQ(q == "    0.0000E+00\n", !c.converged) << q;
            EXPECT_EQ(runin().CAPAC == 0.0, !c.converged);
            EXPECT_NE(o.out.find(" Another evaporator circuitry design; capacity =" +
                                 std::string(c.converged ? "" : "    0.00 kW\n")),
                      std::string::npos);
        } else {
            // The interactive build reports the capacity of the last pass and writes its files.
            EXPECT_NEAR(runin().CAPAC, HXRES.QTOT, 1e-12);
            EXPECT_GT(runin().CAPAC, 0.0);
            EXPECT_NE(o.out.find("\n\n  'Target Tsat,exit' - 'Obtained Tsat,exit' ="), std::string::npos);
            EXPECT_EQ(fileText(dir.path() / "Results" / "SI.RES").find("not been completed"), std::string::npos);
        }
    }
}

// Every superheat the coil can reach is met to the driver's tolerance, the low ones near a dry
// exit included, where the superheat falls steeply with the flow.
TEST_F(RunType3, ReachableSuperheatTargetsConverge) {
    for (const double tsup : {2.0, 3.0, 5.0, 8.0}) {
        SCOPED_TRACE(tsup);
        Targets t;
        t.tsup = tsup;
        t.flow = 30.0;
        Outcome o = runIn(1, kSmallCoil, t, 4);
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        EXPECT_EQ(o.out.find("did not converge"), std::string::npos) << o.out;
        EXPECT_NEAR(HXRES.Tsup, tsup, 0.02);
        EXPECT_LT(std::abs(dewPressure(refrigerantKelvin(7.2)) - HXRES.p2), 0.5);
        EXPECT_GT(runin().CAPAC, 0.0);
    }
}

// The driver's tolerances are far below the effects it reports: in steps of the superheat target
// that change the capacity by a few tenths of a per cent, the capacity of the example coil falls
// at every step, each target met to its tolerance; the exit pressure met to the pressure change
// of 0.005 K of saturation temperature.
TEST_F(RunType3, CapacityFallsEvenlyAsTheSuperheatTargetRises) {
    std::vector<double> q;
    for (const double tsup : {4.8, 4.85, 4.9, 4.95, 5.0}) {
        SCOPED_TRACE(tsup);
        // The last is the example's own target.
        ExampleRun r;
        if (tsup == Targets{}.tsup) {
            r = quietRun();
        } else {
            Targets t;
            t.tsup = tsup;
            r.o = runIn(1, {}, t, 10);
            r.h = HXRES;
            r.capac = runin().CAPAC;
        }
        const Outcome& o = r.o;
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        EXPECT_EQ(o.out.find("did not converge"), std::string::npos) << o.out;
        EXPECT_NEAR(r.h.Tsup, tsup, 0.01);
        const double tsat = refrigerantKelvin(7.2);
        EXPECT_LT(std::abs(dewPressure(tsat) - r.h.p2), dewPressure(tsat + 0.0025) - dewPressure(tsat - 0.0025));
        q.push_back(r.capac);
    }
    for (std::size_t i = 1; i < q.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(q[i], q[i - 1]);
        // The steps are alike: none is more than twice as large as the mean step.
        EXPECT_LT(q[i - 1] - q[i], 2 * (q.front() - q.back()) / (q.size() - 1));
    }
}

// With the debug switch the traces come out in the quiet build too, and the run trace holds one
// record per model pass.
TEST_F(RunType3, DebugTracesFollowEveryPass) {
    put("Diag/manage.txt", {std::string(48, ' ') + "1"});
    Targets t;
    t.flow = 30.0;
    Outcome o = runIn(1, kSmallCoil, t, 1);
    ASSERT_FALSE(o.stop.has_value()) << o.out;
    const std::string trace = fileText(dir.path() / "Diag" / "diag85.txt");
    EXPECT_EQ(count(trace, "\n"), static_cast<std::size_t>(RUNCTL.NCALL));
    EXPECT_EQ(count(trace, " rms,p1,p2,dp,dts=   1   1"), count(o.out, " FRIMOHX #  1  1"));
    EXPECT_EQ(count(o.out, " FRIMOHX #"), static_cast<std::size_t>(RUNCTL.NCALL));
    EXPECT_EQ(o.out.substr(0, 11), " I,II= 1 1\n");
    // The first pass: no pressure step yet.
    EXPECT_EQ(trace.substr(trace.find('\n') - 11, 11), "   0.00E+00");
}

// The run type 1 and run type 7 versions on the coil set up by a run of type 3.
TEST_F(RunType3, OtherVersionsMeetTheTargetsAndLimitTheWetExitLoop) {
    RELEASE_ONLY();
    struct Case {
        const char* name;
        void (*driver)(const MoleFractions&, const double&, const double&, const double&, const double&, double&,
                       const double&, const double&, const double&, double&);
        double tolerance;
    };
    const Case versions[] = {{"RUNEV3X", RUNEV3X, 1.0}, {"RUNEV3D", RUNEV3D, 0.5}};
    // Clear of the flows at which one circuit of the small coil leaves wet.
    const double kTargetSuperheat = 8.0;
    Targets t;
    t.flow = 30.0;
    for (int iquiet : {0, 1}) {
        Outcome setup = runIn(iquiet, kSmallCoil, t, 1);
        ASSERT_FALSE(setup.stop.has_value()) << setup.out;
        for (const Case& v : versions) {
            for (double tsat : {7.2, 24.0}) {
                SCOPED_TRACE(std::string(v.name) + (iquiet ? ", quiet, " : ", interactive, ") + std::to_string(tsat));
                fs::remove(dir.path() / "capa.txt");
                DIAGOPEN();
                double m = 30.0 / 3600, q = -1;
                const double target = refrigerantKelvin(tsat);
                Outcome o = run([&] {
                    v.driver(REFMIX.XMOLE, REFMIX.WMMIX, 0.2, target, kTargetSuperheat, m, runin().TAI, 101.325, 0.5,
                             q);
                });
                CLOSERUN();
                ASSERT_FALSE(o.stop.has_value()) << o.out;
                const std::string d = diag();
                const bool rt1 = std::string(v.name) == "RUNEV3X";
                EXPECT_EQ(o.out.find("(Evaporator simulation") != std::string::npos, rt1 && iquiet == 0);
                EXPECT_EQ(o.out.find("capacity ="), std::string::npos);
                if (tsat > 20) {
                    // Air a little warmer than the target: the first passes leave the exit wet,
                    // a loop the driver gives up with a note and no failure of its own.
                    const std::string note = " " + std::string(v.name) + ": wet exit (X2 =";
                    EXPECT_NE(d.find(note), std::string::npos) << d;
                    EXPECT_EQ(o.out.find(note), std::string::npos) << o.out;
                    EXPECT_EQ(o.out.find("wet-exit loop"), std::string::npos) << o.out;
                    continue;
                }
                EXPECT_EQ(d.find("did not converge"), std::string::npos) << d;
                EXPECT_LT(std::abs(dewPressure(target) - HXRES.p2), 0.5);
                EXPECT_LT(std::abs(HXRES.Tsup - kTargetSuperheat), v.tolerance);
                EXPECT_NEAR(q, HXRES.QTOT, 1e-12);
                EXPECT_EQ(m, lastFrimohxCall().AMREF);
                EXPECT_EQ(o.out.find("'Target exit pressure' - 'Obtained exit pressure' =") != std::string::npos,
                          rt1 && iquiet == 0);
                if (iquiet == 1)
                    EXPECT_NEAR(std::stod(capa()), q, 5e-4 * q);
                else
                    EXPECT_FALSE(fs::exists(dir.path() / "capa.txt"));
            }
        }
    }
}

// The quiet program as the circuitry optimiser starts it, on the bundled example.
TEST(RunType3Program, QuietBuildWritesTheCapacityFile) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    layFolder(data, {}, opc3(Targets{}), 10);
    const fs::path out = dir.path() / "out.txt";
    int status = 0;
    {
        CurrentFolder in(data);
        status = platform::run_child(IFRIMO_PROGRAM, {}, {std::nullopt, out});
    }
    EXPECT_EQ(status, 0);
    const std::string c = fileText(data / "capa.txt");
    ASSERT_TRUE(std::regex_match(c, kCapaRecord)) << c;
    EXPECT_GT(std::stod(c), 0.0);
    EXPECT_EQ(fileText(out),
              rec("(1X,' Another evaporator circuitry design; capacity =',F8.2,' kW')", {std::stod(c)}) + "\n");
}

}  // namespace
