#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "vxtypes.h"

#include "eos/tdprops.h"

#include "saturation/saturation.h"

#include "flash/pflash.h"

#include "setup/setup.h"

#include "support/simfiles.h"

#include "tblgen/tblgen.h"

#include "simulator/sim_fixture.h"

namespace {

namespace fs = std::filesystem;
using frimo::PTABLE;
using frimo::REFMIX;

// A data folder with R134A loaded into the library as the start-up loads it.
class TableGen : public simtest::DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        putFluid("R134A.FLD");
        REFMIX = frimo::RefmixArea{};
        PTABLE = frimo::PtableArea{};
        PTABLE.ITABLE = 0;  // no table yet: the dialog starts with the limits
        REFMIX.NCOMP = 1;
        REFMIX.ICOMP[1] = 1;
        REFMIX.XMASS[1] = REFMIX.XMOLE[1] = 1;
        REFMIX.CNAME[1] = "R134A     ";
        int ierr = 0;
        std::string herr;
        veltrix::SETUP(1, {veltrix::fixlen("fluids\\R134A.fld", 255)}, veltrix::fixlen("", 255), "ASH", ierr, herr);
        ASSERT_LE(ierr, 0) << herr;
        frimo::tblgenSettings().OUTFILE = (dir.path() / "Table" / "R134A.ev").string();
        frimo::tblgenSettings().TITLE = "R134A";
    }

    // Runs a dialog routine with the given console answers.
    simtest::Outcome answer(const std::string& input, const std::function<void()>& routine) {
        std::istringstream in(input);
        std::streambuf* saved = std::cin.rdbuf(in.rdbuf());
        simtest::Outcome o;
        {
            std::ostringstream out, err;
            std::streambuf* savedOut = std::cout.rdbuf(out.rdbuf());
            std::streambuf* savedErr = std::cerr.rdbuf(err.rdbuf());
            try {
                routine();
            } catch (const frimo::Stop& s) {
                o.stop = s.status();
            }
            std::cout.rdbuf(savedOut);
            std::cerr.rdbuf(savedErr);
            o.out = out.str();
            o.err = err.str();
        }
        std::cin.rdbuf(saved);
        std::cin.clear();
        return o;
    }

    // The generated table behind a selector line, read back as the start-up reads it.
    void readBack() {
        put("Table/TABLE.EVP", {"R134A.ev"});
        std::ofstream(dir.path() / "Table" / "TABLE.EVP", std::ios::app)
            << simtest::fileText(frimo::tblgenSettings().OUTFILE);
        PTABLE = frimo::PtableArea{};
        REFMIX.CNAME = {};
        PTABLE.TABFILE = "table\\TABLE.EVP";
        simtest::Outcome r = run([] { frimo::RDTABLE(1); });
        ASSERT_FALSE(r.stop) << r.out << diag()
                             << simtest::fileText(dir.path() / "Table" / "TABLE.EVP").substr(0, 3000);
    }
};

struct Flash {
    double t = 0, q = 0;
    int ierr = 0;
};
Flash phflash(double p, double h) {
    std::array<double, 21> z{}, x{}, y{};
    z[1] = 1;
    Flash f;
    double d, dl, dv, e, s, cv, cp, w;
    std::string herr;
    veltrix::PHFLSH(p, h, z.data(), f.t, d, dl, dv, x.data(), y.data(), f.q, e, s, cv, cp, w, f.ierr, herr);
    return f;
}
// Saturated-liquid (kph 1) or -vapour (kph 2) temperature and enthalpy at p.
std::pair<double, double> saturated(double p, int kph) {
    std::array<double, 21> z{}, x{}, y{};
    z[1] = 1;
    double t, dl, dv, h;
    int ierr;
    std::string herr;
    veltrix::SATP(p, z.data(), kph, t, dl, dv, x.data(), y.data(), ierr, herr);
    veltrix::HOFTD(t, kph == veltrix::kphLiquid ? dl : dv, z.data(), h);
    return {t, h};
}

