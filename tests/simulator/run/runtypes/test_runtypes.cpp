// The run drivers of run types 1, 2, 4, 6 and 8, run in-process through the start-up and the
// run routine on the example coil with R134a.
#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "areas/circdat.h"
#include "areas/hxcall.h"
#include "areas/runin.h"

#include "coil/cirset.h"
#include "coil/frimohx.h"

#include "run/runev2.h"

#include "program/simmain.h"

#include "simulator/sim_fixture.h"

#include "build_kind.h"

namespace {

using namespace frimo;
using namespace simtest;

const fs::path kData = KORVEX_DATA_DIR;

struct Value {
    const char* caption;
    double v;
};

// Run type, then the refrigerant records 5 on; the air of the example (26.7 C, 101.325 kPa, 50 %)
// unless its temperature (C) and humidity are given.
std::vector<std::string> opc(int irun, const std::vector<Value>& refrigerant, double tair = 26.7, double rh = 0.5) {
    std::vector<std::string> r = {rec("(I2)", {irun}), opcValue("Inlet air temperature [C]", tair),
                                  opcValue("Inlet air pressure [kPa]", 101.325),
                                  opcValue("Inlet air relative humidity [-]", rh)};
    for (const Value& v : refrigerant) r.push_back(opcValue(v.caption, v.v));
    return r;
}

// The example coil with its 36 tubes in one circuit from tube 1 to tube 36.
std::vector<std::string> singleCircuitCoil() {
    std::vector<std::string> coil;
    std::ifstream in(kData / "examples" / "FRIMO.DAT");
    for (std::string line; std::getline(in, line);) coil.push_back(line);
    for (int r = 0; r < 13; ++r) {
        std::string line;
        for (int k = 1; k <= 10; ++k) {
            const int t = 10 * r + k;
            line += (k > 1 ? ", " : "") + std::to_string(t == 1 ? 0 : t <= 36 ? t - 1 : 999);
        }
        coil.at(6 + r) = line;
    }
    return coil;
}

class RunTypes : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        TUBERES = TuberesArea{};
        CIRCDAT = CircdatArea{};
    }
    Outcome runIn(int iquiet, const std::vector<std::string>& opcFile, const std::vector<std::string>& coil = {}) {
        for (const auto& f : fs::directory_iterator(kData / "fluids"))
            fs::copy_file(f.path(), dir.path() / "fluids" / f.path().filename(), fs::copy_options::overwrite_existing);
        std::ofstream(dir.path() / "Table" / "Table.evp") << "R134A.ev\n" << fileText(kData / "table" / "R134A.ev");
        std::ofstream(dir.path() / "Table" / "usetable.txt") << " 1\n";
        putExample("evset.txt");
        if (coil.empty())
            putExample("FRIMO.DAT");
        else
            put("HX/FRIMO.DAT", coil);
        put("HX/FRIMO.OPC", opcFile);
        fs::remove(dir.path() / "capa.txt");
        Outcome o = run([&] {
            STARTUP(iquiet);
            RUNSIM();
        });
        CLOSERUN();
        return o;
    }
    std::optional<double> capa() const {
        const fs::path f = dir.path() / "capa.txt";
        if (!fs::exists(f)) return std::nullopt;
        const std::string text = fileText(f);
        EXPECT_EQ(text.size(), 15u) << text;  // one E14.4 record
        return std::stod(text);
    }
    bool placeholders() const {
        return fileText(dir.path() / "Results" / "SI.RES").find("not been completed") != std::string::npos;
    }
};

double kelvin(double c) { return c + static_cast<double>(273.15f); }

double minimumOutletSuperheat() {
    double s = 1e30;
    for (int k = 1; k <= CIRCDAT.NOUTL[1]; ++k) {
        const int t = CIRCDAT.IOUTL[1][k];
        s = std::min(s, TUBERES.TRT[1][2][t] - runev::dewTemperature(TUBERES.PRT[1][2][t]));
    }
    return s;
}

// A 5-row louvered coil of 6 tubes a row, 7 mm rifled tubes, two counterflow circuits: its
// pressure drop is large and its passes settle slowly, which the drivers must cope with.
std::vector<std::string> louveredFiveRowCoil() {
    std::vector<std::string> c = {
        "Louvered coil 5 x 6 tubes, 7 mm rifled, 2 circuits",
        "6.300000,7.000000,21.000000,12.700000,450.000000,132.500000,19.000000",
        "1.400000,0.100000,0.204000,0.386000",
        "4,2",
        "1",
        "6,6,6,6,6",
        "7,1,2,10,4,5,8,9,15,11",
        "12,18,19,13,14,22,16,17,20,21",
        "27,23,24,30,0,25,26,0,28,29",
    };
    for (int r = 0; r < 10; ++r) c.push_back("999,999,999,999,999,999,999,999,999,999");
    for (const char* l :
         {"1", "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0", "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0", "1.64,0.0,0.0,0.0,0.0,0.0,0.0,0.0",
          "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0", "Refrigerant heat transfer coefficient: 1.000000",
          "Refrigerant pressure drop            : 1.000000", "Air-side heat transfer coefficient   : 1.000000",
          "Air vol. flow rate (m3/min)          : 5.850000", "Fan power (W)                        : 10.000000"})
        c.push_back(l);
    return c;
}

