// The property table readers against table files written here.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <recio.h>

#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/stops.h"

#include "platform/temp_dir.h"

using namespace frimo;

namespace {

// Lays the values out by a Fortran-style layout and keeps only the first record produced, so a
// layout used here must fit its values in one record. An empty result would throw from at(0)
// rather than write a short table.
std::string rec(const char* layout, const std::vector<recio::Out>& values) {
    return recio::format(recio::Format(layout), values).at(0);
}

// Every body value tells its entry and position apart; the pressure changes along a level so
// that the level's pressure is seen to come from its last entry.
double value(int p, int i, int j) { return p == 1 ? 100.0 * i + j : p * 1e6 + i * 1000.0 + j; }

// Builds a small valid table as a list of records, which the tests then damage one at a time. The
// defaults give 3 levels of 4 slots, the 2 grid points plus 2 more: 19 header records, 24 body
// records and 4 trailer records, 47 in all. Levels, slots and components count from 1, record
// indexes from 0.
struct TableFile {
    bool selectorFile = true;  // else the generator's layout
    std::string selector = "R410A.ev";
    // The two extra slots follow the grid here, so ibub is nenth + 1 and idew is nenth + 2. A test
    // that changes nenth has to move both along with it.
    int ncomp = 2, npres = 3, nenth = 2, ibub = 3, idew = 4;
    std::string names = "'R32', R125";

    // Levels from 100 to 300 kPa equally spaced in ln p, as the trailer's LOGSTEP 1 says.
    double pstep() const { return npres > 1 ? std::log(3.0) / (npres - 1) : 100.0; }

    // Records of the file up to the body.
    int headerRecords() const { return selectorFile ? 19 : 18; }
    // 0-based record index of an entry's first (second = 0) or second record.
    int body(int i, int j, int second = 0) const {
        // Each entry takes two records and each level nenth + 2 entries. With the defaults,
        // body(2, 1) is 19 + 2 * 4 = 27, which the reader reports as record 28. The same number is
        // the count of records before that one, so resizing to body(i, j, 1) cuts the file between
        // the two records of an entry.
        return headerRecords() + 2 * ((i - 1) * (nenth + 2) + (j - 1)) + second;
    }

