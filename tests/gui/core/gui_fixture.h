// A documents folder with the front end's data folder laid out, and a document over it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <coildoc.h>
#include <guistate.h>
#include <messages.h>
#include <textfile.h>

#include "../../platform/temp_dir.h"

namespace guitest {

namespace fs = std::filesystem;

// Binary mode keeps each CR and LF, so byte comparisons hold on any platform. A file that cannot
// be opened gives an empty string, so two missing files compare equal.
inline std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();  // in bulk: a character at a time is slow in the checking build
    return text.str();
}

// The stream is a temporary, closed at the end of the statement, so the file can be read back at
// once.
inline void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The last line gets its CRLF too.
inline std::string joinCrlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

class DocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GUI is global, so it is reset to keep one test's state out of the next.
        korvex::GUI = {};
        data = tmp.path() / "docs" / "Quentara" / "Korvex";
        for (const char* sub : {"HX", "Table", "Results", "Diag"}) fs::create_directories(data / sub);
        fs::create_directories(tmp.path() / "exe");
        doc = std::make_unique<korvex::CCoilDoc>(msgs, tmp.path() / "exe", tmp.path() / "docs");
    }

    // A 2 x 4 coil held in SI with one circuit over all eight tubes.
    void smallCoil() {
        korvex::EditData& c = doc->m_dlgCoilData;
        c.m_strTitle = "Small coil";
        c.m_nTubesRow1 = 4;
        c.m_nTubesRow2 = 4;
        c.m_fInnerDiameter = 8.92f;
        c.m_fOuterDiameter = 9.52f;
        c.m_fTubePitch = 25.4f;
        c.m_fRowPitch = 22.0f;
        c.m_fTubeLength = 500.0f;
        c.m_fFinPitch = 2.12f;
        c.m_fFinThickness = 0.115f;
        c.m_fFinConductivity = 0.204f;
        c.m_fTubeConductivity = 0.386f;
        c.m_strFinType = "Wavy";
        c.m_strSurface = "Smooth";
        c.m_fAirFlow = 18.3f;
        c.m_fFanPower = 45.0f;
        // The layout is built from the row counts, so they are set first, and the links after it.
        doc->InitTubeLayout();
        doc->m_upstream[0] = -1;
        // Each tube is fed by the one before. Slots hold one less than the file shows: -1 is
        // written as 0, and tube 7's slot, 6, as 7.
        for (int t = 1; t < 8; ++t) doc->m_upstream[static_cast<std::size_t>(t)] = t - 1;
        for (int t = 8; t < korvex::kTubeSlots; ++t)
            doc->m_upstream[static_cast<std::size_t>(t)] = korvex::kBeyondTubes;
        auto& p = doc->m_dlgProfile;
        p.SizeArrays();
        p.m_nProfilePoints = 2;
        p.m_profileLoc[0] = 10.0f;
        p.m_profileLoc[1] = 90.0f;
        p.m_profileVel[0] = 1.8f;
        p.m_profileVel[1] = 2.2f;
        doc->UpdateFaceGeometry();
    }

    // Members are destroyed in reverse order, so the document goes before the messages it was
    // given and before its folder.
    TempDir tmp;
    fs::path data;
    korvex::RecordedMessages msgs;
    std::unique_ptr<korvex::CCoilDoc> doc;
};

}  // namespace guitest
