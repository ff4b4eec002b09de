/*
 * Keeps a coil document's derived state in step with its inputs: where the tubes are drawn, the
 * size of the face, the air flow and velocity figures, the units of the results and where its
 * files lie. Tube positions feed the face geometry, and that gives the face height the flow
 * calculations need, so a changed coil has to pass through in that order. The geometry is worked
 * out in millimetres whatever units the coil data is held in. The data folder is settled in the
 * constructor, and relative paths are resolved against it.
 */
#include "coildoc.h"

#include <algorithm>
#include <cmath>

#include "guistate.h"
#include "textfile.h"

namespace korvex {

GuiGlobals GUI;

namespace {
// Every live document, so that no run writes its scratch over a file another one is bound to.
std::vector<const CCoilDoc*> live_documents;
}  // namespace

const std::vector<const CCoilDoc*>& CCoilDoc::LiveDocuments() { return live_documents; }

fs::path ChooseDataFolder(const fs::path& exeDir, const fs::path& documentsDir) {
    if (!exeDir.empty() && findPath("HX\\evset.txt", exeDir)) return exeDir;
    if (documentsDir.empty()) return {};
    return documentsDir / "Quentara" / "Korvex";
}

// An existing folder is returned untouched, and so is an empty path. A failure to create the
// parent is not tested on its own: the copy into it then fails and reports it.
fs::path SetUpDataFolder(const fs::path& exeDir, const fs::path& documentsDir) {
    const fs::path d = ChooseDataFolder(exeDir, documentsDir);
    std::error_code ec;
    if (d.empty() || fs::is_directory(d, ec)) return d;
    const fs::path shipped = exeDir.empty() ? fs::path() : exeDir / "datafolder";
    if (shipped.empty() || !fs::is_directory(shipped, ec)) return {};
    fs::create_directories(d.parent_path(), ec);
    // Copied beside the target and renamed into place, so that a failed copy never leaves a
    // half-made data folder that would be taken for a complete one.
    const fs::path part = d.parent_path() / (d.filename().string() + ".part");
    // Clears what an interrupted earlier copy may have left, so that old and new files do not mix.
    fs::remove_all(part, ec);
    fs::copy(shipped, part, fs::copy_options::recursive, ec);
    if (!ec) fs::rename(part, d, ec);
    if (ec) {
        fs::remove_all(part, ec);
        return {};
    }
    return d;
}

CCoilDoc::CCoilDoc(Messages& messages, const fs::path& exeDir, const fs::path& documentsDir) : m_messages(&messages) {
    m_dlgOpc.m_nMode = -1;
    m_dlgCoilData.m_strLengthUnit = "mm";
    m_dlgCoilData.m_strFlowUnit = "m\u00b3/min";
    m_dlgCoilData.m_strVelUnit = "m/s";
    m_dlgOpc.SetLabels();
    m_szExeDir = exeDir;
    fs::path d = ChooseDataFolder(exeDir, documentsDir);
    std::error_code ec;
    // A data folder that is not there leaves file work where the program was started.
    if (d.empty() || !fs::is_directory(d, ec)) d = fs::current_path(ec);
    m_szDataDir = d;
    // Taken once the defaults above are set, so that they count as the unmodified state.
    m_savedForm = SavedForm();
    live_documents.push_back(this);
}

// The list holds plain pointers, so the entry must go before the object does.
CCoilDoc::~CCoilDoc() { std::erase(live_documents, this); }

// ---------------------------------------------------------------- layout and geometry

void CCoilDoc::PlaceTubes(int a, bool evenRowsAhead) {
    m_tubePos.clear();
    // Even rows sit half a 40-pixel pitch to the right or left of the odd ones. With a = 40 and
    // even rows ahead, three tubes in row 1 stand at x = 40, 80, 120 and two in row 2 at 60 and
    // 100.
    int b = evenRowsAhead ? a + 20 : a - 20;
    const EditData& d = m_dlgCoilData;
    const int xs[5] = {a, b, a, b, a}, ys[5] = {290, 250, 210, 170, 130};
    for (int row = 1; row <= 5; ++row) {
        // A tube's index is its place in this list, counted row by row from row 1. The limit holds
        // for the total as well as for each row, so indices stay below kTubeSlots.
        int n = std::clamp(d.TubesInRow(row), 0, kTubeSlots);
        for (int i = 0; i < n && static_cast<int>(m_tubePos.size()) < kTubeSlots; ++i)
            m_tubePos.push_back({xs[row - 1] + 40 * i, ys[row - 1]});
    }
}

void CCoilDoc::InitTubeLayout() {
    // Filled only when empty, so connections already made survive a new layout.
    if (m_upstream.empty()) {
        m_upstream.assign(kTubeSlots, kNotConnected);
        m_upstreamAux.assign(kTubeSlots, kNotConnected);
    }
    // The mark serves for one layout and is then cleared; the next call chooses from the row
    // counts again.
    if (m_bShifted) {
        PlaceTubes(60, false);
        m_bShifted = 0;
        return;
    }
    const EditData& d = m_dlgCoilData;
    int r1 = d.m_nTubesRow1, r3 = d.m_nTubesRow3, r5 = d.m_nTubesRow5;
    // An even row fits when it is no longer than at least one odd row. With 3 tubes in row 1, 4 in
    // row 2 and none elsewhere it does not, so the even rows start at 40 and the odd ones at 60.
    bool row2Fits = d.m_nTubesRow2 <= r1 || d.m_nTubesRow2 <= r3 || d.m_nTubesRow2 <= r5;
    bool row4Fits = d.m_nTubesRow4 <= r1 || d.m_nTubesRow4 <= r3 || d.m_nTubesRow4 <= r5;
    if (row2Fits && row4Fits)
        PlaceTubes(40, true);
    else
        PlaceTubes(60, false);
}

void CCoilDoc::ShiftTubes() {
    if (!m_tubePos.empty() && m_tubePos.front().x == 40)
        PlaceTubes(60, false);
    else
        PlaceTubes(40, true);
    // The tube offset depends on which row starts at 40, so it has to be worked out after the
    // move.
    UpdateFaceGeometry();
}

void CCoilDoc::UpdateFaceGeometry() {
    EditData& d = m_dlgCoilData;
    bool british = d.m_nUnitsHeld == 0;
    // The 10 and 5 added below are millimetres, so the inputs are brought to SI first and put back
    // afterwards.
    if (british) d.ConvertToSi();
    const int a = d.m_nTubesRow1, b = d.m_nTubesRow2;
    const float p = d.m_fTubePitch, od = d.m_fOuterDiameter;
    float base;
    // Equal rows are staggered by half a pitch, hence the extra half. With 4 tubes each, pitch 25
    // and diameter 10, the height is 3.5 * 25 + 10 + 10 = 107.5.
    if (a == b) {
        d.m_fFaceHeight = (static_cast<float>(a) - 0.5f) * p + od + 10.0f;
        bool firstAt40 = !m_tubePos.empty() && m_tubePos.front().x == 40;
        base = firstAt40 ? od : od + p;
    } else if (a > b) {
        d.m_fFaceHeight = static_cast<float>(a - 1) * p + od + 10.0f;
        base = od;
    } else {
        d.m_fFaceHeight = static_cast<float>(b - 1) * p + od + 10.0f;
        base = od + p;
    }
    // Half the diameter plus half of the 10 mm margin; where row 1 is the one set in, half a pitch
    // more. For pitch 25 and diameter 10 that gives 10 or 22.5.
    d.m_fTubeOffset = base * 0.5f + 5.0f;
    if (british) d.ConvertToBritish();
    UpdateExtents();
}

void CCoilDoc::UpdateExtents() {
    EditData& d = m_dlgCoilData;
    bool british = d.m_nUnitsHeld == 0;
    if (british) d.ConvertToSi();
    const float p = d.m_fTubePitch;
    // A pitch of zero (no coil yet) has no drawing scale.
    if (p > 0) {
        // One tube pitch is drawn as 40 pixels, the spacing PlaceTubes uses. A height of 107.5 at
        // pitch 25 becomes 172 pixels.
        m_nTubeOffsetPx = static_cast<int>(d.m_fTubeOffset * 40.0f / p);
        m_nFaceHeightPx = static_cast<int>(d.m_fFaceHeight * 40.0f / p);
    } else {
        m_nTubeOffsetPx = m_nFaceHeightPx = 0;
    }
    if (british) d.ConvertToBritish();
    // The deepest row with tubes decides, even when a row before it is empty: tubes in rows 1 and
    // 3 alone give 3.
    d.m_nDepthRows = d.m_nTubesRow5 > 0   ? 5
                     : d.m_nTubesRow4 > 0 ? 4
                     : d.m_nTubesRow3 > 0 ? 3
                     : d.m_nTubesRow2 > 0 ? 2
                     : d.m_nTubesRow1 > 0 ? 1
                                          : 0;
}

namespace {

void refreshTexts(VelocityProfile& p, const EditData& d) {
    p.m_strFlowIntegrated = strprintf(" %.2f %s", static_cast<double>(p.m_fFlowIntegrated), d.m_strFlowUnit.c_str());
    p.m_strVelIntegrated = strprintf(" %.2f %s", static_cast<double>(p.m_fAvgFaceVelIntegrated),
                                     d.m_strVelUnit.c_str());
    p.m_strFlowSpecified = strprintf(" %.2f %s", static_cast<double>(p.m_fFlowPerSlab), d.m_strFlowUnit.c_str());
    p.m_strVelSpecified = strprintf(" %.2f %s", static_cast<double>(p.m_fAvgFaceVelSpecified), d.m_strVelUnit.c_str());
}

}  // namespace

bool CCoilDoc::UpdateFaceVelocity() {
    EditData& d = m_dlgCoilData;
    const float L = d.m_fTubeLength, H = d.m_fFaceHeight;
    // The face height stays in millimetres in both systems, while the tube length follows the held
    // units; only the height needs the 25.4.
    d.m_fFaceArea = d.m_nUnitsHeld == 1 ? L * H / 1000000.0f : L * (H / 25.4f) / 144.0f;
    if (d.m_nSlabs < 1) {
        messages().show("The number of slabs must be an integer greater than or equal to 1.");
        return false;
    }
    VelocityProfile& p = m_dlgProfile;
    p.m_fFlowPerSlab = d.m_fAirFlow / static_cast<float>(d.m_nSlabs);
    // The flow is per minute and the velocity per second, hence the 60: 30 m3/min through 0.5 m2
    // gives 1 m/s. A face without area yields 0 instead of a division by zero.
    p.m_fAvgFaceVelSpecified = d.m_fFaceArea > 0 ? p.m_fFlowPerSlab / d.m_fFaceArea / 60.0f : 0.0f;
    p.m_strFlowSpecified = strprintf(" %.2f %s", static_cast<double>(p.m_fFlowPerSlab), d.m_strFlowUnit.c_str());
    p.m_strVelSpecified = strprintf(" %.2f %s", static_cast<double>(p.m_fAvgFaceVelSpecified), d.m_strVelUnit.c_str());
    return true;
}

void CCoilDoc::IntegrateProfile() {
    EditData& d = m_dlgCoilData;
    VelocityProfile& p = m_dlgProfile;
    p.SizeArrays();
    const int m = std::clamp(p.m_nProfilePoints, 0, kProfileSlots);
    const float H = d.m_fFaceHeight, L = d.m_fTubeLength;
    const auto& y = p.m_profileLoc;
    const auto& w = p.m_profileVel;
    float S = 0;
    if (m > 0) {
        // The first velocity is held from the edge to the first point, and the last one from the
        // last point to H. With points 10 and 30, velocities 1 and 2 and H = 50, S = 10 + 30 + 40
        // = 80 and the mean is 1.6.
        S = w[0] * y[0];
        // The smaller value plus half the difference is the mean of the two, so each strip is a
        // trapezoid. Locations have to ascend, as a step back would be subtracted.
        for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(m); ++i)
            S += (std::min(w[i], w[i + 1]) + std::fabs(w[i + 1] - w[i]) / 2.0f) * (y[i + 1] - y[i]);
        S += (H - y[static_cast<std::size_t>(m - 1)]) * w[static_cast<std::size_t>(m - 1)];
    }
    float flow, vel;
    if (d.m_nUnitsHeld == 1) {
        d.m_fProfileArea = 1000.0f * S;
        flow = L * S * 60.0f / 1000000.0f;
        vel = H > 0 ? S / H : 0.0f;
    } else {
        d.m_fProfileArea = 1000.0f * S / 645.15f;
        // S is still in millimetres times m/s here, so 25.4 brings the length to millimetres and
        // the divisor gives cubic feet; the mean velocity is converted separately.
        flow = 25.4f * L * S * 60.0f / 28316.846f;
        vel = H > 0 ? S / H / 0.3048f : 0.0f;
    }
    p.m_fFlowIntegrated = flow;
    p.m_fAvgFaceVelIntegrated = vel;
    refreshTexts(p, d);
}