    // The order and widths here are what the edits in the tests rely on: they address records by
    // index and fields by character offset. A record added or moved shifts headerRecords(), body()
    // and the record numbers in the expected messages.
    std::vector<std::string> records() const {
        std::vector<std::string> r;
        if (selectorFile) {
            r.push_back(selector);
            r.push_back("R410A header title");
        } else {
            r.push_back("GEN001");
        }
        r.push_back(rec("(I5,1X)", {ncomp}));
        // The component indexes and fractions in the header differ from those the trailer yields,
        // so a test can tell which of the two sources the reader used.
        r.push_back(rec("(5(I5,1X))", {3, 9, 0, 0, 0}));
        r.push_back(rec("(5(D23.16,1X))", {0.25, 0.75, 0.0, 0.0, 0.0}));
        // Two 5 by 5 matrices, the second the negative of the first. Element (2, 3) is 23 and (3,
        // 2) is 32, so swapped rows and columns or swapped matrices would show.
        for (int sign : {1, -1})
            for (int row = 1; row <= 5; ++row) {
                std::vector<recio::Out> v;
                for (int c = 1; c <= 5; ++c) v.emplace_back(sign * (10.0 * row + c));
                r.push_back(rec("(5(D23.16,1X))", v));
            }
        // Upper and lower pressure, pressure step, upper and lower temperature, level count. Every
        // real field takes 23 columns and a blank, so field k starts at offset 24 * (k - 1): the
        // upper temperature at 72 and the level count at 120.
        r.push_back(rec("(5(D23.16,1X),I5)", {300.0, 100.0, pstep(), 350.0, 200.0, npres}));
        // The maximum is the minimum plus nenth - 1 steps, a relation the reader checks: with two
        // points, 1000 + 1 * 1000 = 2000.
        r.push_back(rec("(3(D23.16,1X),I5)", {1000.0, 1000.0 * nenth, 1000.0, nenth}));  // a grid of 1000 steps
        r.push_back(rec("(I5,1X,I5)", {ibub, idew}));
        // The units flag stands in columns 1-2 and the temperature unit in column 4.
        r.push_back(" 0 F");
        for (int i = 1; i <= npres; ++i)
            for (int j = 1; j <= nenth + 2; ++j) {
                // The 26 values of an entry are split 22 and 4 over its two records. These fields
                // have no blank between them, so field k starts at offset 23 * (k - 1), unlike the
                // header's 24.
                std::vector<recio::Out> a, b;
                for (int p = 1; p <= 22; ++p) a.emplace_back(value(p, i, j));
                for (int p = 23; p <= 26; ++p) b.emplace_back(value(p, i, j));
                r.push_back(rec("(22D23.16)", a));
                r.push_back(rec("(4D23.16)", b));
            }
        // Only the selector layout ends in a trailer: the LOGSTEP flag, the component names, one
        // quoted and one bare, the mass fractions and a title. With the defaults these are records
        // 44 to 47.
        if (selectorFile) {
            r.push_back("  1");
            r.push_back(names);
            r.push_back(rec("(5(D23.16,1X))", {0.4, 0.6}));
            r.push_back("R410A trailer title");
        }
        return r;
    }
};

// Fills with blanks up to n characters, and would cut a longer string down to n.
std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// Keeps the newline in the result. Without any newline, npos + 1 wraps to 0 and the result is
// empty, so an unterminated message cannot match an expected one.
std::string firstRecord(const std::string& s) { return s.substr(0, s.find('\n') + 1); }

// A file that cannot be opened gives an empty string, so a search for expected text then fails as
// an ordinary mismatch.
std::string fileText(const std::filesystem::path& f) {
    std::ifstream in(f);
    std::ostringstream text;
    text << in.rdbuf();  // in bulk: a character at a time is slow in the checking build
    return text.str();
}

// Console streams swapped for strings; the pause gets one line to take.
struct Console {
    std::ostringstream out, err;
    std::istringstream in{"enter\n"};
    // These must stay declared after the three string streams. Members are initialised in
    // declaration order, and the constructor hands over the buffers of those streams while saving
    // the old ones.
    std::streambuf *savedOut, *savedErr, *savedIn;
    // Setting a buffer with rdbuf also clears the stream's error state, so an end of input met in
    // one run does not carry over into the next.
    Console()
        : savedOut(std::cout.rdbuf(out.rdbuf())), savedErr(std::cerr.rdbuf(err.rdbuf())),
          savedIn(std::cin.rdbuf(in.rdbuf())) {}
    // Puts the original buffers back before the string streams are destroyed, also when an
    // exception leaves the scope. Otherwise the global streams would point at dead buffers.
    ~Console() {
        std::cout.rdbuf(savedOut);
        std::cerr.rdbuf(savedErr);
        std::cin.rdbuf(savedIn);
    }
    // The read position is 0 until something takes input. Reading the whole line moves it to 6,
    // the length of the text and its newline.
    bool paused() { return in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in) != 0; }
};

struct Outcome {
    std::optional<int> stop;  // status, when the reader stopped
    std::string out, err;
    bool paused = false;
};

class RdtableTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir because it is built from dir's path. It is therefore also destroyed
    // first, while the folder still exists.
    CurrentFolder here{dir.path()};

    // PTABLE, RUNCTL and REFMIX are globals that outlive a test, and only the fields set here are
    // reset. A test that depends on any other field must set it itself or read a table first.
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "table");
        std::filesystem::create_directories(dir.path() / "diag");
        // The name is relative and uses a backslash, and the readers' messages quote it in this
        // form. The file itself is written through dir.path() with portable separators.
        PTABLE.TABFILE = "table\\TABLE.EVP";
        PTABLE.ITABLE = -1;
        RUNCTL.IDIAG = 1;
    }

    void write(const std::vector<std::string>& records, const char* eol = "\n") {
        // Binary mode keeps the line ends exactly as given, and truncation keeps the tail of a
        // longer earlier table out of a shorter one. The stream closes on return, before a reader
        // opens the file.
        std::ofstream f(dir.path() / "table" / "TABLE.EVP", std::ios::binary | std::ios::trunc);
        for (const std::string& r : records) f << r << eol;
    }

    std::string diag() const { return fileText(dir.path() / "diag" / "diag.res"); }

    // Runs a reader with the console captured and turns a Stop into a status. Any other exception
    // passes through to the test framework, with the streams restored on the way out.
    Outcome run(const std::function<void()>& reader) {
        Outcome o;
        // Removed before every run, so that diagnostics left by an earlier case cannot satisfy the
        // search of a later one.
        std::filesystem::remove(dir.path() / "diag" / "diag.res");
        Console c;
        try {
            reader();
        } catch (const Stop& s) {
            o.stop = s.status();
        }
        o.out = c.out.str();
        o.err = c.err.str();
        o.paused = c.paused();
        return o;
    }
};