// The coil file with another air volume flow (m3/min) in its last-but-one record (E16.8 from
// column 40).
std::vector<std::string> withAir(std::vector<std::string> coil, double air) {
    std::string& l = coil.at(coil.size() - 2);
    l = l.substr(0, 39) + rec("(E16.8)", {air});
    return coil;
}

std::vector<std::string> fileLines(const fs::path& f) {
    std::vector<std::string> out;
    std::istringstream in(fileText(f));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The example coil with `rows` rows of 12 tubes in three counterflow serpentine circuits, each
// entering in the last row and leaving in the first, and the given air flow (m3/min).
std::vector<std::string> coilWithRows(int rows, double air) {
    std::vector<std::string> c = fileLines(kData / "examples" / "FRIMO.DAT");
    std::array<int, 131> feeder{};
    feeder.fill(999);
    for (int k = 0; k < 3; ++k) {
        int prev = 0;
        for (int r = rows, n = 0; r >= 1; --r, ++n)
            for (int p = 1; p <= 4; ++p) {
                const int t = (r - 1) * 12 + (n % 2 == 0 ? 4 * k + p : 4 * k + 5 - p);
                feeder[t] = prev;
                prev = t;
            }
    }
    std::string nt;
    for (int r = 1; r <= 5; ++r) nt += (r > 1 ? "," : "") + std::to_string(r <= rows ? 12 : 0);
    c.at(5) = nt;
    for (int l = 0; l < 13; ++l) {
        std::string line;
        for (int t = 10 * l + 1; t <= 10 * l + 10; ++t) line += (t > 10 * l + 1 ? "," : "") + std::to_string(feeder[t]);
        c.at(6 + l) = line;
    }
    return withAir(c, air);
}

// Ordinary inputs that ended unconverged (a driver going round the same passes, a start flow
// too high for any pressure, a pass's settling test tighter than its own scatter): each ends
// converged, run type 3 with its superheat within 0.01 K of the target and the exit pressure
// within the pressure change of 0.01 K of saturation temperature; the same run from three start
// flows gives one answer.
TEST_F(RunTypes, HardCasesConverge) {
    RELEASE_ONLY();
    const std::vector<Value> rt3 = {
        {"Exit saturation temperature", 7.2}, {"Exit superheat", 5.0}, {"Inlet quality", 0.2}};
    auto with = [](std::vector<Value> v, const Value& last) {
        v.push_back(last);
        return v;
    };
    struct Case {
        const char* name;
        int irun;
        std::vector<Value> values;
        std::vector<std::string> coil;  // empty: the example's
        double tair = 26.7, rh = 0.5;
    };
    const std::vector<std::string> example = fileLines(kData / "examples" / "FRIMO.DAT");
    const std::vector<std::string> louvered = louveredFiveRowCoil();
    std::vector<Case> cases = {
        {"3: example, air 25.7115 m3/min", 3, with(rt3, {"Mass flow", 100.0}), withAir(example, 25.7115)},
        {"3: example, air 25.986 m3/min", 3, with(rt3, {"Mass flow", 100.0}), withAir(example, 25.986)},
        {"3: 5 rows, 35 C, humidity 0.35, superheat 2 K",
         3,
         {{"Exit saturation temperature", 7.2}, {"Exit superheat", 2.0}, {"Inlet quality", 0.2}, {"Mass flow", 100.0}},
         coilWithRows(5, 18.3),
         35.0,
         0.35},
        {"3: 1 row, 15 C, humidity 0.35", 3, with(rt3, {"Mass flow", 100.0}), coilWithRows(1, 14.64), 15.0, 0.35},
        {"3: example, superheat 5.05 K",
         3,
         {{"Exit saturation temperature", 7.2}, {"Exit superheat", 5.05}, {"Inlet quality", 0.2}, {"Mass flow", 100.0}},
         {}},
        {"3: louvered 5 rows, air 3.43 m3/min", 3, with(rt3, {"Mass flow", 40.0}), withAir(louvered, 3.43)},
        {"3: louvered 5 rows, air 4.29 m3/min", 3, with(rt3, {"Mass flow", 40.0}), withAir(louvered, 4.29)},
        {"4: louvered 5 rows, exit 1 C, quality 0.9, start 100 kg/h",
         4,
         {{"Exit saturation temperature", 1.0}, {"Exit quality", 0.9}, {"Inlet quality", 0.2}, {"Mass flow", 100.0}},
         louvered},
    };
    for (double flow : {55.55, 58.3, 59.95})
        cases.push_back({"5: louvered 5 rows, 424.1 kPa",
                         5,
                         {{"Inlet pressure", 424.1}, {"Inlet quality", 0.2}, {"Mass flow", flow}},
                         louvered});
    // Run type 1 at neighbouring targets, each pair once with the capacity reversed against its
    // sign (up to 1.7 %) and its superheat up to 1 K off the target.
    const std::vector<std::string> louvered4 = fileLines(kData / "examples" / "louvered4" / "FRIMO.DAT");
    auto rt1 = [](double p2, double tsup, double flow) {
        return std::vector<Value>{
            {"Exit pressure", p2}, {"Exit superheat", tsup}, {"Inlet quality", 0.2}, {"Mass flow", flow}};
    };
    for (double p2 : {379.262, 380.016}) cases.push_back({"1: example, exit pressure", 1, rt1(p2, 5.0, 100.0), {}});
    for (double tsup : {7.4, 7.5}) cases.push_back({"1: louvered4, superheat", 1, rt1(377.2, tsup, 30.0), louvered4});
    std::vector<double> rt1Capacity;
    std::vector<double> fromStarts;
    for (double start : {100.0, 40.0, 20.0})
        cases.push_back({"3: louvered 5 rows, exit 1 C",
                         3,
                         {{"Exit saturation temperature", 1.0},
                          {"Exit superheat", 5.0},
                          {"Inlet quality", 0.2},
                          {"Mass flow", start}},
                         louvered});
    for (const Case& c : cases) {
        std::string values;
        for (const Value& v : c.values) values += ", " + std::to_string(v.v);
        SCOPED_TRACE(c.name + values);
        Outcome o = runIn(1, opc(c.irun, c.values, c.tair, c.rh), c.coil);
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        EXPECT_EQ(RUNCTL.NOCONV, 0) << o.out;
        EXPECT_EQ(o.out.find("did not converge"), std::string::npos) << o.out;
        EXPECT_GT(runin().CAPAC, 0.0);
        if (c.irun == 5) {
            EXPECT_EQ(frimohxConverged(), 1);
        }
        if (c.irun != 3 && c.irun != 1) continue;
        if (c.irun == 1) rt1Capacity.push_back(runin().CAPAC);
        // Where the superheat or the exit pressure steps across its target (a tube's last
        // section changing its regime), the nearer side stands, and the diagnostics say so.
        const double tsat = c.irun == 3 ? kelvin(c.values[0].v) : runev::dewTemperature(c.values[0].v);
        const bool step = diag().find("steps across the flow") != std::string::npos;
        EXPECT_NEAR(HXRES.Tsup, c.values[1].v, step ? 0.05 : 0.01);
        EXPECT_LT(std::abs(HXRES.p2 - runev::dewPressure(tsat)),
                  runev::dewPressure(tsat + 0.01) - runev::dewPressure(tsat - 0.01));
        if (c.irun == 3 && c.values[0].v == 1.0) fromStarts.push_back(runin().CAPAC);
    }
    // A higher exit pressure or superheat target asks less of the coil.
    ASSERT_EQ(rt1Capacity.size(), 4u);
    for (std::size_t k = 0; k + 1 < rt1Capacity.size(); k += 2) EXPECT_LT(rt1Capacity[k + 1], rt1Capacity[k]) << k;
    ASSERT_EQ(fromStarts.size(), 3u);
    EXPECT_NEAR(fromStarts[1], fromStarts[0], 1e-4 * fromStarts[0]);
    EXPECT_NEAR(fromStarts[2], fromStarts[0], 1e-4 * fromStarts[0]);
}

// A 2-row coil of 8 wavy-fin tubes a row in one circuit of 16 rifled 7.94 mm tubes, 500 mm
// long: about 100 kPa of drop at 54 kg/h, where a start on the wrong side of the answer leaves
// the exit dry, far off its pressure or the pressure below zero.
std::vector<std::string> oneCircuitWavyCoil() {
    std::vector<std::string> c = {
        "G: 2 rows x 8, wavy, rifled 5/16\", 1 circuit",
        "7.300000,7.940000,22.000000,19.050000,500.000000,182.940000,19.970000",
        "1.800000,0.100000,0.204000,0.386000",
        "2,2",
        "1",
        "8,8,0,0,0",
        "2,3,4,5,6,7,8,16,0,9",
        "10,11,12,13,14,15,999,999,999,999",
    };
    for (int r = 0; r < 11; ++r) c.push_back("999,999,999,999,999,999,999,999,999,999");
    for (const char* l :
         {"1", "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0", "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0",
          "2.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00", "0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00",
          "Refrigerant heat transfer coefficient: 1.000000", "Refrigerant pressure drop            : 1.000000",
          "Air-side heat transfer coefficient   : 1.000000", "Air vol. flow rate (m3/min)          : 12.622860",
          "Fan power (W)                        : 25.000000"})
        c.push_back(l);
    return c;
}

// The 5-row louvered coil with 400 mm tubes, fins at 1.3 mm, 5.724 m3/min of air over a face of
// one profile value of 2.
std::vector<std::string> shortLouveredFiveRowCoil() {
    std::vector<std::string> c = louveredFiveRowCoil();
    c.at(1) = "6.300000,7.000000,21.000000,12.700000,400.000000,132.500000,19.000000";
    c.at(2) = "1.300000,0.100000,0.204000,0.386000";
    const std::size_t profile = c.size() - 7;
    EXPECT_EQ(c.at(profile), "1.64,0.0,0.0,0.0,0.0,0.0,0.0,0.0");
    c.at(profile) = "2.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00";
    c.back() = "Fan power (W)                        : 15.000000";
    return withAir(c, 5.724);
}

// The lines of a driver that say it did not converge (the tube march's own notes aside).
std::string driverFailures(const std::string& text) {
    std::string found;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.find("did not converge") != std::string::npos && l.find("RUNEV") != std::string::npos) found += l + "\n";
    return found;
}

