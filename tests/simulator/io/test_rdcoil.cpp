// Coil file reader: derived values, the cleaned velocity profile, and the ways a bad file ends.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <recio.h>

#include "areas/coildat.h"
#include "areas/runctl.h"

#include "support/stops.h"

#include "editor_forms.h"

namespace fs = std::filesystem;
using frimo::COILDAT;
using frimo::RDCOIL;

namespace {

// The name uses a backslash and capitals, while the tests write the file with a forward slash. The
// reader has to find the file under either spelling.
const char* const kName = "HX\\FRIMO.DAT";

// Lays out a trailer record: the caption filled or cut to 39 columns, then the value right-aligned
// in columns 40 to 55. A 14-character value gets two blanks in front. The min() keeps the unsigned
// subtraction from wrapping for values longer than 16 characters, which follow without blanks.
std::string valueRecord(const std::string& caption, const std::string& value) {
    std::string r = caption;
    r.resize(39, ' ');
    return r + std::string(16 - std::min<std::size_t>(16, value.size()), ' ') + value;
}

std::string zeros8() { return "0 0 0 0 0 0 0 0"; }

// Two rows of four tubes; tube 5 is the inlet and splits into 1-2-3-4 and 6-7-8.
std::vector<std::string> smallCoil() {
    // Record order: title, dimensions in mm, fin data, fin type and inner surface, slabs, tubes
    // per depth row, 13 circuitry records, the velocity profile (20 to 24) and five captioned
    // values (25 to 29). In the circuitry, entry t names the tube feeding tube t, so tubes 1 and 6
    // both name 5 and tube 5 has 0.
    std::vector<std::string> r = {
        "Small test coil, two rows of four tubes, a title longer than fifty characters",
        "8.92 9.52 25.4 22.0 400.0 300.0 12.7",
        "2.0, 0.12, 0.2, 0.39",
        "3 2",
        "2",
        "4 4 0 0 0",
        "5 1 2 3 0 5 6 7 999 999",
    };
    // With the record above these make 13 records of ten, filling all 130 tube places; 999 marks a
    // place without a tube.
    for (int i = 0; i < 12; ++i) r.push_back("999 999 999 999 999 999 999 999 999 999");
    r.push_back("2");
    r.push_back(zeros8());
    r.push_back(zeros8());
    r.push_back("1.5 2.0 0 0 0 0 0 0");
    r.push_back(zeros8());
    r.push_back(valueRecord("Refrigerant HTC multiplier", "0.11000000E+01"));
    r.push_back(valueRecord("Refrigerant DP multiplier", "0.90000000E+00"));
    r.push_back(valueRecord("Air-side HTC multiplier", "0.12000000E+01"));
    r.push_back(valueRecord("Air volume flow rate", "0.60000000E+02"));
    r.push_back(valueRecord("Fan power", "0.35000000E+02"));
    return r;
}

// Lines 1-based as in the file.
std::vector<std::string> with(std::vector<std::string> recs, int record, const std::string& text) {
    // The argument is a record number counted from 1. at() throws for a number outside the list,
    // so a mistyped case cannot pass silently.
    recs.at(static_cast<std::size_t>(record - 1)) = text;
    return recs;
}

// Gives each test its own folder with HX and diag in it, an empty COILDAT, an empty standard input
// and a captured console. The console text adds up over a test, so loops that look at the first
// lines clear it before each case.
class RdcoilTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "frimo-rdcoil-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so pattern holds the real folder
        // name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        saved_ = fs::current_path();
        fs::current_path(dir_);
        fs::create_directory("HX");
        // The reader also leaves its error text in diag/diag.res, relative to the current folder.
        fs::create_directory("diag");
        COILDAT = frimo::CoildatArea{};
        // An empty input makes a pause see the end of input at once instead of waiting for a key.
        oldIn_ = std::cin.rdbuf(noInput_.rdbuf());
        oldOut_ = std::cout.rdbuf(console_.rdbuf());
    }
    void TearDown() override {
        // The standard streams get their own buffers back before the fixture's string streams are
        // destroyed.
        std::cin.rdbuf(oldIn_);
        std::cout.rdbuf(oldOut_);
        std::cin.clear();
        // The scratch folder has to be left before it is removed, since some systems refuse to
        // delete the current folder.
        fs::current_path(saved_);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed cleanup does not turn into a
        // test failure.
        fs::remove_all(dir_, ec);
    }

    // Opening the file truncates it, so a case starts from its own records and not from those of
    // the case before.
    void writeCoil(const std::vector<std::string>& recs, const std::string& eol = "\n") {
        std::ofstream f("HX/FRIMO.DAT", std::ios::binary);
        for (const std::string& r : recs) f << r << eol;
    }

    // The status of the Stop the call ends with; fails the test when it returns normally.
    int stopStatus(const std::function<void()>& f) {
        try {
            f();
        } catch (const frimo::Stop& s) {
            return s.status();
        }
        ADD_FAILURE() << "expected a stop";
        return -1;
    }

    std::vector<std::string> consoleLines() const {
        std::vector<std::string> out;
        std::istringstream in(console_.str());
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }

    std::ostringstream console_;

