// The front end's optimisation commands with the real optimiser and quiet simulator on the
// bundled example coil (whole simulations: Release only).
#include "gui_fixture.h"

#include <cstdio>

namespace guitest {
namespace {

#ifdef NDEBUG
const fs::path kData(KORVEX_DATA_DIR);

TEST_F(DocTest, OptimizeWithTheRealOrvik) {
    // The installation: the optimiser with its quiet simulator beside it, and the simulator's
    // data folder inside the optimiser's (fluids, the refrigerant's table, the table switch);
    // the optimiser's results folder is left for the front end to make.
    const fs::path programs = tmp.path() / "exe" / "Orvik";
    fs::create_directories(programs / "COILS" / "FRIMO");
    fs::copy_file(ORVIK_PROGRAM, programs / "Orvik");
    fs::copy_file(IFRIMO_PROGRAM, programs / "COILS" / "FRIMO" / "ifrimo");
    const fs::path o = data / "Orvik";
    const fs::path sim = o / "COILS" / "FRIMO";
    for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) fs::create_directories(sim / sub);
    for (const auto& f : fs::directory_iterator(kData / "fluids"))
        if (f.is_regular_file()) fs::copy_file(f.path(), sim / "fluids" / f.path().filename());
    fs::copy_file(kData / "table" / "R134A.ev", sim / "Table" / "R134A.ev");
    writeText(sim / "Table" / "usetable.txt", " 1\n");

    // The example coil opened from a copy: choosing the exchanger writes the document's conditions back.
    const fs::path coil = tmp.path() / "coil";
    fs::create_directories(coil);
    for (const char* f : {"FRIMO.DAT", "FRIMO.OPC"}) fs::copy_file(kData / "examples" / f, coil / f);
    fs::copy_file(kData / "examples" / "evset.txt", data / "HX" / "evset.txt");
    ASSERT_TRUE(doc->OnOpenDocument(coil / "FRIMO.DAT"));
    ASSERT_TRUE(doc->ReadSimControlFile("evset.txt"));

    doc->OnOptSelectEvaporator();
    ASSERT_EQ(doc->m_nOptHxType, 3);
    ASSERT_TRUE(doc->WriteSimControlFile("evset.txt"));
    msgs.editParams = [](korvex::Orvik_ParamsDlg& w) {
        w.m_nPopulation = 4;
        w.m_nGenerations = 2;
        w.m_nTrace = 1;
        w.m_nMinInlets = 2;
        w.m_nMaxInlets = 4;
        w.m_nMaxFed = 2;
    };
    doc->OnOptControlParameters();
    ASSERT_EQ(doc->m_bOptParamsSet, 1);
    ASSERT_EQ(doc->m_dlgOptParams.m_nTubes, 36);

    // The example's own circuitry seeds the population.
    ASSERT_TRUE(doc->OnSaveDocument(coil / "seed.dat"));
    msgs.reply = true;
    msgs.seedsDone = true;
    msgs.seeds = {(coil / "seed.dat").string()};
    doc->OnOptSeedDesigns();
    ASSERT_TRUE(fs::exists(o / "seeds.txt"));
    EXPECT_EQ(fileText(o / "seeds.txt").substr(0, 9), "13 1 2 3 ");

    msgs.shown.clear();
    const fs::path cwd = fs::current_path();
    doc->OnOptOptimize("R134A");
    EXPECT_EQ(fs::current_path(), cwd);
    ASSERT_EQ(msgs.shown.size(), 1u) << (msgs.shown.empty() ? "" : msgs.shown.front());
    const std::string& report = msgs.shown.front();
    const std::string head = "Orvik has completed its simulations.  The best capacity found was ";
    ASSERT_EQ(report.substr(0, head.size()), head) << report << fileText(o / "orvik.log");
    const float reported = std::stof(report.substr(head.size()));
    EXPECT_GT(reported, 0.0f);
    EXPECT_TRUE(fs::exists(o / "ORVIKR" / "best1.dat"));

    // The report is this run's trace, rounded as shown.
    const std::string trace = fileText(o / "orviktrace.log");
    const std::size_t at = trace.find("Best capacity found: ");
    ASSERT_NE(at, std::string::npos) << trace.substr(0, 2000);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f kW.", std::stod(trace.substr(at + 21)));
    EXPECT_EQ(report.substr(head.size(), std::string(shown).size()), shown);
    EXPECT_EQ(fileText(sim / "Table" / "Table.evp").substr(0, 10), "R134A.ev\r\n");
}
#endif

}  // namespace
}  // namespace guitest
