/*
 * Checks that the optimiser's settings file Orvik.par is written line for line as expected and
 * read back into the dialog's settings. Reading goes by line position, so the order of lines is
 * part of the format. Tube and row counts are the exception: after reading they are those of the
 * document's coil, not those in the file.
 */
#include <algorithm>

#include "gui_fixture.h"

namespace guitest {
namespace {

// Tests address these lines by index, so an insertion shifts them. Some switches are stored
// inverted: m_nSingleSided 1 becomes SINGLE_SIDED_MANIFOLD 0. The blanks at line ends count in the
// comparison.
const std::vector<std::string> kGolden = {
    "NUMBEROFTUBES 48",
    "NUMBEROFROWS 2",
    "DUAL_MODE 0",
    "DUAL_MODE_CONDENSER_W 0.700000",
    "MAX_DIST 5.000000",
    "POPULATIONSIZE 20",
    "NUMGENS 300",
    "NUM-OPTRIES 5",
    "TRACE 1",
    "GA_PROBE 2",
    "SL_PROBE 1",
    "ORVIKPERSIST 500",
    "MIN_INLETS 1",
    "MAX_INLETS 3",
    "MAX_FED 2",
    "ENABLE_HAIRPIN_DESIGN 0",
    "ENABLE_HAIRPIN_PATTERN_DESIGN 0",
    "ENABLE_USER_DESIGNED_PATTERN 0",
    "PREDECESSOR_EXIT_ADJACENT 1",
    "INLET_EXIT_ADJACENT 1",
    "SINGLE_SIDED_MANIFOLD 0",
    "TORVO_EXIT_FRONT 1",
    "TORVO_EXIT_ADJACENT 1",
    "DT1_FILE tubeset.dt1",
    "DT3_FILE tubeset.dt3",
    "INITPOPFILE seeds.txt",
    "USER_DESIGN_PATTERN ",
    "ENABLE_USER_DESIGNED_IN_OUT 1 ",
    "USER_DESIGNED_INLETS \" 3 17 \" ",
    "USER_DESIGNED_OUTLETS \" 40 \" ",
};

class ParamsTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        folder = data / "Orvik";
        fs::create_directories(folder);
        auto& p = doc->m_dlgOptParams;
        p.m_nTubes = 48;
        p.m_nRows = 2;
        p.m_nNoHairpins = 0;  // "No hairpins" chosen
        p.m_nPredefinedPattern = p.m_nFreeHairpins = p.m_nUserPattern = -1;
        p.m_nSingleSided = 1;
        doc->m_bUserInOut = 1;
        // Deliberately unsorted: the file lists inlets 3 and 17 in ascending order, then outlet
        // 40. Tube 5 with kind 0 appears in neither list.
        doc->m_userInOut = {{17, 1}, {3, 1}, {40, 2}, {5, 0}};
    }
    fs::path folder;
};

TEST_F(ParamsTest, GoldenFile) {
    ASSERT_TRUE(doc->WriteOptimizerParams(folder));
    EXPECT_EQ(fileText(folder / "Orvik.par"), joinCrlf(kGolden));

    // The option is still on, but no tube is marked as inlet or outlet, so the file switches it
    // off and both lists stay blank.
    doc->m_userInOut = {{5, 0}};
    ASSERT_TRUE(doc->WriteOptimizerParams(folder));
    auto lines = korvex::readLines(folder / "Orvik.par");
    EXPECT_EQ((*lines)[27], "ENABLE_USER_DESIGNED_IN_OUT 0 ");
    EXPECT_EQ((*lines)[28], "USER_DESIGNED_INLETS \" \" ");
    EXPECT_EQ((*lines)[29], "USER_DESIGNED_OUTLETS \" \" ");

    fs::remove_all(folder);
    EXPECT_FALSE(doc->WriteOptimizerParams(folder));
    EXPECT_EQ(msgs.shown.back(), "Could Not Save Orvik.par File");
}