// Every driver from two starts on either side of the answer: each run ends converged without a
// line saying that anything did not converge, its held value at the target, and both starts
// give one capacity.
TEST_F(RunTypes, EveryDriverGivesOneAnswerFromEitherStart) {
    RELEASE_ONLY();
    struct Case {
        const char* name;
        int irun;
        std::vector<Value> values;  // the start flow is added
        std::vector<std::string> coil;
        double tair;
        double starts[2];  // kg/h
    };
    const std::vector<std::string> wavy = oneCircuitWavyCoil();
    const std::vector<std::string> louvered = shortLouveredFiveRowCoil();
    const std::vector<std::string> example = fileLines(kData / "examples" / "FRIMO.DAT");
    const std::vector<Value> exit72 = {
        {"Exit saturation temperature", 7.2}, {"Exit superheat", 5.0}, {"Inlet quality", 0.2}};
    const Case cases[] = {
        {"1: one circuit, exit 377 kPa",
         1,
         {{"Exit pressure", 377.0}, {"Exit superheat", 5.0}, {"Inlet quality", 0.2}},
         wavy,
         26.7,
         {20.0, 100.0}},
        {"2: one circuit, exit 370 kPa, quality 0.9",
         2,
         {{"Exit pressure", 370.0}, {"Exit quality", 0.9}, {"Inlet quality", 0.2}},
         wavy,
         26.7,
         {40.0, 67.2}},
        {"3: one circuit, air 34 C", 3, exit72, wavy, 34.0, {100.0, 40.0}},
        {"3: 5-row louvered", 3, exit72, louvered, 26.7, {100.0, 27.65}},
        {"3: example, air 26.169 m3/min", 3, exit72, withAir(example, 26.169), 26.7, {100.0, 60.0}},
        {"4: one circuit, exit 3 C, quality 0.9",
         4,
         {{"Exit saturation temperature", 3.0}, {"Exit quality", 0.9}, {"Inlet quality", 0.2}},
         wavy,
         26.7,
         {40.0, 67.2}},
        {"7: one circuit, exit 2 C",
         7,
         {{"Condenser bubble point", 40.0},
          {"Subcooling", 5.0},
          {"Exit saturation temperature", 2.0},
          {"Exit superheat", 5.0}},
         wavy,
         26.7,
         {40.0, 67.2}},
        {"8: one circuit, least superheat 3 K",
         8,
         {{"Exit saturation temperature", 7.2}, {"Least superheat", 3.0}, {"Inlet quality", 0.2}},
         wavy,
         26.7,
         {20.0, 100.0}},
    };
    for (const Case& c : cases) {
        double capacity[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(std::string(c.name) + ", start " + std::to_string(c.starts[k]) + " kg/h");
            std::vector<Value> values = c.values;
            values.push_back({"Mass flow", c.starts[k]});
            Outcome o = runIn(1, opc(c.irun, values, c.tair), c.coil);
            ASSERT_FALSE(o.stop.has_value()) << o.out;
            const std::string d = diag();
            EXPECT_EQ(RUNCTL.NOCONV, 0) << o.out << d;
            EXPECT_EQ(driverFailures(o.out + d), "") << o.out << d;
            // Where the held value steps across its target between passes, the nearer side
            // stands and the diagnostics say so.
            const bool step = d.find("steps across") != std::string::npos || d.find("scatters") != std::string::npos;
            if (c.irun == 2 || c.irun == 4) {
                EXPECT_NEAR(HXRES.X2, c.values[1].v, step ? 0.005 : 1e-4);
            } else {
                const double held = c.irun == 8 ? minimumOutletSuperheat() : HXRES.Tsup;
                EXPECT_NEAR(held, c.values[c.irun == 7 ? 3 : 1].v, step ? 0.25 : 0.01);
            }
            capacity[k] = runin().CAPAC;
        }
        EXPECT_NEAR(capacity[1], capacity[0], 2e-4 * capacity[0]) << c.name;
    }
}

