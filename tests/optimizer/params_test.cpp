// Reading "orvik.par" over the defaults, the mode detection and the validity codes.
#include <algorithm>

#include <recio.h>

#include "circuitry/fixture.h"

#include <params.h>
#include <random.h>

#include "editor_forms.h"

namespace {

using namespace orvik_test;

// Each test gets its own object of this fixture, so the scratch folder exists before SetUp runs
// and lasts until the test is over. read_parameters takes no path: the tests rely on it finding
// what folder.write has put into this folder.
class Params : public ::testing::Test {
protected:
    // This resets the state once per test. A test that reads several parameter files calls
    // fresh_state again before each further one, so that no case starts from the values the
    // previous one left in PARAMS.
    void SetUp() override { fresh_state(); }
    // Replaces the whole orvik.par and returns the validity code: 0 for an accepted file,
    // otherwise the number of the complaint. The text that goes with a complaint is left in
    // PARAMS.parameter_detail.
    int read(const std::string& par) {
        folder.write("orvik.par", par);
        return read_parameters();
    }
    ScratchFolder folder;
};

// The one key is there because a file without any key is refused with code 8, as
// UnusableValuesAreNamed checks. Everything below must therefore come from the defaults.
TEST_F(Params, KeysNotInTheFileKeepTheirDefaults) {
    EXPECT_EQ(read("TRACE 0\n"), 0);
    const ParamsArea& p = PARAMS;
    EXPECT_EQ(p.NUMBEROFTUBES, 48);
    EXPECT_EQ(p.NUMBEROFROWS, 3);
    EXPECT_EQ(p.POPULATIONSIZE, 50);
    EXPECT_EQ(p.NUM_OPTRIES, 5);
    EXPECT_EQ(p.NUMGENS, 200);
    EXPECT_EQ(p.P_PROBE, 2);
    EXPECT_EQ(p.L_PROBE, 1);
    EXPECT_EQ(p.DT1_FILE, "tubeset.dt1");
    EXPECT_EQ(p.DT3_FILE, "tubeset.dt3");
    EXPECT_EQ(p.INITPOPFILE, "SEEDS.TXT");
    EXPECT_EQ(p.ORVIKPERSIST, 500);
    EXPECT_DOUBLE_EQ(p.MAX_DIST, 5);
    EXPECT_EQ(p.MIN_INLETS, 1);
    EXPECT_EQ(p.MAX_INLETS, 3);
    EXPECT_EQ(p.MAX_FED, 2);
    EXPECT_EQ(p.PREDECESSOR_EXIT_ADJACENT, 1);
    EXPECT_EQ(p.INLET_EXIT_ADJACENT, 1);
    EXPECT_EQ(p.SINGLE_SIDED_MANIFOLD, 1);
    EXPECT_EQ(p.condenser_mode, 0);
    EXPECT_EQ(p.hairpin_orientation, -1);
    EXPECT_EQ(p.full_tube_count, 48);
    EXPECT_EQ(p.construction_tube_count, 48);
    // A tube list ends at -1, so -1 in entry 0 means an empty list. Tube 0 is a valid entry and
    // could not serve as the end mark.
    EXPECT_EQ(p.USER_DESIGNED_INLETS[0], -1);
    // Only a part of each command is compared; the text before and after it is left open.
    EXPECT_NE(p.evaporator_command.find("COILS\\FRIMO\\IFRIMO\" -vanilla"), std::string::npos);
    EXPECT_NE(p.learner_command.find("lum\" < orviklum.in > orviklum.out"), std::string::npos);
}

// Integer keys take any spelling of a whole number: 48.0 gives 48 and 3.6e1 gives 36.
// UnusableValuesAreNamed holds the other side, where 36.5 is refused and not cut to 36.
TEST_F(Params, ValuesAreConvertedAsDoubles) {
    struct Case {
        const char* line;
        // A pointer to member lets each case name the field its key must reach, which matters
        // where the key and the field have different names.
        int ParamsArea::*field;
        int expected;
    };
    // GA_PROBE and SL_PROBE set P_PROBE and L_PROBE. When both names of one field occur, the later
    // line counts: P_PROBE 4 followed by GA_PROBE 7 leaves 7. The two seeds are the ends of the
    // int range, and both must still be accepted.
    const Case cases[] = {
        {"NUMBEROFTUBES 48.0\n", &ParamsArea::NUMBEROFTUBES, 48},
        {"NUMBEROFTUBES 3.6e1\n", &ParamsArea::NUMBEROFTUBES, 36},
        {"TRACE -0\n", &ParamsArea::TRACE, 0},
        {"GA_PROBE 4\n", &ParamsArea::P_PROBE, 4},
        {"P_PROBE 4\nGA_PROBE 7\n", &ParamsArea::P_PROBE, 7},
        {"SL_PROBE 3\n", &ParamsArea::L_PROBE, 3},
        {"NUM-OPTRIES 9\r\n", &ParamsArea::NUM_OPTRIES, 9},
        {"\nTRACE 1\n\n", &ParamsArea::TRACE, 1},  // empty lines between keys
        {"RANDOM_SEED 2147483647\n", &ParamsArea::RANDOM_SEED, 2147483647},
        {"RANDOM_SEED -2147483648\n", &ParamsArea::RANDOM_SEED, -2147483648},
    };
    for (const auto& c : cases) {
        fresh_state();
        EXPECT_EQ(read(c.line), 0) << c.line;
        EXPECT_EQ(PARAMS.*c.field, c.expected) << c.line;
    }
    // A double and two texts do not fit the int field pointer of the table, so they are checked on
    // their own.
    fresh_state();
    read("MAX_DIST 2.5\nDT1_FILE my_head.dt1\nINITPOPFILE none\n");
    EXPECT_DOUBLE_EQ(PARAMS.MAX_DIST, 2.5);
    EXPECT_EQ(PARAMS.DT1_FILE, "my_head.dt1");
    EXPECT_EQ(PARAMS.INITPOPFILE, "none");
}

// orvik.par as a Windows editor leaves it reads as the LF file.
TEST_F(Params, EditorFormsReadAsTheLfFile) {
    // The values differ from the defaults wherever the defaults test names one (36 against 48
    // tubes, 20 against 50 designs), so a line that was skipped shows up as a failed check.
    const std::string lf =
        "NUMBEROFTUBES   36\nNUMBEROFROWS    3\nPOPULATIONSIZE  20\nMAX_DIST        2.5\n"
        "INITPOPFILE     none\nRANDOM_SEED     77\n";
    std::vector<editorforms::Form> forms = editorforms::forms(lf);
    // The tab between key and value is one of the forms this test must cover. The check stops the
    // test if the form at index 3 no longer has it, for example after the list in editorforms was
    // reordered.
    ASSERT_NE(forms[3].text.find("NUMBEROFTUBES\t"), std::string::npos);
    // Reading has to end at the first Ctrl-Z. The text after it holds no known key, and an unknown
    // key would turn the expected 0 into 8.
    forms.push_back({"Ctrl-Z, then what an old editor left after it", lf + "\x1a\x1a garbage\n"});
    std::string cr = lf;
    // No LF is left in this form, so a reader that splits at LF alone would see the six keys as a
    // single line.
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    forms.push_back({"lone CR (a classic Mac file)", cr});
    for (const editorforms::Form& f : forms) {
        fresh_state();
        EXPECT_EQ(read(f.text), 0) << f.name << ": " << PARAMS.parameter_detail;
        EXPECT_EQ(PARAMS.NUMBEROFTUBES, 36) << f.name;
        EXPECT_EQ(PARAMS.POPULATIONSIZE, 20) << f.name;
        EXPECT_DOUBLE_EQ(PARAMS.MAX_DIST, 2.5) << f.name;
        EXPECT_EQ(PARAMS.INITPOPFILE, "none") << f.name;
        EXPECT_EQ(PARAMS.RANDOM_SEED, 77) << f.name;
    }
}

TEST_F(Params, LastLineWithoutLineEndAndLongLinesAreRead) {
    EXPECT_EQ(read("NUMGENS 10\nTRACE 1"), 0);
    EXPECT_EQ(PARAMS.TRACE, 1);
    fresh_state();
    // A long value does not spill into a line of its own.
    const std::string name(600, 'x');
    // The key after the long value shows that the reader finds the start of the next line again. 7
    // is not the default of 200, so it can only come from the file.
    EXPECT_EQ(read("INITPOPFILE " + name + "\nNUMGENS 7\n"), 0);
    EXPECT_EQ(PARAMS.INITPOPFILE, name);
    EXPECT_EQ(PARAMS.NUMGENS, 7);
}

// With the default 3 rows, 45 tubes make 15 per row, an odd number, and both hairpin switches
// answer with 2. If the user pattern is switched on as well, the result is 4: the complaint about
// the pattern file is the one reported. 131 tubes do not divide into 3 rows either, yet the size
// limit decides and gives 1, while 130 tubes in 5 rows (26 each) pass.
TEST_F(Params, ValidityCodes) {
    struct Case {
        const char* par;
        int code;
    };
    const Case cases[] = {
        {"NUMBEROFTUBES 131\n", 1},
        {"NUMBEROFTUBES 130\nNUMBEROFROWS 5\n", 0},
        {"NUMBEROFTUBES 45\nENABLE_HAIRPIN_DESIGN 1\n", 2},
        {"NUMBEROFTUBES 45\nENABLE_HAIRPIN_PATTERN_DESIGN 1\n", 2},
        {"NUMBEROFTUBES 45\nENABLE_HAIRPIN_DESIGN 1\nENABLE_USER_DESIGNED_PATTERN 1\n", 4},
        {"NUMBEROFROWS 1\n", 3},
        {"ENABLE_USER_DESIGNED_PATTERN 1\nUSER_DESIGN_PATTERN \"none\"\n", 4},
        {"ENABLE_USER_DESIGNED_PATTERN 1\nUSER_DESIGN_PATTERN \"missing.dat\"\n", 4},
    };
    for (const auto& c : cases) {
        fresh_state();
        EXPECT_EQ(read(c.par), c.code) << c.par;
    }
    // This reads the state left by the last case of the table, so the missing.dat case has to stay
    // last.
    EXPECT_EQ(PARAMS.parameter_detail,
              "Cannot find " + (folder.dir() / "missing.dat").string() + " (USER_DESIGN_PATTERN).");
    EXPECT_EQ(parameter_message(1), "The size of Exchanger should be less than or equal to 130!");
    EXPECT_EQ(parameter_message(7), "The user specified outlets are not satisfied design constrains!");
    EXPECT_EQ(parameter_message(0), "");
}

// A value the run cannot be made with stops it with a message naming the key (and its line,
// or "(the default)"); nothing is read as 0 or clamped silently.
TEST_F(Params, UnusableValuesAreNamed) {
    // The parameter text is a std::string because one case contains NUL characters; a const char*
    // would end at the first of them.
    struct Case {
        std::string par;
        int code;
        const char* message;
    };
    // The message quotes the value as the file spells it (1e12, not the converted number) and
    // names the line of the key at fault. The limits follow from the default coil: 48 tubes in 3
    // rows are 16 per row, so MIN_INLETS 17 fails, and a tube has 47 others, so MAX_FED 48 fails.
    // A key's own limit is reported before the int range: POPULATIONSIZE 1e308 gets the population
    // message, RANDOM_SEED 1e308 the range message. 4294967297 is 2^32 + 1 and would become 1 if
    // it were cut to 32 bits.
    const Case cases[] = {
        {"NUMBEROFTUBES -5\n", 8, "orvik.par, line 1: NUMBEROFTUBES -5: a coil has at least 1 tube."},
        {"NUMBEROFTUBES 0\n", 8, "orvik.par, line 1: NUMBEROFTUBES 0: a coil has at least 1 tube."},
        {"NUMBEROFTUBES abc\n", 8, "orvik.par, line 1: NUMBEROFTUBES abc is not a number"},
        {"NUMBEROFTUBES 36x\n", 8, "orvik.par, line 1: NUMBEROFTUBES 36x is not a number"},
        {"TRACE 1\nTRACE\n", 8, "orvik.par, line 2: TRACE has no value"},
        {"MAX_DIST nan\n", 8, "orvik.par, line 1: MAX_DIST nan is not a number"},
        {"MAX_DIST inf\n", 8, "orvik.par, line 1: MAX_DIST inf is not a number"},
        {"NUMBEROFTUBES 36\nNUMBEROFROWS 0\n", 8, "orvik.par, line 2: NUMBEROFROWS 0: a coil has at least 1 row."},
        {"NUMBEROFTUBES 37\nNUMBEROFROWS 3\n", 8,
         "orvik.par, line 1: NUMBEROFTUBES 37 is not a multiple of NUMBEROFROWS 3: every row of the coil holds the same "
         "number of tubes."},
        {"NUMBEROFTUBES 200\n", 1, "orvik.par, line 1: NUMBEROFTUBES 200"},
        {"NUMBEROFROWS 1\n", 3, "orvik.par, line 1: NUMBEROFROWS 1"},
        {"POPULATIONSIZE -3\n", 8, "orvik.par, line 1: POPULATIONSIZE -3: a population holds at least 1 design."},
        {"POPULATIONSIZE 0\n", 8, "orvik.par, line 1: POPULATIONSIZE 0: a population holds at least 1 design."},
        {"POPULATIONSIZE 1e12\n", 8,
         "orvik.par, line 1: POPULATIONSIZE 1e12: more than 100000 designs per generation."},
        {"MAX_INLETS 49\n", 8, "orvik.par, line 1: MAX_INLETS 49: more circuits than the coil's 48 tubes."},
        {"MAX_FED 48\n", 8, "orvik.par, line 1: MAX_FED 48: more than the coil's other 47 tubes."},
        {"NUMGENS -1\n", 8, "orvik.par, line 1: NUMGENS -1: the number of generations cannot be negative."},
        {"GA_PROBE -1\n", 8, "orvik.par, line 1: GA_PROBE -1: a count of generations cannot be negative."},
        {"ORVIKPERSIST 0\n", 8, "orvik.par, line 1: ORVIKPERSIST 0: at least 1 operator is drawn per design."},
        {"MIN_INLETS 5\nMAX_INLETS 2\n", 8, "orvik.par, line 2: MAX_INLETS 2 is below MIN_INLETS 5."},
        {"MIN_INLETS 4\n", 8, "orvik.par: MAX_INLETS 3 (the default) is below MIN_INLETS 4."},
        {"MIN_INLETS 0\n", 8, "orvik.par, line 1: MIN_INLETS 0: a design has at least 1 circuit."},
        {"MIN_INLETS 17\nMAX_INLETS 20\n", 8,
         "orvik.par, line 1: MIN_INLETS 17: more circuits than the 16 tubes of a row."},
        {"MAX_FED 0\n", 8, "orvik.par, line 1: MAX_FED 0: a tube feeds at least 1 tube."},
        {"MAX_DIST 0\n", 8, "orvik.par, line 1: MAX_DIST 0: a link must be allowed some length."},
        {"DUAL_MODE 1\nDUAL_MODE_CONDENSER_W 1.5\n", 8,
         "orvik.par, line 2: DUAL_MODE_CONDENSER_W 1.5: the condenser's weight lies between 0 and 1."},
        {"ENABLE_USER_DESIGNED_IN_OUT 1\nUSER_DESIGNED_INLETS \"1 48\"\nUSER_DESIGNED_OUTLETS \"2\"\n", 8,
         "USER_DESIGNED_INLETS: tube 48 is not a tube of the coil (0 to 47)."},
        // A count with a fraction, a key in another case, an unknown key, a byte-order mark,
        // a text key without its value: none is read as something else or skipped.
        {"NUMBEROFTUBES 36.5\n", 8, "orvik.par, line 1: NUMBEROFTUBES 36.5 is not a whole number"},
        {"POPULATIONSIZE 1.9\n", 8, "orvik.par, line 1: POPULATIONSIZE 1.9 is not a whole number"},
        {"TRACE -0.5\n", 8, "orvik.par, line 1: TRACE -0.5 is not a whole number"},
        {"TRACE 1\nnumgens 2\n", 8, "orvik.par, line 2: unknown key numgens (keys are written in capitals: NUMGENS)"},
        {"NUMGEN 2\n", 8, "orvik.par, line 1: unknown key NUMGEN"},
        {"\x7f\x45LF\x02\x01\n", 8, "orvik.par, line 1: unknown key \x7f\x45LF\x02\x01"},
        {"\xEF\xBB\xBFNUMGENS 2\n", 8,
         "orvik.par, line 1: the file starts with a byte-order mark; save it as plain text"},
        {"DT3_FILE\n", 8, "orvik.par, line 1: DT3_FILE has no value"},
        {"USER_DESIGNED_INLETS 3 17\n", 8,
         "orvik.par, line 1: USER_DESIGNED_INLETS 3: the list of tubes goes between double quotes"},
        {"USER_DESIGN_PATTERN my.dat\n", 8,
         "orvik.par, line 1: USER_DESIGN_PATTERN my.dat: the file name goes between double quotes"},
        {"USER_DESIGN_PATTERN \nUSER_DESIGNED_OUTLETS \" \"\n", 0, ""},  // as the front end writes them empty
        {"CHILD_TIME_LIMIT 0\n", 8,
         "orvik.par, line 1: CHILD_TIME_LIMIT 0: a time limit is more than 0 and at most 8640000 seconds"},
        // Numbers at the edges: past its clock, past an int, a decimal comma, seventy digits.
        {"CHILD_TIME_LIMIT 1e10\n", 8,
         "orvik.par, line 1: CHILD_TIME_LIMIT 1e10: a time limit is more than 0 and at most 8640000 seconds"},
        {"CHILD_TIME_LIMIT 8640000\n", 0, ""},
        {"RANDOM_SEED 4294967297\n", 8,
         "orvik.par, line 1: RANDOM_SEED 4294967297 is outside -2147483648 to 2147483647"},
        {"TRACE 0\nRANDOM_SEED 1e308\n", 8,
         "orvik.par, line 2: RANDOM_SEED 1e308 is outside -2147483648 to 2147483647"},
        {"RANDOM_SEED 12,5\n", 8, "orvik.par, line 1: RANDOM_SEED 12,5 is not a number"},
        {"NUMBEROFTUBES 36,5\n", 8, "orvik.par, line 1: NUMBEROFTUBES 36,5 is not a number"},
        {"RANDOM_SEED 0x10\n", 8, "orvik.par, line 1: RANDOM_SEED 0x10 is not a number"},
        {"TRACE 1\n" + std::string(recio::kLongestRecord + 1, '\0') + "\n", 8,
         "orvik.par, line 2: a line longer than 1048576 characters"},
        {"POPULATIONSIZE 1e308\n", 8,
         "orvik.par, line 1: POPULATIONSIZE 1e308: more than 100000 designs per generation."},
        {"NUMBEROFTUBES 3333333333333333333333333333333333333333333333333333333333333333333333\n", 1,
         "orvik.par, line 1: NUMBEROFTUBES 3333333333333333333333333333333333333333333333333333333333333333333333"},
        // Still valid: no generation at all.
        {"NUMGENS 0\n", 0, ""},
    };
    for (const auto& c : cases) {
        fresh_state();
        EXPECT_EQ(read(c.par), c.code) << c.par;
        EXPECT_EQ(PARAMS.parameter_detail, c.message) << c.par;
    }
    EXPECT_EQ(parameter_message(8), PARAMS.parameter_detail);

    // An empty file is a lost file; a missing one or a folder in its place says so.
    for (const char* empty : {"", "\n  \r\n"}) {
        fresh_state();
        // What counts is whether a key was found, not the size of the file: blank lines alone give
        // the same answer as zero bytes.
        EXPECT_EQ(read(empty), 8);
        EXPECT_EQ(PARAMS.parameter_detail,
                  "orvik.par (" + (folder.dir() / "orvik.par").string() + ") holds no parameter.");
    }
    fresh_state();
    std::filesystem::remove(folder.dir() / "orvik.par");
    // read() would write the file again, so read_parameters is called directly here and for the
    // folder below.
    EXPECT_EQ(read_parameters(), 8);
    EXPECT_EQ(PARAMS.parameter_detail, "Cannot find orvik.par in " + std::filesystem::current_path().string() + "!");
    fresh_state();
    // This can succeed only because the file of the same name was removed above.
    std::filesystem::create_directory(folder.dir() / "orvik.par");
    EXPECT_EQ(read_parameters(), 8);
    EXPECT_EQ(PARAMS.parameter_detail,
              "Cannot read " + (folder.dir() / "orvik.par").string() + ": it is a folder, not a file.");
    std::filesystem::remove(folder.dir() / "orvik.par");
}

// The coil templates are checked at start: a coil file made from them would hold other records
// than they show, and the simulator would name that file, not the template.
TEST_F(Params, TemplatesOfAnotherShapeAreRefused) {
    std::string crlf;
    for (const char c : kCoilHead) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string cr = kCoilTail;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    // The messages give the full path. No orvik.par is read in this test, so the two names are the
    // ones fresh_state leaves in DT1_FILE and DT3_FILE.
    const std::string head = (folder.dir() / "tubeset.dt1").string(), tail = (folder.dir() / "tubeset.dt3").string();
    struct Case {
        std::string dt1, dt3;
        std::string message;
    };
    // An empty message means that both templates are accepted: CR LF line ends and a Ctrl-Z after
    // the last line do no harm. The over-long line also makes the head 6 lines long, but the line
    // length is reported first. The size limit of the head is 5 * (1048576 + 2) = 5242890
    // characters, and the last case has one more. NUL bytes are added through std::string(1,
    // '\0'), since a literal "\0" would append nothing.
    const Case cases[] = {
        {kCoilHead, kCoilTail, ""},
        {crlf + "\x1a", kCoilTail + "\x1a after the mark", ""},
        {kCoilHead.substr(0, kCoilHead.size() - 1), kCoilTail,
         "The coil head template " + head +
             " (DT1_FILE), line 5: the last line has no line end, so it would not be copied into the coil file; end "
             "it with one."},
        {kCoilHead, kCoilTail.substr(0, kCoilTail.size() - 1),
         "The coil tail template " + tail +
             " (DT3_FILE), line 10: the last line has no line end, so it would not be copied into the coil file; "
             "end it with one."},
        {"", kCoilTail,
         "The coil head template " + head +
             " (DT1_FILE) is empty, where a coil head holds the coil file's lines 1 to 5 (5 lines)."},
        {kCoilHead + "4,4,4,0,0\n", kCoilTail,
         "The coil head template " + head +
             " (DT1_FILE) holds 6 lines, where a coil head holds the coil file's lines 1 to 5 (5 lines)."},
        {kCoilHead, kCoilTail.substr(kCoilTail.find('\n') + 1),
         "The coil tail template " + tail +
             " (DT3_FILE) holds 9 lines, where a coil tail holds the coil file's lines 20 to 29 (10 lines)."},
        {kCoilHead, cr,
         "The coil tail template " + tail +
             " (DT3_FILE), line 1: a lone CR ends it (a classic Mac line end); save the file with LF or CR LF line "
             "ends."},
        {kCoilHead, kCoilTail.substr(0, 1) + std::string(1, '\0') + kCoilTail.substr(1),
         "The coil tail template " + tail + " (DT3_FILE), line 1: a NUL byte (this is not a text file)."},
        {std::string(recio::kLongestRecord + 1, ' ') + "\n" + kCoilHead, kCoilTail,
         "The coil head template " + head + " (DT1_FILE), line 1: longer than 1048576 characters."},
        {std::string(5 * (recio::kLongestRecord + 2) + 1, '\0'), kCoilTail,
         "The coil head template " + head +
             " (DT1_FILE) holds more than 5242890 characters, where a coil head holds the coil file's lines 1 to 5 (5 "
             "lines)."},
    };
    // Both files are written anew for each case, so a damaged template does not stay behind for
    // the next one. The state needs no reset, because the cases differ in nothing but these files.
    for (const Case& c : cases) {
        folder.write("tubeset.dt1", c.dt1);
        folder.write("tubeset.dt3", c.dt3);
        EXPECT_EQ(missing_template(), c.message);
    }
}

// With both switches on, the pattern design wins and the plain hairpin switch is cleared during
// reading, so later code finds one of the two set.
TEST_F(Params, HairpinSwitchesAreResolved) {
    read("ENABLE_HAIRPIN_DESIGN 1\nENABLE_HAIRPIN_PATTERN_DESIGN 1\n");
    EXPECT_EQ(PARAMS.ENABLE_HAIRPIN_DESIGN, 0);
    EXPECT_EQ(PARAMS.ENABLE_HAIRPIN_PATTERN_DESIGN, 1);
}

// 11 and 12 at the start of the line select the condenser; 1, 3 and 05 do not, so two digits alone
// are not enough. In the last case DUAL_MODE 1 sets condenser_mode although the file says 1, which
// gives 0 without it.
TEST_F(Params, ModeFromTheOperatingConditionsFile) {
    struct Case {
        const char* first_line;
        int dual;
        int condenser;
    };
    const Case cases[] = {
        {"11\r\n", 0, 1}, {"12 condenser\n", 0, 1}, {"1\r\n", 0, 0}, {"1", 0, 0},
        {"3,\n", 0, 0},   {"05\n", 0, 0},           {"x1\n", 0, 0},  {"1\n", 1, 1},
    };
    for (const auto& c : cases) {
        fresh_state();
        folder.write("COILS/frimo.opc", c.first_line);
        // TRACE 0 stands in for a file that says nothing about the mode, since an empty one would
        // be refused.
        read(c.dual ? "DUAL_MODE 1\n" : "TRACE 0\n");
        EXPECT_EQ(PARAMS.condenser_mode, c.condenser) << c.first_line;
    }
    fresh_state();
    // Without the operating conditions file the mode falls back to 0.
    std::filesystem::remove(folder.dir() / "COILS/frimo.opc");
    read("TRACE 0\n");
    EXPECT_EQ(PARAMS.condenser_mode, 0);
}

TEST_F(Params, UserDesignatedLists) {
    // Commas, blanks or both separate the numbers, and -1 follows the last one. A list of blanks
    // is read as an empty list.
    EXPECT_EQ(read("USER_DESIGNED_INLETS \"3, 17,40\"\nUSER_DESIGNED_OUTLETS \" \"\n"), 0);
    EXPECT_EQ(PARAMS.USER_DESIGNED_INLETS[0], 3);
    EXPECT_EQ(PARAMS.USER_DESIGNED_INLETS[1], 17);
    EXPECT_EQ(PARAMS.USER_DESIGNED_INLETS[2], 40);
    EXPECT_EQ(PARAMS.USER_DESIGNED_INLETS[3], -1);
    EXPECT_EQ(PARAMS.USER_DESIGNED_OUTLETS[0], -1);

    // Three inlets lower MAX_INLETS from 5 to 3; the working copies and counts are set.
    fresh_state();
    EXPECT_EQ(read("ENABLE_USER_DESIGNED_IN_OUT 1\nMAX_INLETS 5\nUSER_DESIGNED_INLETS \"3, 17,40\"\n"
                   "USER_DESIGNED_OUTLETS \"1 2 5 6\"\n"),
              0);
    EXPECT_EQ(PARAMS.MAX_INLETS, 3);
    // The counts leave out the closing -1: three inlets give 3, four outlets give 4.
    EXPECT_EQ(PARAMS.user_inlet_count, 3);
    EXPECT_EQ(PARAMS.user_outlet_count, 4);
    EXPECT_EQ(PARAMS.work_inlets[1], 17);

    // A list longer than the grid can hold keeps its first 130 numbers.
    fresh_state();
    std::string many = "USER_DESIGNED_INLETS \"";
    for (int k = 0; k < 400; ++k) many += std::to_string(k) + ",";
    // Each number equals its index, so entry 129 holding 129 shows that the last place was filled
    // and nothing shifted. The numbers from 48 on are no tubes of this coil, but the file is still
    // accepted, because ENABLE_USER_DESIGNED_IN_OUT is not set; with it, tube 48 is refused with
    // code 8.
    EXPECT_EQ(read(many + "\"\n"), 0);
    EXPECT_EQ(PARAMS.USER_DESIGNED_INLETS[129], 129);

    struct Case {
        const char* par;
        int code;
    };
    // Leaving out either list gives 6. Tube 40 as the sole inlet gives 6 too, although it passed
    // above together with 3 and 17. The last two cases have 48 / 4 = 12 tubes per row, numbered
    // row by row from 0: outlet 30 lies in the third row (24 to 35) and gives 7, outlet 40 lies in
    // the last row (36 to 47) and is accepted.
    const Case cases[] = {
        {"ENABLE_USER_DESIGNED_IN_OUT 1\nUSER_DESIGNED_OUTLETS \"1\"\n", 6},
        {"ENABLE_USER_DESIGNED_IN_OUT 1\nUSER_DESIGNED_INLETS \"1\"\n", 6},
        {"ENABLE_USER_DESIGNED_IN_OUT 1\nUSER_DESIGNED_INLETS \"40\"\nUSER_DESIGNED_OUTLETS \"1\"\n", 6},
        {"ENABLE_USER_DESIGNED_IN_OUT 1\nNUMBEROFROWS 4\nDUAL_MODE 1\nUSER_DESIGNED_INLETS \"2\"\nUSER_DESIGNED_OUTLETS \"30\"\n",
         7},
        {"ENABLE_USER_DESIGNED_IN_OUT 1\nNUMBEROFROWS 4\nDUAL_MODE 1\nUSER_DESIGNED_INLETS \"2\"\nUSER_DESIGNED_OUTLETS \"40\"\n",
         0},
    };
    for (const auto& c : cases) {
        fresh_state();
        EXPECT_EQ(read(c.par), c.code) << c.par;
    }
}

TEST_F(Params, UserPatternMustBeAHairpinDesign) {
    // 6 head lines, then the circuitry block: value = pred + 1, 0 for a root, 999 no link.
    auto pattern = [](const std::vector<int>& values) {
        // The sixth line gives the tubes of each row, here 4 + 4 = 8, and must agree with
        // NUMBEROFTUBES.
        std::string s = "1\n2\n3\n4\n5\n4,4,0,0,0\n";
        // 13 lines of 10 values make 130 places, the largest coil allowed. Places beyond the given
        // values are filled with 999.
        for (int line = 0; line < 13; ++line) {
            for (int j = 0; j < 10; ++j) {
                const int k = line * 10 + j;
                s += std::to_string(k < static_cast<int>(values.size()) ? values[k] : 999) + (j < 9 ? "," : "\n");
            }
        }
        return s;
    };
    // The file name contains a blank on purpose: the closing quote ends it, not the blank.
    const std::string par =
        "NUMBEROFTUBES 8\nNUMBEROFROWS 2\nENABLE_USER_DESIGNED_PATTERN 1\n"
        "USER_DESIGN_PATTERN \"pattern file.dat\"\n";
    // Pairs (0,1), (2,3), (4,5), (6,7) along the rows of a 2 x 4 grid.
    folder.write("pattern file.dat", pattern({0, 1, 0, 3, 0, 5, 0, 7}));
    // Tube 3 has the value 3, so its predecessor is tube 2 and the two form the pair {2, 3}. Tubes
    // with the value 0 are the first tubes of their pairs.
    EXPECT_EQ(read(par), 0);
    ASSERT_EQ(PARAMS.pattern_pairs.size(), 4u);
    EXPECT_EQ(PARAMS.pattern_pairs[1], (std::array<int, 2>{2, 3}));
    // The second tubes are also kept in a list of their own, in the order of the pairs: the fourth
    // pair is (6, 7), so entry 3 is 7.
    EXPECT_EQ(PARAMS.pattern_second_tubes[3], 7);
    // A pair two columns apart.
    fresh_state();
    folder.write("pattern file.dat", pattern({0, 0, 1, 0, 0, 5, 0, 7}));
    // Tube 2 has the value 1 and so follows tube 0, two columns away in the same row. Tubes 1 and
    // 3 are left without a partner.
    EXPECT_EQ(read(par), 5);
    // Crossing diagonals (0,5) and (1,4).
    fresh_state();
    folder.write("pattern file.dat", pattern({0, 0, 0, 3, 2, 1, 0, 7}));
    // Values 2 and 1 at tubes 4 and 5 link 1 to 4 and 0 to 5, between columns 0 and 1 of the two
    // rows. All eight tubes are paired here and no pair spans more than one column, unlike the
    // case before; the two links cross.
    EXPECT_EQ(read(par), 5);
    // The pattern of a coil of 12 tubes does not fit these 8.
    fresh_state();
    std::string other = pattern({0, 1, 0, 3, 0, 5, 0, 7});
    // Only the sixth line changes, to 6 + 6 = 12 tubes; the circuitry block still fits 8. The
    // mismatch must be reported as 8, with the offending line quoted, and not as the hairpin
    // complaint 5.
    other.replace(other.find("4,4,0,0,0"), 9, "6,6,0,0,0");
    folder.write("pattern file.dat", other);
    EXPECT_EQ(read(par), 8);
    EXPECT_NE(PARAMS.parameter_detail.find("is a coil of 12 tubes (line 6: 6,6,0,0,0), but NUMBEROFTUBES is 8."),
              std::string::npos)
        << PARAMS.parameter_detail;
}

// These are the numbers rand() of the Microsoft C runtime gives after srand(1). Runs with a fixed
// seed depend on this sequence, so a change of the generator would change their designs.
TEST(RandomSource, SeedOneGivesTheKnownSequence) {
    orvik_test::fresh_state();
    ORVIK.random.seed(1);
    EXPECT_EQ(ORVIK.random.next(), 41);
    EXPECT_EQ(ORVIK.random.next(), 18467);
    EXPECT_EQ(ORVIK.random.next(), 6334);
    PARAMS.RANDOM_SEED = 1;
    seed_random();
    // Seeding again starts the sequence from the beginning, so the first draw is 41 once more, and
    // a bound of 100 leaves it as it is.
    EXPECT_EQ(random_below(100), 41);
    const long before = ORVIK.random.draws();
    // A bound of 0 returns 0 without using up a draw. The draws that follow keep their places in
    // the sequence, and callers may pass the size of an empty list.
    EXPECT_EQ(random_below(0), 0);
    EXPECT_EQ(ORVIK.random.draws(), before);
    // A seed of 0 asks for one to be chosen. It is written back to RANDOM_SEED, where it can be
    // read afterwards to repeat the run.
    PARAMS.RANDOM_SEED = 0;
    seed_random();
    EXPECT_NE(PARAMS.RANDOM_SEED, 0);
}

}  // namespace