private:
    fs::path dir_, saved_;
    std::istringstream noInput_;
    std::streambuf* oldIn_ = nullptr;
    std::streambuf* oldOut_ = nullptr;
};

const std::string kReadError = "      Error in reading file HX\\FRIMO.DAT.  Execution is terminated.";

// The same coil text is written in several editor forms, and the values read must be identical in
// all of them. The expected numbers are the derived ones, in metres, not the millimetres of the
// file.
TEST_F(RdcoilTest, DerivedValuesAreTheSameInEveryEditorForm) {
    std::string lf;
    for (const std::string& r : smallCoil()) lf += r + "\n";
    std::vector<editorforms::Form> forms = editorforms::forms(lf);
    // Free-format records with a tab between values as well.
    std::string tabbed = forms.back().text;
    tabbed.replace(tabbed.find("8.92 9.52"), 9, "8.92\t9.52");
    forms.push_back({"tab between free-format values", tabbed});
    // Guards the test data: if the helper's list were reordered or lost its tabs, tabs in the
    // trailer would go untested without notice.
    ASSERT_NE(forms[3].text.find("multiplier\t"), std::string::npos);  // the trailer records have tabs
    for (const editorforms::Form& form : forms) {
        SCOPED_TRACE(form.name);
        // Cleared for each form, otherwise values left by the form before could hide a field that
        // was not read.
        COILDAT = frimo::CoildatArea{};
        std::ofstream("HX/FRIMO.DAT", std::ios::binary) << form.text;
        // The name is padded with blanks here, and the reader must still open the file.
        RDCOIL("HX\\FRIMO.DAT                  ", 1);
        const auto& c = COILDAT;
        // The title is cut to 50 characters and the short title below to 45.
        EXPECT_EQ(c.TITLE[2], "Small test coil, two rows of four tubes, a title l");
        EXPECT_EQ(c.STITLE, "Small test coil, two rows of four tubes, a ti");
        EXPECT_TRUE(c.TITLE[3].empty());
        // Diameter of the circle with the area of one tube's share of the fin: 2 x sqrt(25.4 x
        // 22.0 / pi) = 26.67 mm.
        EXPECT_NEAR(c.DEQ[1], 0.0266737, 5e-8);
        EXPECT_DOUBLE_EQ(c.DI[1], 0.00892);
        EXPECT_DOUBLE_EQ(c.DO[1], 0.00952);
        EXPECT_DOUBLE_EQ(c.PT[1], 0.0254);
        EXPECT_DOUBLE_EQ(c.PL[1], 0.022);
        EXPECT_DOUBLE_EQ(c.TLEN[1], 0.4);
        // The face height loses a 3 mm margin at both ends, 300 - 6 = 294 mm, and the offset loses
        // one margin, 12.7 - 3 = 9.7 mm.
        EXPECT_DOUBLE_EQ(c.HFACE[1], 0.294);
        EXPECT_DOUBLE_EQ(c.OFFS[1], 0.0097);
        EXPECT_DOUBLE_EQ(c.FPITCH[1], 0.002);
        EXPECT_DOUBLE_EQ(c.FTHK[1], 0.00012);
        EXPECT_DOUBLE_EQ(c.FINK[1], 0.2);
        EXPECT_DOUBLE_EQ(c.TUBEK[1], 0.39);
        EXPECT_EQ(c.IFIN[1], 3);
        EXPECT_EQ(c.ISUR[1], 2);
        EXPECT_EQ(c.MULT[1], 1);
        EXPECT_EQ(c.NSLAB[1], 2);
        EXPECT_EQ(c.ICIRC[1][5], 0);
        EXPECT_EQ(c.ICIRC[1][8], 7);
        EXPECT_EQ(c.ICIRC[1][130], 999);
        EXPECT_DOUBLE_EQ(c.FRHTC[1], 1.1);
        EXPECT_DOUBLE_EQ(c.FRDP[1], 0.9);
        EXPECT_DOUBLE_EQ(c.FAHTC[1], 1.2);
        EXPECT_DOUBLE_EQ(c.FANPW[1], 35.0);
        // 60 m3/min over two slabs at the single-precision air density.
        EXPECT_DOUBLE_EQ(c.AIRM[1], 60 * static_cast<double>(1.199782f) / 120);
        EXPECT_NEAR(c.AIRM[1], 0.599891, 1e-6);
        // A good file is read without any message. The console is not cleared between forms, so
        // output from an earlier form would fail here too.
        EXPECT_TRUE(console_.str().empty());
    }
}

