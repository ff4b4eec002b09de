// The simulation-control file (evset.txt, cdset.txt) and the velocity file.
#include <algorithm>
#include <cstdio>

#include <recio.h>

#include "coildoc.h"
#include "textfile.h"

namespace korvex {

namespace {

constexpr std::size_t kValueColumn = 32;

}  // namespace

bool CCoilDoc::WriteSimControlFile(std::string_view name) {
    const bool evaporator = name == "evset.txt";
    const AdvSimParams& a = m_dlgAdvSim;
    std::string out;
    out += strprintf("HTC evaporation correlation    ,%d\t%s\r\n", a.m_nCorrelation,
                     evaporator ? "!1=Jung, 2=Thome" : "!1=Travis, 2=Shah, 3=Hajal/Thome/Cavallini");
    out += strprintf("0=N, 1=Y for airflow adjust.   ,%d\r\n", a.m_nAirflowAdjust);
    out += strprintf("Number of sections in a tube   ,%d\r\n\n", a.m_nSections);
    out += evaporator ? "File evset.txt set control values for the FRIMO"
                      : "File cdset.txt set control values for the TORVO";
    if (!writeBytes(ResolveIn("HX", name), out)) {
        messages().show("Could Not Open Advanced Simulation File");
        return false;
    }
    // The optimiser's copies, one where its quiet simulator of that kind reads it; folders that
    // do not exist yet are not reported.
    const std::string quiet = evaporator ? "Orvik\\COILS\\FRIMO\\HX\\" : "Orvik\\COILS\\TORVO\\HX\\";
    for (const std::string& folder : {std::string("Orvik\\COILS\\HX\\"), quiet}) {
        fs::path target = Resolve(folder + std::string(name));
        std::error_code ec;
        if (!target.empty() && fs::is_directory(target.parent_path(), ec))
            fs::copy_file(ResolveIn("HX", name), target, fs::copy_options::overwrite_existing, ec);
    }
    return true;
}

bool CCoilDoc::ReadSimControlFile(std::string_view name) {
    // A missing file reads as an empty one and keeps the values; it is not created.
    auto lines = readLines(ResolveIn("HX", name));
    if (!lines) return false;
    int* targets[3] = {&m_dlgAdvSim.m_nCorrelation, &m_dlgAdvSim.m_nAirflowAdjust, &m_dlgAdvSim.m_nSections};
    for (std::size_t k = 0; k < 3 && k < lines->size(); ++k) {
        // A tab in the caption stands for the blanks to the next 8-column stop, as an editor shows it.
        const std::string l = recio::expandTabs((*lines)[k]);
        if (l.size() < kValueColumn + 1) continue;
        if (auto v = scanInt(l, kValueColumn)) *targets[k] = *v;
    }
    return true;
}

std::string CCoilDoc::velocityText() const {
    // Written in SI whatever the results are shown in, as the coil and conditions files: the
    // reader takes the file as SI and brings the grid to the units shown.
    VelocityInput2D g = m_dlgVel2D;
    if (m_results.m_nUnitsHeld == 0) g.ConvertVelocities(304.8f);
    const int R = std::clamp(g.m_nGridRows, 1, kGridMax), C = std::clamp(g.m_nGridCols, 1, kGridMax);
    std::string out = strprintf("%d\t!number of rows\r\n", R) + strprintf("%d\t!number of columns\r\n", C);
    for (std::size_t r = 1; r <= static_cast<std::size_t>(R); ++r)
        for (std::size_t c = 1; c <= static_cast<std::size_t>(C); ++c)
            out += strprintf("%.2f , %.2f , %.3f\r\n", static_cast<double>(g.m_grid[0][r]),
                             static_cast<double>(g.m_grid[c][0]), static_cast<double>(g.m_grid[c][r]));
    return out;
}

bool CCoilDoc::WriteVelocityFile(std::string_view path) {
    if (!writeBytes(ResolveIn("HX", path), velocityText())) {
        messages().show("Could Not Open 2D Velocity File");
        return false;
    }
    return true;
}

bool CCoilDoc::ReadVelocityFile(std::string_view path) {
    VelocityInput2D& g = m_dlgVel2D;
    g.ClearGrid();
    auto lines = readLines(Resolve(path));
    if (!lines) {
        // Not created: a missing companion stays missing.
        m_dlgRowCol.m_nGridRows = 1;
        m_dlgRowCol.m_nGridCols = 1;
        return false;
    }
    // A count outside what the grid holds counts as no count.
    auto count = [&](std::size_t k, int& prompt, int& grid, int& changed) {
        if (k < lines->size())
            if (auto v = scanInt((*lines)[k])) prompt = *v;
        if (prompt < 1 || prompt > kGridMax) {
            prompt = 1;
            changed = 1;
        } else {
            changed = 0;
        }
        grid = prompt;
    };
    count(0, m_dlgRowCol.m_nGridRows, g.m_nGridRows, g.m_bRowsChanged);
    count(1, m_dlgRowCol.m_nGridCols, g.m_nGridCols, g.m_bColsChanged);
    if (g.m_bRowsChanged || g.m_bColsChanged) return true;

    std::size_t next = 2;
    for (std::size_t r = 1; r <= static_cast<std::size_t>(g.m_nGridRows); ++r)
        for (std::size_t c = 1; c <= static_cast<std::size_t>(g.m_nGridCols); ++c, ++next) {
            // A missing or unreadable line leaves its cell unfilled.
            if (next >= lines->size()) continue;
            const std::string& l = (*lines)[next];
            std::size_t pos = 0;
            const auto y = readFloat(l, pos);
            const auto x = y && readSeparator(l, pos, ',') ? readFloat(l, pos) : std::nullopt;
            const auto v = x && readSeparator(l, pos, ',') ? readFloat(l, pos) : std::nullopt;
            if (!v) continue;
            g.m_grid[0][r] = *y;
            g.m_grid[c][0] = *x;
            g.m_grid[c][r] = *v;
        }
    return true;
}

}  // namespace korvex
