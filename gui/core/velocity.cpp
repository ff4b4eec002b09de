/*
 * Edits and evaluates air velocity in two forms: a list of profile points and a grid of cells. For
 * the profile, SaveForCancel must run before editing, after which Accept scales or takes the
 * values and Cancel copies the saved ones back. For the grid, SetDivisions fixes the counts and
 * steps, and FillDefaultDistances then writes the distances whose counts changed.
 * InterpolateVelocity reads the grid only once AllCellsFilled agrees. Row 0 and column 0 hold
 * distances, so the velocity loops start at 1.
 */
#include "velocity.h"

#include <algorithm>

#include "guistate.h"

namespace korvex {

// Slots added by the resize start at zero. The methods that index the arrays call this first,
// since the vectors begin empty.
void VelocityProfile::SizeArrays() {
    m_profilePx.resize(kProfileSlots);
    m_profileLoc.resize(kProfileSlots, 0.0f);
    m_profileVel.resize(kProfileSlots, 0.0f);
}

// The flag just set by the user drives the other one, so after either handler exactly one choice
// is on. Both are off only before the first choice, which Accept turns down.
void VelocityProfile::OnUseIntegrated() { m_bUseSpecified = !m_bUseIntegrated; }

void VelocityProfile::OnUseSpecified() { m_bUseIntegrated = !m_bUseSpecified; }

std::string VelocityProfile::Accept() {
    if (m_bUseSpecified) {
        if (!m_bHideValueBoxes) {
            // A profile that integrates to no flow has nothing to scale.
            if (!(m_fFlowIntegrated != 0.0f))
                return "The integrated vol. flow rate is zero; the profile cannot be scaled to the specified flow.";
            // With 3 specified and 2 integrated, f is 1.5, so a point at 4 becomes 6 and a chart
            // maximum of 6 becomes 9.
            float f = m_fFlowPerSlab / m_fFlowIntegrated;
            m_fProfileVelMax *= f;
            SizeArrays();
            int n = std::clamp(m_nProfilePoints, 0, kProfileSlots);
            for (int i = 0; i < n; ++i) m_profileVel[static_cast<std::size_t>(i)] *= f;
        }
    } else if (!m_bUseIntegrated) {
        return "Select profile (specified or integrated) to use";
    }
    GUI.g_bProfileAccepted = 1;
    m_bProfileEditing = 0;
    return {};
}

void VelocityProfile::SaveForCancel() {
    SizeArrays();
    // The count is limited to the slots that exist, so Cancel cannot index past the arrays.
    m_nSavedPoints = std::clamp(m_nProfilePoints, 0, kProfileSlots);
    m_savedLoc = m_profileLoc;
    m_savedVel = m_profileVel;
}

void VelocityProfile::Cancel() {
    if (m_bHideValueBoxes) return;
    SizeArrays();
    m_nProfilePoints = std::clamp(m_nSavedPoints, 0, kProfileSlots);
    // Only the points in use are copied back; entries beyond the restored count keep what they
    // hold.
    for (std::size_t i = 0; i < static_cast<std::size_t>(m_nProfilePoints); ++i) {
        if (i < m_savedLoc.size()) m_profileLoc[i] = m_savedLoc[i];
        if (i < m_savedVel.size()) m_profileVel[i] = m_savedVel[i];
    }
    m_bProfileEditing = 0;
}

// m_grid has no initial values of its own, so it must be filled before AllCellsFilled reads it.
VelocityInput2D::VelocityInput2D() { ClearGrid(); }

void VelocityInput2D::ClearGrid() {
    for (auto& col : m_grid) col.fill(-1.0f);
}

void VelocityInput2D::SetDivisions(int rows, int cols, float faceHeight, float tubeLength) {
    rows = std::clamp(rows, 1, kGridMax);
    cols = std::clamp(cols, 1, kGridMax);
    // The flags are raised here and lowered only by FillDefaultDistances, so a change waits until
    // the refill. A new face size with the same counts raises none, and distances already in the
    // grid stay.
    if (rows != m_nGridRows) {
        m_nGridRows = rows;
        m_bRowsChanged = 1;
    }
    if (cols != m_nGridCols) {
        m_nGridCols = cols;
        m_bColsChanged = 1;
    }
    // Dividing by one more than the count leaves a gap at both edges: a height of 20 with 4
    // columns gives steps of 4 and columns at 4, 8, 12 and 16.
    m_fColStep = faceHeight / static_cast<float>(cols + 1);
    m_fRowStep = tubeLength / static_cast<float>(rows + 1);
}

void VelocityInput2D::FillDefaultDistances() {
    if (m_bRowsChanged) {
        for (int r = 1; r <= m_nGridRows; ++r)
            m_grid[0][static_cast<std::size_t>(r)] = static_cast<float>(r) * m_fRowStep;
        m_bRowsChanged = 0;
    }
    if (m_bColsChanged) {
        for (int c = 1; c <= m_nGridCols; ++c)
            m_grid[static_cast<std::size_t>(c)][0] = static_cast<float>(c) * m_fColStep;
        m_bColsChanged = 0;
    }
}

int VelocityInput2D::AllCellsFilled() const {
    int cols = std::clamp(m_nGridCols, 1, kGridMax), rows = std::clamp(m_nGridRows, 1, kGridMax);
    for (int c = 0; c <= cols; ++c)
        for (int r = 0; r <= rows; ++r) {
            // The corner is neither a distance nor a velocity and stays -1, so testing it would
            // fail every grid.
            if (c == 0 && r == 0) continue;
            // Written as a negated comparison so that NaN counts as not filled too.
            if (!(m_grid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] >= 0.0f)) return 0;
        }
    return 1;
}