// The coil number selects the slot in the arrays, and the title goes one slot higher. Reading coil
// 2 must leave the places of coil 1 untouched.
TEST_F(RdcoilTest, SecondCoilIndexFillsTitleThree) {
    writeCoil(smallCoil());
    RDCOIL(kName, 2);
    EXPECT_EQ(COILDAT.TITLE[3].substr(0, 15), "Small test coil");
    EXPECT_TRUE(COILDAT.TITLE[2].empty());
    EXPECT_EQ(COILDAT.NTOT[2], 8);
    EXPECT_EQ(COILDAT.NTOT[1], 0);
}

TEST_F(RdcoilTest, DepthRowsEndAtTheFirstEmptyRow) {
    struct Case {
        const char* rows;
        int nrows, ntot, ntr1;
        // A default that fits the small rows; the case with 26 tubes replaces it.
        const char* dimensions = "8.92 9.52 25.4 22.0 400.0 300.0 12.7";
    };
    // 26 tubes at 25.4 mm take a face of 660.4 mm.
    for (const Case& k : {Case{"4 4 0 0 0", 2, 8, 4}, Case{"4 0 4 0 0", 1, 8, 4}, Case{"2, 2, 2, 2, 2", 5, 10, 2},
                          Case{"26 26 26 26 26", 5, 130, 26, "8.92 9.52 25.4 22.0 400.0 660.4 12.7"}}) {
        SCOPED_TRACE(k.rows);
        writeCoil(with(with(smallCoil(), 6, k.rows), 2, k.dimensions));
        RDCOIL(kName, 1);
        EXPECT_EQ(COILDAT.NROWS[1], k.nrows);
        EXPECT_EQ(COILDAT.NTOT[1], k.ntot);
        EXPECT_EQ(COILDAT.NTR1[1], k.ntr1);
    }
}

