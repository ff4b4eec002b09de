// The bundled example goes through the document and back, and the simulator runs on what the
// front end wrote.
#include "gui_fixture.h"

#include <platform.h>

namespace guitest {
namespace {

const fs::path kExamples = fs::path(KORVEX_DATA_DIR) / "examples";

void layOut(const fs::path& d) {
    for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) fs::create_directories(d / sub);
    fs::copy_file(fs::path(KORVEX_DATA_DIR) / "fluids" / "R134A.FLD", d / "fluids" / "R134A.FLD");
    writeText(d / "Table" / "Table.evp", "R134A.ev\n" + fileText(fs::path(KORVEX_DATA_DIR) / "table" / "R134A.ev"));
    writeText(d / "Table" / "usetable.txt", " 1\n");
}

// The summary line that reports the coil's capacity.
std::string capacityLine(const fs::path& d) {
    std::string si = fileText(d / "Results" / "SI.RES");
    std::size_t at = si.find("HX total capacity:");
    if (at == std::string::npos) return "no capacity in: " + si.substr(0, 400);
    return si.substr(at, si.find('\n', at) - at);
}

#ifdef NDEBUG
void runFrimo(const fs::path& d) {
    CurrentFolder here(d);
    int status = platform::run_child(FRIMO_PROGRAM, {}, {std::nullopt, d / "console.txt"});
    ASSERT_EQ(status, 0) << fileText(d / "console.txt");
}
#endif

TEST_F(DocTest, SimulatorReadsTheFrontEndsCoilFile) {
    // The same coil, conditions and options written by the document.
    layOut(data);
    fs::copy_file(kExamples / "evset.txt", data / "HX" / "evset.txt");
    ASSERT_TRUE(doc->OnOpenDocument(kExamples / "FRIMO.DAT"));
    EXPECT_EQ(doc->m_dlgOpc.m_nMode, 3);
    EXPECT_EQ(doc->TubeCount(), 36);
    EXPECT_EQ(doc->m_upstream[0], 12);
    EXPECT_EQ(doc->m_upstream[36], 998);
    ASSERT_TRUE(doc->ReadSimControlFile("evset.txt"));
    EXPECT_EQ(doc->m_dlgAdvSim.m_nSections, 10);
    ASSERT_TRUE(doc->WriteSimControlFile("evset.txt"));
    EXPECT_FALSE(fs::exists(kExamples / "FRIMO.vel"));
    fs::copy_file(fs::path(KORVEX_DATA_DIR) / "table" / "R134A.ev", data / "Table" / "R134A.ev");
    fs::create_symlink(FRIMO_PROGRAM, tmp.path() / "exe" / "Frimo5.0");
    doc->OnRunExecute("R134A");
    ASSERT_TRUE(msgs.shown.empty()) << msgs.shown.front();
    EXPECT_EQ(capacityLine(data).find("no capacity"), std::string::npos);
    ASSERT_EQ(doc->m_bResultsValid, 1);

    // The block holds what the summary reports (the result file's totals include the fan's heat).
    const std::string si = fileText(data / "Results" / "SI.RES");
    auto reported = [&](const std::string& caption) {
        std::size_t at = si.find(caption);
        return at == std::string::npos ? -1.0f : std::stof(si.substr(at + caption.size()));
    };
    const float capacity = reported("Total capacity with fan heat:");
    EXPECT_GT(capacity, 4.0f);
    EXPECT_NEAR(doc->m_results[1560], capacity, 0.0005f);
    EXPECT_NEAR(doc->m_results[1561], reported("Sensible capacity with fan heat:"), 0.0005f);
    EXPECT_GT(doc->m_results[10 * 35 + 7], 0.0f);

#ifdef NDEBUG
    // The bundled example is a coil as the front end writes it: the simulator run straight on
    // it (as scripts/run-examples.sh does) reports what the front end's run reported.
    const fs::path direct = tmp.path() / "direct";
    layOut(direct);
    fs::copy_file(kExamples / "FRIMO.DAT", direct / "HX" / "FRIMO.DAT");
    for (const char* f : {"FRIMO.OPC", "evset.txt"}) fs::copy_file(kExamples / f, direct / "HX" / f);
    runFrimo(direct);
    const std::string want = capacityLine(direct);
    ASSERT_EQ(want.find("no capacity"), std::string::npos) << want;
    EXPECT_EQ(capacityLine(data), want);
#endif
    EXPECT_EQ(fileText(data / "Results" / "SI.RES").find("Simulation has not been completed"), std::string::npos);
}

}  // namespace
}  // namespace guitest