// Each driver must leave the coil at its target exit state, with the capacity of that pass.
TEST_F(RunTypes, DriversMeetTheirExitTargets) {
    RELEASE_ONLY();
    struct Case {
        const char* name;
        int irun;
        std::vector<Value> values;
        std::function<void()> check;
        const char* closing;
    };
    const Case cases[] = {
        {"2: exit pressure and quality",
         2,
         {{"Exit pressure", 370.0}, {"Exit quality", 0.9}, {"Inlet quality", 0.2}, {"Mass flow", 100.0}},
         [] {
             EXPECT_NEAR(HXRES.p2, 370.0, 0.5);
             EXPECT_NEAR(HXRES.X2, 0.9, 0.0005);
         },
         "  'Target exit quality' - ' - 'Obtained exit quality' ="},
        {"4: exit saturation temperature and quality",
         4,
         {{"Exit sat. temperature", 7.2}, {"Exit quality", 0.85}, {"Inlet quality", 0.25}, {"Mass flow", 100.0}},
         [] {
             double t = 0, h = 0;
             runev::stateAtQuality(HXRES.p2, 0.85, REFMIX.XMOLE, REFMIX.WMMIX, t, h);
             EXPECT_NEAR(t, kelvin(7.2), 0.05);  // 0.5 kPa of exit pressure
             EXPECT_NEAR(HXRES.X2, 0.85, 0.0005);
         },
         "  'Target exit sat. temperature' - 'Obtained exit sat. temperature' ="},
        {"8: exit saturation temperature and minimum superheat",
         8,
         {{"Exit sat. temperature", 7.2}, {"Minimum superheat", 3.0}, {"Inlet quality", 0.2}, {"Mass flow", 100.0}},
         [] {
             EXPECT_NEAR(HXRES.p2, runev::dewPressure(kelvin(7.2)), 0.5);
             EXPECT_NEAR(minimumOutletSuperheat(), 3.0, 0.5);
             // The mixed exit is warmer than the least superheated circuit.
             EXPECT_GT(HXRES.Tsup, 3.0);
         },
         "  'Target exit superheat' - 'Obtained exit superheat' ="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = runIn(0, opc(c.irun, c.values));
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        ASSERT_FALSE(o.error.has_value()) << *o.error;
        c.check();
        EXPECT_NEAR(runin().CAPAC, HXRES.QTOT, 1e-9);
        EXPECT_GT(runin().CAPAC, 1.0);
        EXPECT_EQ(o.out.find("did not converge"), std::string::npos) << o.out;
        EXPECT_NE(o.out.find(c.closing), std::string::npos) << o.out;
        EXPECT_FALSE(placeholders());
        EXPECT_FALSE(fs::exists(dir.path() / "capa.txt"));  // interactive build
    }
}

// Run type 1 at the dew pressure of an exit saturation temperature is run type 3 at that
// temperature.
TEST_F(RunTypes, RunType1AgreesWithRunType3) {
    RELEASE_ONLY();
    Outcome o3 = runIn(1, opc(3, {{"Tsat", 7.2}, {"Superheat", 5.0}, {"Inlet quality", 0.2}, {"Flow", 100.0}}));
    ASSERT_FALSE(o3.stop.has_value()) << o3.out;
    const double q3 = runin().CAPAC, m3 = runin().XMSLAB, tsup3 = HXRES.Tsup;
    const double p2x = runev::dewPressure(kelvin(7.2));
    Outcome o1 = runIn(1,
                       opc(1, {{"Exit pressure", p2x}, {"Superheat", 5.0}, {"Inlet quality", 0.2}, {"Flow", 100.0}}));
    ASSERT_FALSE(o1.stop.has_value()) << o1.out;
    EXPECT_NEAR(HXRES.p2, p2x, 0.02);
    EXPECT_NEAR(HXRES.Tsup, 5.0, 0.01);
    EXPECT_NEAR(runin().CAPAC, q3, 5e-4 * q3);
    EXPECT_NEAR(runin().XMSLAB, m3, 5e-4 * m3);
    EXPECT_NEAR(HXRES.Tsup, tsup3, 0.02);
    // The quiet build scores the design through the capacity file.
    EXPECT_NEAR(capa().value_or(-1), runin().CAPAC, 1e-4 * runin().CAPAC);
}

// With one circuit the least superheated outlet is the coil exit: run type 8 is run type 3.
TEST_F(RunTypes, RunType8WithOneCircuitAgreesWithRunType3) {
    RELEASE_ONLY();
    const std::vector<std::string> coil = singleCircuitCoil();
    Outcome o3 = runIn(0, opc(3, {{"Tsat", 7.2}, {"Superheat", 5.0}, {"Inlet quality", 0.2}, {"Flow", 40.0}}), coil);
    ASSERT_FALSE(o3.stop.has_value()) << o3.out;
    ASSERT_EQ(CIRCDAT.NOUTL[1], 1);
    const double q3 = runin().CAPAC, m3 = runin().XMSLAB;
    Outcome o8 = runIn(0, opc(8, {{"Tsat", 7.2}, {"Minimum superheat", 5.0}, {"Inlet quality", 0.2}, {"Flow", 40.0}}),
                       coil);
    ASSERT_FALSE(o8.stop.has_value()) << o8.out;
    EXPECT_EQ(o8.out.find("did not converge"), std::string::npos) << o8.out;
    EXPECT_NEAR(minimumOutletSuperheat(), HXRES.Tsup, 1e-6);
    EXPECT_NEAR(runin().CAPAC, q3, 0.02 * q3);
    EXPECT_NEAR(runin().XMSLAB, m3, 0.03 * m3);
}

// For a pure refrigerant the inlet pressure is the saturation pressure: one model pass.
TEST_F(RunTypes, RunType6WithAPureFluidMakesOnePass) {
    for (int iquiet : {0, 1}) {
        SCOPED_TRACE(iquiet);
        runin().CAPAC = -7;
        Outcome o = runIn(iquiet, opc(6, {{"Inlet sat. temperature", 10.0}, {"Inlet quality", 0.2}, {"Flow", 100.0}}));
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        EXPECT_EQ(RUNCTL.NCALL, 1);
        EXPECT_EQ(lastFrimohxCall().ISWEEP >= kFirstConvergenceSweep, true);
        EXPECT_EQ(HXRES.p1, runev::bubblePressure(kelvin(10.0)));
        EXPECT_NEAR(HXRES.T1, kelvin(10.0), 0.01);
        EXPECT_NEAR(HXRES.X1, 0.2, 1e-6);
        EXPECT_EQ(runin().CAPAC, -7);  // the driver leaves the capacity argument alone
        EXPECT_EQ(o.out.find("Frimo run"), std::string::npos);
        if (iquiet == 1)
            EXPECT_NEAR(capa().value_or(-1), HXRES.QTOT, 1e-4 * HXRES.QTOT);
        else
            EXPECT_FALSE(placeholders());
    }
}

// A zeotropic blend (R32/R134a from the library, no table): the inlet pressure lies between the
// bubble and dew pressures at the inlet saturation temperature, found so that the inlet
// quality has that temperature; the temperature argument carries the value reached. A flow far
// too high for the coil ends the model pass in its first tube, so the library answers little.
TEST_F(RunTypes, RunType6WithABlendIteratesTheInletPressure) {
    for (const auto& f : fs::directory_iterator(kData / "fluids"))
        fs::copy_file(f.path(), dir.path() / "fluids" / f.path().filename(), fs::copy_options::overwrite_existing);
    put("Table/Table.evp", tableFile({"R32", "R134A"}, {0.3, 0.7}));
    std::ofstream(dir.path() / "Table" / "usetable.txt") << " 0\n";
    putExample("FRIMO.DAT");
    putExample("evset.txt");
    put("HX/FRIMO.OPC", opc(6, {{"Inlet sat. temperature", 5.0}, {"Inlet quality", 0.3}, {"Flow", 1e6}}));
    Outcome o = run([&] {
        STARTUP(1);
        RUNSIM();
    });
    CLOSERUN();
    ASSERT_EQ(o.stop, std::optional<int>(exitStatus(Ending::RunFailed))) << o.out;
    EXPECT_NE(o.out.find("Simulation aborted due to excessive pressure drop"), std::string::npos) << o.out;
    ASSERT_EQ(REFMIX.NCOMP, 2);
    const double tin = kelvin(5.0);
    const double pb = runev::bubblePressure(tin), pd = runev::dewPressure(tin);
    ASSERT_GT(pb - pd, 1.0);  // a glide
    EXPECT_LT(HXRES.p1, pb);
    EXPECT_GT(HXRES.p1, pd);
    double t = 0, h = 0;
    runev::stateAtQuality(HXRES.p1, 0.3, REFMIX.XMOLE, REFMIX.WMMIX, t, h);
    EXPECT_NEAR(t, tin, 0.05);
    // The state asked again starts its steps from other splits than in the run: the same
    // state within the steps' tolerance, far closer than any earlier iterate of the pressure.
    EXPECT_NEAR(runin().TREF5, t, 1e-6);
    EXPECT_EQ(RUNCTL.NCALL, 1);
    EXPECT_EQ(o.out.find("RUNEV6"), std::string::npos) << o.out;
}

// The quiet build writes the capacity file after every run type, 0 when the driver gave up.
TEST_F(RunTypes, QuietBuildWritesTheCapacityFile) {
    RELEASE_ONLY();
    struct Case {
        const char* name;
        int irun;
        std::vector<Value> values;
        const char* failure;  // message of a run that cannot converge, or null
    };
    const Case cases[] = {
        {"2 converged", 2, {{"p2", 370.0}, {"X2", 0.9}, {"X1", 0.2}, {"Flow", 100.0}}, nullptr},
        {"4 converged", 4, {{"T2", 7.2}, {"X2", 0.9}, {"X1", 0.2}, {"Flow", 100.0}}, nullptr},
        {"8 converged", 8, {{"T2", 7.2}, {"SH", 3.0}, {"X1", 0.2}, {"Flow", 100.0}}, nullptr},
        // An exit quality from 0.999 on is reported as 1, so 0.9995 can never be met.
        {"2 unreachable exit quality",
         2,
         {{"p2", 370.0}, {"X2", 0.9995}, {"X1", 0.2}, {"Flow", 100.0}},
         " RUNEV2 did not converge in the superheat loop"},
        // A superheat that would take the refrigerant above the air temperature.
        {"8 unreachable superheat",
         8,
         {{"T2", 7.2}, {"SH", 25.0}, {"X1", 0.2}, {"Flow", 100.0}},
         "RUNEV8 did not converge on superheat. Tdiff="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = runIn(1, opc(c.irun, c.values));
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        const std::optional<double> q = capa();
        ASSERT_TRUE(q.has_value());
        if (c.failure) {
            EXPECT_EQ(*q, 0.0);
            EXPECT_EQ(runin().CAPAC, 0.0);
            EXPECT_NE(o.out.find(c.failure), std::string::npos) << o.out;
            EXPECT_NE(diag().find(c.failure), std::string::npos);
        } else {
            EXPECT_NEAR(*q, runin().CAPAC, 1e-4 * runin().CAPAC);
            EXPECT_GT(*q, 1.0);
            EXPECT_EQ(o.out, "");  // no banner or closing records in the quiet build
        }
        EXPECT_TRUE(placeholders());
    }
}

// Air colder than the refrigerant at the given exit state: message, wait, stop with status 0.
TEST_F(RunTypes, AirColderThanTheExitStateStops) {
    struct Case {
        int irun;
        const char* line;
    };
    const Case cases[] = {
        {1, "  Inlet air temperature < refrigerant dew-point temperature"},
        {2, "  Inlet air temperature < refrigerant temperature corresponding to "},
    };
    for (int iquiet : {0, 1})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.irun) + (iquiet ? " quiet" : " interactive"));
            // The dew point of R134a at 900 kPa is about 35 C, above the 26.7 C of the air.
            Outcome o = runIn(
                iquiet,
                opc(c.irun, {{"p2", 900.0}, {"second", c.irun == 1 ? 5.0 : 0.9}, {"X1", 0.2}, {"Flow", 100.0}}));
            ASSERT_EQ(o.stop, std::optional<int>(exitStatus(Ending::InputError))) << o.out;
            EXPECT_EQ(RUNCTL.NCALL, 0);
            const std::string tail = std::string(c.line) + "\n";
            EXPECT_NE(o.out.find(tail), std::string::npos) << o.out;
            // The stop names the field behind it, the air at 26.7 C.
            EXPECT_NE(o.out.find("\n hx\\FRIMO.OPC, record 2: air inlet temperature 26.70 C is not above "
                                 "the refrigerant's 3"),
                      std::string::npos)
                << o.out;
            EXPECT_NE(o.out.find("\n  This simulation will be terminated.\n\n\n" + std::string(55, ' ') +
                                 "Press ENTER to continue"),
                      std::string::npos)
                << o.out;
            EXPECT_TRUE(placeholders());
            EXPECT_FALSE(fs::exists(dir.path() / "capa.txt"));
        }
}