void CCoilDoc::IntegrateVelocity2D() {
    EditData& d = m_dlgCoilData;
    VelocityProfile& p = m_dlgProfile;
    float H = d.m_fFaceHeight;
    // Brings the height to inches to match the tube length, so dx and dy share a unit.
    if (d.m_nUnitsHeld == 0) H /= 25.4f;
    const float dy = H / 100.0f, dx = d.m_fTubeLength / 100.0f;
    double S = 0;
    // Splits the face into 100 by 100 cells and takes the velocity at each cell's corner nearest
    // the origin, so the far edges are not sampled themselves.
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j)
            S += static_cast<double>(
                     m_dlgVel2D.InterpolateVelocity(static_cast<float>(i) * dy, static_cast<float>(j) * dx)) *
                 static_cast<double>(dx) * static_cast<double>(dy);
    const double area = 100.0 * dy * 100.0 * dx;
    p.m_fAvgFaceVelIntegrated = area > 0 ? static_cast<float>(S / area) : 0.0f;
    p.m_fFlowIntegrated = static_cast<float>(d.m_nUnitsHeld == 1 ? S * 60 / 1000000 : S * 60 / 144);
    refreshTexts(p, d);
}

bool CCoilDoc::ScaleGridToSpecifiedFlow() {
    const VelocityProfile& p = m_dlgProfile;
    if (!(p.m_fFlowIntegrated != 0.0f)) {
        messages().show(
            "The two-dimensional velocities integrate to no flow; they cannot be scaled to the specified flow.");
        return false;
    }
    // Uses the flows stored by the last UpdateFaceVelocity and integration, so both must be
    // current: 30 specified over 20 integrated scales by 1.5. The stored integrated flow keeps its
    // old value until the grid is integrated again.
    m_dlgVel2D.ScaleVelocities(p.m_fFlowPerSlab / p.m_fFlowIntegrated);
    return true;
}