TEST_F(TableGen, GeneratedTableReadsBackAndMatchesTheLibrary) {
    simtest::Outcome o = answer("50\n3000\n5\nY\n", [] { frimo::TBLDLG(); });
    ASSERT_FALSE(o.stop) << o.out;
    EXPECT_EQ(PTABLE.ITABLE, 1) << o.out;
    EXPECT_NE(o.out.find(" Executing...\n   Pressure level:   0.50000E+02  kPa\n"), std::string::npos) << o.out;
    readBack();

    EXPECT_EQ(PTABLE.TABTITLE.substr(0, 6), "R134A ");
    EXPECT_EQ(REFMIX.NCOMP, 1);
    EXPECT_EQ(REFMIX.CNAME[1], "R134A     ");
    EXPECT_DOUBLE_EQ(REFMIX.XMASS[1], 1);
    EXPECT_EQ(PTABLE.LOGSTEP, 0);
    EXPECT_EQ(PTABLE.NPRES, 5);
    EXPECT_EQ(PTABLE.NENTH, 24);
    EXPECT_EQ(PTABLE.IBUB, 25);
    EXPECT_EQ(PTABLE.IDEW, 26);
    EXPECT_DOUBLE_EQ(PTABLE.PRES[1], 50);
    EXPECT_DOUBLE_EQ(PTABLE.PRES[5], 3000);
    EXPECT_DOUBLE_EQ(PTABLE.PSTEP, 737.5);

    // Table edges: the lowest grid enthalpy is the saturated liquid at the lowest pressure.
    const auto [tb1, hl1] = saturated(50, veltrix::kphLiquid);
    EXPECT_NEAR(PTABLE.HLOWER, hl1, 1e-9);
    EXPECT_NEAR(PTABLE.HTAB[PTABLE.IBUB][1], hl1, 1e-9);
    EXPECT_NEAR(PTABLE.TTAB[PTABLE.IBUB][1], tb1, 1e-9);
    const auto [td5, hv5] = saturated(3000, veltrix::kphVapour);
    EXPECT_NEAR(PTABLE.HTAB[PTABLE.IDEW][5], hv5, 1e-9);
    EXPECT_NEAR(PTABLE.TTAB[PTABLE.IDEW][5], td5, 1e-9);
    EXPECT_DOUBLE_EQ(PTABLE.QTAB[PTABLE.IBUB][3], 0);
    EXPECT_DOUBLE_EQ(PTABLE.QTAB[PTABLE.IDEW][3], 1);
    // Enthalpy basis: saturated liquid at -40 C is the zero, about 0.57 kJ/kg below it at 50 kPa.
    const auto [t40, h40] = saturated(51.209, veltrix::kphLiquid);
    EXPECT_NEAR(t40, 233.15, 0.02);
    EXPECT_NEAR(h40, 0, 5);
    EXPECT_LT(hl1, 0);
    EXPECT_GT(PTABLE.HUPPER, hv5);

    // Grid entries against the pressure-enthalpy flash, one of each phase at least.
    int seen[3] = {0, 0, 0};
    for (int i = 1; i <= 5; ++i) {
        const double hl = PTABLE.HTAB[PTABLE.IBUB][i], hv = PTABLE.HTAB[PTABLE.IDEW][i];
        for (int j : {2, 8, 12, 20, 24}) {
            const double h = PTABLE.HTAB[j][i];
            ASSERT_DOUBLE_EQ(h, PTABLE.HLOWER + (j - 1) * PTABLE.HSTEP);
            const Flash f = phflash(PTABLE.PRES[i], h);
            ASSERT_EQ(f.ierr, 0);
            EXPECT_NEAR(PTABLE.TTAB[j][i], f.t, 1e-9) << i << "," << j;
            const double q = PTABLE.QTAB[j][i];
            if (h < hl) {
                EXPECT_NEAR(q, (h - hl) / (hv - hl), 1e-12);
                EXPECT_DOUBLE_EQ(PTABLE.VTAB[j][i], PTABLE.VLTAB[j][i]);
                EXPECT_GT(PTABLE.CPTAB[j][i], 0);
                ++seen[0];
            } else if (h < hv) {
                EXPECT_NEAR(q, f.q, 1e-12);
                EXPECT_DOUBLE_EQ(PTABLE.CPTAB[j][i], 0);
                ++seen[1];
            } else {
                EXPECT_NEAR(q, 1 + (h - hv) / (hv - hl), 1e-12);
                EXPECT_DOUBLE_EQ(PTABLE.VTAB[j][i], PTABLE.VVTAB[j][i]);
                ++seen[2];
            }
            EXPECT_DOUBLE_EQ(PTABLE.XLTAB[j][i][1] + PTABLE.XVTAB[j][i][1], 2);
            if (h < hv) {
                EXPECT_GT(PTABLE.ETALTAB[j][i], 2 * PTABLE.ETAVTAB[j][i]);
            }
            EXPECT_LT(PTABLE.ETALTAB[j][i], 1e-2);
        }
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    // Slot 1 of level 1 sits exactly on the saturated liquid: it carries the saturated values.
    EXPECT_DOUBLE_EQ(PTABLE.QTAB[1][1], 0);
    EXPECT_DOUBLE_EQ(PTABLE.TTAB[1][1], PTABLE.TTAB[PTABLE.IBUB][1]);
}

TEST_F(TableGen, DialogAnswers) {
    struct Case {
        const char* what;
        int units, show;
        const char* input;
        double plower, pupper;
        int npres, nenth;
        const char* said;
    };
    const Case cases[] = {
        {"kept limits, 0 points", 1, 1, "n\n0\n", 100, 900, 25, 30, "  Do you wish to change look-up"},
        {"re-asked limits and counts", 1, 0, "3000\n50\n50\n3000\n-3\n1\n60\n49\nY\n", 50, 3000, 49, 24,
         "Upper limit is less than lower limit. Try again.\n"},
        // Limits that make no table of an evaporating refrigerant, and more levels than it holds.
        {"lower limit not above 0", 1, 0, "-5\n1000\n0\n1000\n100\n1000\n25\nN\n", 100, 1000, 25, 48,
         "Lower limit is not above 0. Try again.\n"},
        {"equal limits", 1, 0, "500\n500\n100\n1000\n25\nN\n", 100, 1000, 25, 48,
         "Upper limit equals the lower limit. Try again.\n"},
        {"below the triple point", 1, 0, "0.1\n1000\n100\n1000\n25\nN\n", 100, 1000, 25, 48,
         "Lower limit 0.1 kPa is below the triple-point pressure 0.38"},
        {"not a number", 1, 0, "abc\n100\n1000\n25\nN\n", 100, 1000, 25, 48, " Not a number: abc. Try again.\n"},
        {"51 levels", 1, 0, "100\n1000\n51\n25\nN\n", 100, 1000, 25, 48, " At most 49 pressure points. Try again.\n"},
        {"British units", 0, 0, "10\n100\n5\nN\n", 68.94757, 689.4757, 5, 48, " Select lower limit pressure [psia]: "},
        // Numbers at the edges: read whole or asked again, never another number.
        {"decimal comma", 1, 0, "1,5e3\n100\n1000\n25\nN\n", 100, 1000, 25, 48, " Not a number: 1,5e3. Try again.\n"},
        {"hexadecimal", 1, 0, "0x10\n100\n1000\n25\nN\n", 100, 1000, 25, 48, " Not a number: 0x10. Try again.\n"},
        {"1e308", 1, 0, "100\n1e308\n100\n1000\n25\nN\n", 100, 1000, 25, 48, "kPa is above 70000"},
        {"seventy digits", 1, 0,
         "100\n3333333333333333333333333333333333333333333333333333333333333333333333\n100\n1000\n25\nN\n", 100, 1000,
         25, 48, "kPa is above 70000"},
        {"a count past its columns", 1, 0,
         "100\n1000\n3333333333333333333333333333333333333333333333333333333333333333333333\n25\nN\n", 100, 1000, 25,
         48,
         " Not a number of points: 3333333333333333333333333333333333333333333333333333333333333333333333. Try again.\n"},
        {"a count with a comma", 1, 0, "100\n1000\n2,5\n25\nN\n", 100, 1000, 25, 48,
         " Not a number of points: 2,5. Try again.\n"},
        // Answers from a file as a Windows editor leaves it.
        {"CRLF, tabs and Ctrl-Z", 1, 0, "\t100\r\n1000\t\r\n 25\r\nN\r\n\x1a", 100, 1000, 25, 48, "lower limit"},
        {"a tab before and after the count", 1, 0, "100\n1500\n\t10\t\nN\n", 100, 1500, 10, 48, "pressure points"},
        {"blanks before the count", 1, 0, "100\n1500\n    10\nN\n", 100, 1500, 10, 48, "pressure points"},
        {"a classic Mac file (lone CR)", 1, 0, "100\r1500\r10\rN\r", 100, 1500, 10, 48, "pressure points"},
    };
    for (const Case& c : cases) {
        PTABLE.PLOWER = 100;
        PTABLE.PUPPER = 900;
        PTABLE.NENTH = 30;
        frimo::RUNCTL.IUNITS = c.units;
        simtest::Outcome o = answer(c.input, [&] { frimo::TBLCFG(c.show); });
        EXPECT_FALSE(o.stop) << c.what;
        EXPECT_NEAR(PTABLE.PLOWER, c.plower, 1e-9) << c.what;
        EXPECT_NEAR(PTABLE.PUPPER, c.pupper, 1e-9) << c.what;
        EXPECT_EQ(PTABLE.NPRES, c.npres) << c.what;
        EXPECT_EQ(PTABLE.NENTH, c.nenth) << c.what;
        EXPECT_NEAR(PTABLE.PSTEP, (c.pupper - c.plower) / (c.npres - 1), 1e-9) << c.what;
        EXPECT_NE(o.out.find(c.said), std::string::npos) << c.what << "\n" << o.out;
        EXPECT_GT(PTABLE.PCCONF, 4000) << c.what;
    }
    EXPECT_EQ(PTABLE.IBUB, 49);  // the last case chose the fine grid
    EXPECT_FALSE(fs::exists(frimo::tblgenSettings().OUTFILE));

    // Input that ends in the middle of the dialog ends the program.
    simtest::Outcome o = answer("50\n", [] { frimo::TBLCFG(0); });
    EXPECT_EQ(o.stop, frimo::exitStatus(frimo::Ending::InputError));
    // So does a Ctrl-Z: what follows it is no answer.
    o = answer(
        "50\n\x1a"
        "1000\n25\nN\n",
        [] { frimo::TBLCFG(0); });
    EXPECT_EQ(o.stop, frimo::exitStatus(frimo::Ending::InputError));
    o = answer("50\n1000\x1a\n25\nN\n", [] { frimo::TBLCFG(0); });
    EXPECT_EQ(o.stop, frimo::exitStatus(frimo::Ending::InputError));
}

TEST_F(TableGen, CriticalPressureInsideTheLimitsAddsALevel) {
    simtest::Outcome o = answer("1000\n5000\n3\nY\n", [] { frimo::TBLDLG(); });
    ASSERT_FALSE(o.stop) << o.out;
    const double pc = PTABLE.PCCONF;
    readBack();
    ASSERT_EQ(PTABLE.NPRES, 4);
    EXPECT_DOUBLE_EQ(PTABLE.PRES[1], 1000);
    EXPECT_DOUBLE_EQ(PTABLE.PRES[2], 3000);
    EXPECT_DOUBLE_EQ(PTABLE.PRES[3], pc);
    EXPECT_DOUBLE_EQ(PTABLE.PRES[4], 5000);
    for (int j = 1; j <= PTABLE.NENTH + 2; ++j) {
        // Above the critical pressure the last two slots continue the grid.
        EXPECT_DOUBLE_EQ(PTABLE.HTAB[j][4], PTABLE.HLOWER + (j - 1) * PTABLE.HSTEP);
        EXPECT_DOUBLE_EQ(PTABLE.QTAB[j][4], 1);
        const Flash f = phflash(5000, PTABLE.HTAB[j][4]);
        EXPECT_NEAR(PTABLE.TTAB[j][4], f.t, 1e-9);
        // At the critical pressure the bisection settles within 0.05 J/mol of the grid.
        if (PTABLE.QTAB[j][3] == 1) {
            EXPECT_NEAR(PTABLE.HTAB[j][3], PTABLE.HLOWER + (j - 1) * PTABLE.HSTEP, 0.05);
        }
    }
    int settled = 0;
    for (int j = 1; j <= PTABLE.NENTH + 2; ++j) settled += PTABLE.QTAB[j][3] == 1;
    EXPECT_GT(settled, PTABLE.NENTH / 2);
}

// The program as make-tables.sh starts it, on the package's data folder, with one fault each:
// a non-zero status and a message naming the file, no cut table left behind, and an earlier
// table (and the names beside it that differ only in case) as it was.
TEST(TableGenProgram, FaultsEndWithTheirMessageAndNoTable) {
    struct Case {
        const char* name;
        std::string answers;
        std::function<std::vector<std::string>(const fs::path&)> args;  // given the scratch folder
        std::function<void(const fs::path&)> before;
        int status;
        std::string message;
        const char* limits = "";   // shell commands before the program starts (a file-size limit)
        const char* console = "";  // where its standard output goes instead, after 2>&1
    };
    const std::string data = KORVEX_DATA_DIR;
    auto table = [](const fs::path& d) { return (d / "R134A.ev").string(); };
    const Case cases[] = {
        {"table on a full device", "100\n2000\n3\nN\n",
         [&](const fs::path&) {
             return std::vector<std::string>{"R134A", "/dev/full", data};
         },
         nullptr, 1, " Cannot write the table /dev/full: No space left on device."},
        // Limits whose values need three exponent digits, which a D23.16 field holds only in
        // place of the exponent letter.
        {"limits 1e300 and 1e301", "1e300\n1e301\n",
         [&](const fs::path& d) {
             return std::vector<std::string>{"R134A", table(d), data};
         },
         nullptr, 1,
         "Upper limit 1e+301 kPa is above 70000 kPa, the highest pressure the generator searches. Try again."},
        {"no data folder", "",
         [&](const fs::path& d) {
             return std::vector<std::string>{"R134A", table(d), (d / "nosuch").string()};
         },
         nullptr, 2, "does not exist (it holds the folder fluids with the fluid files)."},
        // A blend of a fluid with itself is no blend: refused by the setup, no table.
        {"a component given twice", "",
         [&](const fs::path& d) {
             return std::vector<std::string>{"R410A", table(d), data, "R32", "0.5", "R32", "0.5"};
         },
         nullptr, 2,
         "[SETUP error 122] Fluid file fluids/R32.fld for component 2: the fluid R32 is component 1 already"},
        // An earlier table in the way, and no room for the new one beside it: the earlier stays.
        {"planted table, no room beside it", "100\n2000\n3\nN\n",
         [&](const fs::path& d) {
             return std::vector<std::string>{"R134A", table(d), data};
         },
         [&](const fs::path& d) {
             std::ofstream(table(d)) << "an earlier table\n";
             fs::create_directory(table(d) + ".part");
         },
         1, "R134A.ev.part: Is a directory"},  // the temporary in the way is named, not the table
        // The disk fills while the table is written (a file-size limit of 64 KiB stands for
        // it): the earlier table and its other-case names stay; the cut file goes.
        {"planted tables, the disk full part way", "100\n2000\n3\nN\n",
         [&](const fs::path& d) {
             return std::vector<std::string>{"R134A", table(d), data};
         },
         [&](const fs::path& d) {
             std::ofstream(table(d)) << "an earlier table\n";
             std::ofstream(d / "r134a.EV") << "an earlier table\n";
             std::ofstream(d / "r134a.ev") << "an earlier table\n";
         },
         1, " Cannot write the table ", "trap '' XFSZ; ulimit -f 128; "},
        // The dialog's console lost: the table is written, and the status says the console was not.
        {"console on a full device", "100\n2000\n3\nN\n",
         [&](const fs::path& d) {
             return std::vector<std::string>{"R134A", table(d), data};
         },
         nullptr, 1, "tblgen: the console output could not be written (No space left on device).", "", " >/dev/full"},
        // An endless input: the first answer grows past any typed one and is refused, naming it.
        {"answers from /dev/zero", "",
         [&](const fs::path& d) {
             return std::vector<std::string>{"R134A", table(d), data};
         },
         nullptr, 1, " Input/output error: standard input, answer 1: a line longer than 1048576 characters",
         "exec </dev/zero; "},
        // A fluid file that is no text: the set-up's error, naming its record, not an abort in
        // the listing of the fluids' names; the earlier table stays.
        {"NUL byte in the fluid file", "100\n2000\n3\nN\n",
         [&](const fs::path& d) {
             return std::vector<std::string>{"R134A", table(d), (d / "data").string()};
         },
         [&](const fs::path& d) {
             std::string t = simtest::fileText(fs::path(data) / "fluids" / "R134A.FLD");
             t[t.find("CF3CH2F") + 3] = '\0';
             fs::create_directories(d / "data" / "fluids");
             std::ofstream(d / "data" / "fluids" / "R134A.FLD", std::ios::binary) << t;
             std::ofstream(table(d)) << "an earlier table\n";
         },
         2, "fluids/R134A.fld: record 4, column 4: a NUL byte (this is not a text file)"},
        {"NUL byte in the pair file", "100\n2000\n3\nN\n",
         [&](const fs::path& d) {
             return std::vector<std::string>{"R410A", table(d), (d / "data").string(), "R32", "0.5", "R125", "0.5"};
         },
         [&](const fs::path& d) {
             fs::create_directories(d / "data" / "fluids");
             for (const char* f : {"R32.FLD", "R125.FLD"})
                 fs::copy_file(fs::path(data) / "fluids" / f, d / "data" / "fluids" / f);
             std::string t = simtest::fileText(fs::path(data) / "fluids" / "HMX.BNC");
             t[t.find("KW1") + 1] = '\0';
             std::ofstream(d / "data" / "fluids" / "HMX.BNC", std::ios::binary) << t;
             std::ofstream(table(d)) << "an earlier table\n";
         },
         2, "fluids/HMX.bnc: record 24, column 2: a NUL byte (this is not a text file)"},
        {"console closed", "100\n2000\n3\nN\n",
         [&](const fs::path& d) {
             return std::vector<std::string>{"R134A", table(d), data};
         },
         nullptr, 1, "tblgen: the console output could not be written (Bad file descriptor).", "", " >&-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.args(fs::path("/"))[1] == "/dev/full" && !fs::exists("/dev/full")) continue;
        TempDir dir;
        if (c.before) c.before(dir.path());
        const fs::path in = dir.path() / "answers.txt", out = dir.path() / "console.txt";
        std::ofstream(in) << c.answers;
        // Both streams into one file: the shell only joins them, the arguments pass as they are.
        std::vector<std::string> args{"-c", std::string(c.limits) + "exec \"$0\" \"$@\" 2>&1" + c.console,
                                      TBLGEN_PROGRAM};
        for (const std::string& a : c.args(dir.path())) args.push_back(a);
        const int status = platform::run_child("/bin/sh", args, {in, out});
        const std::string said = simtest::fileText(out);
        EXPECT_EQ(status, c.status) << said;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        for (const char* name : {"R134A.ev", "r134a.EV", "r134a.ev"}) {
            const fs::path f = dir.path() / name;
            if (fs::exists(f) && !*c.console) {
                EXPECT_TRUE(c.before) << name << ": " << said;
                EXPECT_EQ(simtest::fileText(f), "an earlier table\n") << name;
            }
        }
        EXPECT_EQ(fs::exists(table(dir.path())), c.before || *c.console != '\0') << said;
        EXPECT_FALSE(fs::is_regular_file(table(dir.path()) + ".part")) << said;
    }
}

// A table written where earlier ones stand under the same name in other cases: the asked-for
// name holds the new table, and the others are gone only then.
TEST(TableGenProgram, OtherCaseNamesGoOnceTheNewTableStands) {
    TempDir dir;
    for (const char* name : {"R134A.ev", "r134a.EV", "r134a.ev"}) std::ofstream(dir.path() / name) << "earlier\n";
    const fs::path in = dir.path() / "answers.txt", out = dir.path() / "console.txt";
    std::ofstream(in) << "100\n2000\n3\nN\n";
    const int status = platform::run_child(TBLGEN_PROGRAM,
                                           {"R134A", (dir.path() / "r134a.ev").string(), KORVEX_DATA_DIR}, {in, out});
    ASSERT_EQ(status, 0) << simtest::fileText(out);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"answers.txt", "console.txt", "r134a.ev"}));
    EXPECT_EQ(simtest::fileText(dir.path() / "r134a.ev").rfind("R134A\n", 0), 0u);
}