// Locations are shifted by the 3 mm margin and converted to metres, then kept within 0.1 mm and
// the face height. A point equal to the one before it moves up by about 0.1 mm. End points at 0
// and at the face height are added with the neighbouring velocity, unless the last point is
// already at the end.
TEST_F(RdcoilTest, VelocityProfileIsCleanedToSpanTheFace) {
    const double nudge = 0.10000000149011612;  // 0.1 in single precision
    struct Case {
        const char* name;
        std::string count, loc1, loc2, vel1, vel2;
        std::vector<double> ploc;  // metres
        std::vector<double> pvel;
    };
    // In the first case 0 - 3 mm is negative and becomes 0.1 mm; the second point, equal to it,
    // becomes 0.2 mm. In the second case 400 - 3 mm is cut to 294 mm, so no end point is added. In
    // the one-point case 150 - 3 = 147 mm, and the nines beyond the count must be ignored.
    const std::vector<Case> cases = {
        {"two points at the edge",
         "2",
         "0 0 0 0 0 0 0 0",
         zeros8(),
         "1.5 2.0 0 0 0 0 0 0",
         zeros8(),
         {0, 0.0001, (0.1 + nudge) / 1000, 0.294},
         {1.5, 1.5, 2.0, 2.0}},
        {"last point beyond the face",
         "2",
         "0 400 0 0 0 0 0 0",
         zeros8(),
         "1 2 0 0 0 0 0 0",
         zeros8(),
         {0, 0.0001, 0.294},
         {1, 1, 2}},
        // A third equal point is not separated from the second.
        {"three equal points",
         "3",
         "5 5 5 0 0 0 0 0",
         zeros8(),
         "1 2 3 0 0 0 0 0",
         zeros8(),
         {0, 0.002, (2 + nudge) / 1000, (2 + nudge) / 1000, 0.294},
         {1, 1, 2, 3, 3}},
        {"one point",
         "1",
         "150 0 0 0 0 0 0 0",
         zeros8(),
         "2.5 9 9 9 9 9 9 9",
         zeros8(),
         {0, 0.147, 0.294},
         {2.5, 2.5, 2.5}},
        {"sixteen points fill all eighteen slots",
         "16",
         "10 20 30 40 50 60 70 80",
         "90 100 110 120 130 140 150 160",
         "1 2 3 4 5 6 7 8",
         "9 10 11 12 13 14 15 16",
         {0, .007, .017, .027, .037, .047, .057, .067, .077, .087, .097, .107, .117, .127, .137, .147, .157, .294},
         {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto recs = smallCoil();
        // Indexes 19 to 23 are file records 20 to 24: the count, two records of locations and two
        // of velocities.
        recs[19] = k.count;
        recs[20] = k.loc1;
        recs[21] = k.loc2;
        recs[22] = k.vel1;
        recs[23] = k.vel2;
        writeCoil(recs);
        RDCOIL(kName, 1);
        const auto& c = COILDAT;
        // Checked first with an assertion, since the loop compares point by point on the strength
        // of this count.
        ASSERT_EQ(c.NPROF[1], static_cast<int>(k.ploc.size()));
        for (std::size_t i = 0; i < k.ploc.size(); ++i) {
            // The coil arrays count from 1 and the expected lists from 0.
            EXPECT_DOUBLE_EQ(c.PLOC[1][i + 1], k.ploc[i]) << "point " << i + 1;
            EXPECT_DOUBLE_EQ(c.PVEL[1][i + 1], k.pvel[i]) << "point " << i + 1;
        }
    }
}

// A trailer value the file does not hold would be a zero multiplier or air flow: an input error
// naming the record, like a record whose caption names another one.
TEST_F(RdcoilTest, MissingOrMisplacedTrailerRecordIsAnInputError) {
    struct Case {
        std::size_t keep;  // records kept (0: all)
        int drop;          // record removed (0: none)
        std::string expect;
    };
    const Case cases[] = {
        {24, 0, "HX\\FRIMO.DAT, record 25: refrigerant heat-transfer multiplier missing."},
        {28, 0, "HX\\FRIMO.DAT, record 29: fan power (W) missing."},
        {0, 28, "HX\\FRIMO.DAT, record 28: caption \"Fan power\" where the air volume flow rate (m3/min) is expected."},
        {0, 25,
         "HX\\FRIMO.DAT, record 25: caption \"Refrigerant DP multiplier\" where the refrigerant heat-transfer multiplier is expected."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expect);
        console_.str("");
        auto recs = smallCoil();
        // keep cuts the file after that many records, and drop removes one record counted from 1.
        // A case uses one of them and leaves the other 0.
        if (k.keep) recs.resize(k.keep);
        if (k.drop) recs.erase(recs.begin() + (k.drop - 1));
        writeCoil(recs);
        EXPECT_EQ(stopStatus([] { RDCOIL(kName, 1); }), frimo::exitStatus(frimo::Ending::InputError));
        auto lines = consoleLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], " Error in file " + k.expect);
        EXPECT_EQ(lines[1], " Execution is terminated.");
    }
}

