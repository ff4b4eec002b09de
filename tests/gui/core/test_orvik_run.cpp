// The front end on the user's path with the real programs of the build's program folder: a
// first start makes the data folder, the example runs and is optimised (whole simulations:
// Release only).
#include "gui_fixture.h"

#include <cstdio>

namespace guitest {
namespace {

#ifdef NDEBUG
const fs::path kProgramFolder(KORVEX_PROGRAM_DIR);

TEST(FrontEndPath, RunAndOptimizeTheExampleInAFreshDataFolder) {
    korvex::GUI = {};
    TempDir tmp;
    const fs::path docs = tmp.path() / "docs";
    fs::create_directories(docs);
    const fs::path data = korvex::SetUpDataFolder(kProgramFolder, docs);
    ASSERT_EQ(data, docs / "Quentara" / "Korvex");
    // The scratch names are not shipped: no file a user opens is one a run rewrites.
    EXPECT_FALSE(korvex::findPath("HX/FRIMO.DAT", data));
    const fs::path example = data / "HX" / "example.dat";
    const std::string exampleText = fileText(example);
    ASSERT_FALSE(exampleText.empty());

    korvex::RecordedMessages msgs;
    korvex::CCoilDoc doc(msgs, kProgramFolder, docs);
    ASSERT_EQ(doc.m_szDataDir, data);
    ASSERT_TRUE(doc.OnOpenDocument(example));
    doc.OnRunExecute("R134A");
    ASSERT_TRUE(msgs.shown.empty()) << msgs.shown.front();
    ASSERT_EQ(doc.m_bResultsValid, 1);
    EXPECT_GT(doc.m_results[1560], 0.0f);
    EXPECT_EQ(fileText(example), exampleText);

    doc.OnOptSelectEvaporator();
    ASSERT_EQ(doc.m_nOptHxType, 3);
    msgs.editParams = [](korvex::Orvik_ParamsDlg& w) {
        w.m_nPopulation = 6;
        w.m_nGenerations = 3;
        w.m_nTrace = 1;
        w.m_nMinInlets = 2;
        w.m_nMaxInlets = 4;
        w.m_nMaxFed = 2;
    };
    doc.OnOptControlParameters();
    ASSERT_EQ(doc.m_bOptParamsSet, 1);
    ASSERT_EQ(doc.m_dlgOptParams.m_nTubes, 36);
    // The example's own circuitry seeds the population: the best can only be as good or better.
    msgs.reply = true;
    msgs.seedsDone = true;
    msgs.seeds = {example.string()};
    doc.OnOptSeedDesigns();
    const fs::path o = data / "Orvik";
    ASSERT_TRUE(fs::exists(o / "seeds.txt"));

    msgs.shown.clear();
    doc.OnOptOptimize("R134A");
    ASSERT_EQ(msgs.shown.size(), 1u) << (msgs.shown.empty() ? "" : msgs.shown.front());
    const std::string& report = msgs.shown.front();
    const std::string head = "Orvik has completed its simulations.  The best capacity found was ";
    ASSERT_EQ(report.substr(0, head.size()), head) << report << fileText(o / "orvik.log");
    const float reported = std::stof(report.substr(head.size()));
    EXPECT_GT(reported, 0.0f);
    EXPECT_TRUE(fs::exists(o / "ORVIKR" / "best1.dat"));

    // The report is this run's trace, rounded as shown, and no worse than the seeded start.
    const std::string trace = fileText(o / "orviktrace.log");
    const std::size_t at = trace.find("Best capacity found: ");
    ASSERT_NE(at, std::string::npos) << trace.substr(0, 2000);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f kW.", std::stod(trace.substr(at + 21)));
    EXPECT_EQ(report.substr(head.size(), std::string(shown).size()), shown);
    const std::size_t initial = trace.find("Best initial capacity");
    if (initial != std::string::npos) {
        const std::size_t colon = trace.find(':', initial);
        EXPECT_GE(std::stod(trace.substr(at + 21)), std::stod(trace.substr(colon + 1)) - 1e-9) << trace.substr(initial, 80);
    }
    EXPECT_EQ(fileText(example), exampleText);
}
#endif

}  // namespace
}  // namespace guitest