// A table name as long as a folder entry can be (255 bytes) is written, through a partial
// file whose name fits beside it, and leaves nothing else.
TEST(TableGenProgram, NamesUpToTheLongestEntryAreWritten) {
    for (const std::size_t length : {251, 255}) {
        TempDir dir;
        const std::string name = std::string(length - 3, 'x') + ".ev";
        const fs::path in = dir.path() / "answers.txt", out = dir.path() / "console.txt";
        std::ofstream(in) << "100\n2000\n3\nN\n";
        const int status = platform::run_child(TBLGEN_PROGRAM, {"R134A", (dir.path() / name).string(), KORVEX_DATA_DIR},
                                               {in, out});
        EXPECT_EQ(status, 0) << length << ": " << simtest::fileText(out);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"answers.txt", "console.txt", name})) << length;
    }
}

// Killed at three moments (waiting for its answers, at the first and at the last pressure
// level): the earlier table stands as it was or the new one whole, never a cut one; a
// termination signal leaves no partial file, a kill only the partial file beside the table.
TEST(TableGenProgram, KilledItKeepsTheEarlierTableOrTheWholeNewOne) {
    struct Case {
        const char* name;
        const char* waitFor;  // console text after which the signal is sent
        int signal;
        bool answered;  // all answers given (the levels are computed) before the signal
    };
    const Case cases[] = {
        {"terminated waiting for its answers", "lower limit pressure", SIGTERM, false},
        {"terminated at the first level", "Pressure level", SIGTERM, true},
        {"killed at the last level", "0.20000E+04", SIGKILL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path table = dir.path() / "R134A.ev";
        std::ofstream(table) << "an earlier table\n";
        int toChild[2], fromChild[2];
        ASSERT_EQ(::pipe(toChild), 0);
        ASSERT_EQ(::pipe(fromChild), 0);
        const std::string program = TBLGEN_PROGRAM, out = table.string(), data = KORVEX_DATA_DIR;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
            ::execl(program.c_str(), program.c_str(), "R134A", out.c_str(), data.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        if (c.answered) {
            const std::string answers = "100\n2000\n49\nN\n";
            ASSERT_EQ(::write(toChild[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
        }
        std::string said;
        char buf[256];
        for (ssize_t n; said.find(c.waitFor) == std::string::npos && (n = ::read(fromChild[0], buf, sizeof buf)) > 0;)
            said.append(buf, static_cast<std::size_t>(n));
        ::kill(pid, c.signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ASSERT_NE(said.find(c.waitFor), std::string::npos) << said;
        const std::string now = simtest::fileText(table);
        if (now != "an earlier table\n") {
            // The signal came after the rename: then the table is whole, trailer and all.
            EXPECT_EQ(now.rfind("R134A\n", 0), 0u);
            EXPECT_NE(now.find("'R134A'"), std::string::npos);
        }
        if (c.signal != SIGKILL) {
            EXPECT_FALSE(fs::exists(table.string() + ".part"));
        }
    }
}

}  // namespace
