// The bundled example goes through the document and back, and the simulator runs on what the
// front end wrote.
#include <platform.h>

#include <simfields.h>

#include "gui_fixture.h"

namespace guitest {
namespace {

// The tests only read from this folder. Whatever they save goes to a copy under the fixture's
// temporary folders, so the bundled example stays as shipped.
const fs::path kExamples = fs::path(KORVEX_DATA_DIR) / "examples";

// Builds the folder tree a simulator run works in. copy_file throws if its target already exists,
// so call this once per folder. It does not supply Table/R134A.ev; tests that run through
// OnRunExecute copy that file themselves.
void layOut(const fs::path& d) {
    for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) fs::create_directories(d / sub);
    fs::copy_file(fs::path(KORVEX_DATA_DIR) / "fluids" / "R134A.FLD", d / "fluids" / "R134A.FLD");
    // Table.evp is the table's own text under a first line that names the table, so the name has
    // to come before the contents.
    writeText(d / "Table" / "Table.evp", "R134A.ev\n" + fileText(fs::path(KORVEX_DATA_DIR) / "table" / "R134A.ev"));
    writeText(d / "Table" / "usetable.txt", " 1\n");
}

// The summary line that reports the coil's capacity.
std::string capacityLine(const fs::path& d) {
    // On failure the result starts with "no capacity" and quotes at most the first 400 characters
    // of the summary, so callers test for that prefix and the failure output shows what was there
    // instead. On success it is the text from the caption up to, but not including, the line end.
    // If the line end is missing, the length becomes huge and substr clamps it to the end of the
    // text.
    std::string si = fileText(d / "Results" / "SI.RES");
    std::size_t at = si.find("HX total capacity:");
    if (at == std::string::npos) return "no capacity in: " + si.substr(0, 400);
    return si.substr(at, si.find('\n', at) - at);
}

#ifdef NDEBUG
void runFrimo(const fs::path& d) {
    CurrentFolder here(d);
    // The console output goes to a file so that a nonzero status can be reported with what the
    // program printed. A failed ASSERT here leaves only this helper, not the calling test, so the
    // caller still has to check the result file itself.
    int status = platform::run_child(FRIMO_PROGRAM, {}, {std::nullopt, d / "console.txt"});
    ASSERT_EQ(status, 0) << fileText(d / "console.txt");
}
#endif

TEST_F(DocTest, SimulatorReadsTheFrontEndsCoilFile) {
    // The same coil, conditions and options written by the document.
    layOut(data);
    // layOut has to come first, since it makes the HX folder this copy goes into.
    fs::copy_file(kExamples / "evset.txt", data / "HX" / "evset.txt");
    ASSERT_TRUE(doc->OnOpenDocument(kExamples / "FRIMO.DAT"));
    EXPECT_EQ(doc->m_dlgOpc.m_nMode, 3);
    EXPECT_EQ(doc->TubeCount(), 36);
    EXPECT_EQ(doc->m_upstream[0], 12);
    EXPECT_EQ(doc->m_upstream[36], 998);
    ASSERT_TRUE(doc->ReadSimControlFile("evset.txt"));
    EXPECT_EQ(doc->m_dlgAdvSim.m_nSections, 10);
    // The control file is read and written back before the run, so the simulator gets the
    // document's own version of it and not the bundled bytes.
    ASSERT_TRUE(doc->WriteSimControlFile("evset.txt"));
    // Opening a coil that has no .vel file beside it must not create one in the examples folder.
    EXPECT_FALSE(fs::exists(kExamples / "FRIMO.vel"));
    fs::copy_file(fs::path(KORVEX_DATA_DIR) / "table" / "R134A.ev", data / "Table" / "R134A.ev");
    // The document was given this exe folder to work with, so the program has to be there under
    // this name before OnRunExecute is called.
    fs::create_symlink(FRIMO_PROGRAM, tmp.path() / "exe" / "Frimo5.0");
    doc->OnRunExecute("R134A");
    // front() is evaluated only when the assertion fails, which means the list is not empty.
    ASSERT_TRUE(msgs.shown.empty()) << msgs.shown.front();
    EXPECT_EQ(capacityLine(data).find("no capacity"), std::string::npos);
    ASSERT_EQ(doc->m_bResultsValid, 1);

    // The block holds what the summary reports (the result file's totals include the fan's heat).
    const std::string si = fileText(data / "Results" / "SI.RES");
    // Reads the number that follows a caption in the summary; stof skips the blanks before it and
    // stops after it. A missing caption gives -1, which fails the check against 4 below instead of
    // passing unnoticed.
    auto reported = [&](const std::string& caption) {
        std::size_t at = si.find(caption);
        return at == std::string::npos ? -1.0f : std::stof(si.substr(at + caption.size()));
    };
    const float capacity = reported("Total capacity with fan heat:");
    EXPECT_GT(capacity, 4.0f);
    EXPECT_NEAR(doc->m_results[1560], capacity, 0.0005f);
    EXPECT_NEAR(doc->m_results[1561], reported("Sensible capacity with fan heat:"), 0.0005f);
    // Each tube has ten values in a row, tube t starting at 10 * (t - 1), so this is the eighth
    // value of tube 36, the last one. A reader that stopped early would leave it at 0.
    EXPECT_GT(doc->m_results[10 * 35 + 7], 0.0f);

#ifdef NDEBUG
    // The bundled example is a coil as the front end writes it: the simulator run straight on
    // it (as scripts/run-examples.sh does) reports what the front end's run reported.
    const fs::path direct = tmp.path() / "direct";
    // A second folder keeps this run's SI.RES apart from the one in data, as both are compared
    // below.
    layOut(direct);
    fs::copy_file(kExamples / "FRIMO.DAT", direct / "HX" / "FRIMO.DAT");
    for (const char* f : {"FRIMO.OPC", "evset.txt"}) fs::copy_file(kExamples / f, direct / "HX" / f);
    runFrimo(direct);
    const std::string want = capacityLine(direct);
    // Checked before the comparison, because two runs that failed in the same way would give equal
    // strings.
    ASSERT_EQ(want.find("no capacity"), std::string::npos) << want;
    EXPECT_EQ(capacityLine(data), want);
#endif
    EXPECT_EQ(fileText(data / "Results" / "SI.RES").find("Simulation has not been completed"), std::string::npos);
}

// A value the dialogs take and the simulator refuses is told by the dialog's name for it.
TEST(SimulatorFields, TheRecordBecomesTheDialogsField) {
    struct Case {
        const char* output;
        int mode;
        const char* says;
    };
    // The mode matters because one record holds different quantities in different run types:
    // record 8 of the conditions file is the mass flow estimate in mode 1 and the evaporator
    // superheat in mode 7. In "tubes in depth row 2 60 is outside 0 to 50" the 2 belongs to the
    // name and the 60 is the value.
    const Case cases[] = {
        {" Error in file HX\\FRIMO.DAT, record 28: air volume flow rate (m3/min) -18.299999 is not above 0.\n"
         " Execution is terminated.\nPress ENTER to continue\n",
         3,
         "Coil Design Data, Volumetric flow rate: -18.299999 is not above 0. (the simulator's check of "
         "HX\\FRIMO.DAT, record 28: air volume flow rate (m3/min), in SI units)"},
        {" Error in file HX\\FRIMO.DAT, record 6: tubes in depth row 2 60 is outside 0 to 50.", 3,
         "Coil Design Data, No. of tubes in depth row #2: 60 is outside 0 to 50."},
        {" Error in file HX\\FRIMO.DAT, record 26: refrigerant pressure-drop multiplier (-) 9 is outside 0 to 5.", 3,
         "Correction Parameters, Refrigerant pressure drop: 9 is outside 0 to 5."},
        {" Error in file hx\\FRIMO.OPC, record 5: exit saturation temperature (C) 30 is not below the air inlet "
         "temperature 26.7 C.",
         3, "Evaporator Operating Conditions, Refrigerant, Outlet sat. temp.: 30 is not below the air inlet"},
        {" Error in file hx\\FRIMO.OPC, record 8: refrigerant mass flow (kg/h) -5 is not above 0.", 1,
         "Evaporator Operating Conditions, Refrigerant, Mass flow rate (estimate): -5 is not above 0."},
        {" Error in file hx\\FRIMO.OPC, record 3: air inlet pressure (kPa) 1 is outside 50 to 150.", 12,
         "Condenser Operating Conditions, Air, Inlet pressure: 1 is outside"},
        {" Error in file hx\\FRIMO.OPC, record 8: evaporator superheat (C) -2 is outside 0 to 30.", 7,
         "Evaporator Operating Conditions, Refrigerant, Evap. superheat: -2"},
        {" HX\\FRIMO.DAT, record 10: circuitry value of tube 36.", 3,
         "The circuitry drawn on the coil: circuitry value of tube 36. (the simulator's check of HX\\FRIMO.DAT, record 10)"},
    };
    for (const Case& c : cases) {
        const std::string got = korvex::NameTheField(c.output, c.mode);
        // Only the start is compared, so an expected text may stop anywhere. The first case runs
        // to its closing bracket, which shows that the lines after the error line do not get into
        // the middle of the message.
        EXPECT_EQ(got.substr(0, std::string(c.says).size()), c.says) << got;
    }
    // Output that names no file and record gives an empty string.
    EXPECT_EQ(korvex::NameTheField(" Error in opening the look-up table.\n", 3), "");
}

#ifdef NDEBUG
// The Coil Design dialog takes a negative air flow (it checks no air flow); Execute then says
// which field the simulator refused, by the dialog's name for it.
TEST_F(DocTest, ARefusedAirFlowIsNamedAsTheDialogNamesIt) {
    layOut(data);
    fs::copy_file(kExamples / "evset.txt", data / "HX" / "evset.txt");
    fs::copy_file(fs::path(KORVEX_DATA_DIR) / "table" / "R134A.ev", data / "Table" / "R134A.ev");
    fs::create_symlink(FRIMO_PROGRAM, tmp.path() / "exe" / "Frimo5.0");
    // The coil is saved below, so it is opened from a copy. The conditions file goes along under
    // the same stem.
    fs::copy_file(kExamples / "FRIMO.DAT", tmp.path() / "coil.dat");
    fs::copy_file(kExamples / "FRIMO.OPC", tmp.path() / "coil.opc");
    ASSERT_TRUE(doc->OnOpenDocument(tmp.path() / "coil.dat"));
    // The nearest float to -18.3 prints as -18.299999 with six decimals, which is why the expected
    // message shows that number.
    doc->m_dlgCoilData.m_fAirFlow = -18.3f;
    ASSERT_TRUE(doc->OnSaveDocument(tmp.path() / "coil.dat"));
    doc->OnRunExecute("R134A");
    ASSERT_EQ(msgs.shown.size(), 1u);
    const std::string& m = msgs.shown[0];
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // message is left open.
    EXPECT_EQ(m.rfind("The simulation failed; no results are shown.\nThe simulator refused a value: Coil Design Data, "
                      "Volumetric flow rate: -18.299999 is not above 0",
                      0),
              0u)
        << m;
    EXPECT_EQ(doc->m_bResultsValid, 0);
}
#endif

}  // namespace
}  // namespace guitest
