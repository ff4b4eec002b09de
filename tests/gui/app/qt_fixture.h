// A documents folder with the front end's data folder, a coil document over it with recorded
// messages, and a view over the document with a host that records what the view asks of it.
#pragma once

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "coildoc.h"
#include "coilview.h"
#include "commands.h"
#include "guistate.h"
#include "messages.h"
#include "viewstate.h"

namespace fs = std::filesystem;

// Takes the place of a window: nothing is drawn or captured, and calls from the view end up in
// plain fields that a test can read afterwards.
class FakeHost : public korvex::ViewHost {
public:
    void captureMouse() override { captured = true; }
    void releaseMouse() override { captured = false; }
    bool hasCapture() const override { return captured; }
    // Answers at once with menuAnswer, so no menu blocks the test. Set menuAnswer before the
    // action that opens the menu; checked then holds the entry the view asked to have ticked.
    int trackTubeMenu(int checkedId) override {
        ++menus;
        checked = checkedId;
        return menuAnswer;
    }
    void repaintNow() override { ++repaints; }
    void showSummary(const std::string& text) override { summary = text; }
    bool captured = false;
    int menus = 0, checked = 0, menuAnswer = 0, repaints = 0;
    std::string summary;
};

// The order of the members matters. The document is built on msgs, and the view on the document
// and the host; since members are destroyed in reverse, the view goes first and the temporary
// folder last.
struct Fixture {
    QTemporaryDir tmp;
    fs::path data;
    korvex::RecordedMessages msgs;
    std::unique_ptr<korvex::CCoilDoc> doc;
    FakeHost host;
    std::unique_ptr<korvex::CCoilView> view;

    Fixture() {
        // GUI and VIEWS are global and outlive a fixture, so they are reset before the document
        // and view are built, or state from an earlier test would leak in.
        korvex::GUI = {};
        korvex::VIEWS = {};
        const fs::path root = tmp.path().toStdString();
        data = root / "docs" / "Quentara" / "Korvex";
        for (const char* sub : {"HX", "Table", "Results", "Diag"}) fs::create_directories(data / sub);
        fs::create_directories(root / "exe");
        doc = std::make_unique<korvex::CCoilDoc>(msgs, root / "exe", root / "docs");
        view = std::make_unique<korvex::CCoilView>(*doc, host);
    }

    // A coil of the given rows (SI) with no circuitry and a two-point profile.
    void coil(int r1, int r2 = 0, int r3 = 0, int r4 = 0, int r5 = 0) {
        korvex::EditData& c = doc->m_dlgCoilData;
        c.m_nTubesRow1 = r1;
        c.m_nTubesRow2 = r2;
        c.m_nTubesRow3 = r3;
        c.m_nTubesRow4 = r4;
        c.m_nTubesRow5 = r5;
        c.m_fInnerDiameter = 8.92f;
        c.m_fOuterDiameter = 9.52f;
        c.m_fTubePitch = 25.4f;
        c.m_fRowPitch = 22.0f;
        c.m_fTubeLength = 500.0f;
        c.m_fAirFlow = 18.3f;
        doc->m_bCoilDefined = 1;
        doc->InitTubeLayout();
        doc->UpdateFaceGeometry();
        auto& p = doc->m_dlgProfile;
        // Must come before the writes below, which index the location and velocity arrays
        // directly.
        p.SizeArrays();
        p.m_nProfilePoints = 2;
        p.m_profileLoc[0] = 100.0f;
        p.m_profileLoc[1] = 200.0f;
        p.m_profileVel[0] = 2.0f;
        p.m_profileVel[1] = 3.0f;
    }

    // Returns a reference, so tests can link tubes by assignment as well as read the link. The
    // index is not checked.
    int& up(int t) { return doc->m_upstream[static_cast<std::size_t>(t)]; }
    // The logical point at a tube's centre.
    korvex::Point at(int t) const {
        // The stored y is negated along with its offset: a tube stored at (10, 20) gives (14,
        // -24).
        const korvex::Point& p = doc->m_tubePos[static_cast<std::size_t>(t)];
        return {p.x + 4, -p.y - 4};
    }
    korvex::Point centre(int t) const { return at(t); }

    // Creates the parent folders first, replaces an existing file, and writes in binary so that
    // line ends reach the disk exactly as given.
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};