TEST_F(ParamsTest, ReadBackByPosition) {
    ASSERT_TRUE(doc->WriteOptimizerParams(folder));
    auto& c = doc->m_dlgCoilData;
    // Two rows of 12 make 24 tubes, against the 48 in the file just written.
    c.m_nTubesRow1 = 12;
    c.m_nTubesRow2 = 12;
    doc->UpdateExtents();
    korvex::Orvik_ParamsDlg written = doc->m_dlgOptParams;
    // Resets the settings so that what is compared below comes from the file.
    doc->m_dlgOptParams = {};
    ASSERT_TRUE(doc->ReadOptimizerParams(folder));
    // A reference to the document's own member, so it shows the result of each later read as well.
    const auto& p = doc->m_dlgOptParams;
    EXPECT_EQ(p.m_nTubes, 24);
    EXPECT_EQ(p.m_nRows, 2);
    EXPECT_EQ(p.m_nDualMode, 0);
    EXPECT_DOUBLE_EQ(p.m_dDualWeight, 0.7);
    EXPECT_EQ(p.m_nPopulation, written.m_nPopulation);
    EXPECT_EQ(p.m_nSingleSided, 1);
    EXPECT_EQ(p.m_nPredecessorAdjacent, 0);
    EXPECT_EQ(p.m_nNoHairpins, 0);
    // Written from -1, neither chosen nor refused, and read back as a plain 1.
    EXPECT_EQ(p.m_nPredefinedPattern, 1);

    // Shuffled lines are read by position, not by key; a key without a number takes the default,
    // an empty line keeps the value; the last line needs no line end.
    std::vector<std::string> l = kGolden;
    std::swap(l[6], l[7]);  // NUM-OPTRIES 5 in the generations' place
    l[5] = "POPULATIONSIZE";
    l[9] = "";
    l[4] = "MAX_DIST x";
    l[15] = "ENABLE_HAIRPIN_DESIGN 1";
    l[16] = "ENABLE_HAIRPIN_PATTERN_DESIGN 1";
    l[17] = "ENABLE_USER_DESIGNED_PATTERN 0";
    // Keeps the first 22 lines and ends with the 23rd, without a line end. Reading must succeed
    // although the lines after it are absent.
    std::string text = joinCrlf(std::vector<std::string>(l.begin(), l.begin() + 22)) + "TORVO_EXIT_ADJACENT 0";
    writeText(folder / "Orvik.par", text);
    // These values differ from the defaults, so a kept value can be told from a default: the
    // population falls back to 20, while the probe limit stays 9 for its empty line.
    doc->m_dlgOptParams.m_nPopulation = 33;
    doc->m_dlgOptParams.m_nProbeLimit = 9;
    doc->m_dlgOptParams.m_nSuccessorAdjacent = 0;
    ASSERT_TRUE(doc->ReadOptimizerParams(folder));
    EXPECT_EQ(p.m_nGenerations, 5);
    EXPECT_EQ(p.m_nOpTries, 300);
    EXPECT_EQ(p.m_nPopulation, 20);
    EXPECT_EQ(p.m_nProbeLimit, 9);
    EXPECT_DOUBLE_EQ(p.m_dMaxDist, 5.0);
    // Stored inverted: the 0 on the last line becomes 1 here.
    EXPECT_EQ(p.m_nSuccessorAdjacent, 1);
    // The file switches on both hairpin designs; the predefined pattern wins, and the free
    // hairpins are set to not chosen.
    EXPECT_EQ(p.m_nPredefinedPattern, 0);
    EXPECT_EQ(p.m_nFreeHairpins, 1);
    EXPECT_EQ(p.m_nNoHairpins, 1);

    l[15] = "ENABLE_HAIRPIN_DESIGN 0";
    l[16] = "ENABLE_HAIRPIN_PATTERN_DESIGN 0";
    writeText(folder / "Orvik.par", joinCrlf(l));
    ASSERT_TRUE(doc->ReadOptimizerParams(folder));
    // With all three designs off in the file, reading chooses no hairpins, which is 0.
    EXPECT_EQ(p.m_nNoHairpins, 0);
    EXPECT_EQ(p.m_nPredefinedPattern, 1);

    // A weight line without a number gives the constructor's weight.
    l[3] = "DUAL_MODE_CONDENSER_W";
    writeText(folder / "Orvik.par", joinCrlf(l));
    // Neither this 3.0 nor zero may survive the read.
    doc->m_dlgOptParams.m_dDualWeight = 3.0;
    ASSERT_TRUE(doc->ReadOptimizerParams(folder));
    EXPECT_DOUBLE_EQ(p.m_dDualWeight, 0.7);

    // An editor's tab between key and value, and a Ctrl-Z after the last line.
    l[3] = "DUAL_MODE_CONDENSER_W\t0.65";
    l[6] = "NUMGENS\t\t12";
    writeText(folder / "Orvik.par", joinCrlf(l) + "\x1a");
    ASSERT_TRUE(doc->ReadOptimizerParams(folder));
    EXPECT_DOUBLE_EQ(p.m_dDualWeight, 0.65);
    EXPECT_EQ(p.m_nGenerations, 12);

    fs::remove(folder / "Orvik.par");
    EXPECT_FALSE(doc->ReadOptimizerParams(folder));
    EXPECT_EQ(msgs.shown.back(), "Could Not Open Orvik.par File");
}

}  // namespace
}  // namespace guitest
