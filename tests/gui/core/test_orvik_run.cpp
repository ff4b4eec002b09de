// The front end on the user's path with the real programs of the build's program folder: a
// first start makes the data folder, the example runs and is optimised (whole simulations:
// Release only).
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <seeds.h>

#include "gui_fixture.h"

namespace guitest {
namespace {

#ifdef NDEBUG
const fs::path kProgramFolder(KORVEX_PROGRAM_DIR);

// One design line of the optimiser's trace: its tube entries and its capacity.
struct TracedDesign {
    std::vector<std::string> tubes;
    double capacity = 0;
};

std::vector<TracedDesign> tracedDesigns(const std::string& trace) {
    std::vector<TracedDesign> designs;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(":  Capacity=");
        if (at == std::string::npos) continue;
        TracedDesign d;
        std::istringstream tubes(line.substr(0, at));
        for (std::string t; tubes >> t;) d.tubes.push_back(t);
        d.capacity = std::stod(line.substr(at + 12));
        designs.push_back(d);
    }
    return designs;
}

// The number after a trace caption such as "Best capacity found: ".
double tracedValue(const std::string& trace, const std::string& caption) {
    const std::size_t at = trace.find(caption);
    if (at == std::string::npos) return -1;
    return std::stod(trace.substr(at + caption.size()));
}

// The circuitry of a coil file as the trace writes it: "I" for an inlet, else the feeding tube.
std::vector<std::string> coilCircuitry(const std::string& text, int tubes) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && line.rfind("12,12,12,0,0", 0) != 0) {
    }
    std::vector<std::string> c;
    while (static_cast<int>(c.size()) < tubes && std::getline(in, line)) {
        std::istringstream values(line);
        for (std::string v; static_cast<int>(c.size()) < tubes && std::getline(values, v, ',');)
            c.push_back(std::stoi(v) == 0 ? "I" : std::to_string(std::stoi(v)));
    }
    return c;
}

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
    // The optimiser rates a design by its refrigerant-side capacity, the summary's HX total (the
    // window's total is net of the fan heat).
    const double exampleCapacity = tracedValue(fileText(data / "Results" / "SI.RES"), "HX total capacity:");
    EXPECT_GT(exampleCapacity, doc.m_results[1560]);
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
    // The example's own circuitry seeds the population: the seed dialog lists it in the coil's
    // own folder.
    msgs.reply = true;
    msgs.seedsDone = true;
    msgs.pickSeeds = [&](const korvex::Orvik_ParamsDlg& p) {
        const auto listed = korvex::ListMatchingCoils(data / "HX", korvex::SeedMarker(p));
        EXPECT_NE(std::find(listed.begin(), listed.end(), "example.dat"), listed.end());
        return std::vector<std::string>{example.string()};
    };
    doc.OnOptSeedDesigns();
    msgs.pickSeeds = nullptr;
    const fs::path o = data / "Orvik";
    ASSERT_TRUE(fs::exists(o / "seeds.txt"));

    // The search is random (the front end leaves the seed to the clock), so a run need not beat
    // the example; what holds for every run is checked.
    auto optimizeTheExample = [&](const std::string& when) {
        SCOPED_TRACE(when);
        msgs.shown.clear();
        doc.OnOptOptimize("R134A");
        ASSERT_EQ(msgs.shown.size(), 1u) << (msgs.shown.empty() ? "" : msgs.shown.front());
        const std::string& report = msgs.shown.front();
        const std::string head = "Orvik has completed its simulations.  The best capacity found was ";
        ASSERT_EQ(report.substr(0, head.size()), head) << report << fileText(o / "orvik.log");

        // The report is this run's trace, rounded as shown.
        const std::string trace = fileText(o / "orviktrace.log");
        const double best = tracedValue(trace, "Best capacity found: ");
        ASSERT_GT(best, 0.0) << trace.substr(0, 2000);
        // The report rounds the capacity as the log holds it (single precision) and the trace
        // prints six digits, so a best on a rounding boundary may show either neighbour.
        const std::string shown = report.substr(head.size());
        double reported = 0;
        ASSERT_EQ(std::sscanf(shown.c_str(), "%lf kW.", &reported), 1) << report;
        EXPECT_EQ(shown.substr(shown.find(' '), 4), " kW.") << report;
        EXPECT_NEAR(reported, best, 0.005 + 1e-5) << report;

        // The seed is the example: the quiet simulator gives it the capacity the interactive one
        // gave the example, and the best found is never below it nor below the first population's.
        const auto designs = tracedDesigns(trace);
        ASSERT_FALSE(designs.empty());
        const std::size_t seedAt = trace.find("Design 0.1:\n");
        ASSERT_NE(seedAt, std::string::npos);
        const double seeded = tracedDesigns(trace.substr(seedAt)).front().capacity;
        EXPECT_NEAR(seeded, exampleCapacity, 1e-3 * exampleCapacity);
        EXPECT_GE(best, seeded);
        EXPECT_GE(best, tracedValue(trace, "Best initial capacity: "));

        // Every design the run evaluated keeps to the dialog's 2 to 4 circuits of 36 tubes.
        for (const auto& d : designs) {
            ASSERT_EQ(d.tubes.size(), 36u);
            const auto inlets = std::count(d.tubes.begin(), d.tubes.end(), std::string("I"));
            EXPECT_TRUE(inlets >= 2 && inlets <= 4) << inlets << " circuits, capacity " << d.capacity;
        }

        // The best design file holds the best design the trace lists first.
        const std::size_t listed = trace.find("\nBest performers:\n");
        ASSERT_NE(listed, std::string::npos);
        const auto first = tracedDesigns(trace.substr(listed));
        ASSERT_FALSE(first.empty());
        EXPECT_DOUBLE_EQ(first.front().capacity, best);
        EXPECT_EQ(coilCircuitry(fileText(o / "ORVIKR" / "best1.dat"), 36), first.front().tubes);
        EXPECT_EQ(fileText(example), exampleText);
    };
    optimizeTheExample("the example just run");

    // Another coil run from its own window leaves the example's optimisation as it was.
    const fs::path other = data / "HX" / "louvered.dat";
    fs::copy_file(fs::path(KORVEX_DATA_DIR) / "examples" / "louvered4" / "FRIMO.DAT", other);
    fs::copy_file(fs::path(KORVEX_DATA_DIR) / "examples" / "louvered4" / "FRIMO.OPC", data / "HX" / "louvered.opc");
    const std::string otherText = fileText(other);
    {
        korvex::RecordedMessages otherMsgs;
        korvex::CCoilDoc otherDoc(otherMsgs, kProgramFolder, docs);
        ASSERT_TRUE(otherDoc.OnOpenDocument(other));
        otherDoc.OnRunExecute("R134A");
        ASSERT_TRUE(otherMsgs.shown.empty()) << otherMsgs.shown.front();
        ASSERT_EQ(otherDoc.m_bResultsValid, 1);
        // a coil of its own, not the example run again
        EXPECT_LT(otherDoc.m_results[1560], 0.8 * doc.m_results[1560]);
    }
    optimizeTheExample("after running another coil");
    EXPECT_EQ(fileText(other), otherText);
}
#endif

}  // namespace
}  // namespace guitest