// Values without physical sense stop where they are read, naming file, record and field: a coil
// given in metres, diameters swapped, a multiplier or air flow one column off.
TEST_F(RdcoilTest, ImplausibleGeometryAndTrailerValuesAreInputErrors) {
    struct Case {
        int record;
        std::string text;
        std::string expect;
    };
    // In the metre case several values are too small, and the outer diameter is the one named. An
    // air flow of 0.6 m3/min is positive but over two slabs of 0.4 m by 0.3 m gives only about
    // 0.04 m/s. Trailer values are quoted as typed, while free-format values are printed from the
    // number read, so 1e300 shows as 1e+300.
    const Case cases[] = {
        {2, "9.52 8.92 25.4 22.0 400.0 300.0 12.7",
         "record 2: tube inner diameter (mm) 9.52 is not below the outer diameter"},
        {2, "0.00892 0.00952 0.0254 0.022 0.4 0.3 0.0127",
         "record 2: tube outer diameter (mm) 0.00952 is outside 3 to 50"},
        {2, "8.92 9.52 25.4 22.0 0.4 300.0 12.7", "record 2: tube length (mm) 0.4 is outside 50 to 10000"},
        {2, "8.92 9.52 9.0 22.0 400.0 300.0 12.7", "record 2: tube pitch (mm) 9 is not above the outer diameter"},
        {3, "2.0, 2.5, 0.2, 0.39", "record 3: fin thickness (mm) 2.5 is outside 0.03 to 1"},
        {3, "0.0, 0.12, 0.2, 0.39", "record 3: fin pitch (mm) 0 is outside 0.5 to 25"},
        {25, valueRecord("Refrigerant HTC multiplier", "0.10000000E+0"),
         "record 25: refrigerant heat-transfer multiplier 0.10000000E+0 is outside 0.2 to 5"},
        {28, valueRecord("Air volume flow rate", "0.00000000E+00"),
         "record 28: air volume flow rate (m3/min) 0.00000000E+00 is not above 0"},
        {28, valueRecord("Air volume flow rate", "0.60000000E+00"),
         "record 28: air volume flow rate (m3/min) 0.60000000E+00 is outside face velocities"},
        // A fixed-width real typed without a point has eight implied decimals: the message shows
        // what was typed, not the 1e-08 read.
        {29, valueRecord("Fan power", "-1"), "record 29: fan power (W) -1 is outside 0 to 1e+06"},
        // The velocity profile (records 20 to 24; the small coil gives two points).
        {21, "-1 100 0 0 0 0 0 0", "record 21: location (mm) of profile point 1 -1 is outside 0 to 10000"},
        {21, "0 1e300 0 0 0 0 0 0", "record 21: location (mm) of profile point 2 1e+300 is outside 0 to 10000"},
        {21, "200 100 0 0 0 0 0 0",
         "record 21: location (mm) of profile point 2 100 is below that of the point before it"},
        {23, "1.5 -1 0 0 0 0 0 0", "record 23: air velocity (m/s) of profile point 2 -1 is outside 0 to 20"},
        {23, "1.5 1e300 0 0 0 0 0 0", "record 23: air velocity (m/s) of profile point 2 1e+300 is outside 0 to 20"},
        {23, "0 0 0 0 0 0 0 0", "record 23: air velocity (m/s) of every profile point 0 is not above 0 anywhere"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expect);
        console_.str("");
        writeCoil(with(smallCoil(), k.record, k.text));
        EXPECT_EQ(stopStatus([] { RDCOIL(kName, 1); }), frimo::exitStatus(frimo::Ending::InputError));
        auto lines = consoleLines();
        ASSERT_FALSE(lines.empty());
        // rfind with position 0 tests whether the line begins with the text.
        EXPECT_EQ(lines[0].rfind(" Error in file HX\\FRIMO.DAT, " + k.expect, 0), 0u) << lines[0];
        std::ifstream diag("diag/diag.res");
        const std::string text(std::istreambuf_iterator<char>(diag), {});
        // The same message must also reach the diagnostic file, not just the console.
        EXPECT_NE(text.find(k.expect), std::string::npos) << text;
    }
}