// Checks positions 2 to 26 of one entry; position 1, the pressure, is kept per level in PRES and
// checked by the callers. The arrays are indexed slot first, then level. Exact comparison holds
// because the values are whole numbers of at most eight digits, which the 16-digit fields carry
// without loss.
void expectEntry(int i, int j) {
    const PtableArea& t = PTABLE;
    const SlotLevel* plain[] = {&t.QTAB, &t.HTAB, &t.TTAB, &t.VLTAB, &t.VVTAB};
    for (int p = 2; p <= 6; ++p) EXPECT_EQ((*plain[p - 2])[j][i], value(p, i, j)) << "position " << p;
    // Positions 7 to 12 go to XLTAB and 13 to 18 to XVTAB, with the last index running from 1 to
    // 6.
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(t.XLTAB[j][i][k], value(6 + k, i, j));
        EXPECT_EQ(t.XVTAB[j][i][k], value(12 + k, i, j));
    }
    const SlotLevel* rest[] = {&t.VTAB, &t.CVTAB, &t.CPTAB, &t.WTAB, &t.ETALTAB, &t.TCXLTAB, &t.ETAVTAB, &t.TCXVTAB};
    for (int p = 19; p <= 26; ++p) EXPECT_EQ((*rest[p - 19])[j][i], value(p, i, j)) << "position " << p;
}

class RdtableLineEnds : public RdtableTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RdtableLineEnds, FullReadTakesTrailerOverHeader) {
    TableFile tf;
    write(tf.records(), GetParam());
    Outcome o = run([] { RDTABLE(1); });
    ASSERT_FALSE(o.stop) << o.out << o.err;
    // A successful read leaves both console streams empty, so a stray message counts as a failure.
    EXPECT_EQ(o.out + o.err, "");

    EXPECT_EQ(PTABLE.TABTITLE, padded("R410A trailer title", 80));
    EXPECT_EQ(REFMIX.NCOMP, 2);
    // The header lists 3 and 9. After a full read the indexes are instead the places of the names
    // in the trailer's list, 1 and 2.
    EXPECT_EQ(REFMIX.ICOMP[1], 1);
    EXPECT_EQ(REFMIX.ICOMP[2], 2);
    EXPECT_EQ(REFMIX.XMASS[1], 0.4);
    EXPECT_EQ(REFMIX.XMASS[2], 0.6);
    // Names are stored blank-filled to ten characters, with the quotes removed.
    EXPECT_EQ(REFMIX.CNAME[1], "R32       ");
    EXPECT_EQ(REFMIX.CNAME[2], "R125      ");
    EXPECT_EQ(REFMIX.CMAT1[2][3], 23.0);
    EXPECT_EQ(REFMIX.CMAT2[5][1], -51.0);
    EXPECT_EQ(PTABLE.PUPPER, 300.0);
    EXPECT_EQ(PTABLE.PLOWER, 100.0);
    EXPECT_EQ(PTABLE.TLOWER, 200.0);
    EXPECT_EQ(PTABLE.NPRES, 3);
    EXPECT_EQ(PTABLE.NENTH, 2);
    EXPECT_EQ(PTABLE.HSTEP, 1000.0);
    EXPECT_EQ(PTABLE.IBUB, 3);
    EXPECT_EQ(PTABLE.IDEW, 4);
    EXPECT_EQ(PTABLE.LOGSTEP, 1);
    EXPECT_EQ(RUNCTL.IUNITS, 0);
    EXPECT_EQ(RUNCTL.TUNIT, 'F');
    for (int i = 1; i <= 3; ++i) {
        // Slot 4 is the last of a level, giving 104, 204 and 304. These are not the header's
        // spacing in ln p, yet the read succeeds: the header's limits and step are checked against
        // each other, the body's pressures for rising from level to level.
        EXPECT_EQ(PTABLE.PRES[i], value(1, i, 4));
        for (int j = 1; j <= 4; ++j) expectEntry(i, j);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, RdtableLineEnds, ::testing::Values("\n", "\r\n"),
                         [](const auto& info) { return std::string(info.param[0] == '\r' ? "CRLF" : "LF"); });

TEST_F(RdtableTest, HeaderOnlyReadClearsTheTable) {
    TableFile tf;
    write(tf.records());
    // A full read first, so that the table holds nonzero values and the zeros expected below show
    // that the second read cleared them.
    ASSERT_FALSE(run([] { RDTABLE(1); }).stop);

    tf.selector = "";
    write(tf.records());
    Outcome o = run([] { RDTABLE(0); });
    ASSERT_FALSE(o.stop) << o.out << o.err;
    EXPECT_EQ(PTABLE.TABTITLE, padded("R410A header title", 80));
    EXPECT_EQ(REFMIX.XMASS[1], 0.25);
    EXPECT_EQ(REFMIX.XMASS[2], 0.75);
    EXPECT_EQ(REFMIX.ICOMP[1], 3);
    EXPECT_EQ(REFMIX.ICOMP[2], 9);
    EXPECT_EQ(REFMIX.CNAME[1], "R32       ");  // kept from the earlier read
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(PTABLE.PRES[i], 0.0);
        for (int j = 1; j <= 4; ++j) {
            EXPECT_EQ(PTABLE.HTAB[j][i], 0.0);
            EXPECT_EQ(PTABLE.XVTAB[j][i][6], 0.0);
            EXPECT_EQ(PTABLE.TCXVTAB[j][i], 0.0);
        }
    }
}

