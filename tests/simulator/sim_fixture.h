// A data folder for the simulator's start-up and run routine, with the files written here.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform.h>

#include <recio.h>

#include <veltrix.h>

#include "areas/coildat.h"
#include "areas/hxareas.h"
#include "areas/ptable.h"
#include "areas/runctl.h"
#include "areas/runin.h"

#include "support/diagfile.h"
#include "support/stops.h"

#include "run/runsim.h"

#include "platform/temp_dir.h"

namespace simtest {

// A coil file of two rows of five tubes in two circuits (one splits, one crosses over) and an
// unconnected tube: a coil-model call on it is quick.
inline const std::vector<std::string> kTwoRowTestCoil = {
    "Two-row test coil",
    "8.92, 9.52, 25.4, 22.0, 400.0, 127.0, 12.7",
    "2.12, 0.115, 0.204, 0.386",
    "2, 1",
    "1",
    "5, 5, 0, 0, 0",
    "8, 9, 10, 3, 999, 0, 6, 7, 7, 0",
    "999, 999, 999, 999, 999, 999, 999, 999, 999, 999",
    "999, 999, 999, 999, 999, 999, 999, 999, 999, 999",
    "999, 999, 999, 999, 999, 999, 999, 999, 999, 999",
    "999, 999, 999, 999, 999, 999, 999, 999, 999, 999",
    "999, 999, 999, 999, 999, 999, 999, 999, 999, 999",
    "999, 999, 999, 999, 999, 999, 999, 999, 999, 999",
    "999, 999, 999, 999, 999, 999, 999, 999, 999, 999",
    "999, 999, 999, 999, 999, 999, 999, 999, 999, 999",
    "999, 999, 999, 999, 999, 999, 999, 999, 999, 999",
    "999, 999, 999, 999, 999, 999, 999, 999, 999, 999",
    "999, 999, 999, 999, 999, 999, 999, 999, 999, 999",
    "999, 999, 999, 999, 999, 999, 999, 999, 999, 999",
    "2",
    "0.0, 127.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0",
    "0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0",
    "2.0, 2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0",
    "0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0",
    "Refrigerant HTC multiplier               0.10000000E+01",
    "Refrigerant pressure drop multiplier     0.10000000E+01",
    "Air-side HTC multiplier                  0.10000000E+01",
    "Air volume flow rate [m3/min]            0.60000000E+01",
    "Fan power [W]                            0.15000000E+02",
};

namespace fs = std::filesystem;

inline std::string rec(const char* layout, const std::vector<recio::Out>& values) {
    return recio::format(recio::Format(layout), values).at(0);
}

inline std::string fileText(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();  // in bulk: a character at a time is slow in the checking build
    return text.str();
}

inline std::string lines(const std::vector<std::string>& records) {
    std::string s;
    for (const std::string& r : records) s += r + "\n";
    return s;
}

// A value record of the operating-conditions file: 32-character caption, E16.8 value field.
inline std::string opcValue(const std::string& caption, const std::string& field) {
    std::string r = caption;
    r.resize(32, ' ');
    return r + std::string(16 - std::min<std::size_t>(16, field.size()), ' ') + field;
}
inline std::string opcValue(const std::string& caption, double v) { return opcValue(caption, rec("(E16.8)", {v})); }

// A table selector file with a one-level table; the trailer names the components.
inline std::vector<std::string> tableFile(const std::vector<std::string>& names, const std::vector<double>& xmass) {
    std::vector<std::string> r = {"REFRIG.ev", "header title"};
    r.push_back(rec("(I5)", {static_cast<int>(names.size())}));
    r.push_back(rec("(5(I5,1X))", {1, 2, 3, 4, 5}));
    r.push_back(rec("(5(D23.16,1X))", {0.0, 0.0, 0.0, 0.0, 0.0}));
    for (int row = 1; row <= 10; ++row) r.push_back(rec("(5(D23.16,1X))", {0.0, 0.0, 0.0, 0.0, 0.0}));
    r.push_back(rec("(5(D23.16,1X),I5)", {3000.0, 100.0, 2900.0, 350.0, 200.0, 1}));
    r.push_back(rec("(3(D23.16,1X),I5)", {10000.0, 40000.0, 30000.0, 1}));
    r.push_back(rec("(I5,1X,I5)", {2, 3}));
    r.push_back(" 1 C");
    // Entries the reader accepts: on the enthalpy grid, transport values of a refrigerant.
    for (int j = 1; j <= 3; ++j) {
        std::vector<recio::Out> a(22, recio::Out(1.0)), b(4, recio::Out(1e-4));
        a[2] = recio::Out(10000.0 + (j - 1) * 30000.0);
        r.push_back(rec("(22D23.16)", a));
        r.push_back(rec("(4D23.16)", b));
    }
    r.push_back("  0");
    std::string list;
    for (const std::string& n : names) list += "'" + n + "' ";
    r.push_back(list);
    std::vector<recio::Out> x;
    for (double v : xmass) x.emplace_back(v);
    r.push_back(rec("(5(D23.16,1X))", x));
    r.push_back("trailer title");
    return r;
}

// The console streams swapped for strings; standard input is at its end, so a pause returns.
struct Console {
    std::ostringstream out, err;
    std::istringstream in{""};
    std::streambuf *savedOut, *savedErr, *savedIn;
    Console()
        : savedOut(std::cout.rdbuf(out.rdbuf())), savedErr(std::cerr.rdbuf(err.rdbuf())),
          savedIn(std::cin.rdbuf(in.rdbuf())) {}
    ~Console() {
        std::cout.rdbuf(savedOut);
        std::cerr.rdbuf(savedErr);
        std::cin.rdbuf(savedIn);
        std::cin.clear();
    }
};

// A program started in the folder as the front end and the optimiser start it (input at its
// end, output to a file beside the folder): its exit status and output.
struct ProgramRun {
    int status;
    std::string out;
};

inline ProgramRun runProgram(const char* program, const fs::path& folder) {
    CurrentFolder in(folder);
    const fs::path out = folder.parent_path() / (folder.filename().string() + ".out");
    ProgramRun r;
    r.status = platform::run_child(program, {}, {std::nullopt, out});
    r.out = fileText(out);
    fs::remove(out);
    return r;
}

struct Outcome {
    std::optional<int> stop;           // status, when the routine stopped
    std::optional<std::string> error;  // a record error that came out
    std::string out, err;
};

// A temporary data folder that is the current folder for the test's lifetime.
class DataFolder : public ::testing::Test {
protected:
    TempDir dir;
    CurrentFolder here{dir.path()};