// ---------------------------------------------------------------- results

namespace {

bool condenserRun(const EditOpc& opc) { return IsCondenserMode(opc.m_nRunMode); }

}  // namespace

int CCoilDoc::SwitchResultUnits() {
    if (m_nUnitsWanted != m_results.m_nUnitsHeld) {
        if (m_nUnitsWanted == 1)
            ConvertResultsToSi();
        else
            ConvertResultsToBritish();
        m_results.m_nUnitsHeld = m_nUnitsWanted;
    }
    return m_nUnitsWanted;
}

void CCoilDoc::ConvertResultsToBritish() {
    ResultBlock& r = m_results;
    if (r.m_nUnitsHeld == 0) return;
    // Marked along with the guard above, so that a repeated call cannot convert the block twice.
    r.m_nUnitsHeld = 0;
    auto temp = [](float v) { return v * 1.8f + 32.0f; };
    for (int k = 0; k < 3; ++k) r[res::kTotals + k] /= 0.0002930711f;
    r[res::kTotals + 3] *= 2.204622f;
    // Both converters choose these slots by the run mode, so it must not change between a
    // conversion and its reverse. Slot 6 takes the factor 1.8 without the offset of 32, as a
    // temperature difference does.
    if (condenserRun(m_dlgOpc)) {
        r[res::kCondTotal6] *= 1.8f;
    } else {
        r[res::kEvapTotal5] = temp(r[res::kEvapTotal5]);
        r[res::kEvapTotal6] *= 1.8f;
    }
    // The cap keeps the tube values below kAirBase: the last tube, 129, ends at index 1299, and
    // its air pair at 1559, just before the totals.
    const int n = std::min(TubeCount(), kTubeSlots);
    for (int t = 0; t < n; ++t) {
        const int b = 10 * t;
        r[b + 0] = temp(r[b + 0]);
        r[b + 1] = temp(r[b + 1]);
        r[b + 4] *= 0.145038f;
        r[b + 5] *= 0.145038f;
        r[b + 6] *= 0.4299228f;
        r[b + 7] *= 3412.8f;
        r[b + 8] *= 0.238846f;
        r[b + 9] *= 2.204622f;  // kg/h to lb/h, as the total
        r[res::kAirBase + 2 * t] = temp(r[res::kAirBase + 2 * t]);
        r[res::kAirBase + 2 * t + 1] = temp(r[res::kAirBase + 2 * t + 1]);
    }
    m_dlgVel2D.ConvertVelocities(0.00328084f);
}