// A start far below the flow the exit needs: the passes with a dry exit are given up after their
// limit with a note, no failure, and the run reaches its targets; the debug trace follows every
// pass.
TEST_F(RunTypes, DryExitLoopHasAPassLimit) {
    RELEASE_ONLY();
    put("Diag/manage.txt", {std::string(48, ' ') + "1"});
    Outcome o = runIn(0, opc(2, {{"p2", 370.0}, {"X2", 0.9}, {"X1", 0.2}, {"Flow", 0.1}}));
    ASSERT_FALSE(o.stop.has_value()) << o.out;
    EXPECT_EQ(RUNCTL.NOCONV, 0);
    EXPECT_EQ((o.out + diag()).find("RUNEV2 did not converge"), std::string::npos) << o.out << diag();
    EXPECT_NE(diag().find(" RUNEV2: dry exit (X2 = 1.0000) after 20 passes at"), std::string::npos) << diag();
    EXPECT_NEAR(HXRES.p2, 370.0, 0.5);
    EXPECT_NEAR(HXRES.X2, 0.9, 1e-4);
    const std::string trace = fileText(dir.path() / "Diag" / "diag82.txt");
    EXPECT_EQ(trace.substr(0, 14), " II,I= 1 1\n FR");
    EXPECT_EQ(static_cast<int>(std::count(trace.begin(), trace.end(), '#')), RUNCTL.NCALL);
    // A pass record: passes, pressures, exit quality and superheat, temperatures, flow.
    const std::string first = trace.substr(11, trace.find('\n', 11) - 11);
    EXPECT_EQ(first.size(), 1u + 9 + 6 + 14 + 1 + 7 + 7 + 14 + 8) << first;
}

