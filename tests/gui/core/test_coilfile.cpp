/*
 * Checks the text form of a coil file: what the document writes, what it accepts back, what it
 * refuses, and where the files beside it go. Most tests take the 29 lines from coilLines, change
 * one by index (the line number less one), write them with CRLF ends into the temporary folder and
 * load them. LoadCoilFile reads the coil file itself, while OnOpenDocument also brings in the
 * companions and the messages. WriteCoilData turns the document back into text, which serves both
 * as the expected output and as a snapshot for showing that nothing changed.
 */
#include "gui_fixture.h"

namespace guitest {
namespace {

using korvex::CCoilDoc;

// Undoes joinCrlf: a final CRLF adds no empty line, and a last piece without one is kept. A lone
// LF does not split, so a wrongly ended line shows up in the line count.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            out.push_back(bytes.substr(start));
            break;
        }
        out.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

// The 29 lines of a coil file with the given rows and circuitry lines (others 1000).
std::vector<std::string> coilLines(const std::string& rows, std::vector<std::string> circuitry) {
    // Six lines come first, then 13 of circuitry at indexes 6 to 18, then ten more from index 19:
    // the profile count, two lines of locations, two of velocities and five captioned values.
    std::vector<std::string> l = {"Test coil", "8.92,9.52,25.4,22.0,500.0,0,0", "2.12,0.115,0.204,0.386", "2,1", "1",
                                  rows};
    // Pads a short list to 13 lines, and would cut a longer one. Thirteen lines of ten make the
    // 130 tube slots.
    circuitry.resize(13, "1000,1000,1000,1000,1000,1000,1000,1000,1000,1000");
    l.insert(l.end(), circuitry.begin(), circuitry.end());
    // The captioned numbers all differ, so a value read from the wrong line would show.
    for (const char* s :
         {"1", "0.1,0.0,0.0,0.0,0.0,0.0,0.0,0.0", "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0", "1.00,0.0,0.0,0.0,0.0,0.0,0.0,0.0",
          "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0", "Refrigerant heat transfer coefficient: 1.100000",
          "Refrigerant pressure drop            : 1.200000", "Air-side heat transfer coefficient   : 1.300000",
          "Air vol. flow rate (m3/min)          : 18.300000", "Fan power (W)                        : 45.000000"})
        l.emplace_back(s);
    return l;
}

TEST_F(DocTest, CoilFileRoundTripIsByteIdentical) {
    smallCoil();
    const std::string first = doc->WriteCoilData();
    std::vector<std::string> lines = linesOf(first);
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[0], "Small coil");
    // The last two values come from UpdateFaceGeometry: 3 x 25.4 + 12.7 (half a pitch of stagger)
    // + 9.52 + 10 = 108.42, and 9.52 / 2 + 5 = 9.76. The final digits are those of a float printed
    // to six decimals.
    EXPECT_EQ(lines[1], "8.920000,9.520000,25.400000,22.000000,500.000000,108.419998,9.760000");
    EXPECT_EQ(lines[3], "2,1");
    EXPECT_EQ(lines[5], "4,4,0,0,0");
    EXPECT_EQ(lines[6], "0,1,2,3,4,5,6,7,1000,1000");
    EXPECT_EQ(lines[19], "2");
    // Used locations have one decimal and used velocities two, while unused places in both read
    // 0.0.
    EXPECT_EQ(lines[20], "10.0,90.0,0.0,0.0,0.0,0.0,0.0,0.0");
    EXPECT_EQ(lines[22], "1.80,2.20,0.0,0.0,0.0,0.0,0.0,0.0");
    EXPECT_EQ(lines[24], "Refrigerant heat transfer coefficient: 1.000000");
    // The float nearest 18.3 lies just below it, hence 18.299999.
    EXPECT_EQ(lines[27], "Air vol. flow rate (m3/min)          : 18.299999");
    // The captions are padded so that the colon stands at column 37 in each.
    EXPECT_EQ(lines[24].find(':'), 37u);

