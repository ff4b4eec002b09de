// The tube surface file reader and the system and state-point reports, in a scratch folder.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "areas/coildat.h"
#include "areas/hxareas.h"
#include "areas/runctl.h"

#include "io/reports.h"

#include "platform/temp_dir.h"

using namespace frimo;

namespace {

// A file that cannot be opened gives an empty string, so a report that was not written shows up as
// a mismatch in the comparison. Binary mode keeps the line ends as they are on disk.
std::string fileText(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();  // in bulk: a character at a time is slow in the checking build
    return text.str();
}

// The last record gets its newline too, so an expected report matches a file whose final record is
// terminated. An empty list gives an empty string.
std::string lines(const std::vector<std::string>& records) {
    std::string s;
    for (const std::string& r : records) s += r + "\n";
    return s;
}

// The readers and reports work on global areas and on relative paths such as hx/ and results/. The
// fixture therefore resets those areas and makes a scratch folder current before a test body runs.
class Reports : public ::testing::Test {
protected:
    TempDir dir;
    std::optional<CurrentFolder> here;
    // Twenty line ends, enough for a number of pauses in one test without waiting for a keyboard.
    std::istringstream enter{std::string(20, '\n')};
    std::streambuf* savedIn = nullptr;

    void SetUp() override {
        RUNCTL = RunctlArea{};
        COILDAT = CoildatArea{};
        HXRES = HxresArea{};
        statept() = StateptArea{};
        sysfile() = SysfileArea{};
        std::filesystem::create_directories(dir.path() / "hx");
        std::filesystem::create_directories(dir.path() / "results");
        here.emplace(dir.path());
        savedIn = std::cin.rdbuf(enter.rdbuf());  // the pauses read from here
    }
    void TearDown() override {
        // The stream buffer goes back first, because enter is a member and std::cin would
        // otherwise point into a destroyed object after the test.
        std::cin.rdbuf(savedIn);
        // The folder change is undone here, while dir still exists.
        here.reset();
        COILDAT = CoildatArea{};
        HXRES = HxresArea{};
    }

