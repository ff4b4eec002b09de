// The run loop's learning generations, hairpin runs and user-designated ends, through a
// stand-in simulator and a stand-in learner; and short runs of the real programs.
#include <algorithm>
#include <fstream>
#include <regex>
#include <sys/stat.h>

#include <platform.h>

#include "circuitry/fixture.h"

#include <evaluation.h>
#include <orvik_run.h>

namespace {

using namespace orvik_test;
namespace fs = std::filesystem;

const char* kFakeSimulator =
    "#!/bin/sh\n"
    "[ -f HX/frimo.dat ] || exit 1\n"
    "sum=$(sed -n '3,15p' HX/frimo.dat | cksum | cut -d' ' -f1)\n"
    "printf '%d.%04dE+00\\n' $((sum % 9 + 1)) $((sum % 10000)) > capa.txt\n";

// Prints one rule for Pos, in the learner's pretty form, and counts its runs.
const char* kFakeLearner =
    "#!/bin/sh\n"
    "cat > /dev/null\n"
    "echo run >> lum-runs.txt\n"
    "printf '  Class is Pos if:\\n RuleNo  Rule\\n    1   [no_inlets=2..3] & [no_outlets=2..4]   (t:3, u:3, q:1)\\n\\n'\n";

// Builds a 48-tube design of three chains of 16. Each entry names the tube that feeds that
// position, counted from 1, so entry 17 (from 0) is "17" and feeds the eighteenth tube from the
// seventeenth. Entries 0, 16 and 32 are "I", an inlet. The copy count is left out: callers add
// ":1\n" or another count.
std::string seed_line() {
    std::string l;
    for (int t = 0; t < 48; ++t) l += (t % 16 == 0 ? std::string("I") : std::to_string(t)) + " ";
    return l;
}

class OrvikModes : public ::testing::Test {
protected:
    // The "keep" files exist only to bring their folders into being. A test that needs another
    // learner passes its script; the simulator is the same for all callers.
    void lay_out(const std::string& par, const std::string& seeds, const char* learner = kFakeLearner) {
        folder.write("orvik.par", par);
        folder.write("tubeset.dt1", kCoilHead);
        folder.write("tubeset.dt3", kCoilTail);
        folder.write("SEEDS.TXT", seeds);
        folder.write("COILS/FRIMO/HX/keep", "");
        folder.write("COILS/Frimo.opc", "1 \n");
        folder.write("ORVIKR/keep", "");
        // Programs go under prog, the folder handed to orvik_run, while the simulator's own files
        // are in COILS/FRIMO beside it. Both scripts need the execute bit set below before a run
        // can start them.
        folder.write("prog/COILS/FRIMO/IFRIMO", kFakeSimulator);
        folder.write("prog/lum", learner);
        ::chmod((folder.dir() / "prog/COILS/FRIMO/IFRIMO").c_str(), 0755);
        ::chmod((folder.dir() / "prog/lum").c_str(), 0755);
    }
    int run() { return orvik::orvik_run((folder.dir() / "prog").string()); }
    ScratchFolder folder;
};

// Advances one character after each match, so overlapping matches count too: "aa" is found twice
// in "aaa".
int count_of(const std::string& s, const std::string& what) {
    int k = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++k;
    return k;
}

// Needs at least two learner runs within its four generations, because the first has no earlier
// rules to be given and only a later input can show them carried over.
TEST_F(OrvikModes, LearningGenerationsFeedTheRulesBack) {
    lay_out("POPULATIONSIZE 6\nNUMGENS 4\nTRACE 1\nRANDOM_SEED 3\nP_PROBE 0\nL_PROBE 5\nMIN_INLETS 2\n",
            seed_line() + ":1\n");
    ASSERT_EQ(run(), 0);
    const std::string trace = folder.read("orviktrace.log");
    EXPECT_EQ(count_of(trace, "/* SWITCHING TO LEARNING MODE */"), 1) << trace;
    // The learner's numbered line is split in the trace: the number moves to a "Rule 1" heading
    // and the rule text follows on its own line.
    EXPECT_NE(trace.find("Learned rules:\n\nRule 1\n[no_inlets=2..3] & [no_outlets=2..4]   (t:3, u:3, q:1)\n"),
              std::string::npos);
    EXPECT_NE(trace.find("Ruleset-generated designs:"), std::string::npos);
    EXPECT_NE(trace.find("(the best so far from Generation "), std::string::npos);
    EXPECT_NE(trace.find("Training data partition (fitness-based method, 25% vs. 25%)\nPositive cases:"),
              std::string::npos);
    EXPECT_GE(count_of(folder.read("lum-runs.txt"), "run"), 2);
    // From the second learner run on, the input carries the rules of the one before.
    const std::string in = folder.read("orviklum.in");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(in.rfind("ParametersTable\n", 0), 0u);
    EXPECT_NE(in.find("Pos-LearnedRuleset\n RuleNo  Rule\n    1   [no_inlets=2..3]"), std::string::npos);
    // Carried-over members are not evaluated again.
    const std::string progress = folder.read("progress.txt");
    EXPECT_LT(count_of(progress, "Generation 4, Member"), 6);
}

// A learner that prints rules on its first run only: the second learning generation must not
// build from the first run's output, and the run switches back to probing in that generation.
TEST_F(OrvikModes, ALearnerThatPrintsNothingSwitchesBackToProbing) {
    // The script tests for lum-runs.txt before appending to it, so the file's absence marks the
    // first run. With the two steps swapped, no run would print rules.
    lay_out("POPULATIONSIZE 5\nNUMGENS 3\nTRACE 1\nRANDOM_SEED 3\nP_PROBE 0\nL_PROBE 5\nMIN_INLETS 2\n",
            seed_line() + ":1\n",
            "#!/bin/sh\ncat > /dev/null\n"
            "[ -f lum-runs.txt ] || printf '  Class is Pos if:\\n RuleNo  Rule\\n"
            "    1   [no_inlets=2..3] & [no_outlets=2..4]   (t:3, u:3, q:1)\\n\\n'\n"
            "echo run >> lum-runs.txt\n");
    ASSERT_EQ(run(), 0);
    const std::string trace = folder.read("orviktrace.log");
    EXPECT_EQ(count_of(folder.read("lum-runs.txt"), "run"), 2);
    EXPECT_EQ(count_of(trace, "/* SWITCHING TO LEARNING MODE */"), 1) << trace;
    // A second heading here would mean that rules from the first run's output had been used again.
    EXPECT_EQ(count_of(trace, "Ruleset-generated designs:"), 1);
    EXPECT_NE(folder.read("orviklum.in").find("Pos-LearnedRuleset"), std::string::npos);
    const auto back = trace.find("/* SWITCHING TO PROBING MODE */");
    ASSERT_NE(back, std::string::npos);
    // A missing generation heading fails this check too, since npos is larger than any position
    // found.
    EXPECT_GT(back, trace.find("\nGeneration 3:\n"));
    // Losing the rules must not cut the generation short: its last member is still evaluated.
    EXPECT_NE(folder.read("progress.txt").find("Generation 3, Member 5\n"), std::string::npos);
}

TEST_F(OrvikModes, SeedsFillTheFirstMembersOnly) {
    std::string seeds;
    // The copy counts add up to 1 + 3 + 5 × 1 = 9, more than the population of 5, so the surplus
    // has to be dropped and no random design is needed.
    for (int k = 0; k < 7; ++k) seeds += seed_line() + (k == 1 ? ":3\n" : ":1\n");
    lay_out("POPULATIONSIZE 5\nNUMGENS 0\nTRACE 1\nRANDOM_SEED 3\n", seeds);
    ASSERT_EQ(run(), 0);
    const std::string trace = folder.read("orviktrace.log");
    EXPECT_EQ(trace.find("Generated Initial Population Design Specifications"), std::string::npos);
    EXPECT_EQ(count_of(folder.read("progress.txt"), "Initial Population, Member"), 5);
    // A count of 0 still gives the line's member its design.
    lay_out("POPULATIONSIZE 2\nNUMGENS 0\nTRACE 1\nRANDOM_SEED 3\n", seed_line() + ":0\n" + seed_line() + ":1\n");
    ASSERT_EQ(run(), 0);
    const std::string t2 = folder.read("orviktrace.log");
    EXPECT_NE(t2.find("Design 0.1:\nI 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 I"), std::string::npos);
    EXPECT_NE(t2.find("Design 0.2:\nI 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 I"), std::string::npos);
}

TEST_F(OrvikModes, HairpinRunListsTheRealTubes) {
    lay_out("POPULATIONSIZE 4\nNUMGENS 2\nTRACE 1\nRANDOM_SEED 3\nENABLE_HAIRPIN_PATTERN_DESIGN 1\nMIN_INLETS 2\n",
            seed_line() + ":1\n");
    ASSERT_EQ(run(), 0);
    const std::string trace = folder.read("orviktrace.log");
    EXPECT_NE(trace.find("Evaporator Size: 16 x 3\n"), std::string::npos);
    const auto at = trace.find("\nImprovement: ");
    ASSERT_NE(at, std::string::npos);
    // The first listing after the improvement line: 48 tube values and 82 "999".
    const std::string listing = trace.substr(trace.find("\n\n\n", at) + 3, 13 * 40);
    std::vector<std::string> values;
    std::string v;
    for (char c : listing) {
        if (c == ',' || c == '\n') {
            values.push_back(v);
            v.clear();
            if (values.size() == 130) break;
        } else {
            v += c;
        }
    }
    ASSERT_EQ(values.size(), 130u);
    // 13 rows of 10 slots less 48 tubes leaves 82 fillers.
    EXPECT_EQ(std::count(values.begin(), values.end(), "999"), 82);
    // Every pair of the best design is a hairpin.
    const std::string best = folder.read("ORVIKR/best1.dat");
    ASSERT_FALSE(best.empty());
    std::vector<int> pred;
    std::regex num("[0-9]+");
    // The 13 skipped characters are the row-size line with its newline, whose numbers would
    // otherwise be read as feeders.
    const std::string block = best.substr(best.find("16,16,16,0,0\n") + 13);
    // Stops at one number per tube, so the filler slots are not read. Subtracting 1 turns the
    // file's count from 1 into an index from 0, and a 0 becomes -1, a tube without a feeder.
    for (auto it = std::sregex_iterator(block.begin(), block.end(), num); pred.size() < 48; ++it)
        pred.push_back(std::stoi(it->str()) - 1);
    // Pair p holds tubes 2p and 2p + 1, and either may feed the other. For p = 3, tube 7 feeds
    // tube 6 or tube 6 feeds tube 7.
    for (int p = 0; p < 24; ++p) EXPECT_TRUE(pred[2 * p] == 2 * p + 1 || pred[2 * p + 1] == 2 * p) << p;
}

// Tubes 2 and 3 form pair 1 (2 / 2 and 3 / 2 are both 1). A hairpin makes one of them feed the
// other, so they cannot both be inlets, and the run must end with status 1.
TEST_F(OrvikModes, DesignatedInletsInOnePairStopTheRun) {
    lay_out(
        "POPULATIONSIZE 4\nNUMGENS 1\nTRACE 0\nENABLE_HAIRPIN_PATTERN_DESIGN 1\nENABLE_USER_DESIGNED_IN_OUT 1\n"
        "USER_DESIGNED_INLETS \"3 2\"\nUSER_DESIGNED_OUTLETS \"20 30\"\n",
        seed_line() + ":1\n");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run(), 1);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(
        said.find("ERROR: Inlets are so close. They should be chosen conforming the hairpin connection rules\n2 \n"),
        std::string::npos);
}