TEST_F(RdtableTest, FillsTheStorageToItsLimits) {
    TableFile tf;
    // The step follows from npres in pstep(), so the header stays consistent at this size. The
    // last check compares the final slot written, kMaxEnth + 2, with kMaxSlots, so the two must be
    // equal.
    tf.npres = kMaxPres;
    tf.nenth = kMaxEnth;
    tf.ibub = kMaxEnth + 1;
    tf.idew = kMaxEnth + 2;
    write(tf.records());
    Outcome o = run([] { RDTABLE(1); });
    ASSERT_FALSE(o.stop) << o.out << o.err;
    expectEntry(1, 1);
    expectEntry(kMaxPres, kMaxSlots);
    EXPECT_EQ(PTABLE.PRES[kMaxPres], value(1, kMaxPres, kMaxSlots));
}

// Faults the reader reports itself: its message, a pause, a stop, and the place in the diagnostics.
TEST_F(RdtableTest, ReportedFaultsPauseAndStop) {
    const std::string readError = " Error reading table\\TABLE.EVP.  Execution terminated.\n";
    // Left unchanged throughout, because the cases take their record indexes and field counts from
    // it.
    TableFile tf;
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> edit;
        // console must equal the whole first line printed, while diag need only occur somewhere in
        // the diagnostics file.
        std::string console, diag;
    };
    auto setRecord = [](int k, std::string text) { return [k, text](std::vector<std::string>& r) { r[k] = text; }; };
    // Pressure record with chosen limits and step. The valid step from 100 to 300 in 2 intervals
    // is ln 3 / 2 = 0.5493; ln 3 / 3 = 0.3662 would need a third. A step of 100 does fit, as (300
    // - 100) / 2, but only for spacing in kPa, so it is refused because of the trailer's flag and
    // with a different message.
    auto pline = [&](double pu, double pl, double ps) {
        return rec("(5(D23.16,1X),I5)", {pu, pl, ps, 350.0, 200.0, tf.npres});
    };
    // Enthalpy record with chosen minimum, maximum and step. For two grid points the minimum must
    // be the maximum less one step, here 2000 - 1000 = 1000.
    auto hline = [&](double hl, double hu, double hs) { return rec("(3(D23.16,1X),I5)", {hl, hu, hs, tf.nenth}); };
    // Positions follow from the layout. Offset 30 of a body record lies in its second field,
    // offsets 23 to 45, and is reported by that field's first column, 24. Cutting the enthalpy
    // record to 47 characters keeps two fields, 23 + 1 + 23. The out-of-order case puts 50 into
    // the last slot of level 2, whose pressure must exceed the 104 of level 1.
    std::vector<Case> cases = {
        {"body cut short", [&](auto& r) { r.resize(tf.body(1, 3, 1)); },
         " End of table\\TABLE.EVP reached.  Execution terminated.\n", "TABLE.EVP: record 25: end of file"},
        {"letter in a body field", [&](auto& r) { r[tf.body(2, 1)][30] = 'x'; }, readError,
         "TABLE.EVP: record 28, column 24"},
        {"too many levels", setRecord(15, rec("(5(D23.16,1X),I5)", {300.0, 100.0, 100.0, 350.0, 200.0, 151})),
         readError, "record 16: NPRES = 151"},
        {"no levels", setRecord(15, rec("(5(D23.16,1X),I5)", {300.0, 100.0, 100.0, 350.0, 200.0, 0})), readError,
         "NPRES = 0"},
        {"too many grid points", setRecord(16, rec("(3(D23.16,1X),I5)", {1000.0, 2000.0, 1000.0, 101})), readError,
         "record 17: NENTH = 101"},
        {"no grid points", setRecord(16, rec("(3(D23.16,1X),I5)", {1000.0, 2000.0, 1000.0, 0})), readError,
         "NENTH = 0"},
        // The grid's limits place every look-up: out of order, not finite or off their step, a
        // look-up would index past the stored levels or read the wrong ones.
        {"upper pressure limit negative", setRecord(15, pline(-1e98, 100, 100)), readError,
         "line 16: upper pressure limit (kPa) -0.1000000000000000D+99 is not a positive number"},
        {"lower pressure limit zero", setRecord(15, pline(300, 0, 100)), readError,
         "line 16: lower pressure limit (kPa) 0.0000000000000000D+00 is not a positive number"},
        {"lower pressure limit above the upper", setRecord(15, pline(300, 400, 100)), readError,
         "line 16: lower pressure limit (kPa) 0.4000000000000000D+03 is not below the upper limit"},
        {"pressure step negative", setRecord(15, pline(300, 100, -100)), readError,
         "line 16: pressure step -0.1000000000000000D+03 is not a positive number"},
        // The step must lead from the lower limit to the upper in the stored levels (one more
        // for an inserted critical pressure), else a look-up reads the wrong pair.
        {"pressure step beyond every number", setRecord(15, pline(300, 100, 1e300)), readError,
         "line 16: pressure step 0.1000000000000000+301 is not the step from 0.1000000000000000D+03 to "
         "0.3000000000000000D+03 in 2 levels (1 with the critical pressure inserted)"},
        {"upper pressure limit beyond every number", setRecord(15, pline(1e300, 100, tf.pstep())), readError,
         "line 16: pressure step 0.5493061443340549D+00 is not the step from"},
        {"pressure step off by a level", setRecord(15, pline(300, 100, std::log(3.0) / 3)), readError,
         "line 16: pressure step 0.3662040962227033D+00 is not the step"},
        {"pressure step in kPa where the trailer says ln p", setRecord(15, pline(300, 100, 100)), readError,
         "line 16: pressure step 0.1000000000000000D+03 does not fit the equal spacing in ln p that the "
         "trailer's LOGSTEP 1 names"},
        // A blank field reads as 0, which the file never said.
        {"upper temperature limit blank", [](auto& r) { r[15].replace(72, 23, 23, ' '); }, readError,
         "line 16: upper temperature limit (columns 73-95) is blank"},
        {"level count blank", [](auto& r) { r[15].replace(120, 5, 5, ' '); }, readError,
         "line 16: number of levels (columns 121-125) is blank"},
        {"enthalpy record cut after two fields", [](auto& r) { r[16].resize(47); }, readError,
         "line 17: enthalpy step (columns 49-71) is blank"},
        {"units flag blank", setRecord(18, "   C"), readError, "line 19: units flag (columns 1-2) is blank"},
        {"temperature unit blank", setRecord(18, " 0"), readError, "line 19: temperature unit (columns 4-4) is blank"},
        {"enthalpy minimum far below the grid", setRecord(16, hline(-1e98, 2000, 1000)), readError,
         "line 17: enthalpy minimum (J/mol) -0.1000000000000000D+99 is not the maximum 0.2000000000000000D+04 "
         "less 1 steps of 0.1000000000000000D+04"},
        {"enthalpy minimum beyond every number", setRecord(16, hline(1e300, 2000, 1000)), readError,
         "line 17: enthalpy maximum (J/mol) 0.2000000000000000D+04 is not a number above the enthalpy minimum"},
        {"enthalpy minimum above the maximum", setRecord(16, hline(3000, 2000, 1000)), readError,
         "is not a number above the enthalpy minimum"},
        {"enthalpy step zero", setRecord(16, hline(1000, 2000, 0)), readError,
         "line 17: enthalpy step (J/mol) 0.0000000000000000D+00 is not a positive number"},
        {"levels out of order", [&](auto& r) { r[tf.body(2, 4)].replace(0, 23, rec("(D23.16)", {50.0})); }, readError,
         "table\\TABLE.EVP, line 34: level 2, slot 4: pressure (kPa) 50 is not above 104, that of level 1"},
        {"units flag 2", setRecord(18, " 2 C"), readError, "record 19: IUNITS = 2 outside 0..1"},
        {"temperature unit K", setRecord(18, " 1 K"), readError, "record 19: temperature unit 'K' is not C or F"},
        // The trailer's composition goes to the library as it stands.
        {"fractions not adding up to 1", setRecord(45, rec("(5(D23.16,1X))", {0.4, 0.5})), readError,
         "record 46: mass fractions do not add up to 1"},
        {"negative fraction", setRecord(45, rec("(5(D23.16,1X))", {-0.4, 1.4})), readError,
         "record 46: mass fraction of component 1 is not above 0 to 1"},
        {"six components", setRecord(2, "    6 "), readError, "record 3: NCOMP = 6"},
        {"no components", setRecord(2, "    0 "), readError, "NCOMP = 0"},
        {"dew slot past the level", setRecord(17, "    3     5"), readError, "record 18: IDEW = 5"},
        {"bubble slot 0", setRecord(17, "    0     4"), readError, "IBUB = 0"},
        {"name with a path", setRecord(44, "'..\\R32', R125"), readError, "record 45: component name '..\\R32'"},
        {"name with a blank", setRecord(44, "'R 32', R125"), readError, "'R 32'"},
        {"name with a star", setRecord(44, "R32 R125*"), readError, "'R125*'"},
        {"empty name", setRecord(44, "R32 ''"), readError, "component name ''"},
        {"missing name", setRecord(44, "R32,,R125"), readError, "component name ''"},
    };
    // Both line ends must give the same record and column numbers, so a carriage return must not
    // count as part of a field.
    for (const char* eol : {"\n", "\r\n"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (eol[0] == '\r' ? " (CRLF)" : ""));
            // Built afresh for every case, since the edit changes the records in place.
            std::vector<std::string> r = tf.records();
            c.edit(r);
            write(r, eol);
            Outcome o = run([] { RDTABLE(1); });
            EXPECT_EQ(o.stop, frimo::exitStatus(frimo::Ending::InputError));
            EXPECT_EQ(firstRecord(o.out), c.console);  // the pause's prompt follows
            EXPECT_TRUE(o.paused);
            EXPECT_NE(diag().find(c.diag), std::string::npos) << diag();
        }
}

