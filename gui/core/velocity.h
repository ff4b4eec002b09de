// Air velocity over the coil face: the one-dimensional profile of up to 16 points and the
// two-dimensional grid of up to 10 x 10 cells.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "unitmemo.h"

namespace korvex {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

constexpr int kProfileSlots = 16;

struct VelocityProfile {
    int m_bUseSpecified = 0, m_bUseIntegrated = 0;
    std::string m_strFlowSpecified, m_strVelSpecified, m_strFlowIntegrated, m_strVelIntegrated, m_strVelocity,
        m_strLocation;
    int m_bProfileEditing = 0;
    float m_fProfileVelMax = 6.0f;
    float m_fAvgFaceVelIntegrated = 0, m_fFlowIntegrated = 0, m_fAvgFaceVelSpecified = 0, m_fFlowPerSlab = 0;
    int m_nProfilePoints = 0;
    std::vector<Point> m_profilePx;
    std::vector<float> m_profileLoc, m_profileVel;
    int m_nSavedPoints = 0;
    std::vector<float> m_savedLoc, m_savedVel;
    int m_bHideValueBoxes = 0;

    // Arrays sized to 16, keeping what they hold.
    void SizeArrays();
    void OnUseIntegrated();
    void OnUseSpecified();
    // OK: scales to the specified flow or takes the integrated one. Returns the message that
    // keeps the dialog open, or empty when it closes.
    std::string Accept();
    // Cancel: the saved profile back.
    void Cancel();
    // Keeps the profile for Cancel (the Velocity Profile command does this before editing).
    void SaveForCancel();
};

struct RowColPrompt {
    int m_nGridRows = 1, m_nGridCols = 1;
};

constexpr int kGridMax = 10;

// The grid data of the two-dimensional input (the grid control's members and the dialog's
// operations). m_grid[c][r]: (c, 0) X distance of column c, (0, r) Y distance of row r,
// (c, r) velocity; a negative entry is not filled in.
struct VelocityInput2D {
    int m_nGridRows = 1, m_nGridCols = 1;
    int m_bRowsChanged = 1, m_bColsChanged = 1;
    float m_fColStep = 0, m_fRowStep = 0;
    std::array<std::array<float, kGridMax + 1>, kGridMax + 1> m_grid;
    UnitMemo<(kGridMax + 1) * (kGridMax + 1)> m_unitMemo;  // the velocities of a unit switch

    VelocityInput2D();
    void ClearGrid();  // every entry -1 (not filled)
    void SetDivisions(int rows, int cols, float faceHeight, float tubeLength);
    // The grid set-up's refill of the distances whose counts changed.
    void FillDefaultDistances();
    int AllCellsFilled() const;
    void ScaleVelocities(float factor);
    // The scaling of a unit switch: switched back, the velocities are the typed ones.
    void ConvertVelocities(float factor);
    float InterpolateVelocity(float x, float y) const;
    // Slope and intercept of the line through two points; nothing when a == b.
    static std::optional<std::pair<float, float>> LineThrough(float a, float p, float b, float q);
};

}  // namespace korvex