// A circuit of one tube next to one of 35: the short circuit draws so much of the flow that it
// stays wet while the flow falls; the passes with a wet outlet are given up after their limit
// with a note, no failure, and the run goes on to its targets.
TEST_F(RunTypes, WetOutletLoopOfRunType8HasAPassLimit) {
    RELEASE_ONLY();
    std::vector<std::string> coil = singleCircuitCoil();
    coil.at(6 + 3).replace(coil[6 + 3].find("35"), 2, "0");
    Outcome o = runIn(0, opc(8, {{"T2", 7.2}, {"SH", 3.0}, {"X1", 0.2}, {"Flow", 100.0}}), coil);
    ASSERT_FALSE(o.stop.has_value()) << o.out;
    ASSERT_EQ(CIRCDAT.NOUTL[1], 2);
    EXPECT_NE(diag().find(" RUNEV8: wet exit (X2 ="), std::string::npos) << diag();
    EXPECT_EQ(o.out.find("wet exit"), std::string::npos) << o.out;
    EXPECT_EQ(RUNCTL.NOCONV, 0);
    EXPECT_EQ((o.out + diag()).find("RUNEV8 did not converge"), std::string::npos) << o.out << diag();
    EXPECT_NEAR(minimumOutletSuperheat(), 3.0, 0.01);
}

}  // namespace