void CCoilDoc::ConvertResultsToSi() {
    ResultBlock& r = m_results;
    if (r.m_nUnitsHeld == 1) return;
    auto temp = [](float v) { return (v - 32.0f) * 5.0f / 9.0f; };
    for (int k = 0; k < 3; ++k) r[res::kTotals + k] *= 0.0002930711f;
    r[res::kTotals + 3] /= 2.204622f;
    if (condenserRun(m_dlgOpc)) {
        r[res::kCondTotal6] /= 1.8f;
    } else {
        r[res::kEvapTotal5] = temp(r[res::kEvapTotal5]);
        r[res::kEvapTotal6] /= 1.8f;
    }
    const int n = std::min(TubeCount(), kTubeSlots);
    for (int t = 0; t < n; ++t) {
        const int b = 10 * t;
        r[b + 0] = temp(r[b + 0]);
        r[b + 1] = temp(r[b + 1]);
        r[b + 4] /= 0.145038f;
        r[b + 5] /= 0.145038f;
        r[b + 6] /= 0.4299228f;
        r[b + 7] /= 3412.8f;
        r[b + 8] /= 0.238846f;
        r[b + 9] /= 2.204622f;
        r[res::kAirBase + 2 * t] = temp(r[res::kAirBase + 2 * t]);
        r[res::kAirBase + 2 * t + 1] = temp(r[res::kAirBase + 2 * t + 1]);
    }
    r.m_nUnitsHeld = 1;
    m_dlgVel2D.ConvertVelocities(304.8f);
}