// SetUp leaves HX empty, so the open fails. The screen is first moved on by a blank record and 29
// empty ones, and the message follows, with the file name padded to a fixed width.
TEST_F(RdcoilTest, MissingFileStopsAfterItsMessage) {
    EXPECT_EQ(stopStatus([] { RDCOIL(kName, 1); }), frimo::exitStatus(frimo::Ending::InputError));
    auto lines = consoleLines();
    // 30 blank records, three of message, one empty and the pause: 35. The assertion also protects
    // the fixed indexes below.
    ASSERT_EQ(lines.size(), 35u);
    EXPECT_EQ(lines[0], " ");
    for (int i = 1; i <= 29; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], "") << i;
    EXPECT_EQ(lines[30], " Attempted to read a heat exchanger data file.");
    EXPECT_EQ(lines[31], " File HX\\FRIMO.DAT                   does not exist.");
    EXPECT_EQ(lines[32], "This execution is terminated.");
    EXPECT_EQ(lines[33], "");
    EXPECT_NE(lines[34].find("ENTER"), std::string::npos);  // the pause
}

// Counts size the arrays the reader fills: outside them the record and field are named.
TEST_F(RdcoilTest, CountsBeyondTheArraysStopNamingRecordAndField) {
    struct Case {
        int record;
        const char* text;
        std::string expect;
    };
    // The first depth row needs at least one tube, while later ones may be 0. Rows of 100 and 31
    // are each allowed and fail on their total. Each row is checked before the total, so two
    // counts of 2147483647 are refused at row 1 instead of overflowing a sum.
    for (const Case& k :
         {Case{5, "0", "record 5: number of slabs 0 is outside 1 to 20"},
          Case{5, "-1", "record 5: number of slabs -1 is outside 1 to 20"},
          Case{5, "21", "record 5: number of slabs 21 is outside 1 to 20"},
          Case{6, "0 4 0 0 0", "record 6: tubes in depth row 1 0 is outside 1 to 130"},
          Case{6, "100 31 0 0 0", "record 6: total of the tubes in the depth rows 131 is above 130"},
          Case{6, "4 -1 0 0 0", "record 6: tubes in depth row 2 -1 is outside 0 to 130"},
          Case{6, "2147483647 2147483647 0 0 0", "record 6: tubes in depth row 1 2147483647 is outside 1 to 130"},
          // A surplus count, and records one value short, are refused where they are.
          Case{6, "4 4 0 0 0 72", "record 6: 6 depth-row counts where a coil has at most 5 depth rows"},
          Case{2, "8.92 9.52 25.4 22.0 400.0 300.0", "record 2: it has 6 of its 7 values (tube and face dimensions)"},
          Case{3, "2.0, 0.12, 0.2", "record 3: it has 3 of its 4 values (fin pitch, fin thickness and conductivities)"},
          Case{20, "0", "record 20: number of profile points 0 is outside 1 to 16"},
          Case{20, "17", "record 20: number of profile points 17 is outside 1 to 16"},
          Case{20, "-3", "record 20: number of profile points -3 is outside 1 to 16"}}) {
        SCOPED_TRACE(std::to_string(k.record) + ": " + k.text);
        console_.str("");
        writeCoil(with(smallCoil(), k.record, k.text));
        EXPECT_EQ(stopStatus([] { RDCOIL(kName, 1); }), frimo::exitStatus(frimo::Ending::InputError));
        auto lines = consoleLines();
        ASSERT_GE(lines.size(), 3u);
        // The whole line is compared, including the final full stop, unlike the geometry cases,
        // which compare the beginning.
        EXPECT_EQ(lines[0], " Error in file HX\\FRIMO.DAT, " + k.expect + ".");
        EXPECT_EQ(lines[1], " Execution is terminated.");
        EXPECT_NE(lines[2].find("ENTER"), std::string::npos);
    }
}

