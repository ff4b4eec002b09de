// The programs on the example with one mistake each, as a new user makes them: the message that
// names the fault, the exit status and the placeholders in place of an earlier run's results.
// Each run ends within a second or two; the timeout is only a guard against a hang.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include <platform.h>

#include "support/stops.h"

#include "platform/temp_dir.h"

#include "build_kind.h"

namespace {

namespace fs = std::filesystem;
using frimo::Ending;
using frimo::exitStatus;

const fs::path kData = KORVEX_DATA_DIR;
// The example coil and its conditions as written by hand in the simulator's free format (blanks
// after the commas, exponent-form values): the cases below edit them by their text. The bundled
// example is the front end's form of the same coil.
const fs::path kFixture = fs::path(KORVEX_REFERENCE_DIR).parent_path() / "simulator" / "program" / "badinput" /
                          "fixture";
const std::string kPlaceholder = " \n  --- Simulation has not been completed succesfully ---\n";
const std::string kStaleSummary = "  HX total capacity:                      4.970 [kW]\n";
const std::string kStaleCapacity = "    4.9700E+00\n";
constexpr const char* kHangGuard = "120";  // seconds; `timeout` ends the program with 124

std::string fileText(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();  // in bulk: a character at a time is slow in the checking build
    return text.str();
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
    for (const char* f : {"FRIMO.DAT", "FRIMO.OPC"}) fs::copy_file(kFixture / f, d / "HX" / f);
    fs::copy_file(kData / "examples" / "evset.txt", d / "HX" / "evset.txt");
    for (const auto& f : fs::directory_iterator(kData / "fluids"))
        fs::copy_file(f.path(), d / "fluids" / f.path().filename());
    putText(d / "Table" / "Table.evp", std::string(table) + "\n" + fileText(kData / "table" / table));
    putText(d / "Table" / "usetable.txt", " 1\n");
    for (const char* f : {"SI.RES", "BT.RES", "FRIMO.RES"}) putText(d / "Results" / f, kStaleSummary);
    putText(d / "capa.txt", kStaleCapacity);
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
        // The input errors a reader leaves to the program's end go to standard error.
        r.status = platform::run_child(
            "/bin/sh", {"-c", "exec /usr/bin/timeout \"$0\" \"$1\" 2>&1", kHangGuard, program}, {std::nullopt, out});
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
    // Field k (from 0) of line n of the table selector file replaced by a 23-character text.
    auto table = [](int n, int k, std::string field) {
        return [=](const fs::path& d) {
            std::ifstream in(d / "Table" / "Table.evp", std::ios::binary);
            std::string text, line;
            for (int i = 1; std::getline(in, line); ++i) {
                if (i == n) line.replace(static_cast<std::size_t>(24 * k), 23, field);
                text += line + "\n";
            }
            in.close();
            putText(d / "Table" / "Table.evp", text);
        };
    };
    // Field k (from 0) of the first record of every entry of levels 5 to 9 (the example table:
    // 50 slots a level, two records an entry, the body from line 20 of the selector file).
    auto levels5to9 = [](int k, std::string field) {
        return [=](const fs::path& d) {
            std::ifstream in(d / "Table" / "Table.evp", std::ios::binary);
            std::string text, line;
            for (int i = 1; std::getline(in, line); ++i) {
                const int entry = (i - 20) / 2, level = entry / 50 + 1;
                if (i >= 20 && (i - 20) % 2 == 0 && level >= 5 && level <= 9)
                    line.replace(static_cast<std::size_t>(23 * k), 23, field);
                text += line + "\n";
            }
            in.close();
            putText(d / "Table" / "Table.evp", text);
        };
    };
    // The file replaced by what is no text file: a pipe without a writer, or a link to an
    // endless device.
    auto fifoFor = [](std::string file) {
        return [=](const fs::path& d) {
            fs::remove(d / file);
            ASSERT_EQ(::mkfifo((d / file).c_str(), 0600), 0);
        };
    };
    auto zeroFor = [](std::string file) {
        return [=](const fs::path& d) {
            fs::remove(d / file);
            fs::create_symlink("/dev/zero", d / file);
        };
    };
    auto folderFor = [](std::string file) {
        return [=](const fs::path& d) {
            fs::remove(d / file);
            fs::create_directory(d / file);
        };
    };
    const std::string kCircuitry =
        "13, 1, 2, 3, 17, 5, 8, 17, 21, 9\n10, 11, 14, 15, 16, 28, 18, 19, 20, 32\n"
        "22, 23, 24, 36, 0, 25, 26, 27, 0, 29\n30, 31, 0, 33, 34, 35, 999, 999, 999, 999\n";
    std::string noCircuit;
    for (int r = 0; r < 4; ++r) noCircuit += "999, 999, 999, 999, 999, 999, 999, 999, 999, 999\n";
    return {
        // Values without physical sense, checked where they are read.
        {"inner and outer diameter swapped", false, coil(kCoilValues, "9.52, 8.92, 25.4, 22.0, 500.0, 304.8, 12.7"),
         " Error in file HX\\FRIMO.DAT, record 2: tube inner diameter (mm) 9.52 is not below the outer diameter."},
        {"coil in metres", true, coil(kCoilValues, "0.00892, 0.00952, 0.0254, 0.022, 0.5, 0.3048, 0.0127"),
         " Error in file HX\\FRIMO.DAT, record 2: tube outer diameter (mm) 0.00952 is outside 3 to 50."},
        {"fin pitch in metres", false, coil("2.12, 0.115, 0.204, 0.386", "0.00212, 0.000115, 0.204, 0.386"),
         " Error in file HX\\FRIMO.DAT, record 3: fin pitch (mm) 0.00212 is outside 0.5 to 25."},
        {"no air flow", true, coil(kAirFlow, "Air volume flow rate [m3/min]            0.00000000E+00"),
         " Error in file HX\\FRIMO.DAT, record 28: air volume flow rate (m3/min) 0.00000000E+00 is not above 0."},
        {"air flow one column off", false, coil(kAirFlow, "Air volume flow rate [m3/min]             0.18300000E+02"),
         " Error in file HX\\FRIMO.DAT, record 28: air volume flow rate (m3/min) 0.18300000E+0 is outside face velocities"},
        {"heat-transfer multiplier one column off", true,
         coil("Refrigerant HTC multiplier               0.1", "Refrigerant HTC multiplier                0.1"),
         " Error in file HX\\FRIMO.DAT, record 25: refrigerant heat-transfer multiplier 0.10000000E+0 is outside 0.2 to 5."},
        {"no sections per tube", true,
         [](const fs::path& d) {
             edit(d / "HX" / "evset.txt", "Sections per tube               10", "Sections per tube                0");
         },
         " Error in file hx\\evset.txt, record 3: sections per tube 0 is outside 1 to 99."},
        {"negative sections per tube", false,
         [](const fs::path& d) {
             edit(d / "HX" / "evset.txt", "Sections per tube               10", "Sections per tube               -1");
         },
         " Error in file hx\\evset.txt, record 3: sections per tube -1 is outside 1 to 99."},
        {"air colder than the exit saturation temperature", false, opc("0.26700000E+02", "0.50000000E+01"),
         " Error in file hx\\FRIMO.OPC, record 5: exit saturation temperature (C) 0.72000000E+01 is not below the air inlet temperature 0.50000000E+01 C."},
        {"relative humidity 1.5", true, opc("0.50000000E+00", "0.15000000E+01"),
         " Error in file hx\\FRIMO.OPC, record 4: air inlet relative humidity 0.15000000E+01 is outside 0 to 1."},
        {"inlet quality 1.5", true, opc("0.20000000E+00", "0.15000000E+01"),
         " Error in file hx\\FRIMO.OPC, record 7: inlet quality 0.15000000E+01 is outside 0 to below 1."},
        {"air at 1e300 C", true, opc("0.26700000E+02", "0.10000000+301"),
         " Error in file hx\\FRIMO.OPC, record 2: air inlet temperature (C) 0.10000000+301 is outside -60 to 100."},
        {"no mass flow", false, opc("0.10000000E+03", "0.00000000E+00"),
         " Error in file hx\\FRIMO.OPC, record 8: refrigerant mass flow rate (kg/h) 0.00000000E+00 is outside above 0"},
        // A fixed-width real typed without its decimal point has eight implied decimals; the
        // message shows what was typed.
        {"fan power without a decimal point, negative", true,
         coil("Fan power [W]                            0.45000000E+02", "Fan power [W]                            -1"),
         " Error in file HX\\FRIMO.DAT, record 29: fan power (W) -1 is outside 0 to 1e+06."},
        {"letters for the fan power", false,
         coil("Fan power [W]                            0.45000000E+02",
              "Fan power [W]                            nan"),
         " HX\\FRIMO.DAT: record 29, column 40: invalid number '  nan           ' (fan power (W))"},
        // A blank field reads as 0, which would pass for no humidity or no fan.
        {"fan power left blank", false,
         coil("Fan power [W]                            0.45000000E+02", "Fan power [W]"),
         " Error in file HX\\FRIMO.DAT, record 29: fan power (W) not given (columns 40 to 55 are blank)."},
        {"humidity left blank", true,
         opc("Inlet air relative humidity [-]   0.50000000E+00", "Inlet air relative humidity [-]"),
         " Error in file hx\\FRIMO.OPC, record 4: air inlet relative humidity not given (columns 33 to 48 are blank)."},
        // Twelve tubes at 25.4 mm do not fit a 100 mm face: the model would run for minutes on
        // tubes without fins or air.
        {"rows longer than the face", true, coil(kCoilValues, "8.92, 9.52, 25.4, 22.0, 500.0, 100.0, 12.7"),
         " Error in file HX\\FRIMO.DAT, record 2: face height (mm) 100 is too small for the 12 tubes of depth row 1 at "
         "the tube pitch 25.4 mm and the first-tube offset 12.7 mm (they need more than 282.4 mm)."},
        {"first-tube offset past the face", false, coil(kCoilValues, "8.92, 9.52, 25.4, 22.0, 500.0, 304.8, 300"),
         " Error in file HX\\FRIMO.DAT, record 2: face height (mm) 304.8 is too small for the 12 tubes of depth row 1"},
        {"no tube in any circuit", true, coil(kCircuitry, noCircuit),
         " Error in the refrigerant circuitry of the coil file: no tube belongs to a circuit (every circuitry value "
         "is 999).\n HX\\FRIMO.DAT, records 7 to 19: circuitry values."},
        {"a feeder past the last tube", false, coil("33, 34, 35, 999, 999, 999, 999", "33, 34, 35, 999, 5, 999, 999"),
         " Error in file HX\\FRIMO.DAT, record 10: circuitry value of tube 38 5 is not 999 or 1000: the coil has 36 tubes."},
        // Counts and the velocity profile of the coil file.
        {"no slabs", true, coil("\n1\n12, 12, 12", "\n0\n12, 12, 12"),
         " Error in file HX\\FRIMO.DAT, record 5: number of slabs 0 is outside 1 to 20."},
        // An empty field would take the next value and shift the rest of the file.
        {"empty field in the tube dimensions", true, coil(kCoilValues, "8.92, 9.52, , 22.0, 500.0, 304.8, 12.7"),
         " Error in file HX\\FRIMO.DAT, record 2: field 3 (tube and face dimensions) is empty."},
        {"empty circuitry value", false, coil("13, 1, 2, 3, 17", "13, , 2, 3, 17"),
         " Error in file HX\\FRIMO.DAT, record 7: field 2 (circuitry of tubes 1 to 10) is empty."},
        // A decimal comma makes a value too many, which would shift every feeder after it.
        {"decimal comma in a circuitry value", true, coil("0, 25, 26, 27", "0, 21,5, 26, 27"),
         " Error in file HX\\FRIMO.DAT, record 9: 11 values where the record holds 10 (circuitry of tubes 21 to 30): "
         "surplus value 29."},
        // What is no text: named with its record and column, or refused before it is read.
        {"NUL byte in a record", false, coil("8.92, 9.52", std::string("8.9\0", 4) + "2, 9.52"),
         " Input error: HX\\FRIMO.DAT: record 2, column 4: a NUL byte (this is not a text file)"},
        {"coil file with a classic Mac editor's lone CR line ends", false,
         [](const fs::path& d) {
             std::string t;
             for (const char c : fileText(d / "HX" / "FRIMO.DAT"))
                 if (c != '\r') t += c == '\n' ? '\r' : c;
             putText(d / "HX" / "FRIMO.DAT", t);
         },
         " Input error: HX\\FRIMO.DAT: record 1, column 48: a lone CR (a classic Mac line end: save the file with LF or "
         "CR LF line ends)"},
        {"record of 2 MB", true, coil(kCoilValues, kCoilValues + std::string(2 << 20, ' ')),
         " Input error: HX\\FRIMO.DAT: record 2: record longer than 1048576 characters"},
        {"coil file a pipe", true, fifoFor("HX/FRIMO.DAT"), " Error in file HX\\FRIMO.DAT: it is not a plain file."},
        {"coil file linked to /dev/zero", false, zeroFor("HX/FRIMO.DAT"),
         " Error in file HX\\FRIMO.DAT: it is not a plain file."},
        {"evset.txt a pipe", false, fifoFor("HX/evset.txt"), " Error in file hx\\evset.txt: it is not a plain file."},
        {"table selector linked to /dev/zero", true, zeroFor("Table/Table.evp"),
         " Error in file table\\TABLE.EVP: it is not a plain file."},
        // The circuit set-up names the coil file's record as the reader does.
        {"circuitry feeder beyond the tubes", true, coil("33, 34, 35, 999", "33, 34, 99, 999"),
         " Error in the refrigerant circuitry of the coil file: tube 36 is fed by tube 99, which is not a tube of this "
         "coil (1 to 36).\n HX\\FRIMO.DAT, record 10: circuitry value of tube 36."},
        {"circuitry loop", false, coil("\n10, 11, 14", "\n12, 11, 14"),
         " HX\\FRIMO.DAT, record 8: circuitry value of tube 11."},
        {"empty profile velocity", true, coil("1.8, 2.0, 2.2", ", 2.0, 2.2"),
         " Error in file HX\\FRIMO.DAT, record 23: field 1 (profile velocities 1 to 8) is empty."},
        {"profile location negative", true, coil("0.0, 76.2, 152.4", "-1, 76.2, 152.4"),
         " Error in file HX\\FRIMO.DAT, record 21: location (mm) of profile point 1 -1 is outside 0 to 10000."},
        {"profile location 1e300", false, coil("0.0, 76.2, 152.4", "0.0, 1e300, 152.4"),
         " Error in file HX\\FRIMO.DAT, record 21: location (mm) of profile point 2 1e+300 is outside 0 to 10000."},
        {"profile velocity negative", true, coil("1.8, 2.0, 2.2", "-1, 2.0, 2.2"),
         " Error in file HX\\FRIMO.DAT, record 23: air velocity (m/s) of profile point 1 -1 is outside 0 to 20."},
        {"profile velocity 1e300", true, coil("1.8, 2.0, 2.2", "1e300, 2.0, 2.2"),
         " Error in file HX\\FRIMO.DAT, record 23: air velocity (m/s) of profile point 1 1e+300 is outside 0 to 20."},
        {"no air anywhere on the profile", false, coil("1.8, 2.0, 2.2, 2.1, 1.9", "0, 0, 0, 0, 0"),
         " Error in file HX\\FRIMO.DAT, record 23: air velocity (m/s) of every profile point 0 is not above 0 anywhere."},
        // Operating points no coil reaches.
        {"run type 2, exit quality below the inlet's", true,
         [](const fs::path& d) {
             fs::copy_file(kData / "examples" / "FRIMO2.OPC", d / "HX" / "FRIMO.OPC",
                           fs::copy_options::overwrite_existing);
             edit(d / "HX" / "FRIMO.OPC", "0.90000000E+00", "0.00000000E+00");
         },
         " Error in file hx\\FRIMO.OPC, record 6: exit quality 0.00000000E+00 is not above the inlet quality 0.20000000E+00."},
        {"run type 2, exit quality equal to the inlet's", false,
         [](const fs::path& d) {
             fs::copy_file(kData / "examples" / "FRIMO2.OPC", d / "HX" / "FRIMO.OPC",
                           fs::copy_options::overwrite_existing);
             edit(d / "HX" / "FRIMO.OPC", "0.90000000E+00", "0.20000000E+00");
         },
         " Error in file hx\\FRIMO.OPC, record 6: exit quality 0.20000000E+00 is not above the inlet quality"},
        {"run type 7, condenser below the evaporator", true,
         [](const fs::path& d) {
             fs::copy_file(kFixture / "FRIMO7.OPC", d / "HX" / "FRIMO.OPC", fs::copy_options::overwrite_existing);
             edit(d / "HX" / "FRIMO.OPC", "0.40000000E+02", "0.50000000E+01");
         },
         " Error in file hx\\FRIMO.OPC, record 5: condenser bubble-point temperature (C) 0.50000000E+01 is not above "
         "the evaporator saturation temperature 0.72000000E+01 C."},
        // The simulation-control and switch files: absent, the defaults; present, complete and in range.
        {"boiling correlation 0", false,
         [](const fs::path& d) { edit(d / "HX" / "evset.txt", "(1, 2)  1", "(1, 2)  0"); },
         " Error in file hx\\evset.txt, record 1: boiling heat-transfer correlation 0 is outside 1 to 2."},
        {"air-flow adjustment 9", true,
         [](const fs::path& d) { edit(d / "HX" / "evset.txt", "(0, 1)      0", "(0, 1)      9"); },
         " Error in file hx\\evset.txt, record 2: air-flow adjustment switch 9 is outside 0 to 1."},
        {"first line of evset.txt twice", true,
         [](const fs::path& d) {
             edit(d / "HX" / "evset.txt", "Air flow", "Boiling HTC correlation (1, 2)  1\nAir flow");
         },
         " Error in file hx\\evset.txt, record 2: caption \"Boiling HTC correlation (1, 2)\" where the air-flow "
         "adjustment switch is expected."},
        {"evset.txt empty", false, [](const fs::path& d) { putText(d / "HX" / "evset.txt", ""); },
         " Error in file hx\\evset.txt, record 1: boiling heat-transfer correlation missing."},
        {"evset.txt of one line", true,
         [](const fs::path& d) { putText(d / "HX" / "evset.txt", "Boiling HTC correlation (1, 2)  1\n"); },
         " Error in file hx\\evset.txt, record 2: air-flow adjustment switch missing."},
        {"boiling correlation 1e300", true,
         [](const fs::path& d) { edit(d / "HX" / "evset.txt", "(1, 2)  1", "(1, 2)  1e300"); },
         " Error in file hx\\evset.txt, record 1: boiling heat-transfer correlation '1e300' does not fit column 33."},
        {"sections per tube 100", false,
         [](const fs::path& d) {
             edit(d / "HX" / "evset.txt", "Sections per tube               10", "Sections per tube               100");
         },
         " Error in file hx\\evset.txt, record 3: sections per tube '100' does not fit columns 33 to 34."},
        {"air-flow adjustment left blank", true,
         [](const fs::path& d) { edit(d / "HX" / "evset.txt", "(0, 1)      0", "(0, 1)"); },
         " Error in file hx\\evset.txt, record 2: air-flow adjustment switch not given (column 33 is blank)."},
        {"debug switch 1e300", true,
         [](const fs::path& d) { putText(d / "Diag" / "manage.txt", std::string(48, 't') + "1e300\n"); },
         " Error in file diag\\manage.txt, record 1: debug switch '1e300' does not fit column 49."},
        {"usetable.txt of a blank line", false, [](const fs::path& d) { putText(d / "Table" / "usetable.txt", " \n"); },
         " Error in file table\\usetable.txt, record 1: table switch missing."},
        {"table switch 2", true, [](const fs::path& d) { putText(d / "Table" / "usetable.txt", " 2\n"); },
         " Error in file table\\usetable.txt, record 1: table switch 2 is not 0 (library) or 1 (table)."},
        {"table switch -1", false, [](const fs::path& d) { putText(d / "Table" / "usetable.txt", " -1\n"); },
         " Error in file table\\usetable.txt, record 1: table switch -1 is not 0 (library) or 1 (table)."},
        {"debug switch 2", true,
         [](const fs::path& d) { putText(d / "Diag" / "manage.txt", std::string(48, 't') + "2\n"); },
         " Error in file diag\\manage.txt, record 1: debug switch 2 is not 0 or 1."},
        {"manage.txt empty", false, [](const fs::path& d) { putText(d / "Diag" / "manage.txt", ""); },
         " Error in file diag\\manage.txt, record 1: debug switch missing."},
        {"usetable.txt empty", true, [](const fs::path& d) { putText(d / "Table" / "usetable.txt", ""); },
         " Error in file table\\usetable.txt, record 1: table switch missing."},
        // Optional files: absent means the defaults, there but unreadable is an error.
        {"evset.txt a folder", true, folderFor("HX/evset.txt"),
         " Error in file hx\\evset.txt: it is a folder, not a file."},
        {"usetable.txt a folder", false, folderFor("Table/usetable.txt"),
         " Error in file table\\usetable.txt: it is a folder, not a file."},
        {"manage.txt a folder", true, folderFor("Diag/manage.txt"),
         " Error in file diag\\manage.txt: it is a folder, not a file."},
        // The table is checked whole as it is read, not where a run happens to look.
        {"table temperatures of levels 5 to 9 at -1000 K", true, levels5to9(3, "-0.1000000000000000D+04"),
         " table\\TABLE.EVP, line 420: level 5, slot 1: temperature (K) -1000 is outside above 0 to 2000"},
        {"table qualities of levels 5 to 9 at 5", false, levels5to9(1, " 0.5000000000000000D+01"),
         " table\\TABLE.EVP, line 420: level 5, slot 1: quality 5 is not 1 (the level's saturated slots 49 and 50 "
         "hold 5 and 5, not 0 and 1 as below the critical pressure)"},
        {"table enthalpies of levels 5 to 9 all 10000 J/mol", true, levels5to9(2, " 0.1000000000000000D+05"),
         " table\\TABLE.EVP, line 518: level 5, slot 50: saturated-vapour enthalpy (J/mol) 10000 is not above the "
         "saturated-liquid enthalpy 10000"},
        {"table pressures of levels 5 to 9 at 1 kPa", false, levels5to9(0, " 0.1000000000000000D+01"),
         " table\\TABLE.EVP, line 518: level 5, slot 50: pressure (kPa) 1 is not above 206.1538462, that of level 4"},
        {"table liquid viscosity of levels 5 to 9 at 1e+90", true,
         [](const fs::path& d) {
             // The transport values are the second record of an entry.
             std::ifstream in(d / "Table" / "Table.evp", std::ios::binary);
             std::string text, line;
             for (int i = 1; std::getline(in, line); ++i) {
                 if (i == 421) line.replace(0, 23, " 0.1000000000000000D+91");
                 text += line + "\n";
             }
             in.close();
             putText(d / "Table" / "Table.evp", text);
         },
         " table\\TABLE.EVP, line 421: level 5, slot 1: liquid viscosity (Pa s) 1e+90 is outside 0 to 1"},
        // The table's header places every look-up; the reader names the line.
        {"table enthalpy minimum -1e99", true, table(17, 0, "-0.1000000000000000D+99"),
         " table\\TABLE.EVP, line 17: enthalpy minimum (J/mol) -0.1000000000000000D+99 is not the maximum"},
        {"table enthalpy minimum 1e300", false, table(17, 0, " 0.100000000000000D+301"),
         " table\\TABLE.EVP, line 17: enthalpy maximum (J/mol) 0.4077682490276104D+05 is not a number above the "
         "enthalpy minimum"},
        {"table enthalpy minimum above the maximum", true, table(17, 0, " 0.5000000000000000D+05"),
         " table\\TABLE.EVP, line 17: enthalpy maximum (J/mol) 0.4077682490276104D+05 is not a number above"},
        {"table upper pressure -1e99", true, table(16, 0, "-0.1000000000000000D+99"),
         " table\\TABLE.EVP, line 16: upper pressure limit (kPa) -0.1000000000000000D+99 is not a positive number"},
        {"table pressure step 1e300", true, table(16, 2, " 0.100000000000000D+301"),
         " table\\TABLE.EVP, line 16: pressure step 0.100000000000000D+301 is not the step from"},
        {"table units flag blank", false,
         [](const fs::path& d) { edit(d / "Table" / "Table.evp", "\n 1 C", "\n   C"); },
         " table\\TABLE.EVP, line 19: units flag (columns 1-2) is blank"},
        {"table body value nan", false, table(30, 0, "                    nan"),
         " table\\TABLE.EVP: record 30, column 1: invalid number"},
        {"table cut in half", true,
         [](const fs::path& d) {
             const std::string t = fileText(d / "Table" / "Table.evp");
             putText(d / "Table" / "Table.evp", t.substr(0, t.find('\n', t.size() / 2) + 1));
         },
         " End of table\\TABLE.EVP reached.  Execution terminated.\n table\\TABLE.EVP: record "},
        // Records read by position.
        {"coil file without its air-flow record", false, coil(kAirFlow + "\n", ""),
         " Error in file HX\\FRIMO.DAT, record 28: caption \"Fan power [W]\" where the air volume flow rate (m3/min) is expected."},
        {"run type 9", false, opc(" 3\n", " 9\n"), " hx\\FRIMO.OPC: record 1: run type 9 is not 1 to 8"},
        // Missing input files. Without a diag folder the run stops before anything else, after
        // the placeholders.
        {"no diag folder", true, [](const fs::path& d) { fs::remove_all(d / "Diag"); },
         " Input/output error: cannot create diag\\diag.res: No such file or directory"},
        {"no diag folder, interactive", false, [](const fs::path& d) { fs::remove_all(d / "Diag"); },
         " Input/output error: cannot create diag\\diag.res: No such file or directory"},
        {"table selector a folder", false, folderFor("Table/Table.evp"),
         " Error in file table\\TABLE.EVP: it is a folder, not a file."},
        {"no coil file", false, [](const fs::path& d) { fs::remove(d / "HX" / "FRIMO.DAT"); },
         " File HX\\FRIMO.DAT                   does not exist."},
        {"no operating conditions", true, [](const fs::path& d) { fs::remove(d / "HX" / "FRIMO.OPC"); },
         " File hx\\FRIMO.OPC does not exist. Execution is terminated."},
        // A fluid set-up that fails stops at once with the library's message.
        {"no fluid file", false, [](const fs::path& d) { fs::remove(d / "fluids" / "R134A.FLD"); },
         " Error in setting up the refrigerant: [SETUP error 101]"},
        {"misspelt component", true,
         [](const fs::path& d) { edit(d / "Table" / "Table.evp", "\n 'R134A'\n", "\n 'R134X'\n"); },
         " Files read: fluids\\R134X.fld.\n The component names are those of table\\TABLE.EVP, record 4021."},
        {"fluid file cut to 10 lines", false,
         [](const fs::path& d) {
             std::ifstream in(kData / "fluids" / "R134A.FLD");
             std::string text, line;
             for (int i = 0; i < 10 && std::getline(in, line); ++i) text += line + "\n";
             putText(d / "fluids" / "R134A.FLD", text);
         },
         " Error in setting up the refrigerant: [SETUP error 102]"},
        // A reader that reports a line it could not read by reading it back names that line.
        {"NUL byte in a fluid file's molar mass", false,
         [](const fs::path& d) { edit(d / "fluids" / "R134A.FLD", "102.032    ", std::string("102\0.032    ", 11)); },
         " Error in setting up the refrigerant: [SETUP error 102] Error in file or premature end of file for component "
         "1: R134a; fluids/R134A.fld: record 6, column 4: a NUL byte (this is not a text file)"},
        {"one digit changed in an exponent", true,
         [](const fs::path& d) { edit(d / "fluids" / "R134A.FLD", "-0.01452184        22", "-0.01452184        52"); },
         " Error in setting up the refrigerant: [SETREF error 119]"},
        {"no pair file for a blend", false, [](const fs::path& d) { fs::remove(d / "fluids" / "HMX.BNC"); },
         " Error in setting up the refrigerant: [SETHMX error 101]", Ending::InputError, "R410A.ev"},
        // A pair parameter no blend has: refused where the pair file is read, naming the line.
        {"pair parameter 1e300", false,
         [](const fs::path& d) {
             edit(d / "fluids" / "HMX.BNC", "1.0420900819859575 1.0 1.005093412808611 1.0",
                  "1.0420900819859575 1.0 1e300 1.0");
         },
         "[RDBNC error 125] A parameter of the quadratic mixing rule is outside its range (reducing parameters "
         "above 0 and at most 10, the others at most 1000 in size) in the binary-parameter file fluids/HMX.bnc, "
         "line 24: KW1  1.0 1.0420900819859575 1.0 1e300 1.0 0\n Files read: fluids\\R32.fld, fluids\\R125.fld, "
         "fluids\\HMX.bnc.",
         Ending::InputError, "R410A.ev"},
        {"pair file cut short", true,
         [](const fs::path& d) {
             putText(d / "fluids" / "HMX.BNC", fileText(kData / "fluids" / "HMX.BNC").substr(0, 2000));
         },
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
        const std::string result = fileText(data / "Results" / "FRIMO.RES");
        if (c.ending == Ending::NotConverged && !c.quiet) {
            EXPECT_NE(summary.find("HX total capacity:"), std::string::npos);
            EXPECT_NE(summary.find("--- Simulation did NOT converge"), std::string::npos) << summary;
            EXPECT_NE(result.find("--- Simulation did NOT converge"), std::string::npos) << result;
        } else {
            EXPECT_EQ(summary, kPlaceholder);
            EXPECT_EQ(fileText(data / "Results" / "BT.RES"), kPlaceholder);
            EXPECT_EQ(result.find("4.970"), std::string::npos);
            // The result file's zeros carry the summaries' marker.
            EXPECT_EQ(result.substr(result.size() - std::min(result.size(), kPlaceholder.size())), kPlaceholder);
        }
        // The quiet build scores every run that did not complete 0, whatever an earlier run left;
        // the interactive build leaves the capacity file alone.
        EXPECT_EQ(fileText(data / "capa.txt"), c.quiet ? "    0.0000E+00\n" : kStaleCapacity);
    }
}

// Result files the system does not take (a full device): the run stops with the file's path
// and the system's reason, nothing it could not finish is left, and no result file keeps an
// earlier run's figures.
TEST(BadInput, ResultFilesThatCannotBeWrittenEndTheRun) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    struct Fault {
        const char* name;
        bool quiet;
        const char* file;  // in the data folder, a link to /dev/full
        std::string message;
    };
    const Fault faults[] = {
        {"summary", false, "Results/SI.RES",
         " Input/output error: cannot write results\\SI.RES: No space left on device."},
        {"British summary", false, "Results/BT.RES",
         " Input/output error: cannot write results\\BT.RES: No space left on device."},
        {"result file", false, "Results/FRIMO.RES",
         " Input/output error: cannot write results\\FRIMO.RES: No space left on device."},
        {"result file, quiet", true, "Results/FRIMO.RES",
         " Input/output error: cannot write results\\FRIMO.RES: No space left on device."},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const fs::path data = dir.path() / "data";
        layExample(data);
        fs::remove(data / f.file);
        fs::create_symlink("/dev/full", data / f.file);
        const ProgramRun r = start(f.quiet ? IFRIMO_PROGRAM : FRIMO_PROGRAM, data);
        ASSERT_NE(r.status, 124) << "no end within the hang guard";
        EXPECT_EQ(r.status, exitStatus(Ending::InputError)) << r.out;
        EXPECT_NE(r.out.find(f.message), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Simulation completed."), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("capacity ="), std::string::npos) << r.out;
        for (const auto& e : fs::directory_iterator(data / "Results")) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(name.find(".part"), std::string::npos) << name;
            if (fs::is_symlink(e.path())) continue;  // the device: reading it never ends
            const std::string text = fileText(e.path());
            EXPECT_EQ(text.find("4.970"), std::string::npos) << name;
            EXPECT_EQ(text.substr(text.size() - std::min(text.size(), kPlaceholder.size())), kPlaceholder) << name;
        }
        EXPECT_EQ(fileText(data / "capa.txt"), f.quiet ? "    0.0000E+00\n" : kStaleCapacity);
    }
}

// A console that takes nothing (a full device, a closed standard output): the run's files are
// written, and the status and a line on standard error say the console was lost.
TEST(BadInput, ALostConsoleEndsNonZero) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    struct Case {
        const char* program;
        const char* console;  // the shell's redirection of standard output, after 2>&1
        std::string message;
    };
    const Case cases[] = {
        {FRIMO_PROGRAM, " >/dev/full", "Frimo5.0: the console output could not be written (No space left on device)."},
        {IFRIMO_PROGRAM, " >&-", "ifrimo: the console output could not be written (Bad file descriptor)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        TempDir dir;
        const fs::path data = dir.path() / "data", err = dir.path() / "stderr.txt";
        layExample(data);
        int status = 0;
        {
            CurrentFolder in(data);
            status = platform::run_child(
                "/bin/sh",
                {"-c", std::string("exec \"$0\" \"$@\" 2>&1") + c.console, "/usr/bin/timeout", kHangGuard, c.program},
                {std::nullopt, err});
        }
        const std::string said = fileText(err);
        EXPECT_EQ(status, exitStatus(Ending::InputError)) << said;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        // The run itself completed: the quiet build's capacity is the run's, not 0.
        if (std::string(c.program) == IFRIMO_PROGRAM) {
            EXPECT_NE(fileText(data / "capa.txt"), "    0.0000E+00\n");
            EXPECT_NE(fileText(data / "capa.txt"), kStaleCapacity);
        } else {
            EXPECT_NE(fileText(data / "Results" / "FRIMO.RES").find("4."), std::string::npos);
        }
    }
}

// An optional file that is there but cannot be read is an error, not its defaults. (Root reads
// any file: the case then says nothing.)
TEST(BadInput, UnreadableSwitchFilesAreErrors) {
    for (const char* file : {"HX/evset.txt", "Table/usetable.txt"}) {
        SCOPED_TRACE(file);
        TempDir dir;
        const fs::path data = dir.path() / "data";
        layExample(data);
        fs::permissions(data / file, fs::perms::none);
        if (std::ifstream(data / file)) GTEST_SKIP() << "every file is readable to this user";
        const ProgramRun r = start(IFRIMO_PROGRAM, data);
        fs::permissions(data / file, fs::perms::owner_all);
        EXPECT_EQ(r.status, exitStatus(Ending::InputError)) << r.out;
        EXPECT_NE(r.out.find(": it cannot be read (Permission denied)."), std::string::npos) << r.out;
        EXPECT_EQ(fileText(data / "capa.txt"), "    0.0000E+00\n");
    }
}

// A byte-order mark before the first record, as some editors write one, is skipped: the blend's
// pair file and the operating conditions read as without it.
TEST(BadInput, ByteOrderMarksAreSkipped) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    layExample(data, "R410A.ev");
    // What is read is the point, not the model: one section a tube.
    edit(data / "HX" / "evset.txt", "Sections per tube               10", "Sections per tube                1");
    for (const char* f : {"fluids/HMX.BNC", "HX/FRIMO.OPC", "HX/FRIMO.DAT"})
        putText(data / f, "\xEF\xBB\xBF" + fileText(data / f));
    const ProgramRun r = start(IFRIMO_PROGRAM, data);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("capacity ="), std::string::npos) << r.out;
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
    EXPECT_NE(summary.find("HX total capacity:                      4.890 [kW]"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("NOT converge"), std::string::npos);
}

}  // namespace
