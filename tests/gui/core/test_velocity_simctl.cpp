/*
 * Checks the text files that a coil document exchanges with its simulators, together with the
 * number work behind them: control values, the air velocity grid and the refrigerant property
 * tables. Control and velocity files are written, compared with literal text and read back, so a
 * change of layout shows up on both sides. The grid, the velocity profile and the table list are
 * also driven directly, without a file from the document. Bad input is part of most cases: missing
 * or cut files, counts out of range, zero flow and malformed exponents, each with the state it
 * must leave behind.
 */
#include <cmath>

#include <tablelist.h>

#include "gui_fixture.h"

namespace guitest {
namespace {

TEST_F(DocTest, SimControlFileBytes) {
    doc->m_dlgAdvSim = {1, 2, 1, 10};
    // This folder is made first because the same write is expected to leave an identical second
    // copy there.
    fs::create_directories(data / "Orvik" / "COILS" / "HX");
    ASSERT_TRUE(doc->WriteSimControlFile("evset.txt"));
    const std::string ev = fileText(data / "HX" / "evset.txt");
    // The comparison is exact to the byte: the blank line is a bare \n after a \r\n, and the last
    // line has no line end.
    EXPECT_EQ(ev,
              "HTC evaporation correlation    ,2\t!1=Jung, 2=Thome\r\n"
              "0=N, 1=Y for airflow adjust.   ,1\r\n"
              "Number of sections in a tube   ,10\r\n\n"
              "File evset.txt set control values for the FRIMO");
    EXPECT_EQ(fileText(data / "Orvik" / "COILS" / "HX" / "evset.txt"), ev);
    // The file name selects the correlation hint and the closing line; the values and the other
    // captions are the same as for evset.txt.
    ASSERT_TRUE(doc->WriteSimControlFile("cdset.txt"));
    EXPECT_EQ(fileText(data / "HX" / "cdset.txt"),
              "HTC evaporation correlation    ,2\t!1=Travis, 2=Shah, 3=Hajal/Thome/Cavallini\r\n"
              "0=N, 1=Y for airflow adjust.   ,1\r\n"
              "Number of sections in a tube   ,10\r\n\n"
              "File cdset.txt set control values for the TORVO");

    // Cleared first, so that the 2 and the 10 checked below can only come from the file.
    doc->m_dlgAdvSim = {1, 0, 0, 0};
    ASSERT_TRUE(doc->ReadSimControlFile("evset.txt"));
    EXPECT_EQ(doc->m_dlgAdvSim.m_nCorrelation, 2);
    EXPECT_EQ(doc->m_dlgAdvSim.m_nAirflowAdjust, 1);
    EXPECT_EQ(doc->m_dlgAdvSim.m_nSections, 10);

    // A missing file keeps the values and is not created.
    EXPECT_FALSE(doc->ReadSimControlFile("none.txt"));
    EXPECT_FALSE(fs::exists(data / "HX" / "none.txt"));
    EXPECT_EQ(doc->m_dlgAdvSim.m_nSections, 10);
}

TEST_F(DocTest, VelocityFileWriteAndRead) {
    auto& g = doc->m_dlgVel2D;
    g.m_nGridRows = 2;
    g.m_nGridCols = 3;
    // The grid is indexed [column][row]: row 0 holds the column distances and column 0 the row
    // distances, so velocities start at [1][1].
    for (std::size_t c = 1; c <= 3; ++c) g.m_grid[c][0] = 100.0f * static_cast<float>(c);
    for (std::size_t r = 1; r <= 2; ++r) g.m_grid[0][r] = 50.0f * static_cast<float>(r);
    // Each cell gets its own value in eighths, which three decimals hold exactly: column 1, row 1
    // gives 11 / 8 = 1.375. That is why the grid read back can be compared for equality.
    for (std::size_t c = 1; c <= 3; ++c)
        for (std::size_t r = 1; r <= 2; ++r) g.m_grid[c][r] = static_cast<float>(c + 10 * r) / 8.0f;
    ASSERT_TRUE(doc->WriteVelocityFile("v.vel"));
    const std::string text = fileText(data / "HX" / "v.vel");
    auto lines = korvex::readLines(data / "HX" / "v.vel");
    // Two count lines and 2 x 3 cells. A cell line holds row distance, column distance and
    // velocity, with the column running fastest, so index 5 is row 2, column 1: 21 / 8 = 2.625.
    ASSERT_EQ(lines->size(), 8u);
    EXPECT_EQ((*lines)[0], "2\t!number of rows");
    EXPECT_EQ((*lines)[1], "3\t!number of columns");
    EXPECT_EQ((*lines)[2], "50.00 , 100.00 , 1.375");
    EXPECT_EQ((*lines)[4], "50.00 , 300.00 , 1.625");
    EXPECT_EQ((*lines)[5], "100.00 , 100.00 , 2.625");

    korvex::CCoilDoc other(msgs, tmp.path() / "exe", tmp.path() / "docs");
    ASSERT_TRUE(other.ReadVelocityFile((data / "HX" / "v.vel").string()));
    EXPECT_EQ(other.m_dlgVel2D.m_bRowsChanged, 0);
    EXPECT_EQ(other.m_dlgVel2D.m_grid, g.m_grid);

    // Cut after line 4: the cells after it stay unfilled.
    writeText(data / "cut.vel",
              (*lines)[0] + "\r\n" + (*lines)[1] + "\r\n" + (*lines)[2] + "\r\n" + (*lines)[3] + "\r\n");
    // The document still holds the full grid of the previous read, so the -1 cells show that a
    // read clears old values before filling. Only columns 1 and 2 of row 1 are in the cut file.
    ASSERT_TRUE(other.ReadVelocityFile("cut.vel"));
    EXPECT_FLOAT_EQ(other.m_dlgVel2D.m_grid[2][1], 1.5f);
    EXPECT_FLOAT_EQ(other.m_dlgVel2D.m_grid[3][1], -1.0f);
    EXPECT_FLOAT_EQ(other.m_dlgVel2D.m_grid[1][2], -1.0f);
    EXPECT_EQ(other.m_dlgVel2D.AllCellsFilled(), 0);
}

TEST_F(DocTest, VelocityFileCounts) {
    struct Case {
        const char* rows;
        int wantRows, rowsChanged;
    };
    // Row counts from 1 to 10 are kept; 0, 11 and -2 fall back to 1 and raise the changed flag.
    // The files hold no cell lines, and the read still succeeds.
    for (const Case& k : {Case{"0", 1, 1}, Case{"11", 1, 1}, Case{"-2", 1, 1}, Case{"10", 10, 0}}) {
        writeText(data / "c.vel", std::string(k.rows) + "\t!number of rows\r\n1\t!number of columns\r\n");
        ASSERT_TRUE(doc->ReadVelocityFile("c.vel"));
        EXPECT_EQ(doc->m_dlgVel2D.m_nGridRows, k.wantRows) << k.rows;
        EXPECT_EQ(doc->m_dlgRowCol.m_nGridRows, k.wantRows) << k.rows;
        EXPECT_EQ(doc->m_dlgVel2D.m_bRowsChanged, k.rowsChanged) << k.rows;
        if (k.rowsChanged) {
            // After a corrected count the distances in row 0 and column 0 are unfilled too, not
            // just the velocities.
            for (const auto& col : doc->m_dlgVel2D.m_grid)
                for (float v : col) EXPECT_FLOAT_EQ(v, -1.0f);
        }
    }
    // Set to values other than 1, so the 1 by 1 below shows that a failed read resets the counts,
    // unlike a missing control file, which keeps its values.
    doc->m_dlgRowCol = {4, 5};
    EXPECT_FALSE(doc->ReadVelocityFile("missing.vel"));
    EXPECT_FALSE(fs::exists(data / "missing.vel"));
    EXPECT_EQ(doc->m_dlgRowCol.m_nGridRows, 1);
    EXPECT_EQ(doc->m_dlgRowCol.m_nGridCols, 1);
}

TEST(VelocityGrid, DivisionsAndInterpolation) {
    korvex::VelocityInput2D g;
    // Rows come before columns. The points split the width into one more part than there are
    // columns: 400 / 5 = 80 for the first and 320 for the fourth; the third of three rows lies at
    // 3 x 600 / 4 = 450.
    g.SetDivisions(3, 4, 400.0f, 600.0f);
    g.FillDefaultDistances();
    EXPECT_FLOAT_EQ(g.m_grid[1][0], 80.0f);
    EXPECT_FLOAT_EQ(g.m_grid[4][0], 320.0f);
    EXPECT_FLOAT_EQ(g.m_grid[0][3], 450.0f);
    EXPECT_EQ(g.AllCellsFilled(), 0);
    // With velocities still unfilled the result is 0, not a mix of the -1 marks.
    EXPECT_FLOAT_EQ(g.InterpolateVelocity(100, 100), 0.0f);

    g.SetDivisions(2, 2, 0, 0);
    g.m_grid[1][0] = 100;
    g.m_grid[2][0] = 200;
    g.m_grid[0][1] = 100;
    g.m_grid[0][2] = 200;
    g.m_grid[1][1] = 1;
    g.m_grid[2][1] = 3;
    g.m_grid[1][2] = 5;
    g.m_grid[2][2] = 7;
    ASSERT_EQ(g.AllCellsFilled(), 1);
    // Halfway both ways: 1 and 3 give 2, 5 and 7 give 6, and between those lies 4. Points outside
    // the grid take the nearest edge, so (500, 500) gives the corner 7 and (150, 0) gives 2 from
    // row 1. The column distance is the first argument.
    EXPECT_FLOAT_EQ(g.InterpolateVelocity(150, 150), 4.0f);
    EXPECT_FLOAT_EQ(g.InterpolateVelocity(500, 500), 7.0f);
    EXPECT_FLOAT_EQ(g.InterpolateVelocity(100, 100), 1.0f);
    EXPECT_FLOAT_EQ(g.InterpolateVelocity(150, 0), 2.0f);
    // Scaling must touch the velocities only: 7 becomes 14 while the distance 200 stays.
    g.ScaleVelocities(2.0f);
    EXPECT_FLOAT_EQ(g.m_grid[2][2], 14.0f);
    EXPECT_FLOAT_EQ(g.m_grid[2][0], 200.0f);

    // Two columns at one distance: no division by their difference.
    g.m_grid[2][0] = 100;
    float v = g.InterpolateVelocity(100, 150);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_FALSE(korvex::VelocityInput2D::LineThrough(3, 1, 3, 2));
    // The result is slope, then intercept: from (0, 1) to (2, 5) the slope is 4 / 2 = 2 and the
    // intercept 1. Two points at the same x give no line.
    auto line = korvex::VelocityInput2D::LineThrough(0, 1, 2, 5);
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(line->first, 2.0f);
    EXPECT_FLOAT_EQ(line->second, 1.0f);
}

TEST_F(DocTest, ScalingByAFlowlessGridIsRefused) {
    doc->m_dlgProfile.m_fFlowPerSlab = 10.0f;
    doc->m_dlgProfile.m_fFlowIntegrated = 0.0f;
    doc->m_dlgVel2D.m_grid[1][1] = 2.0f;
    // The scale factor is specified flow over integrated flow, so an integrated flow of 0 has to
    // be refused with one message and the cell left alone.
    EXPECT_FALSE(doc->ScaleGridToSpecifiedFlow());
    EXPECT_EQ(msgs.shown.size(), 1u);
    EXPECT_FLOAT_EQ(doc->m_dlgVel2D.m_grid[1][1], 2.0f);

    auto& p = doc->m_dlgProfile;
    p.m_bUseSpecified = 1;
    // Accept returns the reason for a refusal, and an empty text when the profile is taken. Here
    // the integrated flow is still 0.
    EXPECT_FALSE(p.Accept().empty());
    p.m_fFlowPerSlab = 30.0f;
    p.m_fFlowIntegrated = 20.0f;
    p.SizeArrays();
    p.m_nProfilePoints = 1;
    p.m_profileVel[0] = 2.0f;
    EXPECT_TRUE(p.Accept().empty());
    // The factor is 30 / 20 = 1.5, which takes the velocity from 2 to 3.
    EXPECT_FLOAT_EQ(p.m_profileVel[0], 3.0f);
    EXPECT_FLOAT_EQ(p.m_fProfileVelMax, 9.0f);
    p.m_bUseSpecified = 0;
    p.m_bUseIntegrated = 0;
    EXPECT_EQ(p.Accept(), "Select profile (specified or integrated) to use");
}

TEST(PropertyTables, DNumbers) {
    // The exponent is in Fortran's double precision form. A sign after the D is required, and an E
    // is not accepted in its place; leading blanks are.
    EXPECT_DOUBLE_EQ(*korvex::ParseDNumber("5.0D-01"), 0.5);
    EXPECT_DOUBLE_EQ(*korvex::ParseDNumber(" 0.2200000000000000D+04"), 2200.0);
    EXPECT_FALSE(korvex::ParseDNumber("5.0D01"));
    EXPECT_FALSE(korvex::ParseDNumber("5.0E-01"));
    EXPECT_FALSE(korvex::ParseDNumber(""));
}

TEST(PropertyTables, InstalledTables) {
    TempDir dir;
    fs::create_directories(dir.path() / "Table");
    for (const char* t : {"R134A.ev", "R410A.ev", "R22.ev"})
        fs::copy_file(fs::path(KORVEX_DATA_DIR) / "table" / t, dir.path() / "Table" / t);
    // R22 has a condenser table too.
    fs::copy_file(fs::path(KORVEX_DATA_DIR) / "table" / "R22.ev", dir.path() / "Table" / "R22.cd");
    // Four files but three refrigerants: R22 counts once although it has both kinds of table.
    EXPECT_EQ(korvex::PropertyTableList::CountTables(dir.path()), 3);
    korvex::PropertyTableList list;
    korvex::RecordedMessages msgs;
    list.Load(dir.path(), msgs);
    EXPECT_TRUE(msgs.shown.empty());
    // Names are in text order, and the other lists run parallel to them. Index 1 is therefore R22,
    // and a refrigerant without a condenser table keeps a place there with 0 points.
    ASSERT_EQ(list.m_names, (std::vector<std::string>{"R134A", "R22", "R410A"}));
    EXPECT_EQ(list.m_evapPoints, (std::vector<int>{40, 40, 40}));
    EXPECT_DOUBLE_EQ(list.m_evapUpper[0], 2200.0);
    EXPECT_DOUBLE_EQ(list.m_evapLower[0], 40.0);
    EXPECT_DOUBLE_EQ(list.m_evapLower[2], 100.0);
    EXPECT_EQ(list.m_condPoints, (std::vector<int>{0, 40, 0}));
    EXPECT_DOUBLE_EQ(list.m_condUpper[1], 3000.0);
    EXPECT_EQ(list.m_condLower.size(), 3u);

    // A missing sign stops the loading once; what was read stays.
    std::string broken = fileText(dir.path() / "Table" / "R410A.ev");
    std::size_t at = broken.find("D+04");
    ASSERT_NE(at, std::string::npos);
    // Blanks the plus sign of the first D+04, which leaves an exponent that cannot be parsed.
    broken[at + 1] = ' ';
    writeText(dir.path() / "Table" / "R410A.ev", broken);
    // ZZ sorts after the broken R410A, so its absence from the names shows that loading stopped
    // there instead of skipping one table.
    writeText(dir.path() / "Table" / "ZZ.ev", fileText(fs::path(KORVEX_DATA_DIR) / "table" / "R32.ev"));
    list.Load(dir.path(), msgs);
    // The message names the table, the record and the text as it stands there.
    ASSERT_EQ(msgs.shown, (std::vector<std::string>{"Error reading settings data.\nR410A.ev, line 15: pressure limits "
                                                    "not readable in \" 0.4300000000000000D 04  "
                                                    "0.1000000000000000D+03\""}));
    EXPECT_EQ(list.m_names, (std::vector<std::string>{"R134A", "R22"}));
    EXPECT_EQ(list.m_condUpper.size(), 2u);

    TempDir empty;
    // Loading from a folder without tables must also drop the names left by the previous load.
    list.Load(empty.path(), msgs);
    EXPECT_TRUE(list.m_names.empty());
}

}  // namespace
}  // namespace guitest