// Malformed header and trailer records end the program as an input error naming the record.
TEST_F(RdtableTest, HeaderAndTrailerFaultsAreInputErrors) {
    TableFile tf;
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> edit;
        const char* where;
    };
    // A bad character is reported by the first column of its field: offset 123 lies in columns
    // 121-125, offset 9 in columns 7-11. For the missing trailer, body(3, 4, 2) is 19 + 22 + 2 =
    // 43, the whole header and body, so the first absent record is 44.
    std::vector<Case> cases = {
        {"letter in the level count", [](auto& r) { r[15][123] = 'x'; }, "record 16, column 121"},
        {"letter in the index list", [](auto& r) { r[3][9] = 'a'; }, "record 4, column 7"},
        {"header cut short", [](auto& r) { r.resize(10); }, "record 11"},
        {"no trailer", [&](auto& r) { r.resize(tf.body(3, 4, 2)); }, "record 44"},
        {"letter in a trailer fraction", [](auto& r) { r[45][5] = 'z'; }, "record 46, column 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> r = tf.records();
        c.edit(r);
        write(r);
        Outcome o = run([] { RDTABLE(1); });
        EXPECT_EQ(o.stop, frimo::exitStatus(frimo::Ending::InputError));
        // These faults differ from the reported ones above: the message goes to the error stream,
        // nothing goes to standard output and there is no pause.
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find("table\\TABLE.EVP: " + std::string(c.where)), std::string::npos) << o.err;
        EXPECT_FALSE(o.paused);
    }
}