// Designated tubes are numbered from 0, so these are the first and last tubes of the seed's three
// chains.
TEST_F(OrvikModes, DesignatedEndsAreImposedOnTheCoilFiles) {
    lay_out(
        "POPULATIONSIZE 4\nNUMGENS 2\nTRACE 1\nRANDOM_SEED 5\nMIN_INLETS 3\nENABLE_USER_DESIGNED_IN_OUT 1\n"
        "USER_DESIGNED_INLETS \"0 16 32\"\nUSER_DESIGNED_OUTLETS \"15 31 47\"\n",
        seed_line() + ":1\n");
    ASSERT_EQ(run(), 0);
    const std::string best = folder.read("ORVIKR/best1.dat");
    ASSERT_FALSE(best.empty());
    std::vector<int> pred;
    std::regex num("[0-9]+");
    const std::string block = best.substr(best.find("16,16,16,0,0\n") + 13);
    for (auto it = std::sregex_iterator(block.begin(), block.end(), num); pred.size() < 48; ++it)
        pred.push_back(std::stoi(it->str()) - 1);
    // Roots are tubes without a feeder. fed[t] counts the tubes that t feeds: 0 marks an outlet,
    // and more than 1 a split.
    std::vector<int> roots, fed(48, 0);
    for (int t = 0; t < 48; ++t) {
        if (pred[t] < 0)
            roots.push_back(t);
        else
            ++fed[pred[t]];
    }
    for (int r : roots) EXPECT_TRUE(r == 0 || r == 16 || r == 32) << r;
    for (int t = 0; t < 48; ++t) {
        if (fed[t] == 0) {
            EXPECT_TRUE(t == 15 || t == 31 || t == 47) << t;
        }
    }
}