    void SetUp() override {
        for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) fs::create_directories(dir.path() / sub);
        frimo::RUNCTL = frimo::RunctlArea{};
        frimo::SIMSW = frimo::SimswArea{};
        frimo::COILDAT = frimo::CoildatArea{};
        frimo::HXRES = frimo::HxresArea{};
        frimo::DISTDAT = frimo::DistdatArea{};
        frimo::runin() = frimo::RuninArea{};
    }
    void TearDown() override { frimo::CLOSERUN(); }

    fs::path put(const fs::path& relative, const std::vector<std::string>& records) {
        return dir.write(relative, lines(records));
    }
    void putExample(const char* name) {
        fs::copy_file(fs::path(KORVEX_DATA_DIR) / "examples" / name, dir.path() / "HX" / name,
                      fs::copy_options::overwrite_existing);
    }
    void putFluid(const char* name) {
        fs::copy_file(fs::path(KORVEX_DATA_DIR) / "fluids" / name, dir.path() / "fluids" / name,
                      fs::copy_options::overwrite_existing);
    }
    std::string diag() const { return fileText(dir.path() / "Diag" / "diag.res"); }

    static Outcome run(const std::function<void()>& routine) {
        Outcome o;
        Console c;
        try {
            routine();
        } catch (const frimo::Stop& s) {
            o.stop = s.status();
        } catch (const recio::RecordError& e) {
            o.error = e.what();
        }
        o.out = c.out.str();
        o.err = c.err.str();
        return o;
    }
};

// Sets the fluid files up in the library from the bundled data folder ("ASH" reference
// state), back in the caller's folder after; the setup's code.
inline int loadFluids(const std::vector<std::string>& files) {
    const fs::path here = fs::current_path();
    fs::current_path(KORVEX_DATA_DIR);
    int ierr = -1;
    std::string herr;
    veltrix::SETUP(static_cast<int>(files.size()), files, "fluids\\HMX.BNC", "ASH", ierr, herr);
    fs::current_path(here);
    return ierr;
}

}  // namespace simtest