TEST_F(RdtableTest, MissingFile) {
    const std::string message = " File table\\TABLE.EVP does not exist. Execution terminated.\n";
    // No table has been written in this test; SetUp creates only the folder.
    Outcome o = run([] { RDTABLE(1); });
    EXPECT_EQ(o.stop, frimo::exitStatus(frimo::Ending::InputError));
    EXPECT_EQ(firstRecord(o.out), message);
    EXPECT_TRUE(o.paused);

    o = run([] { RDTABL0(1); });
    EXPECT_EQ(o.stop, frimo::exitStatus(frimo::Ending::InputError));
    // RDTABL0 stops without pausing, so the whole output is compared. RDTABLE prints a prompt
    // after its message, hence firstRecord above.
    EXPECT_EQ(o.out, message);
    EXPECT_FALSE(o.paused);
}

TEST_F(RdtableTest, GeneratorLayout) {
    TableFile tf;
    tf.selectorFile = false;
    // The generator layout holds neither a table title nor a LOGSTEP record, so these two marker
    // values must survive the read.
    PTABLE.TABTITLE = "kept";
    PTABLE.LOGSTEP = 7;
    write(tf.records(), "\r\n");
    Outcome o = run([] { RDTABL0(1); });
    ASSERT_FALSE(o.stop) << o.out << o.err;
    EXPECT_EQ(PTABLE.TABTITLE, "kept");
    EXPECT_EQ(PTABLE.LOGSTEP, 7);
    // Without a trailer the header's indexes and fractions stand.
    EXPECT_EQ(REFMIX.ICOMP[1], 3);
    EXPECT_EQ(REFMIX.XMASS[2], 0.75);
    EXPECT_EQ(PTABLE.PRES[3], value(1, 3, 4));
    expectEntry(2, 3);

    std::vector<std::string> r = tf.records();
    // With 18 header records this is 18 + 2 * 5 + 1 = 29 records, so the file ends between the two
    // records of level 2, slot 2, and record 30 is the missing one.
    r.resize(tf.body(2, 2, 1));
    write(r);
    o = run([] { RDTABL0(1); });
    EXPECT_EQ(o.stop, frimo::exitStatus(frimo::Ending::InputError));
    EXPECT_EQ(o.out,
              " Error reading table\\TABLE.EVP.  Execution terminated.\n"
              " table\\TABLE.EVP: record 30: end of file inside the entry of level 2, slot 2\n");
    EXPECT_FALSE(o.paused);

    r = tf.records();
    // Index 18 + 2 + 1 = 21 is record 22, the second record of slot 2. Offset 40 falls in its
    // second field, which starts at column 24.
    r[tf.body(1, 2, 1)][40] = 'q';
    write(r);
    o = run([] { RDTABL0(1); });
    EXPECT_EQ(o.stop, frimo::exitStatus(frimo::Ending::InputError));
    EXPECT_NE(o.err.find("table\\TABLE.EVP: record 22, column 24"), std::string::npos) << o.err;
    EXPECT_FALSE(o.paused);
}

TEST(Tblgrid, SaturatedSlotsOfTheGeneratorGrids) {
    // For 24 and 48 grid points TBLGRID places the two slots right after the grid. For 30 it
    // leaves the values it finds, which is why 7 and 8 are expected there.
    for (auto [nenth, ibub, idew] : {std::tuple{24, 25, 26}, {48, 49, 50}, {30, 7, 8}}) {
        PTABLE.NENTH = nenth;
        // Set again on every pass, because TBLGRID overwrites both for some grids and the last
        // case must start from 7 and 8.
        PTABLE.IBUB = 7;
        PTABLE.IDEW = 8;
        TBLGRID();
        EXPECT_EQ(PTABLE.IBUB, ibub) << nenth;
        EXPECT_EQ(PTABLE.IDEW, idew) << nenth;
    }
}

}  // namespace