    const fs::path file = tmp.path() / "coil.dat";
    writeText(file, first);
    // A fresh document, so that each value compared must have come from the file.
    CCoilDoc other(msgs, tmp.path() / "exe", tmp.path() / "docs");
    ASSERT_TRUE(other.LoadCoilFile(file));
    EXPECT_EQ(other.WriteCoilData(), first);
    EXPECT_EQ(other.m_dlgCoilData.m_strFinType, "Wavy");
    EXPECT_EQ(other.TubeCount(), 8);
}

TEST_F(DocTest, BritishCoilWritesSiAndStaysBritish) {
    smallCoil();
    auto& c = doc->m_dlgCoilData;
    c.m_fOuterDiameter = 9.525f;
    c.m_bSiUnits = 0;
    c.ApplyUnitChoice();
    ASSERT_EQ(c.m_nUnitsHeld, 0);
    // Set exactly, so the result does not hang on the rounding of the first conversion: 0.375 x
    // 25.4 = 9.525.
    c.m_fOuterDiameter = 0.375f;
    std::vector<std::string> lines = linesOf(doc->WriteCoilData());
    // The inner diameter, "8.920000,", takes nine characters, so the outer diameter starts at
    // position 9.
    EXPECT_EQ(lines[1].substr(9, 9), "9.525000,");
    // Writing in SI must leave the document's own values, labels and unit flag British.
    EXPECT_EQ(c.m_nUnitsHeld, 0);
    EXPECT_EQ(c.m_strUnitOuterDia, " in");
    EXPECT_FLOAT_EQ(c.m_fOuterDiameter, 0.375f);
}

TEST_F(DocTest, TrailerLinesAreOptionalAndFallBackToOne) {
    auto& corr = doc->m_dlgCorrection;
    // Three different values, none of them 1.0, tell a kept factor from one that fell back and
    // from its neighbours.
    corr = {2.0f, 3.0f, 4.0f};
    doc->m_dlgCoilData.m_fAirFlow = 7.0f;
    doc->m_dlgCoilData.m_fFanPower = 9.0f;
    auto lines = coilLines("4,4,0,0,0", {});
    // Drops the five captioned lines at indexes 24 to 28, leaving a file that ends with the
    // velocities.
    lines.resize(24);
    writeText(tmp.path() / "short.dat", joinCrlf(lines));
    ASSERT_TRUE(doc->LoadCoilFile(tmp.path() / "short.dat"));
    EXPECT_FLOAT_EQ(corr.m_fRefHtcFactor, 2.0f);
    EXPECT_FLOAT_EQ(corr.m_fAirHtcFactor, 4.0f);
    EXPECT_FLOAT_EQ(doc->m_dlgCoilData.m_fAirFlow, 7.0f);
    EXPECT_FLOAT_EQ(doc->m_dlgCoilData.m_fFanPower, 9.0f);

    // A caption without a number gives 1.0; an empty line keeps the value.
    lines = coilLines("4,4,0,0,0", {});
    lines[24] = "Refrigerant heat transfer coefficient:     ";
    // The pressure drop factor is still 3.0 from the top of the test, which is what shows that the
    // empty line kept it.
    lines[25] = "";
    lines[26] = "Air-side heat transfer coefficient   : none";
    writeText(tmp.path() / "blank.dat", joinCrlf(lines));
    ASSERT_TRUE(doc->LoadCoilFile(tmp.path() / "blank.dat"));
    EXPECT_FLOAT_EQ(corr.m_fRefHtcFactor, 1.0f);
    EXPECT_FLOAT_EQ(corr.m_fRefDpFactor, 3.0f);
    EXPECT_FLOAT_EQ(corr.m_fAirHtcFactor, 1.0f);
    EXPECT_FLOAT_EQ(doc->m_dlgCoilData.m_fAirFlow, 18.3f);
}

