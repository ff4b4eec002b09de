// The coils the package ships (the examples, the data folder a first start copies, the
// optimiser example) are coils as the front end writes them: opened and saved, nothing changes.
#include <algorithm>
#include <cctype>
#include <cmath>

#include <optparams.h>
#include <seeds.h>

#include "gui_fixture.h"

namespace guitest {
namespace {

const fs::path kExamples = fs::path(KORVEX_DATA_DIR) / "examples";

bool isCoilFile(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".dat";
}

std::vector<fs::path> bundledCoils() {
    std::vector<fs::path> out;
    for (const fs::path& root : {kExamples, fs::path(KORVEX_PROGRAM_DIR) / "datafolder"})
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && isCoilFile(e.path())) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The companion the document reads beside a coil file (its name in any case).
std::optional<fs::path> companion(const fs::path& coil, const char* ext) {
    return korvex::findPath(fs::path(coil).replace_extension(ext).filename().string(), coil.parent_path());
}

TEST_F(DocTest, EveryBundledCoilOpensAndSavesUnchanged) {
    const std::vector<fs::path> coils = bundledCoils();
    // The three examples and the data folder's copy of the first.
    ASSERT_GE(coils.size(), 4u);
    int n = 0;
    for (const fs::path& coil : coils) {
        SCOPED_TRACE(coil.string());
        const fs::path work = tmp.path() / ("coil" + std::to_string(++n));
        fs::create_directories(work);
        fs::copy_file(coil, work / "opened.dat");
        const auto opc = companion(coil, ".opc");
        ASSERT_TRUE(opc);
        fs::copy_file(*opc, work / "opened.opc");

        msgs.shown.clear();
        korvex::CCoilDoc d(msgs, tmp.path() / "exe", tmp.path() / "docs");
        ASSERT_TRUE(d.OnOpenDocument(work / "opened.dat"));
        ASSERT_TRUE(d.OnSaveDocument(work / "saved.dat"));
        EXPECT_TRUE(msgs.shown.empty()) << msgs.shown.front();
        EXPECT_EQ(fileText(work / "saved.dat"), fileText(coil));
        EXPECT_EQ(fileText(work / "saved.opc"), fileText(*opc));

        // What the profile dialog shows: the profile spans the face the coil is drawn with, and
        // integrates to the air flow the coil file gives (within the velocities' two decimals).
        auto& p = d.m_dlgProfile;
        ASSERT_TRUE(d.UpdateFaceVelocity());
        d.IntegrateProfile();
        EXPECT_NEAR(p.m_fFlowIntegrated, p.m_fFlowPerSlab, 0.005f * p.m_fFlowPerSlab);
        if (p.m_nProfilePoints > 1) {
            EXPECT_NEAR(p.m_profileLoc[static_cast<std::size_t>(p.m_nProfilePoints - 1)], d.m_dlgCoilData.m_fFaceHeight,
                        0.05f);
        }
    }
}

TEST_F(DocTest, OptimiserExampleIsCutFromTheExampleCoil) {
    ASSERT_TRUE(doc->OnOpenDocument(kExamples / "FRIMO.DAT"));
    const fs::path orvik = kExamples / "orvik";
    EXPECT_EQ(fileText(orvik / "tubeset.dt1"), doc->WriteCoilHead());
    EXPECT_EQ(fileText(orvik / "tubeset.dt3"), doc->WriteCoilTail());
    korvex::Orvik_ParamsDlg params;
    params.m_nTubes = doc->TubeCount();
    params.m_nRows = doc->m_dlgCoilData.m_nDepthRows;
    ASSERT_TRUE(korvex::WriteSeedFile(tmp.path(), {(kExamples / "FRIMO.DAT").string()}, params, msgs));
    EXPECT_EQ(fileText(tmp.path() / "seeds.txt"), fileText(orvik / "SEEDS.TXT"));
}

// The example with a word among its row counts: refused, where it used to open as one row.
TEST_F(DocTest, TheExampleWithAWordForARowCountIsRefused) {
    auto lines = korvex::readLines(kExamples / "FRIMO.DAT");
    ASSERT_TRUE(lines);
    (*lines)[5] = "12, twelve, 12, 0, 0";
    const fs::path damaged = tmp.path() / "damaged.dat";
    writeText(damaged, joinCrlf(*lines));
    const std::string bytes = fileText(damaged);
    EXPECT_FALSE(doc->OnOpenDocument(damaged));
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_NE(msgs.shown[0].find(damaged.string()), std::string::npos) << msgs.shown[0];
    EXPECT_NE(msgs.shown[0].find("Line 6 reads \"12, twelve, 12, 0, 0\""), std::string::npos) << msgs.shown[0];
    EXPECT_NE(msgs.shown[0].find("tubes in depth rows 1 to 5"), std::string::npos) << msgs.shown[0];
    EXPECT_EQ(doc->m_bCoilDefined, 0);
    EXPECT_EQ(fileText(damaged), bytes);
}

// The first Orvik Control Parameters in a data folder a first start made finds its parameter
// file, at the defaults the dialog writes.
TEST(FirstStart, OptimiserParametersAreShippedAtTheDefaults) {
    korvex::GUI = {};
    TempDir tmp;
    const fs::path docs = tmp.path() / "docs";
    fs::create_directories(docs);
    const fs::path data = korvex::SetUpDataFolder(KORVEX_PROGRAM_DIR, docs);
    ASSERT_FALSE(data.empty());
    const auto shipped = korvex::findPath("Orvik\\Orvik.par", data);
    ASSERT_TRUE(shipped);

    korvex::RecordedMessages msgs;
    korvex::CCoilDoc defaults(msgs, tmp.path() / "nowhere", tmp.path() / "nowhere");
    ASSERT_TRUE(defaults.WriteOptimizerParams(tmp.path()));
    EXPECT_EQ(fileText(*shipped), fileText(tmp.path() / "Orvik.par"));

    korvex::CCoilDoc doc(msgs, KORVEX_PROGRAM_DIR, docs);
    ASSERT_TRUE(doc.OnOpenDocument(data / "HX" / "example.dat"));
    doc.OnOptSelectEvaporator();
    msgs.shown.clear();
    msgs.paramsOk = false;
    doc.OnOptControlParameters();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.shown.front();
    EXPECT_EQ(doc.m_bOptParamsSet, 1);
    EXPECT_EQ(doc.m_dlgOptParams.m_nTubes, 36);
    EXPECT_EQ(doc.m_dlgOptParams.m_nRows, 3);
}

}  // namespace
}  // namespace guitest
