// The programs on the example with one mistake each, as a new user makes them: the message that
// names the fault, the exit status and the placeholders in place of an earlier run's results.
// Each run ends within a second or two; the timeout is only a guard against a hang.
#include "platform/temp_dir.h"
#include "support/stops.h"

#include <platform.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>
#include "build_kind.h"

namespace {

namespace fs = std::filesystem;
using frimo::Ending;
using frimo::exitStatus;

const fs::path kData = KORVEX_DATA_DIR;
const std::string kPlaceholder = " \n  --- Simulation has not been completed succesfully ---\n";
const std::string kStaleSummary = "  HX total capacity:                      4.970 [kW]\n";
constexpr const char* kHangGuard = "120";  // seconds; `timeout` ends the program with 124

std::string fileText(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void putText(const fs::path& f, const std::string& text) { std::ofstream(f, std::ios::binary) << text; }

// Replaces the first occurrence of `from` in the file; the edit must apply.
void edit(const fs::path& f, const std::string& from, const std::string& to) {
    std::string t = fileText(f);
    const std::size_t at = t.find(from);
    ASSERT_NE(at, std::string::npos) << f << ": " << from;
    t.replace(at, from.size(), to);
    putText(f, t);
}

// The data folder of scripts/make-datafolder.sh, with an earlier run's results left in it.
void layExample(const fs::path& d, const char* table = "R134A.ev") {
    for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) fs::create_directories(d / sub);
    for (const char* f : {"FRIMO.DAT", "FRIMO.OPC", "evset.txt"}) fs::copy_file(kData / "examples" / f, d / "HX" / f);
    for (const auto& f : fs::directory_iterator(kData / "fluids")) fs::copy_file(f.path(), d / "fluids" / f.path().filename());
    putText(d / "Table" / "Table.evp", std::string(table) + "\n" + fileText(kData / "table" / table));
    putText(d / "Table" / "usetable.txt", " 1\n");
    for (const char* f : {"SI.RES", "BT.RES", "FRIMO.RES"}) putText(d / "Results" / f, kStaleSummary);
}

struct ProgramRun {
    int status = -1;
    std::string out;
};

ProgramRun start(const char* program, const fs::path& data) {
    ProgramRun r;
    const fs::path out = data / ".." / "console.out";
    {
        CurrentFolder in(data);
        r.status = platform::run_child("/usr/bin/timeout", {kHangGuard, program}, {std::nullopt, out});
    }
    r.out = fileText(out);
    return r;
}

struct Case {
    const char* name;
    bool quiet;
    std::function<void(const fs::path&)> mistake;
    std::string message;  // on the console
    Ending ending = Ending::InputError;
    const char* table = "R134A.ev";
};

const std::string kCoilValues = "8.92, 9.52, 25.4, 22.0, 500.0, 304.8, 12.7";
const std::string kAirFlow = "Air volume flow rate [m3/min]            0.18300000E+02";

std::vector<Case> cases() {
    auto coil = [](std::string from, std::string to) {
        return [=](const fs::path& d) { edit(d / "HX" / "FRIMO.DAT", from, to); };
    };
    auto opc = [](std::string from, std::string to) {
        return [=](const fs::path& d) { edit(d / "HX" / "FRIMO.OPC", from, to); };
    };
    return {
        // Values without physical sense, checked where they are read.
        {"inner and outer diameter swapped", false, coil(kCoilValues, "9.52, 8.92, 25.4, 22.0, 500.0, 304.8, 12.7"),
         " Error in file HX\\FRIMO.DAT, record 2: tube inner diameter (mm) 9.52 is not below the outer diameter."},
        {"coil in metres", true, coil(kCoilValues, "0.00892, 0.00952, 0.0254, 0.022, 0.5, 0.3048, 0.0127"),
         " Error in file HX\\FRIMO.DAT, record 2: tube outer diameter (mm) 0.00952 is outside 3 to 50."},
        {"fin pitch in metres", false, coil("2.12, 0.115, 0.204, 0.386", "0.00212, 0.000115, 0.204, 0.386"),
         " Error in file HX\\FRIMO.DAT, record 3: fin pitch (mm) 0.00212 is outside 0.5 to 25."},
        {"no air flow", true, coil(kAirFlow, "Air volume flow rate [m3/min]            0.00000000E+00"),
         " Error in file HX\\FRIMO.DAT, record 28: air volume flow rate (m3/min) 0 is not above 0."},
        {"air flow one column off", false, coil(kAirFlow, "Air volume flow rate [m3/min]             0.18300000E+02"),
         " Error in file HX\\FRIMO.DAT, record 28: air volume flow rate (m3/min) 0.183 is outside face velocities"},
        {"heat-transfer multiplier one column off", true,
         coil("Refrigerant HTC multiplier               0.1", "Refrigerant HTC multiplier                0.1"),
         " Error in file HX\\FRIMO.DAT, record 25: refrigerant heat-transfer multiplier 0.1 is outside 0.2 to 5."},
        {"no sections per tube", true,
         [](const fs::path& d) { edit(d / "HX" / "evset.txt", "Sections per tube               10", "Sections per tube                0"); },
         " Error in file hx\\evset.txt, record 3: sections per tube 0 is below 1."},
        {"negative sections per tube", false,
         [](const fs::path& d) { edit(d / "HX" / "evset.txt", "Sections per tube               10", "Sections per tube               -1"); },
         " Error in file hx\\evset.txt, record 3: sections per tube -1 is below 1."},
        {"air colder than the exit saturation temperature", false, opc("0.26700000E+02", "0.50000000E+01"),
         " Error in file hx\\FRIMO.OPC, record 5: exit saturation temperature (C) 7.2 is not below the air inlet temperature 5 C."},
        {"relative humidity 1.5", true, opc("0.50000000E+00", "0.15000000E+01"),
         " Error in file hx\\FRIMO.OPC, record 4: air inlet relative humidity 1.5 is outside 0 to 1."},
        {"inlet quality 1.5", true, opc("0.20000000E+00", "0.15000000E+01"),
         " Error in file hx\\FRIMO.OPC, record 7: inlet quality 1.5 is outside 0 to below 1."},
        {"air at 1e300 C", true, opc("0.26700000E+02", "0.10000000+301"),
         " Error in file hx\\FRIMO.OPC, record 2: air inlet temperature (C) 1e+300 is outside -60 to 100."},
        {"no mass flow", false, opc("0.10000000E+03", "0.00000000E+00"),
         " Error in file hx\\FRIMO.OPC, record 8: refrigerant mass flow rate (kg/h) 0 is outside above 0"},
        // Records read by position.
        {"coil file without its air-flow record", false, coil(kAirFlow + "\n", ""),
         " Error in file HX\\FRIMO.DAT, record 28: caption \"Fan power [W]\" where the air volume flow rate (m3/min) is expected."},
        {"run type 9", false, opc(" 3\n", " 9\n"), " hx\\FRIMO.OPC: record 1: run type 9 is not 1 to 8"},
        // Missing input files.
        {"no coil file", false, [](const fs::path& d) { fs::remove(d / "HX" / "FRIMO.DAT"); },
         " File HX\\FRIMO.DAT                   does not exist."},
        {"no operating conditions", true, [](const fs::path& d) { fs::remove(d / "HX" / "FRIMO.OPC"); },
         " File hx\\FRIMO.OPC does not exist. Execution is terminated."},
        // A fluid set-up that fails stops at once with the library's message.
        {"no fluid file", false, [](const fs::path& d) { fs::remove(d / "fluids" / "R134A.FLD"); },
         " Error in setting up the refrigerant: [SETUP error 101]"},
        {"misspelt component", true, [](const fs::path& d) { edit(d / "Table" / "Table.evp", "\n 'R134A'\n", "\n 'R134X'\n"); },
         " Error in setting up the refrigerant: [SETUP error 101]"},
        {"fluid file cut to 10 lines", false,
         [](const fs::path& d) {
             std::ifstream in(kData / "fluids" / "R134A.FLD");
             std::string text, line;
             for (int i = 0; i < 10 && std::getline(in, line); ++i) text += line + "\n";
             putText(d / "fluids" / "R134A.FLD", text);
         },
         " Error in setting up the refrigerant: [SETUP error 102]"},
        {"one digit changed in an exponent", true,
         [](const fs::path& d) { edit(d / "fluids" / "R134A.FLD", "-0.01452184        22", "-0.01452184        52"); },
         " Error in setting up the refrigerant: [SETREF error 119]"},
        {"no pair file for a blend", false, [](const fs::path& d) { fs::remove(d / "fluids" / "HMX.BNC"); },
         " Error in setting up the refrigerant: [SETHMX error 101]", Ending::InputError, "R410A.ev"},
        {"pair file cut short", true,
         [](const fs::path& d) { putText(d / "fluids" / "HMX.BNC", fileText(kData / "fluids" / "HMX.BNC").substr(0, 2000)); },
         " Error in setting up the refrigerant: [RDBNC error 118]", Ending::InputError, "R410A.ev"},
        // A run that does not meet its targets ends as such.
        {"unreachable superheat", false, opc("0.50000000E+01", "0.25000000E+02"),
         "  Simulation NOT converged: the results are those of the last iteration.", Ending::NotConverged},
        {"unreachable superheat, quiet", true, opc("0.50000000E+01", "0.25000000E+02"),
         "  RUNEV3 did not converge in the superheat loop", Ending::NotConverged},
    };
}

TEST(BadInput, EachMistakeEndsWithItsMessageStatusAndPlaceholders) {
    for (const Case& c : cases()) {
        // An unconverged run goes to its pass limit: minutes under the sanitizers.
        if (!kReleaseBuild && c.ending == Ending::NotConverged) continue;
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path data = dir.path() / "data";
        layExample(data, c.table);
        c.mistake(data);
        const ProgramRun r = start(c.quiet ? IFRIMO_PROGRAM : FRIMO_PROGRAM, data);
        ASSERT_NE(r.status, 124) << "no end within the hang guard";
        EXPECT_EQ(r.status, exitStatus(c.ending)) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Simulation completed."), std::string::npos) << r.out;
        const std::string summary = fileText(data / "Results" / "SI.RES");
        if (c.ending == Ending::NotConverged && !c.quiet) {
            EXPECT_NE(summary.find("HX total capacity:"), std::string::npos);
            EXPECT_NE(summary.find("--- Simulation did NOT converge"), std::string::npos) << summary;
        } else {
            EXPECT_EQ(summary, kPlaceholder);
            EXPECT_EQ(fileText(data / "Results" / "BT.RES"), kPlaceholder);
            EXPECT_EQ(fileText(data / "Results" / "FRIMO.RES").find("4.970"), std::string::npos);
        }
        // The capacity file keeps its rules: an unconverged run scores 0, a stop writes none.
        if (c.quiet && c.ending == Ending::NotConverged) {
            EXPECT_EQ(fileText(data / "capa.txt"), "    0.0000E+00\n");
        }
        if (c.quiet && c.ending == Ending::InputError) {
            EXPECT_FALSE(fs::exists(data / "capa.txt"));
        }
    }
}

// The example itself is untouched by the checks: it runs to its capacity with status 0.
TEST(BadInput, ExampleStillRunsToItsCapacity) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    layExample(data);
    const ProgramRun r = start(FRIMO_PROGRAM, data);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("  Simulation completed."), std::string::npos) << r.out;
    const std::string summary = fileText(data / "Results" / "SI.RES");
    EXPECT_NE(summary.find("HX total capacity:                      4.956 [kW]"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("NOT converge"), std::string::npos);
}

}  // namespace