TEST_F(DocTest, CodesAndDecimalIntegers) {
    struct Case {
        std::string line4;
        const char* fin;
        const char* surface;
    };
    // The first code picks the fin and the second the surface. Surface code 1 is Smooth, and both
    // 0 and 2 read as Rifled.
    for (const Case& k :
         {Case{"7,0", "Louver", "Rifled"}, Case{"1,1", "Flat", "Smooth"}, Case{"3,2", "Lanced", "Rifled"}}) {
        auto lines = coilLines("4,4,0,0,0", {});
        lines[3] = k.line4;
        writeText(tmp.path() / "c.dat", joinCrlf(lines));
        ASSERT_TRUE(doc->LoadCoilFile(tmp.path() / "c.dat"));
        EXPECT_EQ(doc->m_dlgCoilData.m_strFinType, k.fin) << k.line4;
        EXPECT_EQ(doc->m_dlgCoilData.m_strSurface, k.surface) << k.line4;
    }
    doc->m_dlgCoilData.m_strFinType = "Spine";
    // The other direction: the fin name is turned back into its code, here 4 for Spine.
    EXPECT_EQ(linesOf(doc->WriteCoilData())[3].substr(0, 2), "4,");

    // A leading zero does not make a number octal.
    auto lines = coilLines("4,4,0,0,0", {"0,1,2,3,4,5,6,7,1000,1000", "1000,1000"});
    // Read as octal this would give 8 slabs, not 10.
    lines[4] = "010";
    writeText(tmp.path() / "d.dat", joinCrlf(lines));
    ASSERT_TRUE(doc->LoadCoilFile(tmp.path() / "d.dat"));
    EXPECT_EQ(doc->m_dlgCoilData.m_nSlabs, 10);
}

TEST_F(DocTest, ClearedCircuitryAndLinkValidation) {
    // 48 tubes, every slot not connected.
    doc->m_dlgCoilData.m_nTubesRow1 = 24;
    doc->m_dlgCoilData.m_nTubesRow2 = 24;
    doc->m_dlgCoilData.m_fTubePitch = 25.4f;
    doc->InitTubeLayout();
    // Not connected is 998 in memory and 999 in the file, by the same offset of one as the tube
    // links.
    std::vector<std::string> lines = linesOf(doc->WriteCoilData());
    for (int k = 6; k < 19; ++k)
        EXPECT_EQ(lines[static_cast<std::size_t>(k)], "999,999,999,999,999,999,999,999,999,999");
    writeText(tmp.path() / "cleared.dat", joinCrlf(lines));
    CCoilDoc other(msgs, tmp.path() / "exe", tmp.path() / "docs");
    ASSERT_TRUE(other.LoadCoilFile(tmp.path() / "cleared.dat"));
    // All 130 slots are kept whatever the tube count, so the 82 beyond these 48 tubes must load as
    // well.
    ASSERT_EQ(other.m_upstream.size(), 130u);
    for (int v : other.m_upstream) EXPECT_EQ(v, 998);

    // Links to tubes that do not exist, or of no meaning, become "not connected"; a short
    // line leaves a fresh document's slots not connected.
    auto bad = coilLines("4,4,0,0,0", {"0,9,2,-5,131,999,1000,8,12", "1000,1000"});
    writeText(tmp.path() / "bad.dat", joinCrlf(bad));
    CCoilDoc third(msgs, tmp.path() / "exe", tmp.path() / "docs");
    ASSERT_TRUE(third.LoadCoilFile(tmp.path() / "bad.dat"));
    // In file order: 0 gives -1, 2 gives 1 and 8 gives 7, each one less. With eight tubes, 9 and
    // 12 name no tube, and -5 and 131 mean nothing, so they become 998. 999 is already "not
    // connected", and 1000 keeps its own meaning as 999. The tenth value is absent and stays 998.
    const std::vector<int> want = {-1, 998, 1, 998, 998, 998, 999, 7, 998, 998};
    EXPECT_EQ(std::vector<int>(third.m_upstream.begin(), third.m_upstream.begin() + 10), want);
}