// The cases lie just outside the accepted codes on both sides. "5, 1" also shows that a comma
// separates values as a blank does.
TEST_F(RdcoilTest, UnsupportedFinTypeOrInnerSurfaceIsRejected) {
    struct Case {
        const char* text;
        std::string expect;
    };
    for (const Case& k : {Case{"0 1", "fin type 0"}, Case{"5, 1", "fin type 5"}, Case{"2 3", "tube inner surface 3"},
                          Case{"2 0", "tube inner surface 0"}}) {
        SCOPED_TRACE(k.text);
        console_.str("");
        writeCoil(with(smallCoil(), 4, k.text));
        EXPECT_EQ(stopStatus([] { RDCOIL(kName, 1); }), frimo::exitStatus(frimo::Ending::InputError));
        auto lines = consoleLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find("HX\\FRIMO.DAT, record 4: " + k.expect + " is not"), std::string::npos) << lines[0];
    }
}

// The first case has the letter O in place of a zero in 22.0. Record 12 is the sixth circuitry
// record, (12 - 7) x 10 + 1 = 51, hence tubes 51 to 60 in its message.
TEST_F(RdcoilTest, LetterInANumericFieldIsAnInputErrorNamingFileRecordAndField) {
    struct Case {
        int record;
        const char* text;
        const char* field;
    };
    for (const Case& k :
         {Case{2, "8.92 9.52 25.4 22.O 400.0 300.0 12.7", "tube and face dimensions"},
          Case{4, "2 a", "fin type and tube inner surface"}, Case{6, "4 4 x 0 0", "tubes in the depth rows"},
          Case{12, "999 999 abc 999 999 999 999 999 999 999", "circuitry of tubes 51 to 60"},
          Case{20, "two", "number of profile points"},
          Case{23, "1.5 2.0 fast 0 0 0 0 0", "profile velocities 1 to 8"}}) {
        SCOPED_TRACE(k.text);
        console_.str("");
        writeCoil(with(smallCoil(), k.record, k.text));
        EXPECT_EQ(stopStatus([] { RDCOIL(kName, 1); }), frimo::exitStatus(frimo::Ending::InputError));
        auto lines = consoleLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], kReadError);
        // The column number is left open here; the record and the field name are what the user
        // needs to find the value.
        EXPECT_EQ(lines[1].rfind(" HX\\FRIMO.DAT: record " + std::to_string(k.record) + ", column", 0), 0u) << lines[1];
        EXPECT_NE(lines[1].find(std::string("(") + k.field + ")"), std::string::npos) << lines[1];
    }
}

// The value has letters O where zeros belong. "Some caption" names no other trailer record, so the
// reader gets as far as the value and reports that instead of the caption.
TEST_F(RdcoilTest, UnreadableTrailerValueStopsWithTheReadErrorMessage) {
    for (int record : {25, 26, 27, 28, 29}) {
        SCOPED_TRACE(record);
        console_.str("");
        writeCoil(with(smallCoil(), record, valueRecord("Some caption", "0.6OOOOOOOE+02")));
        EXPECT_EQ(stopStatus([] { RDCOIL(kName, 1); }), frimo::exitStatus(frimo::Ending::InputError));
        auto lines = consoleLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], kReadError);
        std::ifstream diag("diag/diag.res");
        const std::string text(std::istreambuf_iterator<char>(diag), {});
        // The value field follows the 39 caption columns, so the position reported is column 40.
        EXPECT_NE(text.find("HX\\FRIMO.DAT: record " + std::to_string(record) + ", column 40"), std::string::npos)
            << text;
    }
}

