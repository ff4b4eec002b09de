/*
 * Checks what the document computes from its coil data and how it finds its folders. The tests put
 * values straight into the coil data, the profile or the result block, call one step, and read the
 * outcome from the same objects. InitTubeLayout has to follow a change of row counts and come
 * before UpdateFaceGeometry, which works on that layout. The coil data and the result block each
 * carry a flag for the units they hold, and conversions go by it, so the two can differ.
 */
#include <cmath>

#include "gui_fixture.h"

namespace guitest {
namespace {

using korvex::CCoilDoc;

TEST_F(DocTest, FaceGeometryAndShift) {
    auto& c = doc->m_dlgCoilData;
    c.m_nTubesRow1 = 4;
    c.m_nTubesRow2 = 4;
    c.m_fTubePitch = 25.0f;
    c.m_fOuterDiameter = 10.0f;
    doc->InitTubeLayout();
    ASSERT_EQ(doc->m_tubePos.front().x, 40);
    // Tubes are numbered row by row, so with four in row 1, index 4 is the first tube of row 2.
    EXPECT_EQ(doc->m_tubePos[4], (korvex::Point{60, 250}));
    doc->UpdateFaceGeometry();
    // Three pitches, half a pitch of stagger, the diameter and a margin of 10: 75 + 12.5 + 10 + 10
    // = 107.5. The offset is the radius plus half that margin, 5 + 5 = 10.
    EXPECT_FLOAT_EQ(c.m_fFaceHeight, 107.5f);
    EXPECT_FLOAT_EQ(c.m_fTubeOffset, 10.0f);
    EXPECT_EQ(doc->m_nFaceHeightPx, 172);
    EXPECT_EQ(c.m_nDepthRows, 2);
    // The shift swaps which rows stand ahead: x 40 and 60 change places, and the first tube's
    // offset grows by half a pitch, 10 + 12.5 = 22.5.
    doc->ShiftTubes();
    EXPECT_EQ(doc->m_tubePos.front().x, 60);
    EXPECT_EQ(doc->m_tubePos[4].x, 40);
    EXPECT_FLOAT_EQ(c.m_fTubeOffset, 22.5f);

    // Rows 5 and 3: the longer first row sets the height; even rows stay ahead.
    c.m_nTubesRow1 = 5;
    c.m_nTubesRow2 = 3;
    doc->InitTubeLayout();
    doc->UpdateFaceGeometry();
    // No half pitch here: row 2 ends at 12.5 + 2 x 25 = 62.5, well inside the 100 that row 1
    // spans.
    EXPECT_FLOAT_EQ(c.m_fFaceHeight, 4 * 25.0f + 10.0f + 10.0f);
    EXPECT_EQ(doc->m_tubePos.front().x, 40);
    // Row 2 outnumbering every odd row puts the even rows behind.
    c.m_nTubesRow1 = 3;
    c.m_nTubesRow2 = 4;
    doc->InitTubeLayout();
    // Row 2 now has more tubes than row 1, so the first tube starts at 60 without a call to
    // ShiftTubes.
    EXPECT_EQ(doc->m_tubePos.front().x, 60);
}

// The geometry is computed in SI whenever the coil data is British, whatever the result block holds.
TEST_F(DocTest, FaceGeometryOfABritishCoil) {
    auto& c = doc->m_dlgCoilData;
    c.m_nTubesRow1 = 4;
    c.m_nTubesRow2 = 4;
    c.m_fTubePitch = 25.0f;
    c.m_fOuterDiameter = 10.0f;
    doc->InitTubeLayout();
    c.m_bSiUnits = 0;
    c.ApplyUnitChoice();
    // Only the coil data was switched. Geometry that went by the result block's flag would take
    // inches for millimetres.
    ASSERT_EQ(doc->m_results.m_nUnitsHeld, 1);
    doc->UpdateFaceGeometry();
    // The face height comes out in mm although the coil is British, while the pitch is back in
    // inches afterwards.
    EXPECT_NEAR(c.m_fFaceHeight, 107.5f, 1e-4);
    EXPECT_NEAR(c.m_fTubePitch, 25.0f / 25.4f, 1e-6);
    EXPECT_EQ(c.m_nUnitsHeld, 0);
    EXPECT_EQ(doc->m_nFaceHeightPx, 172);
}

TEST_F(DocTest, OnePointProfileIntegratesToTheFace) {
    auto& c = doc->m_dlgCoilData;
    c.m_fFaceHeight = 300.0f;
    c.m_fTubeLength = 500.0f;
    auto& p = doc->m_dlgProfile;
    p.SizeArrays();
    p.m_nProfilePoints = 1;
    // One point stands for the whole face wherever it lies, so a location of 0.1 still gives the
    // full 300 mm of height.
    p.m_profileLoc[0] = 0.1f;
    p.m_profileVel[0] = 1.0f;
    doc->IntegrateProfile();
    EXPECT_NEAR(c.m_fProfileArea, 300000.0f, 0.5f);
    EXPECT_NEAR(p.m_fAvgFaceVelIntegrated, 1.0f, 1e-6);
    // 0.3 m x 0.5 m x 1.0 m/s x 60 s = 9 m³/min.
    EXPECT_NEAR(p.m_fFlowIntegrated, 9.0f, 1e-5);
    EXPECT_EQ(p.m_strVelIntegrated, " 1.00 m/s");
    EXPECT_EQ(p.m_strFlowIntegrated, " 9.00 m\u00b3/min");
}

TEST_F(DocTest, FaceVelocityRefusesNoSlabs) {
    auto& c = doc->m_dlgCoilData;
    c.m_fFaceHeight = 300.0f;
    c.m_fTubeLength = 500.0f;
    c.m_fAirFlow = 18.0f;
    c.m_nSlabs = 2;
    ASSERT_TRUE(doc->UpdateFaceVelocity());
    // 18 m³/min over two slabs is 9 each, and 9 / 60 / 0.15 m² gives the 1.0 m/s below.
    EXPECT_FLOAT_EQ(doc->m_dlgProfile.m_fFlowPerSlab, 9.0f);
    EXPECT_NEAR(doc->m_dlgProfile.m_fAvgFaceVelSpecified, 1.0f, 1e-6);
    // The flow is divided by the slab count, so zero is refused with a message and the earlier
    // results stay.
    c.m_nSlabs = 0;
    EXPECT_FALSE(doc->UpdateFaceVelocity());
    EXPECT_EQ(msgs.shown.size(), 1u);
    EXPECT_FLOAT_EQ(doc->m_dlgProfile.m_fFlowPerSlab, 9.0f);
    EXPECT_TRUE(std::isfinite(doc->m_dlgProfile.m_fAvgFaceVelSpecified));
}

TEST_F(DocTest, ResultUnitsRoundTrip) {
    auto& c = doc->m_dlgCoilData;
    c.m_nTubesRow1 = 3;
    doc->InitTubeLayout();
    auto& r = doc->m_results;
    // Different values in each place, so a conversion applied to the wrong index would show.
    for (int i = 0; i < 30; ++i) r[i] = 1.5f + static_cast<float>(i);
    for (int i = 1300; i < 1306; ++i) r[i] = 20.0f + static_cast<float>(i - 1300);
    for (int i = 1560; i < 1568; ++i) r[i] = 3.25f + static_cast<float>(i - 1560);
    r[40] = 77.0f;  // beyond the tube count: untouched
    doc->m_dlgVel2D.m_grid[1][1] = 2.0f;
    const korvex::ResultBlock before = r;

    doc->m_nUnitsWanted = 0;
    EXPECT_EQ(doc->SwitchResultUnits(), 0);
    EXPECT_EQ(r.m_nUnitsHeld, 0);
    // Each index has its own rule. Temperatures go by 1.8 t + 32, so 1.5 becomes 34.7; r[2] has no
    // unit to change; r[7] is scaled by 3412.8; mass flows, such as r[9] and r[19], by 2.204622.
    EXPECT_FLOAT_EQ(r[0], 1.5f * 1.8f + 32.0f);
    EXPECT_FLOAT_EQ(r[2], before[2]);
    EXPECT_FLOAT_EQ(r[7], 8.5f * 3412.8f);
    EXPECT_FLOAT_EQ(r[9], 10.5f * 2.204622f);  // per-tube mass flow in lb/h like the total
    EXPECT_FLOAT_EQ(r[19], 20.5f * 2.204622f);
    EXPECT_FLOAT_EQ(r[1300], 20.0f * 1.8f + 32.0f);
    EXPECT_FLOAT_EQ(r[1563], 6.25f * 2.204622f);
    EXPECT_FLOAT_EQ(r[1566], 9.25f * 1.8f + 32.0f);
    EXPECT_FLOAT_EQ(r[40], 77.0f);
    const korvex::ResultBlock british = r;
    // The flag stops a second conversion, which would turn 34.7 into 94.46.
    doc->ConvertResultsToBritish();  // already British: nothing changes
    EXPECT_EQ(r.v, british.v);

    doc->m_nUnitsWanted = 1;
    doc->SwitchResultUnits();
    for (int i = 0; i < korvex::res::kSize; ++i)
        EXPECT_NEAR(r[i], before[i], 4e-6f * std::max(1.0f, std::fabs(before[i]))) << i;
    EXPECT_NEAR(doc->m_dlgVel2D.m_grid[1][1], 2.0f, 1e-5);
    doc->ConvertResultsToSi();
    EXPECT_NEAR(r[0], before[0], 1e-5);
}

TEST_F(DocTest, DataFolderRule) {
    const fs::path exe = tmp.path() / "exe";
    EXPECT_EQ(korvex::ChooseDataFolder(exe, tmp.path() / "docs"), tmp.path() / "docs" / "Quentara" / "Korvex");
    EXPECT_EQ(doc->m_szDataDir, data);
    // Its presence, even empty, makes the program folder the data folder, and "hx" is found in
    // lower case.
    writeText(exe / "hx" / "EVSET.TXT", "");
    EXPECT_EQ(korvex::ChooseDataFolder(exe, tmp.path() / "docs"), exe);
    // The document takes its data folder when constructed, so the rule needs a new one here.
    CCoilDoc installed(msgs, exe, tmp.path() / "docs");
    EXPECT_EQ(installed.m_szDataDir, exe);
    EXPECT_TRUE(korvex::ChooseDataFolder({}, {}).empty());
}

TEST_F(DocTest, OptimizerFolders) {
    // Kept to show that making the folders leaves the process's current directory alone.
    const fs::path cwd = fs::current_path();
    auto frimo = doc->EnsureOptimizerFolders("COILS\\frimo");
    ASSERT_TRUE(frimo);
    EXPECT_EQ(*frimo, data / "Orvik" / "COILS" / "frimo");
    // One call for a single coil folder also makes these shared ones.
    for (const char* f : {"ORVIKR", "COILS/HX", "COILS/RESULTS", "COILS/DIAG"})
        EXPECT_TRUE(fs::is_directory(data / "Orvik" / f)) << f;
    auto top = doc->EnsureOptimizerFolders("");
    ASSERT_TRUE(top);
    // Compares the folders themselves, not the spelling of their paths.
    EXPECT_TRUE(fs::equivalent(*top, data / "Orvik"));
    EXPECT_EQ(fs::current_path(), cwd);
    EXPECT_TRUE(msgs.shown.empty());

    // A file where the tree should be: reported.
    fs::remove_all(data / "Orvik");
    writeText(data / "Orvik", "not a folder");
    EXPECT_FALSE(doc->EnsureOptimizerFolders("COILS\\torvo"));
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0], "Cannot create Orvik directory structure");
}