    // A small filled state: two slabs, 50 W and 30 W fans, one state point.
    static void smallState() {
        // Capacities are in kW for one slab. With two slabs the total is 1.5 x 2 = 3000 W, the
        // latent part 0.4 x 2 = 800 W, and the sensible part 1.1 x 2 less the 50 W indoor fan,
        // 2150 W.
        HXRES.QFAN = 1.5;
        HXRES.QSENS = 1.1;
        HXRES.QLAT = 0.4;
        COILDAT.NSLAB[1] = 2;
        COILDAT.FANPW[1] = 50.0;
        COILDAT.FANPW[2] = 30.0;
        statept().P[1] = 350.0;
        statept().T[1] = 5.0;
        statept().X[1] = 0.25;
        statept().H[1] = 250.4;
        statept().S[1] = 1.2345;
        statept().P[2] = 1200.0;
        statept().T[2] = -20.0;
    }
};

// A record holds the tube number in three columns and the surface code in the fourth, so "  12"
// gives tube 1 code 2. Tubes without a valid record get code 1. A bad record ends the reading:
// codes read before it stay, and later records are not applied, as the case with tube 72 shows for
// tubes 4 to 6.
TEST_F(Reports, TubeSurfaceFile) {
    struct Case {
        const char* what;
        int ntot;
        std::vector<std::string> records;  // after the title
        // One entry more than the coil has tubes: the last must still be the 7 put there
        // beforehand, which shows that nothing is written past the tube count.
        std::vector<int> codes;            // tubes 1..ntot + 1 afterwards
        const char* message;               // empty: none
    } cases[] = {
        {"well formed", 4, {"  12", "  21", "  33", "  42"}, {2, 1, 3, 2, 7}, ""},
        {"records in any order", 3, {"  32", "  13", "  22"}, {3, 2, 2, 7}, ""},
        {"tube 5 twice", 6, {"  12", "  22", "  32", "  42", "  52", "  53"}, {2, 2, 2, 2, 3, 1, 7}, ""},
        {"tube beyond the coil",
         6,
         {"  12", "  22", "  72", "  42", "  52", "  62"},
         {2, 2, 1, 1, 1, 1, 7},
         " Error in reading FileIsur.txt"},
        {"blank tube number", 3, {"  12", "   2", "  32"}, {2, 1, 1, 7}, " Error in reading FileIsur.txt"},
        {"letter in a field", 3, {"  12", "  2x", "  32"}, {2, 1, 1, 7}, " Error in reading FileIsur.txt"},
        {"file ends early", 4, {"  13", "  23"}, {3, 3, 1, 1, 7}, " Error in reading FileIsur.txt"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> file = {"tube surface codes"};
        file.insert(file.end(), c.records.begin(), c.records.end());
        dir.write("hx/fileIsur.txt", lines(file));
        COILDAT.NTOT[1] = c.ntot;
        PerCoil<PerTube<int>> isur{};
        // 7 occurs in none of the records, so a tube the reader left alone can be told from one it
        // set to the default 1.
        for (int& k : isur[1]) k = 7;
        testing::internal::CaptureStdout();
        RDISUR(1, isur);
        const std::string out = testing::internal::GetCapturedStdout();
        for (int t = 1; t <= c.ntot + 1; ++t) EXPECT_EQ(isur[1][t], c.codes[t - 1]) << c.what << ", tube " << t;
        if (*c.message)
            EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
        else
            EXPECT_EQ(out, "") << c.what;
    }

    // A missing file leaves the array as it was.
    std::filesystem::remove(dir.path() / "hx/fileIsur.txt");
    // Here even the default 1 must not appear, in contrast to a file that opens and then fails:
    // the array may be changed after a successful open but not before it.
    COILDAT.NTOT[1] = 4;
    PerCoil<PerTube<int>> isur{};
    for (int& k : isur[1]) k = 7;
    testing::internal::CaptureStdout();
    RDISUR(1, isur);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Error in opening FileIsur.txt"), std::string::npos) << out;
    for (int t = 1; t <= 5; ++t) EXPECT_EQ(isur[1][t], 7);
}

// One state is written in three forms to three files. The arguments 0.01 and 0.8 are the mass flow
// in kg/s and the compressor power in kW: 0.01 x 3600 = 36.0 kg/h, and 800 + 50 + 30 = 880 W. The
// COP is 3000 / 880 = 3.41.
TEST_F(Reports, StatePointReportForms) {
    smallState();
    const std::string zeros = "  0.0000E+00  0.0000E+00";
    const std::string point2 = "  2   1200.0  -20.0  0.000" + zeros;
    // Builds the records of the unset state points up to 10. The number is right-aligned in three
    // columns, hence one blank less in front of 10.
    auto rest = [&](int from, const std::string& tail) {
        std::vector<std::string> r;
        for (int i = from; i <= 10; ++i)
            r.push_back((i < 10 ? "  " : " ") + std::to_string(i) + "      0.0    0.0  0.000" + tail);
        return r;
    };

    WRSTATE(StateForm::SI, 0.01, 0.8, 1);
    std::vector<std::string> si = {
        " Total, sensible, latent capacity  (W)  :  3000.   2150.    800.",
        " Refrig. mass flow rate  (kg/h)         :    36.0",
        " Power: compr, i-fan,  o-fan, total  (W):   800.0    50.0    30.0   880.0",
        " COP                                    :     3.41",
        "    Pressure   TempQuality    Enthalpy     Entropy",
        "       [kPa]    [C]    [-]     [kJ/kg]   [kJ/kg.C]",
        "  1    350.0    5.0  0.250  2.5040E+02  1.2345E+00",
        point2,
    };
    for (const std::string& r : rest(3, zeros)) si.push_back(r);
    EXPECT_EQ(fileText(dir.path() / "results/resSI.txt"), lines(si));

    // British: Btu/h and lb/h, temperatures in F, power stays in W and the ratio is the EER.
    WRSTATE(StateForm::British, 0.01, 0.8, 1);
    // The ratio follows the capacity in Btu/h: 10236 / 880 = 11.63. The temperature of point 1
    // becomes 5 x 1.8 + 32 = 41.0.
    std::vector<std::string> bt = {
        " Total, sensible, latent capacity  (Btu/h)  : 10236.   7336.   2730.",
        " Refrig. mass flow rate  (lb/h)         :    79.4",
        " Power: compr, i-fan,  o-fan, total  (W):   800.0    50.0    30.0   880.0",
        " EER                                    :    11.63",
        "    Pressure   TempQuality    Enthalpy     Entropy",
        "      [psia]    [F]    [-]    [Btu/kg]  [Btu/lb.F]",
        "  1    350.0   41.0  0.250  2.5040E+02  1.2345E+00",
        "  2   1200.0   -4.0  0.000" + zeros,
    };
    // rest() does not fit here, because an unset temperature of 0 C prints as 32.0 F.
    for (int i = 3; i <= 10; ++i)
        bt.push_back((i < 10 ? "  " : " ") + std::to_string(i) + "      0.0   32.0  0.000" + zeros);
    EXPECT_EQ(fileText(dir.path() / "results/resbt.txt"), lines(bt));

    // The plain form: one heading record, narrower exponent columns.
    WRSTATE(StateForm::Plain, 0.01, 0.8, 1);
    // The four result records are the same as in the SI form; the difference starts at the table
    // heading, which has no units record below it.
    std::vector<std::string> plain(si.begin(), si.begin() + 4);
    const std::string z2 = "  0.00E+00  0.00E+00";
    plain.push_back("    Pressure   TempQuality  Enthalpy   Entropy");
    plain.push_back("  1    350.0    5.0  0.250  2.50E+02  1.23E+00");
    plain.push_back("  2   1200.0  -20.0  0.000" + z2);
    for (const std::string& r : rest(3, z2)) plain.push_back(r);
    EXPECT_EQ(fileText(dir.path() / "results/result.txt"), lines(plain));
}

// The summary is put together from files, so the state-point report and the two coil reports must
// be in results/ before WRSYS runs.
TEST_F(Reports, SystemSummaryCopiesTheReportsOfItsUnits) {
    smallState();
    sysfile().SYSTITLE = "Test heat pump";
    const char* names[] = {"", "comp.dat", "indoor.dat", "outdoor.dat", "txv.dat", "lines.dat", "opc.dat"};
    for (int i = 1; i <= 6; ++i) {
        sysfile().FILENAME[i] = names[i];
        COILDAT.TITLE[i] = std::string("Title ") + std::to_string(i);
    }
    WRSTATE(StateForm::SI, 0.01, 0.8, 1);
    // The copy of a coil report ends before its "Total mass" record, so neither that record nor "
    // after" may turn up in the summary.
    dir.write("results/siind.txt", lines({" indoor coil", "  capacity 3 kW", "  Total mass  1.2 kg", " after"}));
    // Without a "Total mass" record the report is copied to its end.
    dir.write("results/siout.txt", lines({" outdoor coil", "  no charge line"}));
    WRSYS(1);

    auto pad = [](std::string s, std::size_t w) {
        s.resize(w, ' ');
        return s;
    };
    std::vector<std::string> expected = {" ----------------SUMMARY OF SIMULATION RESULTS----------------", "",
                                         " SYSTEM: " + pad("Test heat pump", 50), ""};
    const char* captions[] = {"",
                              "Compressor data file:           ",
                              "Indoor coil data file:          ",
                              "Outoor coil data file:          ",
                              "Expansion device data file:     ",
                              "Refrigerant lines data file:    ",
                              "Operating conditions data file: "};
    for (int i = 1; i <= 6; ++i) {
        expected.push_back(std::string(" ") + captions[i] + pad(names[i], 30));
        expected.push_back(" " + pad(COILDAT.TITLE[i], 50));
        expected.push_back("");
    }
    expected.push_back(" ");
    expected.push_back(" --------------------SYSTEM RESULTS SUMMARY--------------------");
    expected.push_back("");
    // The expected middle part is taken from the report on disk, since its content is already
    // checked in the state-point test.
    std::istringstream report(fileText(dir.path() / "results/resSI.txt"));
    int n = 0;
    for (std::string line; std::getline(report, line); ++n) expected.push_back(pad(line, 80));
    // Four result records, two heading records and ten state points. Without this count an empty
    // report would add nothing to either side and go unnoticed.
    EXPECT_EQ(n, 16);
    for (const char* r : {" indoor coil", "  capacity 3 kW", " outdoor coil", "  no charge line"})
        expected.push_back(pad(r, 80));
    EXPECT_EQ(fileText(dir.path() / "results/SI.txt"), lines(expected));

    // British units read the British files; missing ones add nothing.
    WRSTATE(StateForm::British, 0.01, 0.8, 1);
    WRSYS(0);
    const std::string bt = fileText(dir.path() / "results/BT.txt");
    // "EER" stands in the British state-point report, so finding it shows that this file was
    // copied.
    EXPECT_NE(bt.find(" EER "), std::string::npos);
    // The search is case-sensitive: the caption "Indoor coil data file" does not match, whereas a
    // copied SI coil report would.
    EXPECT_EQ(bt.find("indoor coil"), std::string::npos);
}

}  // namespace