// Touches only the drawing extents and the profile arrays; coil data, circuitry and results stay
// as they are.
void CCoilDoc::ResetDocument() {
    m_nExtentX = 2400;
    m_nExtentY = 800;
    m_dlgProfile.SizeArrays();
}

// ---------------------------------------------------------------- folders

fs::path CCoilDoc::resolveUnder(const fs::path& base, std::string_view path) const {
    if (auto found = findPath(path, base)) return *found;
    return pathForCreate(path, base);
}

fs::path CCoilDoc::Resolve(std::string_view path) const { return resolveUnder(m_szDataDir, path); }

fs::path CCoilDoc::ResolveIn(std::string_view folder, std::string_view path) const {
    std::string p(path);
    // A path with a leading slash or backslash is resolved on its own, without the folder or the
    // data folder in front.
    bool absolute = !p.empty() && (p[0] == '/' || p[0] == '\\');
    if (absolute) return resolveUnder({}, p);
    return resolveUnder(Resolve(folder), p);
}

bool CCoilDoc::FileExists(std::string_view path) const { return findPath(path, m_szDataDir).has_value(); }

void CCoilDoc::ReadWholeFile(std::string_view path, std::string& target) const {
    auto found = findPath(path, m_szDataDir);
    if (!found) return;
    // A missing or unreadable file leaves target unchanged, so a caller's earlier text survives.
    if (auto bytes = readBytes(*found)) target = *bytes;
}

std::optional<fs::path> CCoilDoc::EnsureOptimizerFolders(std::string_view sub) {
    std::string want = "Orvik\\" + std::string(sub);
    std::error_code ec;
    if (auto found = findPath(want, m_szDataDir); found && fs::is_directory(*found, ec)) return found;
    // Parents come before children, because create_directory makes a single level. Errors are
    // passed over here; the search at the end decides.
    for (const char* f : {"Orvik", "Orvik\\ORVIKR", "Orvik\\COILS", "Orvik\\COILS\\HX", "Orvik\\COILS\\RESULTS",
                          "Orvik\\COILS\\DIAG"}) {
        fs::path p = Resolve(f);
        if (!p.empty()) fs::create_directory(p, ec);
    }
    // The folder asked for, not the one above it, is where the caller writes next.
    fs::path target = Resolve(want);
    if (!target.empty()) fs::create_directories(target, ec);
    if (auto found = findPath(want, m_szDataDir); found && fs::is_directory(*found, ec)) return found;
    messages().show("Cannot create Orvik directory structure");
    return std::nullopt;
}

}  // namespace korvex