// A file that does not read as a coil is refused on open, naming the file, the line and what the
// line should hold; the document keeps what it had and nothing is opened.
TEST_F(DocTest, DamagedCoilFilesAreRefused) {
    smallCoil();
    // The text of a good coil, compared after each refusal to show that a failed open changed none
    // of the values written.
    const std::string before = doc->WriteCoilData();
    struct Case {
        const char* what;
        std::size_t line;  // 1-based line changed, 0: the file cut after 12 lines
        std::string text;
        const char* named;  // the line the message names
        const char* expected;
    };
    // Each row damages one thing in a good file. The limits are passed by one: 51 tubes in row 1,
    // or 50 + 50 + 31 = 131 in all. The binary text is given its length, 6, because a string built
    // from the literal alone would stop at the NUL.
    const Case cases[] = {
        {"a word among the row counts", 6, "12, twelve, 12, 0, 0", "Line 6 reads \"12, twelve, 12, 0, 0\"",
         "five whole numbers"},
        {"impossible rows", 6, "51,0,0,0,0", "Line 6", "row 1 holds 1 to 50"},
        {"too many tubes", 6, "50,50,31,0,0", "Line 6", "at most 130"},
        {"no first row", 6, "0,4,0,0,0", "Line 6", "row 1 holds 1 to 50"},
        {"a length missing", 2, "8.92,9.52,25.4,22.0,500.0,108.4", "Line 2", "seven lengths in mm"},
        {"a unit typed after a value", 3, "2.12mm,0.115,0.204,0.386", "Line 3", "fin pitch"},
        {"a code that is no number", 4, "x", "Line 4", "fin type code"},
        {"a fraction in the circuitry", 9, "1.5,2,3,4,5,6,7,8,9,10", "Line 9", "ten whole numbers"},
        {"a line too many values", 7, "0,1,2,3,4,5,6,7,1000,1000,1000", "Line 7", "the circuitry"},
        {"a cut file", 0, "", "Line 13 is missing", "the circuitry"},
        {"binary bytes", 21, std::string("0.1,\0\x01", 6), "Line 21", "not a text file"},
    };
    for (const Case& k : cases) {
        // Messages pile up in the shared recorder, so without this the count of one would fail on
        // the second case.
        msgs.shown.clear();
        auto lines = coilLines("4,4,0,0,0", {"0,1,2,3,4,5,6,7,1000,1000"});
        if (k.line == 0)
            lines.resize(12);
        else
            lines[k.line - 1] = k.text;
        const fs::path file = tmp.path() / "damaged.dat";
        writeText(file, joinCrlf(lines));
        EXPECT_FALSE(doc->OnOpenDocument(file)) << k.what;
        ASSERT_EQ(msgs.shown.size(), 1u) << k.what;
        const std::string& m = msgs.shown[0];
        EXPECT_NE(m.find(file.string()), std::string::npos) << m;
        EXPECT_NE(m.find("not opened"), std::string::npos) << m;
        EXPECT_NE(m.find(k.named), std::string::npos) << k.what << ": " << m;
        EXPECT_NE(m.find(k.expected), std::string::npos) << k.what << ": " << m;
        EXPECT_EQ(doc->WriteCoilData(), before) << k.what;
        // smallCoil fills the fields without opening a file, so the path was empty before and must
        // stay so.
        EXPECT_TRUE(doc->m_strDocPath.empty()) << k.what;
    }
}