#ifdef NDEBUG
// The real quiet simulator and learner on the example coil: a short run with learning
// generations ends above its first population's seed design, and the best design file gives
// that capacity when the simulator runs it.
TEST_F(OrvikModes, ExampleWithTheRealPrograms) {
    const fs::path ex = fs::path(KORVEX_DATA_DIR) / "examples";
    for (const char* f : {"orvik.par", "SEEDS.TXT", "tubeset.dt1", "tubeset.dt3"})
        fs::copy_file(ex / "orvik" / f, folder.dir() / f);
    {
        // Appending keeps the example's own settings and puts the short-run keys after them. The
        // enclosing block closes the stream, so the text is on disk before the run reads it.
        std::ofstream par(folder.dir() / "orvik.par", std::ios::app);
        par << "POPULATIONSIZE 5\nNUMGENS 2\nP_PROBE 0\nL_PROBE 3\n";
    }
    const fs::path sim = folder.dir() / "COILS/FRIMO";
    for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) fs::create_directories(sim / sub);
    for (const auto& f : fs::directory_iterator(fs::path(KORVEX_DATA_DIR) / "fluids"))
        if (f.is_regular_file()) fs::copy_file(f.path(), sim / "fluids" / f.path().filename());
    // The table file is the table's name on a line of its own, followed by the table's bytes
    // unchanged, hence the binary read.
    folder.write(
        "COILS/FRIMO/Table/Table.evp", "R134A.ev\n" + [&] {
            std::ifstream t(fs::path(KORVEX_DATA_DIR) / "table/R134A.ev", std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(t), {});
        }());
    folder.write("COILS/FRIMO/Table/usetable.txt", " 1\n");
    for (const char* f : {"FRIMO.OPC", "evset.txt"}) fs::copy_file(ex / f, sim / "HX" / f);
    fs::copy_file(ex / "FRIMO.OPC", folder.dir() / "COILS/Frimo.opc");
    fs::create_directories(folder.dir() / "ORVIKR");
    fs::create_directories(folder.dir() / "prog/COILS/FRIMO");
    fs::create_symlink(IFRIMO_PROGRAM, folder.dir() / "prog/COILS/FRIMO/IFRIMO");
    fs::create_symlink(LUM_PROGRAM, folder.dir() / "prog/lum");
    ASSERT_EQ(run(), 0);
    const std::string trace = folder.read("orviktrace.log");
    EXPECT_NE(trace.find("Ruleset-generated designs:"), std::string::npos);
    const auto seed_at = trace.find("Design 0.1:\n");
    ASSERT_NE(seed_at, std::string::npos);
    // The offset 12 is the length of "Design 0.1:\n". Searching from there finds the end of the
    // design's own line and not the end of its heading.
    const std::string seed_line = trace.substr(seed_at, trace.find('\n', seed_at + 12) - seed_at);
    const double seed = std::stod(seed_line.substr(seed_line.find("Capacity=") + 9));
    const auto best_at = trace.find("\nBest capacity found: ");
    ASSERT_NE(best_at, std::string::npos);
    // 22 is the length of the searched text including its leading newline; stod then reads up to
    // the first character that is not part of the number.
    const double best = std::stod(trace.substr(best_at + 22));
    EXPECT_GT(best, seed);
    // The run leaves the last design it evaluated in frimo.dat, so the best one has to replace it.
    fs::copy_file(folder.dir() / "ORVIKR/best1.dat", sim / "HX/frimo.dat", fs::copy_options::overwrite_existing);
    platform::ChildIo io;
    io.working_dir = sim;
    ASSERT_EQ(platform::run_child(IFRIMO_PROGRAM, {"-vanilla"}, io), 0);
    // The tolerance is relative, 0.05% of the best capacity: a best of 4 allows a difference of
    // 0.002, which leaves room for rounding in the printed values.
    EXPECT_NEAR(orvik::read_capacity(sim / "capa.txt"), best, 5e-4 * best);
}
#endif

}  // namespace