TEST_F(DocTest, FilesRelativeToTheDataFolder) {
    writeText(data / "Results" / "SI.RES", "summary\r\n");
    // Names come with backslashes and in any case, and must still find the file on a
    // case-sensitive system.
    EXPECT_TRUE(doc->FileExists("results\\si.res"));
    EXPECT_FALSE(doc->FileExists("Results\\BT.RES"));
    // A missing file leaves the caller's text as it was; a found one replaces it.
    std::string text = "kept";
    doc->ReadWholeFile("Results\\BT.RES", text);
    EXPECT_EQ(text, "kept");
    doc->ReadWholeFile("RESULTS\\SI.RES", text);
    EXPECT_EQ(text, "summary\r\n");
}

TEST(CoilData, UnitsPresetsAndChecks) {
    korvex::EditData c;
    c.m_fOuterDiameter = 9.525f;
    c.m_fTubeConductivity = 0.386f;
    c.m_fAirFlow = 10.0f;
    c.ToggleUnits();
    EXPECT_EQ(c.m_nUnitsHeld, 0);
    EXPECT_EQ(c.m_bBritishUnits, 1);
    EXPECT_NEAR(c.m_fOuterDiameter, 0.375f, 1e-7);
    EXPECT_EQ(c.m_strUnitTubeK, " Btu/(ft.h.F)");
    EXPECT_EQ(c.m_strVelUnit, "ft/s");
    // The same material must be recognised in either unit: 0.386 in SI is 223.02655 in British.
    EXPECT_EQ(korvex::MaterialFor(c.m_fTubeConductivity, 0), korvex::kCopper);
    EXPECT_FLOAT_EQ(korvex::MaterialPreset(korvex::kAluminum, 0), 136.93599f);
    EXPECT_FLOAT_EQ(korvex::MaterialPreset(korvex::kCopper, 0), 223.02655f);
    c.ToggleUnits();
    EXPECT_EQ(c.m_strUnitOuterDia, " mm");
    EXPECT_EQ(korvex::MaterialFor(0.386f, 1), korvex::kCopper);
    // A difference of 0.0001 is already enough to make the material custom.
    EXPECT_EQ(korvex::MaterialFor(0.3861f, 1), korvex::kCustom);
    EXPECT_EQ(korvex::MaterialFor(0.237f, 1), korvex::kAluminum);

    // Five rows of 26 make exactly 130, the most allowed; 27 in the last row makes 131.
    c.m_nTubesRow1 = c.m_nTubesRow2 = c.m_nTubesRow3 = c.m_nTubesRow4 = 26;
    c.m_nTubesRow5 = 26;
    c.m_fInnerDiameter = 8.0f;
    c.m_fOuterDiameter = 9.5f;
    c.m_fRowPitch = 22.0f;
    c.m_fTubePitch = 25.4f;
    c.m_fTubeLength = 500.0f;
    EXPECT_TRUE(c.CheckData().empty());
    EXPECT_TRUE(c.RangeCheck().empty());
    c.m_nTubesRow5 = 27;
    // Equal sizes fail too: the inner diameter and the row pitch now both match the outer diameter
    // of 9.5. With the tube total that makes three messages, the total first and the row pitch
    // last.
    c.m_fInnerDiameter = 9.5f;
    c.m_fRowPitch = 9.5f;
    auto failed = c.CheckData();
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed[0], "Total number of tubes exceeds 130.\nPlease correct data for the section");
    EXPECT_EQ(failed[2],
              "The outer diameter must be smaller than the depth row pitch.\nPlease correct data for this section.");
    c.m_nTubesRow1 = 0;
    EXPECT_FALSE(c.RangeCheck().empty());
}

}  // namespace
}  // namespace guitest