TEST_F(DocTest, ProfileCountIsClampedAndTitleStaysOneLine) {
    auto lines = coilLines("4,4,0,0,0", {});
    // The count is held to 0 to 16, as the two lines of eight have room for 16 points: 40 becomes
    // 16, and -3 becomes 0.
    lines[19] = "40";
    writeText(tmp.path() / "p.dat", joinCrlf(lines));
    ASSERT_TRUE(doc->LoadCoilFile(tmp.path() / "p.dat"));
    EXPECT_EQ(doc->m_dlgProfile.m_nProfilePoints, 16);
    lines[19] = "-3";
    writeText(tmp.path() / "p.dat", joinCrlf(lines));
    ASSERT_TRUE(doc->LoadCoilFile(tmp.path() / "p.dat"));
    EXPECT_EQ(doc->m_dlgProfile.m_nProfilePoints, 0);
    // The file had 0.1 as its first location, but with no points in use each place is written as
    // unused.
    EXPECT_EQ(linesOf(doc->WriteCoilData())[20], "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0");

    // A line break in the title would push each later line down by one. CR and LF each become a
    // space, which accounts for the two spaces expected, and the 114 characters are cut to 80.
    doc->m_dlgCoilData.m_strTitle = "First line\r\nsecond line " + std::string(90, 'x');
    std::vector<std::string> out = linesOf(doc->WriteCoilData());
    ASSERT_EQ(out.size(), 29u);
    EXPECT_EQ(out[0].size(), 80u);
    EXPECT_EQ(out[0].substr(0, 25), "First line  second line x");
}

TEST_F(DocTest, CompanionsLieBesideTheCoilFile) {
    smallCoil();
    doc->m_dlgOpc.SetMode(3);
    // The dot in the folder name catches code that looks for the extension in the whole path:
    // "noext" must give a.b/noext.vel, not a.vel.
    const fs::path folder = tmp.path() / "a.b";
    fs::create_directories(folder);
    ASSERT_TRUE(doc->OnSaveDocument(folder / "coil.dat"));
    EXPECT_EQ(doc->m_strOpcPath, (folder / "coil.opc").string());
    EXPECT_EQ(doc->m_strResPath, (folder / "coil.res").string());
    EXPECT_TRUE(fs::exists(folder / "coil.opc"));
    EXPECT_TRUE(fs::exists(folder / "coil.vel"));
    // The pattern path is stored inside double quotes.
    EXPECT_EQ(doc->m_dlgOptParams.m_strPatternPath, "\"" + (folder / "coil.dat").string() + "\"");
    doc->DeriveCompanionPaths(folder / "noext");
    EXPECT_EQ(doc->m_strVelPath, (folder / "noext.vel").string());
}

// A missing companion is not created; it reads as an empty file, with the warning.
TEST_F(DocTest, MissingCompanionIsNotCreated) {
    writeText(tmp.path() / "lonely.dat", joinCrlf(coilLines("4,4,0,0,0", {})));
    // A value set beforehand shows that ignoring the missing companion leaves the operating
    // conditions as they were.
    doc->m_dlgOpc.m_fAirInletTemp = 21.0f;
    ASSERT_TRUE(doc->OnOpenDocument(tmp.path() / "lonely.dat"));
    EXPECT_FALSE(fs::exists(tmp.path() / "lonely.opc"));
    EXPECT_FALSE(fs::exists(tmp.path() / "lonely.vel"));
    // Both companions are absent, yet there is one message, about the operating conditions, and
    // the coil still opens.
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0], "Warning: Operating conditions have an invalid data format.\nThe data will be ignored.");
    EXPECT_FLOAT_EQ(doc->m_dlgOpc.m_fAirInletTemp, 21.0f);
    EXPECT_EQ(doc->m_bCoilDefined, 1);
}

TEST_F(DocTest, SaveCoilAsWritesIntoHx) {
    smallCoil();
    ASSERT_TRUE(doc->SaveCoilAs("FRIMO.dat"));
    EXPECT_EQ(fileText(data / "HX" / "FRIMO.dat"), doc->WriteCoilData());
    // SaveCoilAs does not make the HX folder again: with it gone the save fails and says so.
    fs::remove_all(data / "HX");
    EXPECT_FALSE(doc->SaveCoilAs("FRIMO.dat"));
    EXPECT_EQ(msgs.shown.back(), "Could Not Open .dat File");
}

}  // namespace
}  // namespace guitest