namespace {

// Moist-air enthalpy per kg of dry air (ASHRAE), kJ/kg; t in K, w in kg/kg of dry air.
double moistEnthalpy(double t, double w) {
    const double c = t - 273.15;
    return 1.006 * c + w * (2501 + 1.86 * c);
}

}  // namespace

// The air side of the example at a fixed inlet state (run type 5): what every tube books is the
// enthalpy drop of the dry air it passes less the enthalpy of the water it leaves behind, and
// every depth row passes the coil's whole air flow.
TEST_F(RunTypes, AirSideOfTheExampleBalancesOnMoistAirEnthalpies) {
    Outcome o = runIn(1, opc(5, {{"Inlet pressure", 387.7}, {"Inlet quality", 0.2}, {"Flow", 113.3}}));
    ASSERT_FALSE(o.stop.has_value()) << o.out;
    const int ic = 1;
    const TuberesArea& tr = TUBERES;
    const double w0 = tr.WROW[1][0];
    double booked = 0, ashrae = 0, latent = 0;
    std::vector<double> rowAir(kMaxRows + 1, 0.0);
    for (int t = 1; t <= COILDAT.NTOT[ic]; ++t) {
        const double mdry = tr.MAIRT[t] / (1 + w0);
        const double win = tr.WAT[ic][1][t], wout = tr.WAT[ic][2][t];
        // The condensate leaves near the refrigerant temperature; its enthalpy is a small term.
        const double tw = 0.5 * (tr.TRT[ic][1][t] + tr.TRT[ic][2][t]) - 273.15;
        ashrae += mdry * (moistEnthalpy(tr.TAT[ic][1][t], win) - moistEnthalpy(tr.TAT[ic][2][t], wout) -
                          (win - wout) * 4.186 * tw);
        booked += tr.QTOTT[t];
        latent += tr.QLATT[t];
        rowAir[CIRCDAT.IROW[ic][t]] += tr.MAIRT[t];
    }
    EXPECT_GT(latent, 0.05 * booked);  // the example's coil runs wet
    // The air properties' dry-air cp fit (1.003 kJ/(kg K) at 27 C against 1.006) and the latent
    // heat taken at the surface temperature keep the booking about 0.4 % below.
    EXPECT_NEAR(booked, ashrae, 0.005 * ashrae);
    const double airmc = lastFrimohxCall().AIRMC;
    for (int r = 1; r <= COILDAT.NROWS[ic]; ++r) EXPECT_NEAR(rowAir[r], airmc, 1e-9 * airmc) << r;
}

