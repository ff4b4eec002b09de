/*
 * Checks how operating conditions travel between the dialogs' fields and the files in data/HX, and
 * how the dialogs relabel, convert and restore them. The document tests fill m_dlgOpc, m_dlgOpc7
 * or m_dlgOpcDual, write a file, compare its text or line count, and in several cases read it
 * back. The run type set with SetMode decides which quantity each m_fRef field holds and which
 * lines the file has. Dual layouts depend as well on flags in the global korvex::GUI, which
 * outlives the dialog objects. After the mode line, a value starts at column 32, behind a padded
 * caption and a comma.
 */
#include "gui_fixture.h"

namespace guitest {
namespace {

// In mode 3 the refrigerant fields are outlet saturation temperature, superheat, mass flow and
// inlet quality, in the order m_fRef1 to m_fRef4. They are set here in the order of the file,
// where the quality comes before the mass flow.
void mode3(korvex::EditOpc& o) {
    o.SetMode(3);
    o.m_fAirInletTemp = 27.0f;
    o.m_fAirInletPressure = 100.0f;
    o.m_fAirInletRh = 0.5f;
    o.m_fRef1 = 7.0f;
    o.m_fRef2 = 5.0f;
    o.m_fRef4 = 0.25f;
    o.m_fRef3 = 100.0f;
}

// The exact bytes expected for the values of mode3(): captions padded to 31 characters, a comma,
// six decimals and CR LF line ends. Any change in padding moves the values away from column 32,
// where the reader looks for them.
const std::string kMode3 =
    "3\r\n"
    "Air inlet temperature (C)      ,27.000000\r\n"
    "Air inlet pressure (kPa)       ,100.000000\r\n"
    "Air inlet relative humidity (-),0.500000\r\n"
    "Refrig. outlet sat. temp. (C)  ,7.000000\r\n"
    "Refrig. superheat (C)          ,5.000000\r\n"
    "Refrig. inlet quality (-)      ,0.250000\r\n"
    "Refrig. mass flow rate (kg/h)  ,100.000000\r\n";

TEST_F(DocTest, Mode3Bytes) {
    mode3(doc->m_dlgOpc);
    ASSERT_TRUE(doc->WriteOpcFile("FRIMO.opc"));
    EXPECT_EQ(fileText(data / "HX" / "FRIMO.opc"), kMode3);
    EXPECT_EQ(doc->m_dlgOpc.m_nPrevMode, 3);

    // British-held conditions write the same file and stay British.
    doc->m_dlgOpc.m_bSiUnits = 0;
    // m_bSiUnits is only the choice; ApplyUnitChoice converts the values and updates m_nUnitsHeld
    // to match. The air temperature becomes 27 * 1.8 + 32 = 80.6.
    doc->m_dlgOpc.ApplyUnitChoice();
    ASSERT_EQ(doc->m_dlgOpc.m_nUnitsHeld, 0);
    EXPECT_NEAR(doc->m_dlgOpc.m_fAirInletTemp, 80.6f, 1e-4);
    ASSERT_TRUE(doc->WriteOpcFile("FRIMO.opc"));
    auto british = korvex::readLines(data / "HX" / "FRIMO.opc");
    auto si = korvex::readLines(data / "HX" / "FRIMO.opc");
    writeText(data / "HX" / "si.opc", kMode3);
    si = korvex::readLines(data / "HX" / "si.opc");
    ASSERT_TRUE(british && si);
    ASSERT_EQ(british->size(), si->size());
    // Starts at 1 because the first line holds just the mode. Captions have to match exactly, SI
    // unit names included, while values get a small tolerance because they went to British units
    // and back as floats.
    for (std::size_t k = 1; k < si->size(); ++k) {
        EXPECT_EQ((*british)[k].substr(0, 32), (*si)[k].substr(0, 32));
        EXPECT_NEAR(*korvex::scanFloat((*british)[k], 32), *korvex::scanFloat((*si)[k], 32), 2e-5) << k;
    }
    EXPECT_EQ(doc->m_dlgOpc.m_nUnitsHeld, 0);
    EXPECT_EQ(doc->m_dlgOpc.m_strRefUnit1, " (F)");
}

TEST_F(DocTest, CondenserModeWithoutIteration) {
    auto& o = doc->m_dlgOpc;
    o.SetMode(12);
    o.m_fRef4 = 3.0f;
    // With iteration off, the target typed in m_fRef4 is not written: its line keeps the caption
    // and ends right after the comma.
    o.m_bIterateSubcooling = 0;
    ASSERT_TRUE(doc->WriteOpcFile("TORVO.opc"));
    std::string text = fileText(data / "HX" / "TORVO.opc");
    const std::string tail = "1/0 = Y/N; iterate subcooling  ,0\r\nTarget subcooling (C)          ,\r\n";
    // Stops the test if the text is too short, since the unsigned subtraction on the next line
    // would wrap around.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
    EXPECT_NE(text.find("Refrig. inlet sat. temp. (C)   ,"), std::string::npos);

    // A value other than 0 is put in place first, so the 0 found after reading must come from the
    // read. The blank target clears the field, unlike the lines without a number in
    // OpcReaderEdges, which keep the old value.
    o.m_fRef4 = 3.0f;
    ASSERT_TRUE(doc->ReadOpcFileHx("TORVO.opc"));
    EXPECT_FLOAT_EQ(o.m_fRef4, 0.0f);
    EXPECT_EQ(o.m_nMode, 12);

    o.m_bIterateSubcooling = 1;
    o.m_fRef4 = 4.5f;
    ASSERT_TRUE(doc->WriteOpcFile("TORVO.opc"));
    EXPECT_NE(fileText(data / "HX" / "TORVO.opc")
                  .find("iterate subcooling  ,1\r\nTarget subcooling (C)          ,4.500000\r\n"),
              std::string::npos);
}

TEST_F(DocTest, ReadFillsBothDualHalves) {
    // The input is uneven on purpose: one line ends in LF alone, the decimals vary, and the last
    // line has no line end. The values must still all be read.
    writeText(data / "HX" / "in.opc",
              "5\r\nAir inlet temperature (C)      ,26.5\r\nAir inlet pressure (kPa)       ,101.3\r\n"
              "Air inlet relative humidity (-),0.45\nRefrig. inlet pressure (kPa)   ,350\r\n"
              "Refrig. inlet quality (-)      ,0.2\r\nRefrig. mass flow rate (kg/h)  ,90");
    ASSERT_TRUE(doc->ReadOpcFileHx("in.opc"));
    const auto& o = doc->m_dlgOpc;
    EXPECT_EQ(o.m_nMode, 5);
    EXPECT_EQ(o.m_nPrevMode, 5);
    // One read has to leave the same values in the single dialog and in both halves of the dual
    // one. In mode 5 the inlet quality belongs to the second refrigerant row, and it is looked for
    // in the saved copy, m_fSavedRef2.
    const std::vector<const korvex::OpcConditions*> blocks = {&o, &doc->m_dlgOpcDual.m_evap, &doc->m_dlgOpcDual.m_cond};
    for (const korvex::OpcConditions* c : blocks) {
        EXPECT_FLOAT_EQ(c->m_fAirInletTemp, 26.5f);
        EXPECT_FLOAT_EQ(c->m_fAirInletRh, 0.45f);
        EXPECT_FLOAT_EQ(c->m_fRef1, 350.0f);
        EXPECT_FLOAT_EQ(c->m_fSavedRef2, 0.2f);
        EXPECT_FLOAT_EQ(c->m_fRef3, 90.0f);
    }
}

TEST_F(DocTest, OpcReaderEdges) {
    mode3(doc->m_dlgOpc);
    // No mode: the warning, nothing read.
    writeText(data / "HX" / "bad.opc", "three\r\nAir inlet temperature (C)      ,5\r\n");
    // The temperature line in this file is valid, yet 27 must survive instead of becoming 5:
    // without a mode the reader gives up before it takes any value.
    EXPECT_FALSE(doc->ReadOpcFileHx("bad.opc"));
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_FLOAT_EQ(doc->m_dlgOpc.m_fAirInletTemp, 27.0f);
    // Short lines and lines without a number keep their values; the file may end early.
    writeText(data / "HX" / "short.opc",
              "3\r\nAir inlet\r\nAir inlet pressure (kPa)       ,x\r\n"
              "Air inlet relative humidity (-),0.7\r\n");
    // A file that ends after the humidity line still counts as read. The mass flow, whose line is
    // absent, keeps the 100 set by mode3().
    EXPECT_TRUE(doc->ReadOpcFileHx("short.opc"));
    EXPECT_FLOAT_EQ(doc->m_dlgOpc.m_fAirInletTemp, 27.0f);
    EXPECT_FLOAT_EQ(doc->m_dlgOpc.m_fAirInletPressure, 100.0f);
    EXPECT_FLOAT_EQ(doc->m_dlgOpc.m_fAirInletRh, 0.7f);
    EXPECT_FLOAT_EQ(doc->m_dlgOpc.m_fRef3, 100.0f);
    // The bundled example's wider captions still put the value after column 32.
    fs::copy_file(fs::path(KORVEX_DATA_DIR) / "examples" / "FRIMO.OPC", data / "HX" / "ex.opc");
    ASSERT_TRUE(doc->ReadOpcFileHx("ex.opc"));
    EXPECT_FLOAT_EQ(doc->m_dlgOpc.m_fAirInletTemp, 26.7f);
    EXPECT_FLOAT_EQ(doc->m_dlgOpc.m_fRef1, 7.2f);
    EXPECT_FLOAT_EQ(doc->m_dlgOpc.m_fRef4, 0.2f);
    EXPECT_FLOAT_EQ(doc->m_dlgOpc.m_fRef3, 100.0f);
}

TEST_F(DocTest, Mode7File) {
    auto& o7 = doc->m_dlgOpc7;
    // Mode 7 keeps its values in m_dlgOpc7, but the mode that selects this layout is still the one
    // in m_dlgOpc.
    doc->m_dlgOpc.SetMode(7);
    o7.m_fAirInletTemp = 27.0f;
    o7.m_fCondBubbleTemp = 45.0f;
    o7.m_fEvapSuperheat = 5.0f;
    o7.m_fMassFlowEstimate = 80.0f;
    ASSERT_TRUE(doc->WriteOpcFile("m7.opc"));
    std::string text = fileText(data / "HX" / "m7.opc");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
    EXPECT_EQ(text.substr(0, 3), "7\r\n");
    EXPECT_NE(text.find("Condenser bubble-point (C)     ,45.000000\r\n"), std::string::npos);
    // o7 refers to the document's own member, so this wipes the values just written and whatever
    // is found later was read from the file. The 11 set next is a marker: reading a mode 7 file
    // must not touch the temperature in m_dlgOpc.
    o7 = {};
    doc->m_dlgOpc.m_fAirInletTemp = 11.0f;
    ASSERT_TRUE(doc->ReadOpcFileHx("m7.opc"));
    EXPECT_FLOAT_EQ(o7.m_fCondBubbleTemp, 45.0f);
    // As with m_fSavedRef2 above, the value read is checked in the saved copy of the field.
    EXPECT_FLOAT_EQ(o7.m_fSavedMassFlowEstimate, 80.0f);
    EXPECT_FLOAT_EQ(doc->m_dlgOpc.m_fAirInletTemp, 11.0f);
}

TEST_F(DocTest, DualLayouts) {
    // With this flag set, WriteOpcFile writes both circuits into one file: the evaporator's mass
    // flow of 100, then the condenser's 120, then the subcooling flag and its target.
    korvex::GUI.g_nDualMode = 1;
    mode3(doc->m_dlgOpc);
    auto& d = doc->m_dlgOpcDual;
    d.m_evap.m_fRef3 = 100.0f;
    d.m_cond.m_fRef3 = 120.0f;
    d.m_cond.m_fRef4 = 4.0f;
    d.m_bIterateSubcooling = 1;
    ASSERT_TRUE(doc->WriteOpcFile("dual.opc"));
    std::string text = fileText(data / "HX" / "dual.opc");
    EXPECT_NE(
        text.find(
            "(kg/h)  ,100.000000\r\nRefrig. mass flow rate (kg/h)  ,120.000000\r\n1/0 = Y/N; iterate subcooling  ,1\r\n"
            "Target subcooling (C)          ,4.000000\r\n"),
        std::string::npos);
    // WriteDualOpcFile writes one half at a time, and this flag picks which: 10 lines for the
    // condenser, 8 for the evaporator.
    korvex::GUI.g_bDualCondenserPass = 1;
    ASSERT_TRUE(doc->WriteDualOpcFile("cond.opc"));
    text = fileText(data / "HX" / "cond.opc");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
    korvex::GUI.g_bDualCondenserPass = 0;
    ASSERT_TRUE(doc->WriteDualOpcFile("evap.opc"));
    text = fileText(data / "HX" / "evap.opc");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
}

TEST(OpcDialogs, LabelsConversionsAndSavedCopies) {
    korvex::EditOpc o;
    // Mode 5 has no fourth refrigerant quantity, so both caption and unit of that row must be
    // empty.
    o.SetMode(5);
    EXPECT_EQ(o.m_strRefCaption1, "Inlet pressure");
    EXPECT_EQ(o.m_strRefCaption3, "Mass flow rate");
    EXPECT_EQ(o.m_strRefCaption4, "");
    EXPECT_EQ(o.m_strRefUnit4, "");

    o.SetMode(1);
    o.m_fRef1 = 500.0f;
    o.m_fRef2 = 10.0f;
    o.m_fRef4 = 0.3f;
    o.Accept();
    o.ToggleUnits();
    // Superheat is a temperature difference, so it is scaled without the offset of 32: 10 * 1.8 =
    // 18. The pressure goes from 500 kPa to about 72.519 psia, and the quality has no unit and
    // stays as it is.
    EXPECT_NEAR(o.m_fRef2, 18.0f, 1e-5);
    EXPECT_NEAR(o.m_fRef1, 72.519f, 1e-3);
    EXPECT_FLOAT_EQ(o.m_fRef4, 0.3f);
    EXPECT_EQ(o.m_strRefUnit1, " (psia)");
    EXPECT_EQ(o.m_strRefUnit2, " (F)");
    // Cancel after editing keeps British units and restores the values as they were.
    o.BeginModal();
    o.m_fRef2 = 99.0f;
    o.Cancel();
    EXPECT_NEAR(o.m_fRef2, 18.0f, 1e-5);
    EXPECT_EQ(o.m_nUnitsHeld, 0);

    o.SetMode(11);
    EXPECT_EQ(o.m_strRefCaption3, "Mass flow rate");
    // When subcooling is iterated the mass flow is no longer a given value, so its caption turns
    // into an estimate and m_bMassFlowGiven drops to 0.
    o.OnIterateSubcooling();
    EXPECT_EQ(o.m_strRefCaption3, "Mass flow rate (estimate)");
    EXPECT_EQ(o.m_bMassFlowGiven, 0);
    o.m_nMode = -1;
    o.SetLabels();  // outside the table: the all-zero entry
    EXPECT_EQ(o.m_strRefCaption1, "Superheat");
    EXPECT_EQ(o.WindowCaption(), "Condenser Operating Conditions");

    korvex::EditOpc7 o7;
    o7.m_fCondBubbleTemp = 40.0f;
    o7.BeginModal();  // first showing (previous mode 0): the refrigerant values start at 0
    EXPECT_FLOAT_EQ(o7.m_fCondBubbleTemp, 0.0f);

    // The flags are global, so they are reset before this part and again after it; otherwise they
    // would carry over into whatever test runs next in the process.
    korvex::GUI = {};
    korvex::EditOpcDual d;
    korvex::GUI.g_bDualCondenserPass = 1;
    d.SetMode(12);
    d.m_cond.m_bSiUnits = 0;
    d.m_cond.m_fAirInletTemp = 10.0f;
    d.m_evap.m_fAirInletTemp = 10.0f;
    // During the condenser pass only the condenser half is converted: its 10 C becomes 50 F while
    // the evaporator's 10 stays.
    d.ApplyUnitChoice();
    EXPECT_FLOAT_EQ(d.m_cond.m_fAirInletTemp, 50.0f);
    EXPECT_FLOAT_EQ(d.m_evap.m_fAirInletTemp, 10.0f);
    korvex::GUI = {};
}

// Another run type keeps the values by row; a row that now holds another quantity starts at 0
// instead of showing the old number under the new caption.
TEST(OpcDialogs, RunTypeSwitchKeepsOnlyTheSameQuantities) {
    // The expected values belong to rows, not to quantities: 0 means the row changed its meaning
    // in the switch, and the typed number means it did not.
    struct Case {
        int from, to;
        float ref1, ref2, ref4;  // after the switch (typed: 7.2, 5, 0.2)
    };
    const Case cases[] = {
        {3, 1, 0, 5, 0.2f},     // sat. temp. -> pressure; superheat and inlet quality stay
        {3, 4, 7.2f, 0, 0.2f},  // superheat -> outlet quality
        {3, 8, 7.2f, 0, 0.2f},  // superheat -> min. superheat: another quantity
        {1, 2, 7.2f, 0, 0.2f},  // outlet pressure stays
        {5, 6, 0, 5, 0.2f},     // inlet pressure -> inlet sat. temp.; inlet quality stays
        {3, 3, 7.2f, 5, 0.2f},  // no switch
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.from) + " -> " + std::to_string(k.to));
        korvex::EditOpc o;
        o.SetMode(k.from);
        o.m_fRef1 = 7.2f;
        o.m_fRef2 = 5;
        o.m_fRef4 = 0.2f;
        o.m_fRef3 = 110;
        // Accept has to come before the switch, as it makes the typed values and their run type
        // the state that Cancel returns to. That is why Cancel below brings back k.from although
        // SetMode(k.to) was called before BeginModal.
        o.Accept();
        o.SetMode(k.to);
        o.BeginModal();
        EXPECT_EQ(o.m_fRef1, k.ref1);
        EXPECT_EQ(o.m_fRef2, k.ref2);
        EXPECT_EQ(o.m_fRef4, k.ref4);
        EXPECT_EQ(o.m_fRef3, 110);
        // Cancel gives back the run type and its values.
        o.Cancel();
        EXPECT_EQ(o.m_nMode, k.from);
        EXPECT_EQ(o.m_fRef1, 7.2f);
    }
    // The fractions the simulator refuses, with its range.
    korvex::EditOpc o;
    o.SetMode(3);
    o.m_fAirInletRh = 0.5f;
    // FractionCheck gives the row at fault, or -1 if there is none. An inlet quality of 0 passes
    // but 1 is refused, so the upper end is excluded; the outlet quality in mode 4 below may reach
    // 1.
    for (auto [q, row] : {std::pair{0.2f, -1}, {0.0f, -1}, {1.0f, 4}, {6.0f, 4}, {-0.1f, 4}}) {
        o.m_fRef4 = q;
        EXPECT_EQ(o.FractionCheck().first, row) << q;
    }
    // The quality is put back in range first, so that the humidity is the only value at fault. It
    // is reported as row 0, and 50 stands for a percentage typed where a fraction is wanted.
    o.m_fRef4 = 0.2f;
    o.m_fAirInletRh = 50;
    EXPECT_EQ(o.FractionCheck(),
              (std::pair<int, std::string>{
                  0, "Air inlet relative humidity 50 is outside 0 to 1, the range the simulator takes."}));
    o.m_fAirInletRh = 0.5f;
    o.SetMode(4);
    o.m_fRef2 = 1.0f;  // an outlet quality may be 1
    EXPECT_EQ(o.FractionCheck().first, -1);
}

}  // namespace
}  // namespace guitest