TEST_F(RdcoilTest, ExampleCoilReadsWithConsistentCircuitry) {
    // remove() deletes an empty folder only, which HX still is. The example is then stored under
    // lower-case names while kName has capitals, so the lookup has to work regardless of case.
    fs::remove("HX");
    fs::create_directory("hx");
    fs::copy_file(fs::path(KORVEX_DATA_DIR) / "examples" / "FRIMO.DAT", "hx/frimo.dat");
    RDCOIL(kName, 1);
    const auto& c = COILDAT;
    EXPECT_EQ(c.NROWS[1], 3);
    EXPECT_EQ(c.NTOT[1], 36);
    EXPECT_EQ(c.NTR1[1], 12);
    EXPECT_NEAR(c.DEQ[1], 0.0266737, 5e-8);
    EXPECT_DOUBLE_EQ(c.DO[1], 0.00952);
    EXPECT_LT(c.DI[1], c.DO[1]);
    EXPECT_EQ(c.IFIN[1], 2);
    EXPECT_EQ(c.ISUR[1], 1);
    EXPECT_EQ(c.NSLAB[1], 1);
    // The face of twelve staggered tubes on 25.4 mm (11.5 pitches, a diameter and 10 mm) less its
    // 3 mm margins; the file carries it as the front end wrote it, in single precision.
    EXPECT_NEAR(c.HFACE[1], (11.5 * 25.4 + 9.52 + 10) / 1000 - 0.006, 1e-8);
    EXPECT_GT(c.AIRM[1], 0.3);
    EXPECT_LT(c.AIRM[1], 0.45);
    EXPECT_GT(c.FANPW[1], 0);
    EXPECT_EQ(c.FRHTC[1], 1.0);

    const int n = c.NPROF[1];
    ASSERT_GE(n, 2);
    EXPECT_EQ(c.PLOC[1][1], 0);
    EXPECT_DOUBLE_EQ(c.PLOC[1][n], c.HFACE[1]);
    // Strictly rising locations leave no interval of zero length between two profile points.
    for (int k = 2; k <= n; ++k) EXPECT_GT(c.PLOC[1][k], c.PLOC[1][k - 1]) << k;
    for (int k = 1; k <= n; ++k) EXPECT_GT(c.PVEL[1][k], 0) << k;

    // Every tube has one feeder within the coil and climbs to an inlet; circuits may split.
    const auto& feed = c.ICIRC[1];
    int inlets = 0, splits = 0;
    // Counts how many tubes each tube feeds; 37 places, so that tube numbers can be used as
    // indexes directly.
    std::vector<int> fed(37, 0);
    for (int t = 1; t <= 36; ++t) {
        // Assertions, because the value is used as an index just below. They also reject 999, so
        // all 36 tubes must be connected.
        ASSERT_GE(feed[t], 0) << t;
        ASSERT_LE(feed[t], 36) << t;
        if (feed[t] == 0)
            ++inlets;
        else
            ++fed[static_cast<std::size_t>(feed[t])];
        // Follows the feeders from tube to tube up to an inlet. Without a loop that takes at most
        // 35 steps in 36 tubes, so the limit ends the walk on a loop, and the check after it then
        // finds a feeder other than 0.
        int at = t, steps = 0;
        while (feed[at] != 0 && steps++ < 36) at = feed[at];
        EXPECT_EQ(feed[at], 0) << "tube " << t << " is on a loop";
    }
    // A tube feeding more than one other is a split; the comparison adds 1 for it.
    for (int t = 1; t <= 36; ++t) splits += fed[static_cast<std::size_t>(t)] > 1;
    EXPECT_GE(inlets, 2);
    EXPECT_GE(splits, 1);
    // The places beyond the last tube must carry the mark for no tube.
    for (int t = 37; t <= 130; ++t) EXPECT_EQ(feed[t], 999) << t;
}

}  // namespace