namespace {

// A 5-row louvered coil of 6 tubes a row on 400 mm tubes: the louvered five-row coil with a
// narrower fin pitch, less air and more fan power.
std::vector<std::string> louveredFiveRowShortCoil() {
    std::vector<std::string> c = louveredFiveRowCoil();
    c.at(1) = "6.300000,7.000000,21.000000,12.700000,400.000000,132.500000,19.000000";
    c.at(2) = "1.300000,0.100000,0.204000,0.386000";
    c.at(22) = "2.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00";
    c.at(27) = "Air vol. flow rate (m3/min)          : 5.724000";
    c.at(28) = "Fan power (W)                        : 15.000000";
    return c;
}

// The last figure of a summary record of values after its colon.
double lastFigure(const std::string& text, const std::string& caption) {
    const std::size_t at = text.find(caption);
    if (at == std::string::npos) return std::nan("");
    const std::size_t colon = text.find(':', at), end = text.find('\n', at);
    std::istringstream in(text.substr(colon + 1, end - colon - 1));
    double v = std::nan(""), x = 0;
    while (in >> x) v = x;
    return v;
}

}  // namespace

// The air that leaves the coil (the summary's last row) carries the refrigerant's heat: its
// moist-air enthalpy drop less the enthalpy of the water it left behind is the coil's capacity.
// Five rows of slowly settling air lost 2 % of it between the rows.
TEST_F(RunTypes, AirLeavingTheCoilCarriesTheRefrigerantsHeat) {
    RELEASE_ONLY();
    struct Case {
        const char* name;
        std::vector<std::string> coil;  // empty: the example's
        int irun;
        std::vector<Value> values;
    };
    const std::vector<Value> rt3 = {
        {"Exit saturation temperature", 7.2}, {"Exit superheat", 5.0}, {"Inlet quality", 0.2}, {"Mass flow", 100.0}};
    const std::vector<std::string> louvered = louveredFiveRowShortCoil();
    const Case cases[] = {
        {"louvered 5 rows, run type 3", louvered, 3, rt3},
        {"louvered 5 rows, run type 5",
         louvered,
         5,
         {{"Inlet pressure", 424.1}, {"Inlet quality", 0.2}, {"Mass flow", 55.1}}},
        {"example, run type 3", {}, 3, rt3},
        {"example, run type 5", {}, 5, {{"Inlet pressure", 387.7}, {"Inlet quality", 0.2}, {"Mass flow", 113.1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = runIn(0, opc(c.irun, c.values), c.coil);
        ASSERT_FALSE(o.stop.has_value()) << o.out;
        const HxresArea& h = HXRES;
        const double slabs = COILDAT.NSLAB[1];
        const double tout = h.TROWH[h.NROW][1], w0 = TUBERES.WROW[1][0];
        const double mdry = lastFrimohxCall().AIRMC * slabs / (1 + w0);
        // The condensate leaves at about the leaving air's temperature.
        const double air = mdry * (moistEnthalpy(h.TAI, w0) - moistEnthalpy(tout, h.WAO) -
                                   (w0 - h.WAO) * 4.186 * (tout - 273.15));
        // The dry-air cp fit of the air properties (1.003 against 1.006 kJ/(kg K)) and the latent
        // heat at the surface temperature keep the refrigerant's heat about 0.2 % below.
        EXPECT_NEAR(air, h.QTOT * slabs, 0.005 * h.QTOT * slabs);
        const std::string si = fileText(dir.path() / "Results" / "SI.RES");
        EXPECT_NEAR(lastFigure(si, "Air temperature distribution"), tout - 273.15, 0.05 + 1e-9);
    }
}