void VelocityInput2D::ScaleVelocities(float factor) {
    int cols = std::clamp(m_nGridCols, 1, kGridMax), rows = std::clamp(m_nGridRows, 1, kGridMax);
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r) m_grid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] *= factor;
}

void VelocityInput2D::ConvertVelocities(float factor) {
    int cols = std::clamp(m_nGridCols, 1, kGridMax), rows = std::clamp(m_nGridRows, 1, kGridMax);
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r) {
            float& v = m_grid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            // Each cell has its own memo slot: c = 2, r = 3 gives 2 * 11 + 3 = 25, and the last is
            // 120 of 121. A cell unchanged since the last call returns its earlier value whatever
            // the factor, so calls must alternate between the two unit systems.
            v = m_unitMemo.Convert(static_cast<std::size_t>(c * (kGridMax + 1) + r), v, v * factor);
        }
}

// a and b are positions, p and q the values there. Through (2, 5) and (4, 9) the slope is 2 and
// the intercept 9 - 2 * 4 = 1. Equal positions would divide by zero.
std::optional<std::pair<float, float>> VelocityInput2D::LineThrough(float a, float p, float b, float q) {
    if (a == b) return std::nullopt;
    float slope = (q - p) / (b - a);
    return std::pair{slope, q - slope * b};
}

namespace {

// Value at t on the line through (a, p) and (b, q); two points at one place give the second.
float along(float a, float p, float b, float q, float t) {
    auto line = VelocityInput2D::LineThrough(a, p, b, q);
    return line ? line->first * t + line->second : q;
}

// First index k in 1..n with t <= pos(k) (n when none).
template <class F> int bracket(int n, float t, F pos) {
    // With positions 2, 5 and 9, t = 6 gives k = 3. Callers have already dealt with t at or before
    // the first position, so k - 1 is at least 1 and never the distance entry 0.
    int k = 1;
    while (k < n && !(t <= pos(k))) ++k;
    return k;
}

}  // namespace

float VelocityInput2D::InterpolateVelocity(float x, float y) const {
    if (!AllCellsFilled()) return 0.0f;
    const int C = std::clamp(m_nGridCols, 1, kGridMax), R = std::clamp(m_nGridRows, 1, kGridMax);
    auto X = [&](int c) { return m_grid[static_cast<std::size_t>(c)][0]; };
    auto Y = [&](int r) { return m_grid[0][static_cast<std::size_t>(r)]; };
    auto V = [&](int c, int r) { return m_grid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)]; };

    // Along y in one column.
    auto inColumn = [&](int c) {
        // Outside the first and last rows the edge value is held, not extrapolated.
        if (y <= Y(1)) return V(c, 1);
        if (y >= Y(R)) return V(c, R);
        int r = bracket(R, y, Y);
        return along(Y(r - 1), V(c, r - 1), Y(r), V(c, r), y);
    };
    // With a single column one of these two tests holds for every number x, so the bracketing
    // below has at least two columns to work with.
    if (x <= X(1)) return inColumn(1);
    if (x >= X(C)) return inColumn(C);

    int c = bracket(C, x, X);
    auto inRow = [&](int r) { return along(X(c - 1), V(c - 1, r), X(c), V(c, r), x); };
    if (y <= Y(1)) return inRow(1);
    if (y >= Y(R)) return inRow(R);
    int r = bracket(R, y, Y);
    // Interpolates along x in both neighbouring rows, then along y between the results: 3 at Y = 2
    // and 5 at Y = 4 give 4 at y = 3.
    return along(Y(r - 1), inRow(r - 1), Y(r), inRow(r), y);
}

}  // namespace korvex
